/*
 * Puts the toolkit behind the shell's IGuiServices interface, which passes windows and managers as
 * plain CBaseClass pointers. AsWindow and AsManager check the class before casting, so an object
 * of the wrong kind is treated like null. InstallGuiServices puts the single service object in
 * place; after that the first CreateWindow loads the shared skins, and SetMouseCursor loads the
 * cursor pictures. The cursor is drawn here, following the root window.
 */
#include "toolkit/GuiServices.h"

#include <string>

#include "app/CCursor.h"
#include "shell/EngineSingletons.h"
#include "shell/ShellServices.h"
#include "core/CFileSystem.h"
#include "core/FilePaths.h"
#include "core/ReportingHooks.h"
#include "sceneobjects/CDrawPrimitives.h"
#include "render/CTexture.h"
#include "render/CTextureAsset.h"
#include "toolkit/CViewportWindow.h"
#include "toolkit/CWindow.h"
#include "toolkit/CWindowManager.h"
#include "toolkit/CWindowShared.h"

namespace brisko {
namespace {

CWindow* AsWindow(CBaseClass* o) { return o && o->IsKindOf("CWindow") ? static_cast<CWindow*>(o) : nullptr; }
CWindowManager* AsManager(CBaseClass* o) {
    return o && o->IsKindOf("CWindowManager") ? static_cast<CWindowManager*>(o) : nullptr;
}

// Null until SetUserInterfacePercentagesSetter supplies a function; until then the percentages are
// only warned about.
UserInterfacePercentagesSetter g_percentagesSetter = nullptr;

// The shared skins are loaded with the first window, once the renderer and data folder exist.
void EnsureSharedResources() {
    // Allows one attempt per run of the program, so a missing skin file gives one warning and not
    // one for each new window. If the shared object already exists, loading is left to whoever
    // made it.
    static bool tried = false;
    if (tried || CWindowShared::Instance()) return;
    tried = true;
    CWindowShared* shared = CWindowShared::Get();
    if (Failed(shared->Initialize())) {
        Warn(("Window toolkit skins not loaded: " + shared->GetLastError()).c_str());
        // Releases what was loaded before the failure. The error text has to be read first, and
        // the frame pointers are null afterwards, which CWindowTitleFrame copes with.
        shared->Uninitialize();
    }
}

class GuiServices final : public IGuiServices {
public:
    void SetUserInterfacePercentages(CBaseClass* hudManager, int32_t width, int32_t height) override {
        if (g_percentagesSetter) g_percentagesSetter(hudManager, width, height);
        else Warn("CHudManager is missing: the user-interface percentages are not applied");
    }
    CBaseClass* CreateWindow(const std::string& name, int32_t x, int32_t y, int32_t width, int32_t height) override {
        // This has to come before the window is made, because controls copy their style when they
        // are created, as the title buttons do.
        EnsureSharedResources();
        auto* window = static_cast<CWindow*>(CWindow::CreateInstance());
        window->SetName(name);
        window->SetSize(width, height);
        window->SetPosition(x, y);
        window->Initialize();
        return window;
    }
    void SetRootWindow(CBaseClass* manager, CBaseClass* window) override {
        // Null, or an object that is not a window, is passed on as null. SetFocusWindow does the
        // same.
        if (CWindowManager* m = AsManager(manager)) m->SetRootWindow(AsWindow(window));
    }
    CBaseClass* GetRootWindow(CBaseClass* manager) override {
        CWindowManager* m = AsManager(manager);
        return m ? m->GetRootWindow() : nullptr;
    }
    void SetFocusWindow(CBaseClass* manager, CBaseClass* window) override {
        if (CWindowManager* m = AsManager(manager)) m->SetFocusWindow(AsWindow(window));
    }
    CBaseClass* GetFocusWindow(CBaseClass* manager) override {
        CWindowManager* m = AsManager(manager);
        return m ? m->GetFocusWindow() : nullptr;
    }
    CBaseClass* GetModalWindow(CBaseClass* manager) override {
        CWindowManager* m = AsManager(manager);
        return m ? m->GetModalWindow() : nullptr;
    }
    void ClearHoveredWindow(CBaseClass* manager) override {
        if (CWindowManager* m = AsManager(manager)) m->SetHoveredWindow(nullptr);
    }
    void SetMouseCursor(CBaseClass* manager, CBaseClass* cursor) override {
        CWindowManager* m = AsManager(manager);
        CCursor* c = cursor && cursor->IsKindOf("CCursor") ? static_cast<CCursor*>(cursor) : nullptr;
        if (!m) return;
        // Shapes are loaded only into an empty cursor, so setting the same one again does not add
        // a second set. The cursor is handed to the manager even if loading fails, and DrawCursor
        // skips one without shapes.
        if (c && c->Shapes.empty()) LoadCursorShapes(c);
        m->SetMouseCursor(c);
    }
    CBaseClass* GetMouseCursor(CBaseClass* manager) override {
        CWindowManager* m = AsManager(manager);
        return m ? m->GetMouseCursor() : nullptr;
    }
    void SetWindowSize(CBaseClass* window, int32_t width, int32_t height) override {
        if (CWindow* w = AsWindow(window)) w->SetSize(width, height);
    }
    void RenderWindow(CBaseClass* window) override {
        CWindow* w = AsWindow(window);
        if (!w) return;
        w->Render();
        // The toolkit's cursor goes over everything, after the root window.
        CWindowManager* m = CWindowManager::Instance();
        // Only the root window brings the cursor with it, so rendering another window alone does
        // not draw it.
        if (m && m->GetRootWindow() == w) DrawCursor(m->GetMouseCursor());
    }
    void UpdateWindow(CBaseClass* window, float elapsed) override {
        if (CWindow* w = AsWindow(window)) w->Update(elapsed);
    }
    bool IsWindowEnabled(CBaseClass* window) override {
        CWindow* w = AsWindow(window);
        return w && w->IsEnabled();
    }
    void MaximizeViewport(CBaseClass* window) override {
        if (!window || !window->IsKindOf("CViewportWindow")) return;
        auto* viewport = static_cast<CViewportWindow*>(window);
        // The call is a toggle, so a viewport that is already maximised must be left alone or it
        // would shrink back.
        if (!viewport->IsMaximised()) viewport->ToggleFullWindow();
    }
    void DispatchMouseMove(CBaseClass* manager, int32_t x, int32_t y, uint32_t mask) override {
        if (CWindowManager* m = AsManager(manager)) m->DispatchMouseMove(x, y, mask);
    }
    void DispatchMouseButton(CBaseClass* manager, MouseEvent event, int32_t x, int32_t y, int32_t button,
                             uint32_t mask) override {
        CWindowManager* m = AsManager(manager);
        if (!m) return;
        switch (event) {
        case kButtonDown: m->DispatchMouseDown(x, y, button, mask); break;
        case kButtonUp: m->DispatchMouseUp(x, y, button, mask); break;
        case kDoubleClick: m->DispatchMouseDoubleClick(x, y, button, mask); break;
        }
    }
    void OnMouseWheel(CBaseClass* window, int32_t notches, uint32_t mask) override {
        if (CWindow* w = AsWindow(window)) w->OnMouseWheel(notches, mask);
    }
};

}  // namespace

void SetUserInterfacePercentagesSetter(UserInterfacePercentagesSetter setter) { g_percentagesSetter = setter; }

// Gives the offset of the pointing pixel from the top-left corner of the cell. DrawCursor
// subtracts it, so with the cursor at (100, 50) an arrow's cell is drawn from (99, 49).
void CursorHotSpot(int32_t shape, int32_t& x, int32_t& y) {
    // The arrows point from the top-left corner; every other shape is centred.
    if (shape == CURSOR_SHAPE_Arrow || shape == 6) {
        x = 1;
        y = 1;
        return;
    }
    x = kCursorCell / 2;
    y = kCursorCell / 2;
}

// Shapes are added in index order, so shape number i finds its image at position i in Shapes.
bool LoadCursorShapes(CCursor* cursor) {
    const CFilename name = MakeFilename(kCursorStrip, kFolderData);
    CFileSystem* files = CFileSystem::Get();
    if (!files || !files->FileExists(name)) {
        Warn((std::string("Window toolkit cursor not loaded: missing ") + kCursorStrip).c_str());
        return false;
    }
    // One image object per shape, each owning its own load of the strip.
    for (int32_t i = 0; i < kCursorShapeCount; ++i) {
        auto* asset = static_cast<CTextureAsset*>(CTextureAsset::CreateInstance());
        asset->StoreAssetFilename(name);
        asset->StoreMipMaps(1);
        if (Failed(asset->Initialize()) || !asset->GetTexture()) {
            // The asset has not been handed to the cursor yet, so it must be released here.
            asset->Uninitialize();
            Warn((std::string("Window toolkit cursor not loaded: unreadable ") + kCursorStrip).c_str());
            return false;
        }
        cursor->AddShape(asset);
    }
    // Comes last, when the shape it selects has been added.
    cursor->SetShape(CURSOR_SHAPE_Arrow);
    return true;
}

void DrawCursor(CCursor* cursor) {
    CDrawPrimitives* primitives = CDrawPrimitives::Get();
    if (!cursor || !primitives || cursor->Shapes.empty()) return;
    const int32_t shape = cursor->GetShape();
    // The shape number does two jobs: it picks the image object, and below it picks the cell
    // within that image, since each image holds the full strip.
    auto* asset = static_cast<CTextureAsset*>(cursor->Shapes[static_cast<size_t>(shape)].Image);
    CTexture* texture = asset ? asset->GetTexture() : nullptr;
    if (!texture || texture->GetWidth() <= 0) return;
    const float width = static_cast<float>(texture->GetWidth());
    // The cells lie side by side over the full height, so shape 2 runs from 2 to 3 cell widths,
    // divided by the texture width. The width test above keeps this from dividing by zero.
    const CTextureRegion region{static_cast<float>(shape * kCursorCell) / width, 0.0f,
                                static_cast<float>((shape + 1) * kCursorCell) / width, 1.0f, texture};
    int32_t hx = 0, hy = 0;
    CursorHotSpot(shape, hx, hy);
    const int32_t left = cursor->PositionX - hx, top = cursor->PositionY - hy;
    primitives->SetCurrentColor(CColor(1, 1, 1, 1));
    primitives->DrawTexturedRect2d(left, top, left + kCursorCell, top + kCursorCell, region, 0.0f, 0);
}

void InstallGuiServices() {
    // A function static lives until the program ends, so the pointer stored in the shell services
    // stays valid, and repeated calls install the same object.
    static GuiServices services;
    CViewportWindow::InstallServices();
    GetShellServices().gui = &services;
    GetSubsystemSingletons().windowManager = CWindowManager::kClassName;
}

}  // namespace brisko
