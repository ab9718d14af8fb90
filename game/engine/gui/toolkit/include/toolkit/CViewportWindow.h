#pragma once
// The toolkit window that shows a 3D scene: it owns a viewport that follows its rectangle, draws
// it as its content, and routes its input either to the running game or to the in-game editor
// (camera navigation, keypad nudges, manipulator drags, picking rays, rectangle selection,
// rendering to a file and a full-window toggle).
#include <cstdint>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/CAxisAlignedBox.h"
#include "core/CMatrix.h"
#include "core/CObjectRef.h"
#include "toolkit/CWindow.h"

namespace brisko {

class CGame;
class CSceneGraph;
class CSceneNode;
class CTexture;
class CViewport;
class CWindowDecorator;

// The viewport's identity image rendered by the renderer, and the renderer's map from its
// pixel values back to nodes.
bool RenderViewportIdentityImage(CViewport* viewport, CTexture* target);
CSceneNode* ResolveViewportIdentity(uint32_t identity);

// Where rectangle selection takes its identity image from (the renderer unless replaced).
struct ViewportIdentitySource {
    // Renders the viewport's identity image into a system-memory A8R8G8B8 texture of its size.
    bool (*render)(CViewport* viewport, CTexture* target) = &RenderViewportIdentityImage;
    // The node drawn with this value, or null for a value that names none.
    CSceneNode* (*resolve)(uint32_t identity) = &ResolveViewportIdentity;
};
ViewportIdentitySource& GetViewportIdentitySource();

// Calls visit(identity) for each non-zero value of the rectangle (clipped to the image) that
// differs from the one visited last, row by row.
template <typename Visit>
void ScanIdentityRect(const uint8_t* bits, int32_t pitch, int32_t width, int32_t height, const CIntRect& rect,
                      Visit&& visit) {
    const int32_t top = rect.top > 0 ? rect.top : 0;
    const int32_t bottom = rect.bottom < height ? rect.bottom : height;
    const int32_t left = rect.left > 0 ? rect.left : 0;
    const int32_t right = rect.right < width ? rect.right : width;
    uint32_t last = 0;
    auto step = [&](uint32_t id) {
        if (id == 0 || id == last) return;
        last = id;
        visit(id);
    };
    for (int32_t y = top; y < bottom; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(bits + static_cast<size_t>(y) * static_cast<size_t>(pitch));
        int32_t x = left;
        // Blocks holding only empty pixels and the last identity are passed over whole.
        for (; x + 16 <= right; x += 16) {
#if defined(__SSE2__)
            const __m128i zero = _mm_setzero_si128();
            const __m128i same = _mm_set1_epi32(static_cast<int32_t>(last));
            __m128i known = _mm_set1_epi32(-1);
            for (int32_t k = 0; k < 16; k += 4) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x + k));
                known = _mm_and_si128(known, _mm_or_si128(_mm_cmpeq_epi32(v, zero), _mm_cmpeq_epi32(v, same)));
            }
            if (_mm_movemask_epi8(known) == 0xFFFF) continue;
#else
            uint32_t fresh = 0;
            for (int32_t k = 0; k < 16; ++k) {
                const uint32_t v = row[x + k];
                fresh |= static_cast<uint32_t>(v != 0) & static_cast<uint32_t>(v != last);
            }
            if (!fresh) continue;
#endif
            for (int32_t k = 0; k < 16; ++k) step(row[x + k]);
        }
        for (; x < right; ++x) step(row[x]);
    }
}

class CViewportWindow : public CWindow {
    BRISKO_REFLECTED_CLASS(CViewportWindow, CWindow)
public:
    CViewportWindow();
    ~CViewportWindow() override;

    Result Initialize() override;
    Result Uninitialize() override;
    void OnSetFocus() override;
    void OnKillFocus() override;
    void OnMouseDown(int32_t x, int32_t y, int32_t button, uint32_t flags) override;
    void OnMouseUp(int32_t x, int32_t y, int32_t button, uint32_t flags) override;
    void OnMouseMove(int32_t x, int32_t y, uint32_t flags) override;
    void OnKeyDown(uint32_t key, uint32_t modifiers) override;
    void OnKeyRepeat(uint32_t key, uint32_t modifiers) override;
    void OnKeyUp(uint32_t key, uint32_t modifiers) override;
    void OnChar(uint32_t character) override;
    void DrawContent() override;
    void OnMove(int32_t x, int32_t y) override;
    void OnResize(int32_t width, int32_t height) override;
    void Update(float elapsed) override;
    void OnRectChanged() override;

    // Client pixels to a world ray; a client without area gives the camera's forward ray.
    CRay ScreenRay(int32_t x, int32_t y);
    bool WorldToScreen(const CVector3& point, float& x, float& y);
    void SelectInRectangle(const CIntRect& rect, bool add);
    Result RenderToFile(const std::string& fileName, int32_t width, int32_t height);
    void ToggleFullWindow();
    void NudgeSelection(uint32_t key);
    void FrameSelection();
    // The transform read-out panel shows the selection again.
    void RefreshReadout();

    bool IsGameInput() const;
    // The game of the viewport (it receives input in game mode).
    CGame* ViewportGame() const;
    void SetCameraMode(int32_t mode);
    int32_t GetCameraMode() const { return m_cameraMode; }
    CViewport* GetViewport() const { return m_viewport; }
    void SetSceneGraph(CSceneGraph* graph) { m_sceneGraph = graph; }
    void SetGame(CGame* game);
    CGame* GetGame() const;
    bool IsMaximised() const { return m_maximised; }
    const CVector3& GetDragStartEye() const { return m_dragStartEye; }

    // Camera drag handlers of the platform mouse.
    void OnCameraDrag(int32_t dx, int32_t dy, int32_t dz);
    void OnCameraDragEnd(int32_t button);

    // The focused viewport window, or null.
    static CViewportWindow* Focused();
    // Installs the toolkit's viewport sources, the main-viewport switch of the shell and the
    // pointer camera of the primitive drawer.
    static void InstallServices();

private:
    bool TryGizmoPress(int32_t x, int32_t y, int32_t button, uint32_t flags);

    CViewport* m_viewport = nullptr;
    CSceneGraph* m_sceneGraph = nullptr;
    CObjectRef m_game;   // clears itself when the game goes first
    CVector3 m_dragStartEye;
    bool m_maximised = false;
    int32_t m_cameraMode = 0;
    struct SavedPlacement {
        CWindow* parent = nullptr;
        CIntRect rect;
        CWindow* root = nullptr;
        int32_t decoratorType = 0;
        CWindowDecorator* decorator = nullptr;
        int32_t dockMode = 0;
        CWindow* dockNeighbour = nullptr;
    } m_saved;
};

}  // namespace brisko
