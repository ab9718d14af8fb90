/*
 * Declares doubles that let the shell run without its real subsystems while a test checks the
 * order of calls. FakeSingleton and CTestGame write their lifecycle calls to the log; TestPolicy
 * hands out the game and answers from static switches. RecordingServices stands behind four
 * service interfaces at once: many calls become log lines, while the scene tree, window pointers
 * and texts are kept in public members that a test can read or set. Install comes before a test
 * sets the window pointers or the tree, because it clears them.
 */
#pragma once
// Stand-ins for the subsystems the shell calls: classes of their own made behind the engine's
// singleton names, and services that record every call into one log.
#include <cstdio>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/CApplicationSettings.h"
#include "shell/CGame.h"
#include "shell/CGameStartupPolicy.h"
#include "shell/ShellServices.h"
#include "core/CBaseClass.h"
#include "core/CClassInfo.h"
#include "core/ClassMacros.h"

namespace brisko::test {

// Everything the doubles see, in order.
std::vector<std::string>& Log();
// The log entries that start with a prefix.
std::vector<std::string> LogOf(const std::string& prefix);

// The position in this list is the template argument N of FakeSingleton, so "CWindowManager" at
// position 10 belongs to FakeSingleton<10>. A new name needs a class name at the same position
// below and a slot in RegisterFakeSingletons.
inline constexpr const char* kFakeSingletonNames[] = {
    "CAssetLoaderContext", "CPlatform",       "CAssetDictionary", "CTextureLoader",
    "CHudManager",        "CParticleEngine",     "CRenderStates",   "CDrawPrimitives",  "CRenderer",
    "CActionsManager",    "CWindowManager",      "CEditionInterface",
};
// The classes behind those names, in the same order.
inline constexpr const char* kFakeSingletonClassNames[] = {
    "CAssetLoaderContextDouble", "CPlatformDouble",      "CAssetDictionaryDouble", "CTextureLoaderDouble",
    "CHudManagerDouble",         "CParticleEngineDouble", "CRenderStatesDouble",    "CDrawPrimitivesDouble",
    "CRendererDouble",           "CActionsManagerDouble", "CWindowManagerDouble",   "CEditionInterfaceDouble",
};
// This catches a missing entry, not two entries in the wrong order.
static_assert(std::size(kFakeSingletonClassNames) == std::size(kFakeSingletonNames));

// A reflected singleton made behind one of the names above.
template <int N>
class FakeSingleton : public CBaseClass {
public:
    // Every N is a class of its own and so has its own pointer; without that the doubles would
    // share one class info.
    static CClassInfo* ClassInfoPointer;
    // Registers under the double's class name, while the log lines below use the engine's
    // singleton name.
    static CClassInfo* GetClassInfo() {
        return BuildClassInfo<FakeSingleton<N>>(kFakeSingletonClassNames[N], &RegisterProperties, &CreateInstance,
                                                &ClassInfoPointer, &CBaseClass::GetClassInfo, true);
    }
    static CBaseClass* CreateInstance() { return CreateRegisteredObject<FakeSingleton<N>>(); }
    static void RegisterProperties(CClassInfo*) {}
    FakeSingleton() { ConstructClass(GetClassInfo(), kFakeSingletonClassNames[N]); }
    // The entry is written before the base class runs, so it precedes anything the base call might
    // log.
    Result Initialize() override {
        Log().push_back(std::string("init ") + kFakeSingletonNames[N]);
        return CBaseClass::Initialize();
    }
    // The base call comes last, so the object is not touched after it has been uninitialised.
    Result Uninitialize() override {
        Log().push_back(std::string("release ") + kFakeSingletonNames[N]);
        return CBaseClass::Uninitialize();
    }
};
// As a template's static member, this definition may stand in a header that several sources
// include.
template <int N>
CClassInfo* FakeSingleton<N>::ClassInfoPointer = nullptr;

// Registers the fake singletons (once per process).
void RegisterFakeSingletons();

// A plain reflected object standing for windows, scene nodes, cameras.
class CTestShellObject : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CTestShellObject, CBaseClass)
public:
    CTestShellObject() { BRISKO_CONSTRUCT_CLASS(); }
};
// Made and initialised; released by ReleaseTestObjects unless gone before.
CBaseClass* NewObject(const std::string& name);
// Puts an object made elsewhere on the same list as those of NewObject, so that ReleaseTestObjects
// uninitialises it too.
void TrackTestObject(CBaseClass* object);
// A second call in a row finds an empty list and does nothing.
void ReleaseTestObjects();

