#pragma once
// The scene node of the 2D layer: one integer screen rectangle laid out lazily inside its
// container (the nearest 2D ancestor, else the viewport) from pixel offsets and sizes,
// percentages of the container and two alignments. The application's 2D root lays itself out in
// the centred user-interface share of the viewport.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

#include "core/CColor.h"
#include "core/CObjectRef.h"
#include "core/ClassMacros.h"
#include "core/Converters.h"
#include "scene/CIntRect.h"
#include "scene/CSceneNode.h"

namespace brisko {

class CGame;

enum EFrame2dHorizontalAlignment : int32_t {
    FRAME_2D_HORIZONTAL_ALIGNMENT_Left = 0,
    FRAME_2D_HORIZONTAL_ALIGNMENT_Center = 1,
    FRAME_2D_HORIZONTAL_ALIGNMENT_Right = 2,
};
enum EFrame2dVerticalAlignment : int32_t {
    FRAME_2D_VERTICAL_ALIGNMENT_Top = 0,
    FRAME_2D_VERTICAL_ALIGNMENT_Center = 1,
    FRAME_2D_VERTICAL_ALIGNMENT_Bottom = 2,
};
// An enum value table whose reader names a value it does not know (package data) and leaves the
// value as it was.
class CHudEnumConverter : public CStringConverterEnum {
public:
    CHudEnumConverter(const char* typeName, const char* prefix,
                      std::initializer_list<std::pair<const char*, int32_t>> values)
        : CStringConverterEnum(prefix, values), m_typeName(typeName) {}
    void FromString(void* value, const std::string& text, int32_t unit) const override;

private:
    const char* m_typeName;
};

const CStringConverterEnum& Frame2dHorizontalAlignmentConverter();
const CSerializerEnum& Frame2dHorizontalAlignmentSerializer();
const CStringConverterEnum& Frame2dVerticalAlignmentConverter();
const CSerializerEnum& Frame2dVerticalAlignmentSerializer();

class CSceneFrame2d : public CSceneNode {
    BRISKO_REFLECTED_CLASS(CSceneFrame2d, CSceneNode)
public:
    CSceneFrame2d();
    ~CSceneFrame2d() override;

    // The application's 2D root, created and initialised (name, Id and parent are the caller's).
    static CSceneFrame2d* CreateUserInterfaceRoot();

    Result Initialize() override;
    Result Render2d() override;
    float GetPickDistance2d(float x, float y, float bestDistance) override;
    bool IsFrame2d() const override { return true; }

    virtual void GetParentRect(CIntRect& out);
    virtual CSceneFrame2d* GetParentFrame2d();
    virtual void GetReferenceRect(CIntRect& out);

    void UpdateLayout();
    void LayOutIfDirty() {
        if (IsTransformDirty()) UpdateLayout();
    }
    CIntRect ApplyAlignment(int32_t x, int32_t w, int32_t y, int32_t h) const;
    void GetContainerRect(CIntRect& out);
    void GetUserInterfaceRect(CIntRect& out);
    // Laid out first when dirty.
    const CIntRect& GetScreenRect() {
        LayOutIfDirty();
        return ScreenRect;
    }

    int32_t GetPositionX() const { return m_positionX; }
    void SetPositionX(int32_t v);
    int32_t GetPositionY() const { return m_positionY; }
    void SetPositionY(int32_t v);
    float GetPercentageX() const { return m_percentageX; }
    void SetPercentageX(float v);
    float GetPercentageY() const { return m_percentageY; }
    void SetPercentageY(float v);
    int32_t GetWidth() const { return m_width; }
    void SetWidth(int32_t v);
    int32_t GetHeight() const { return m_height; }
    void SetHeight(int32_t v);
    float GetPercentageWidth() const { return m_percentageWidth; }
    void SetPercentageWidth(float v);
    float GetPercentageHeight() const { return m_percentageHeight; }
    void SetPercentageHeight(float v);
    EFrame2dHorizontalAlignment GetHorizontalAlignment() const { return m_horizontalAlignment; }
    void SetHorizontalAlignment(EFrame2dHorizontalAlignment v) { m_horizontalAlignment = v; }
    EFrame2dVerticalAlignment GetVerticalAlignment() const { return m_verticalAlignment; }
    void SetVerticalAlignment(EFrame2dVerticalAlignment v) { m_verticalAlignment = v; }
    CColor GetEditionColor() const { return m_editionColor; }
    void SetEditionColor(CColor v) { m_editionColor = v; }
    CGame* GetGame() const;
    void SetGame(CGame* game);

    CIntRect ScreenRect;
    bool IsUserInterfaceRoot = false;

protected:
    // The anchor point of the layout in the parent rectangle.
    void ComputeAnchor(const CIntRect& parent, int32_t& x, int32_t& y) const;
    // The editor outline of Render2d, laid out first.
    void DrawEditionOutline();

private:
    int32_t m_positionX = 0;
    int32_t m_positionY = 0;
    float m_percentageX = 0.0f;
    float m_percentageY = 0.0f;
    int32_t m_width = 32;
    int32_t m_height = 32;
    float m_percentageWidth = 0.0f;
    float m_percentageHeight = 0.0f;
    EFrame2dHorizontalAlignment m_horizontalAlignment = FRAME_2D_HORIZONTAL_ALIGNMENT_Left;
    EFrame2dVerticalAlignment m_verticalAlignment = FRAME_2D_VERTICAL_ALIGNMENT_Top;
    CColor m_editionColor{0, 0, 1, 1};
    CObjectRef m_game;
};

}  // namespace brisko
