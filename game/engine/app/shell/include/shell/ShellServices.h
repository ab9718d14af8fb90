#pragma once
// What the application shell calls in the subsystems built on top of it: the renderer, the
// scene graph, the window toolkit and HUD, and the in-game editor. Each of those subsystems
// installs its implementation at start-up; until one is installed the shell skips the steps
// that need it. Objects pass as reflected objects; the engine singletons themselves are made
// by class name through the object registry.
#include <cstdint>
#include <string>
#include <vector>

#include "core/CMatrix.h"
#include "core/CVector3.h"
#include "core/ResultCodes.h"

namespace gfx {
class Device;
}

namespace brisko {

class CBaseClass;
class CApplicationSettings;
class CGame;

// The renderer and its resources.
class IRendererServices {
public:
    virtual ~IRendererServices() = default;
    // The device every renderer object creates its resources on; null when it goes.
    virtual void SetDevice(gfx::Device* device) = 0;
    // The application and frame times of this frame, for time-driven HUD and shader values.
    virtual void PublishFrameTimes(float applicationTime, float frameTime) = 0;
    virtual void SetAssetLoaderVerbosity(CBaseClass* context, int32_t verbosity) = 0;
    // The render-state cache back to the device defaults (locked states keep theirs), then the
    // state-set stack back to its base set.
    virtual void ResetRenderStates(CBaseClass* renderStates) = 0;
    virtual void SetInScene(CBaseClass* renderer, bool inScene) = 0;
    virtual void ClearDepth(CBaseClass* renderer) = 0;
    virtual void SetStatisticsText(CBaseClass* renderer, const std::string& text) = 0;
    // The root window's size becomes the base viewport.
    virtual void UpdateBaseViewport(CBaseClass* renderer, int32_t width, int32_t height) = 0;
    // Effects that cannot be created between the two calls are reported together: the text names
    // each one ("" when there were none); `drawable` is false when no effect could be created.
    virtual void OpenEffectReport() {}
    virtual std::string CloseEffectReport(bool& drawable) {
        drawable = true;
        return {};
    }
};

// The scene graph, its nodes and the animation channel types.
class ISceneServices {
public:
    virtual ~ISceneServices() = default;
    virtual void RegisterAnimationChannelTypes() = 0;
    virtual void UnregisterAnimationChannelTypes() = 0;
    // A new, initialised scene graph in the live-object list.
    virtual CBaseClass* CreateSceneGraph() = 0;
    virtual CBaseClass* GetRoot(CBaseClass* sceneGraph) = 0;
    // The application's 2D root: centred, 100% of the HUD's user-interface area, not pickable,
    // a root; created and initialised.
    virtual CBaseClass* CreateSceneRoot2D() = 0;
    // A plain scene node marked as a root; created and initialised.
    virtual CBaseClass* CreateSceneRoot3D() = 0;
    virtual void AddChild(CBaseClass* parent, CBaseClass* child) = 0;
    virtual void RemoveChild(CBaseClass* parent, CBaseClass* child) = 0;
    virtual CBaseClass* GetParent(CBaseClass* node) = 0;
    virtual std::vector<CBaseClass*> GetChildren(CBaseClass* node) = 0;
    virtual bool ProcessesChildren(CBaseClass* node) = 0;
    // A frame with UseInitialLocalMatrix set goes back to its initial local matrix; other nodes
    // stay as they are.
    virtual void ResetToInitialLocalMatrix(CBaseClass* frame) = 0;
    virtual void SetCameraFov(CBaseClass* camera, float fov) = 0;
    virtual CBaseClass* CreateCamera() = 0;
    // A free object showing the mesh asset the context describes; created and initialised.
    virtual CBaseClass* CreateFreeObjectFromAsset(void* assetContext) = 0;
    virtual CMatrix GetLocalMatrix(CBaseClass* node) = 0;
    // Invalidates the node's transforms, then sets its local matrix.
    virtual void SetLocalMatrix(CBaseClass* node, const CMatrix& local) = 0;
};

// The window toolkit, the HUD manager and the input forwarding.
class IGuiServices {
public:
    virtual ~IGuiServices() = default;
    virtual void SetUserInterfacePercentages(CBaseClass* hudManager, int32_t width, int32_t height) = 0;
    // A new initialised window named as given, at (x, y) with the size given.
    virtual CBaseClass* CreateWindow(const std::string& name, int32_t x, int32_t y, int32_t width,
                                     int32_t height) = 0;
    virtual void SetRootWindow(CBaseClass* manager, CBaseClass* window) = 0;
    virtual CBaseClass* GetRootWindow(CBaseClass* manager) = 0;
    virtual void SetFocusWindow(CBaseClass* manager, CBaseClass* window) = 0;
    virtual CBaseClass* GetFocusWindow(CBaseClass* manager) = 0;
    virtual CBaseClass* GetModalWindow(CBaseClass* manager) = 0;
    virtual void ClearHoveredWindow(CBaseClass* manager) = 0;
    virtual void SetMouseCursor(CBaseClass* manager, CBaseClass* cursor) = 0;
    virtual CBaseClass* GetMouseCursor(CBaseClass* manager) = 0;
    virtual void SetWindowSize(CBaseClass* window, int32_t width, int32_t height) = 0;
    virtual void RenderWindow(CBaseClass* window) = 0;
    virtual void UpdateWindow(CBaseClass* window, float elapsed) = 0;
    virtual bool IsWindowEnabled(CBaseClass* window) = 0;
    virtual void MaximizeViewport(CBaseClass* viewportWindow) = 0;
    enum MouseEvent : int32_t { kButtonDown = 0, kButtonUp = 1, kDoubleClick = 2 };
    virtual void DispatchMouseMove(CBaseClass* manager, int32_t x, int32_t y, uint32_t mask) = 0;
    virtual void DispatchMouseButton(CBaseClass* manager, MouseEvent event, int32_t x, int32_t y, int32_t button,
                                     uint32_t mask) = 0;
    virtual void OnMouseWheel(CBaseClass* window, int32_t notches, uint32_t mask) = 0;
};

// The in-game editor's interface singleton.
class IEditorServices {
public:
    virtual ~IEditorServices() = default;
    virtual void SetSceneGraph(CBaseClass* edition, CBaseClass* sceneGraph) = 0;
    virtual void SetSettings(CBaseClass* edition, CApplicationSettings* settings) = 0;
    virtual void SetRunGameOnStartup(CBaseClass* edition, bool run) = 0;
    virtual void SetGame(CBaseClass* edition, CGame* game) = 0;
    virtual void Update(CBaseClass* edition, float elapsed) = 0;
    // Shows the text in the editor's status window when it has one.
    virtual void ShowStatusText(CBaseClass* edition, const std::string& text) = 0;
    // The main viewport window, a child of the desktop window and the focus window.
    virtual CBaseClass* CreateMainViewport(CBaseClass* edition) = 0;
    // True when the editor starts on its workspace (it has one and does not launch the game on
    // its first frame): the main viewport then keeps its place among the workspace's windows.
    virtual bool StartsOnWorkspace(CBaseClass* edition) = 0;
    // The editor's package browser Save button and the preferences it obeys.
    struct SaveButtonState {
        bool hasButton = false;
        bool enabled = false;
        bool allowSaveDuringGame = true;
        bool hasPreferences = false;
        bool hasSelection = false;
        bool selectionHasFile = false;
    };
    virtual SaveButtonState GetSaveButtonState() = 0;
    virtual void EnableSaveButton(bool enable) = 0;
};

// One key of an animation channel: rotation as a quaternion, translation, scale.
struct AnimationKey {
    float rotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};   // x, y, z, w
    CVector3 translation{0.0f, 0.0f, 0.0f};
    CVector3 scale{1.0f, 1.0f, 1.0f};
};