// A game the policy makes, recording its calls.
class CTestGame : public CGame {
    BRISKO_REFLECTED_CLASS(CTestGame, CGame)
public:
    CTestGame() { BRISKO_CONSTRUCT_CLASS(); }
    // This and the other notifications are recorded without calling CGame; Stop and Uninitialize
    // are recorded and then passed on to it.
    void OnCreated() override { Log().push_back("game OnCreated"); }
    void OnStartupComplete() override { Log().push_back("game OnStartupComplete"); }
    void Update(float elapsed) override { Log().push_back("game Update " + Num(elapsed)); }
    void EndFrame() override { Log().push_back("game EndFrame"); }
    void Stop() override {
        Log().push_back("game Stop");
        CGame::Stop();
    }
    void OnPackagesUnloaded() override { Log().push_back("game OnPackagesUnloaded"); }
    Result Uninitialize() override {
        Log().push_back("game Uninitialize");
        return CGame::Uninitialize();
    }
    // Gives floats a short form for log lines: 1.0 becomes "1" and 0.5 becomes "0.5", where
    // std::to_string would give "0.500000". %g keeps six significant digits, so 1/60 reads
    // "0.0166667", and the result fits well within the buffer.
    static std::string Num(float v) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", v);
        return text;
    }
};

// The switches are static because Make returns the policy as an interface pointer; a test can set
// them before any policy exists. They hold for every instance and keep their values from one test
// to the next unless set back.
class TestPolicy : public CGameStartupPolicy {
public:
    static inline bool makeGame = true;
    static inline bool refuse = false;
    static inline std::string gameName = "Brisko";
    static inline std::string refusal;

    std::string GetConfigFileName(CApplicationSettings&) override { return kConfigFileName; }
    CGame* CreateGame(const std::string& name) override {
        Log().push_back("policy CreateGame " + name);
        // With makeGame off the caller gets null, though the request is still logged. The cast
        // down is valid because CTestGame's own factory made the object.
        return makeGame ? static_cast<CGame*>(CTestGame::CreateInstance()) : nullptr;
    }
    std::string GetGameName() override { return gameName; }
    void OnCreate() override { Log().push_back("policy OnCreate"); }
    bool IsGameStartupReady(std::string& message) override {
        // The text and the answer are independent. An empty refusal leaves the caller's message as
        // it was, and refuse alone decides the result, so a message can come with true.
        if (!refusal.empty()) message = refusal;
        return !refuse;
    }
    static std::unique_ptr<IGameStartupPolicy> Make() { return std::make_unique<TestPolicy>(); }
};

