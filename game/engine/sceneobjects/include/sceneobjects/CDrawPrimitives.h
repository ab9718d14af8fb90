#pragma once
// Immediate drawing of simple shapes without vertex buffers: screen-space lines, rectangles
// (plain, rotated, textured, dotted) and discs, world-space lines, boxes, cylinders, cones, discs,
// arcs, spheres and axes; each shape can be tested against a pick ray instead of drawn. Every
// primitive kind has a vertex declaration and a basic shader of its own.
#include <array>
#include <cstdint>
#include <string>

#include "core/CAxisAlignedBox.h"
#include "core/CBaseClass.h"
#include "core/CColor.h"
#include "core/CMatrix.h"
#include "core/CVector2.h"
#include "core/ClassMacros.h"
#include "scene/IScenePrimitives.h"

namespace brisko {

class CBaseClass;
class CPackage;
class CShaderEffect;
class CTextureAsset;
class CVertexDeclaration;
struct LightValues;

// Drawing flags.
enum : uint32_t {
    kPrimWireframe = 1,
    kPrimPick = 2,
    kPrimFlatCaps = 4,
    kPrimDomeCaps = 8,
    kPrimCallerShader = 32,
    kPrimMirrorU = 4096,
    kPrimMirrorV = 8192,
    kPrimRotate90 = 16384,
    kPrimRotate270 = 32768,
};

// Basic shader kinds (0: the default kind, 2 with kPrimWireframe, else 12).
enum EBasicShaderKind : int32_t {
    BASIC_SHADER_Default = 0,
    BASIC_SHADER_Wireframe = 1,
    BASIC_SHADER_WireframeNormal = 2,
    BASIC_SHADER_WireframeColor = 3,
    BASIC_SHADER_WireframeTransformed = 4,
    BASIC_SHADER_WireframeTransformedTex1 = 5,
    BASIC_SHADER_Solid = 6,
    BASIC_SHADER_SolidTex2Color = 7,
    BASIC_SHADER_SolidTransformed = 8,
    BASIC_SHADER_SolidTransformedColor = 9,
    BASIC_SHADER_SolidTransformedTex2 = 10,
    BASIC_SHADER_SolidTransformedTex2Color = 11,
    BASIC_SHADER_Blinn = 12,
};
constexpr int32_t kBasicShaderCount = 12;
constexpr int32_t kPrimitiveDeclarationCount = 10;

// Screen vertex (POSITIONT) with two texture coordinates.
struct CScreenVertex {
    float x = 0, y = 0, z = 0.9f, rhw = 1.0f;
};

// A texture region: left u, top v, right u, bottom v, and the texture object.
struct CTextureRegion {
    float left = 0, top = 0, right = 1, bottom = 1;
    CBaseClass* texture = nullptr;
};

// What picking and lighting read of the viewport: installed by the window toolkit.
struct DrawPrimitivesViewHooks {
    // The camera of the viewport window handling the pointer: vertical field of view (radians),
    // viewport height in pixels, eye position and unit viewing direction.
    bool (*pointerView)(float* fovY, float* heightPixels, CVector3* eye, CVector3* forward) = nullptr;
    // The default light of the viewport being rendered.
    bool (*defaultLight)(LightValues* out) = nullptr;
};
DrawPrimitivesViewHooks& GetDrawPrimitivesViewHooks();

class CDrawPrimitives : public CBaseClass, public IScenePrimitives {
    BRISKO_REFLECTED_CLASS(CDrawPrimitives, CBaseClass)
public:
    CDrawPrimitives();
    ~CDrawPrimitives() override;

    // The instance, or null.
    static CDrawPrimitives* Get();

    // Base Initialize, then the context set-up; installs itself for scene gizmos and mesh code.
    Result Initialize() override;
    Result Uninitialize() override;

    // Creating the basic shaders and the dotted-line texture at Initialize; on by default.
    static void SetBasicShadersEnabled(bool on);
    static bool GetBasicShadersEnabled();

    void ResetContext();
    void InitializeContext();
    void ReleaseContext();

    void BeginBasicShader(uint32_t flags, int32_t kind, CShaderEffect* shader = nullptr);
    void EndBasicShader();
    // BasicSolid with a wall decoration's packed colour (0: a colour stable for the object).
    Result BeginPackedColor(CBaseClass* object, uint32_t packedColor);

    // Context.
    const CColor& GetColor() const { return m_color; }
    void SetCurrentColor(const CColor& c) { m_color = c; }
    int32_t GetSegments() const { return m_segments; }
    void SetSegments(int32_t n) { m_segments = n > 0 ? n : 1; }
    int32_t GetStacks() const { return m_stacks; }
    void SetStacks(int32_t n) { m_stacks = n > 0 ? n : 1; }
    void SetCurrentTexture(CBaseClass* texture) { m_currentTexture = texture; }
    CBaseClass* GetCurrentTexture() const { return m_currentTexture; }
    void SetTechniqueOverride(const std::string& technique);
    CShaderEffect* GetCurrentShader() const { return m_currentShader; }
    CShaderEffect* GetShader(int32_t kind) const;
    CShaderEffect* FindShader(const std::string& name) const;
    CVertexDeclaration* GetDeclaration(int32_t index) const;   // 1 to 10
    CTextureAsset* GetDottedLineTexture() const { return m_dottedLine; }