// A looping clip over one loaded skeletal animation.
class IAnimationClip {
public:
    virtual ~IAnimationClip() = default;
    virtual void SetSpeed(float speed) = 0;
    virtual void SetLooping(bool looping) = 0;
    virtual void Advance(float seconds) = 0;
    virtual int32_t GetChannelCount() const = 0;
    // The current key of a channel; channel 0 is the root.
    virtual AnimationKey GetKey(int32_t channel) const = 0;
    // Interpolates the pair (this clip's channel, other clip's channel) with a weight.
    virtual AnimationKey Interpolate(int32_t channel, const IAnimationClip& other, float weight) const = 0;
};

// Loading of meshes and animations from data files.
class IAssetServices {
public:
    virtual ~IAssetServices() = default;
    // Loads the mesh file (folder kind 1) into the default package, scaled, and makes a mesh
    // instance of it whose local matrix is the mesh's stored transform; null on failure.
    virtual CBaseClass* LoadMeshInstance(const std::string& path, float scale) = 0;
    // A clip over a new copy of the animation file (folder kind 1), scaled; null on failure.
    virtual IAnimationClip* LoadAnimationClip(const std::string& path, float scale) = 0;
    virtual void DeleteAnimationClip(IAnimationClip* clip) = 0;
    // The bone node of a mesh instance by index; null past the last bone.
    virtual CBaseClass* GetBone(CBaseClass* meshInstance, int32_t index) = 0;
};

// The program's own main view while no editor makes the main viewport window: a view of the
// game's scene drawn in the window's place, and the per-frame update of the scene's nodes.
class IMainViewServices {
public:
    virtual ~IMainViewServices() = default;
    // The view object; the application keeps it as its main viewport and uninitialises it. The
    // desktop window then leaves its background to the view.
    virtual CBaseClass* CreateMainView(CGame* game, CBaseClass* desktopWindow, int32_t width, int32_t height) = 0;
    virtual void Update(CBaseClass* view, CGame* game, float elapsed) = 0;
    // Inside the scene, before the window tree.
    virtual void Render(CBaseClass* view, int32_t width, int32_t height) = 0;
};

struct ShellServices {
    IRendererServices* renderer = nullptr;
    ISceneServices* scene = nullptr;
    IGuiServices* gui = nullptr;
    IEditorServices* editor = nullptr;
    IAssetServices* assets = nullptr;
    IMainViewServices* mainView = nullptr;
    uint32_t warnedMissing = 0;   // one bit per kind named by WarnMissingServices
};

// Local matrix of an animation key: its rotation, its translation added, then times the scale
// matrix of its scale.
CMatrix MatrixFromKey(const AnimationKey& key);

// The services installed so far (not owned).
ShellServices& GetShellServices();
// Names each kind of service that is not installed, once per process, on the error stream:
// a missing piece must not look finished.
void WarnMissingServices();

}  // namespace brisko