// Services that log their calls; the window manager's parts are kept here.
class RecordingServices : public IRendererServices,
                          public ISceneServices,
                          public IGuiServices,
                          public IEditorServices {
public:
    // Also forgets the tree and the window pointers, but leaves the log, focusEnabled, save,
    // startsOnWorkspace and the two texts as they are.
    void Install();
    // Static, since it resets the shared table and the shared object list and needs no particular
    // instance.
    static void Uninstall();

    // IRendererServices
    void SetDevice(gfx::Device* d) override { Log().push_back(d ? "device set" : "device cleared"); }
    void PublishFrameTimes(float a, float f) override {
        Log().push_back("times " + CTestGame::Num(a) + " " + CTestGame::Num(f));
    }
    void SetAssetLoaderVerbosity(CBaseClass*, int32_t v) override { Log().push_back("verbosity " + std::to_string(v)); }
    void ResetRenderStates(CBaseClass*) override { Log().push_back("reset render states"); }
    void SetInScene(CBaseClass*, bool in) override { Log().push_back(in ? "in scene" : "out of scene"); }
    void ClearDepth(CBaseClass*) override { Log().push_back("clear depth"); }
    // Keeps the latest text and adds no log entry, so a test reads the member and its expected log
    // does not include these calls.
    void SetStatisticsText(CBaseClass*, const std::string& t) override { statistics = t; }
    void UpdateBaseViewport(CBaseClass*, int32_t w, int32_t h) override {
        Log().push_back("viewport " + std::to_string(w) + "x" + std::to_string(h));
    }

    // ISceneServices
    void RegisterAnimationChannelTypes() override { Log().push_back("register channel types"); }
    void UnregisterAnimationChannelTypes() override { Log().push_back("unregister channel types"); }
    CBaseClass* CreateSceneGraph() override;
    // Looks before indexing, because operator[] would add an entry for an unknown graph. Such a
    // graph gives null.
    CBaseClass* GetRoot(CBaseClass* graph) override { return roots.count(graph) ? roots[graph] : nullptr; }
    CBaseClass* CreateSceneRoot2D() override { return NewObject("2d"); }
    CBaseClass* CreateSceneRoot3D() override { return NewObject("3d"); }
    void AddChild(CBaseClass* parent, CBaseClass* child) override;
    void RemoveChild(CBaseClass* parent, CBaseClass* child) override;
    CBaseClass* GetParent(CBaseClass* node) override { return parents.count(node) ? parents[node] : nullptr; }
    // Returns a copy, so a caller can add or remove children while walking it. An unknown node
    // gives an empty list.
    std::vector<CBaseClass*> GetChildren(CBaseClass* node) override { return children[node]; }
    // The presence of the key decides, not its value: an entry set to false stops the node as
    // well.
    bool ProcessesChildren(CBaseClass* node) override { return !stopped.count(node); }
    void ResetToInitialLocalMatrix(CBaseClass* node) override {
        // Nodes of other kinds pass without an entry. The matrix in locals is not changed.
        if (node->IsKindOf("CSceneFrame")) Log().push_back("reset " + node->GetName());
    }
    void SetCameraFov(CBaseClass* camera, float fov) override {
        Log().push_back("fov " + camera->GetName() + " " + CTestGame::Num(fov));
    }
    CBaseClass* CreateCamera() override { return NewObject("camera"); }
    CBaseClass* CreateFreeObjectFromAsset(void*) override { return NewObject("free"); }
    CMatrix GetLocalMatrix(CBaseClass* node) override {
        // A node whose matrix was never set reads as identity.
        return locals.count(node) ? locals[node] : CMatrix::Identity();
    }
    void SetLocalMatrix(CBaseClass* node, const CMatrix& m) override { locals[node] = m; }

    // IGuiServices
    void SetUserInterfacePercentages(CBaseClass*, int32_t w, int32_t h) override {
        Log().push_back("ui percentages " + std::to_string(w) + " " + std::to_string(h));
    }
    CBaseClass* CreateWindow(const std::string& name, int32_t x, int32_t y, int32_t w, int32_t h) override;
    // The window manager argument is ignored here and in the calls below, so one set of pointers
    // serves whichever manager is passed. Setting root, focus or cursor is not logged.
    void SetRootWindow(CBaseClass*, CBaseClass* w) override { root = w; }
    CBaseClass* GetRootWindow(CBaseClass*) override { return root; }
    void SetFocusWindow(CBaseClass*, CBaseClass* w) override { focus = w; }
    CBaseClass* GetFocusWindow(CBaseClass*) override { return focus; }
    // There is no setter for this among the services here; a test assigns modal directly.
    CBaseClass* GetModalWindow(CBaseClass*) override { return modal; }
    void ClearHoveredWindow(CBaseClass*) override { Log().push_back("clear hovered"); }
    void SetMouseCursor(CBaseClass*, CBaseClass* c) override { cursor = c; }
    CBaseClass* GetMouseCursor(CBaseClass*) override { return cursor; }
    void SetWindowSize(CBaseClass* w, int32_t x, int32_t y) override {
        Log().push_back("size " + w->GetName() + " " + std::to_string(x) + "x" + std::to_string(y));
    }
    void RenderWindow(CBaseClass* w) override { Log().push_back("render " + w->GetName()); }
    void UpdateWindow(CBaseClass* w, float e) override { Log().push_back("update " + w->GetName() + " " + CTestGame::Num(e)); }
    // One answer for whichever window is asked about.
    bool IsWindowEnabled(CBaseClass*) override { return focusEnabled; }
    void MaximizeViewport(CBaseClass* w) override { Log().push_back("maximize " + w->GetName()); }
    void DispatchMouseMove(CBaseClass*, int32_t x, int32_t y, uint32_t mask) override {
        Log().push_back("mouse move " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(mask));
    }
    void DispatchMouseButton(CBaseClass*, MouseEvent e, int32_t x, int32_t y, int32_t b, uint32_t mask) override {
        // Indexed by the MouseEvent value, so the enumerators must run from 0 to 2 in the order
        // down, up, double.
        static const char* kinds[] = {"down", "up", "double"};
        // The button comes before the position here, unlike in the parameters: button 0 pressed at
        // 30, 40 with mask 4 reads "mouse down 0 30 40 4".
        Log().push_back(std::string("mouse ") + kinds[e] + " " + std::to_string(b) + " " + std::to_string(x) + " " +
                        std::to_string(y) + " " + std::to_string(mask));
    }
    void OnMouseWheel(CBaseClass*, int32_t notches, uint32_t mask) override {
        Log().push_back("wheel " + std::to_string(notches) + " " + std::to_string(mask));
    }

    // IEditorServices
    void SetSceneGraph(CBaseClass*, CBaseClass* g) override { Log().push_back(std::string("editor graph ") + (g ? g->GetName() : "none")); }
    void SetSettings(CBaseClass*, CApplicationSettings*) override { Log().push_back("editor settings"); }
    void SetRunGameOnStartup(CBaseClass*, bool run) override { Log().push_back(std::string("editor run ") + (run ? "1" : "0")); }
    // Needs a game: g is dereferenced without a check.
    void SetGame(CBaseClass*, CGame* g) override { Log().push_back("editor game " + g->GetClassName()); }
    void Update(CBaseClass*, float e) override { Log().push_back("editor update " + CTestGame::Num(e)); }
    void ShowStatusText(CBaseClass*, const std::string& t) override { status = t; }
    CBaseClass* CreateMainViewport(CBaseClass*) override { return NewObject("Viewport"); }
    bool StartsOnWorkspace(CBaseClass*) override { return startsOnWorkspace; }
    SaveButtonState GetSaveButtonState() override { return save; }
    void EnableSaveButton(bool enable) override {
        Log().push_back(enable ? "save enabled" : "save disabled");
        // Written back so that GetSaveButtonState reports the change; the rest of save stays as it
        // was.
        save.enabled = enable;
    }

    // Maps a graph to its root. The pointers in these maps own nothing; NewObject's list takes
    // care of the objects it made.
    std::map<CBaseClass*, CBaseClass*> roots;
    // Maps child to parent, the reverse of children. AddChild and RemoveChild change both
    // together, so a test that fills one by hand must fill the other.
    std::map<CBaseClass*, CBaseClass*> parents;
    std::map<CBaseClass*, std::vector<CBaseClass*>> children;
    std::map<CBaseClass*, CMatrix> locals;
    // Filled by tests; the services only read it, and Install clears it.
    std::map<CBaseClass*, bool> stopped;
    CBaseClass* root = nullptr;
    CBaseClass* focus = nullptr;
    CBaseClass* modal = nullptr;
    CBaseClass* cursor = nullptr;
    // Unlike the pointers above, this is not reset by Install, so a test that reuses the object
    // must set it back itself.
    bool focusEnabled = true;
    std::string statistics;
    std::string status;
    SaveButtonState save;
    bool startsOnWorkspace = false;
};

}  // namespace brisko::test