    // Picking.
    void SetPickRay(const CVector3& origin, const CVector3& direction, float distance);
    float GetPickDistanceValue() const { return m_pickDistance; }
    CRay GetLocalPickRay() const;
    float GetPixelTolerance(const CVector3& localPoint) const;

    // Screen space.
    void DrawLine2d(const CVector2& a, const CVector2& b);
    void DrawPolyline2d(const CVector2* points, int32_t count);
    void DrawRectOutline2d(int32_t left, int32_t top, int32_t right, int32_t bottom);
    void DrawQuad2d(const CScreenVertex corners[4], const float* uv, bool callerShader);
    void DrawRect2d(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t flags);
    void DrawRotatedRect2d(int32_t left, int32_t top, int32_t right, int32_t bottom, float angle, const float* uv,
                           uint32_t flags);
    void DrawScaledRotatedRect2d(int32_t left, int32_t top, int32_t right, int32_t bottom, const CVector2& pivot,
                                 float angle, float scale);
    void DrawTexturedRect2d(int32_t left, int32_t top, int32_t right, int32_t bottom, const CTextureRegion& region,
                            float angle, uint32_t flags);
    void DrawFilledCircle2d(float cx, float cy, float radius);
    void DrawDottedRect2d(int32_t left, int32_t top, int32_t right, int32_t bottom);
    void DrawDottedLine2d(const CVector2& a, const CVector2& b);

    // World space.
    void DrawLine(const CVector3& from, const CVector3& to, uint32_t flags) override;
    void DrawLineStrip(const CVector3* points, int32_t count, uint32_t flags);
    void DrawBox(const CVector3& minimum, const CVector3& maximum, uint32_t flags) override;
    void DrawCylinder(float height, float bottomRadius, float topRadius, uint32_t flags) override;
    void DrawConeFromBase(float height, float baseRadius, uint32_t flags);
    void DrawHemisphere(float radius, uint32_t flags);
    void DrawOriginSphere(float radius, uint32_t flags);
    void DrawSphere(const CVector3& centre, float radius, uint32_t flags);
    void DrawDisc(float radius, uint32_t flags) override;
    void DrawArcAngles(float startAngle, float endAngle, float radius, uint32_t flags);
    void DrawAxes();

    // IScenePrimitives.
    void SetWorldMatrix(const CMatrix& world) override;
    const CMatrix& GetWorldMatrix() override;
    void SetColor(const CColor& color) override { m_color = color; }
    void ResetColor() override { m_color = CColor(1, 1, 1, 1); }
    void SetSegmentCount(int32_t segments) override { SetSegments(segments); }
    void BeginPickTest(const CRay& ray, float maximumDistance) override;
    float GetPickDistance() override { return m_pickDistance; }
    void DrawCenteredBox(const CVector3& size, uint32_t flags) override;
    void DrawCircle(float radius, uint32_t flags) override;
    void DrawArc(float radius, float fromAngle, float toAngle, uint32_t flags) override;
    void DrawSphere(float radius, uint32_t flags) override { DrawOriginSphere(radius, flags); }
    void DrawSphereAt(float radius, const CVector3& centre, uint32_t flags) override {
        DrawSphere(centre, radius, flags);
    }

private:
    // Begins the kind's shader (unless the caller's), draws, ends it.
    void Emit(uint32_t flags, int32_t kind, int32_t primitiveType, uint32_t primitiveCount, const void* vertices,
              uint32_t stride);
    void PickSegments(const CVector3* points, int32_t count, bool strip);
    // Triangles of a list, strip or fan of positions (stride in floats).
    void PickTriangles(const float* vertices, int32_t vertexCount, int32_t strideFloats, int32_t primitiveType);
    void WithWorld(const CMatrix& preMultiply, void (*draw)(CDrawPrimitives*, const void*), const void* arg);

    CTextureAsset* m_dottedLine = nullptr;
    CColor m_color{1, 1, 1, 1};
    CVector3 m_pickOrigin;
    CVector3 m_pickDirection;
    float m_pickDistance = 3.4028235e38f;
    int32_t m_segments = 16;
    int32_t m_stacks = 4;
    CBaseClass* m_currentTexture = nullptr;
    std::string m_techniqueOverride;
    bool m_hasTechniqueOverride = false;
    CPackage* m_package = nullptr;
    std::array<CVertexDeclaration*, kPrimitiveDeclarationCount> m_declarations{};
    int32_t m_reserved = 0;
    std::array<CShaderEffect*, kBasicShaderCount> m_shaders{};
    CShaderEffect* m_currentShader = nullptr;
};

}  // namespace brisko
