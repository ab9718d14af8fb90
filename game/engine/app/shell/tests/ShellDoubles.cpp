/*
 * Puts the double classes behind the engine's singleton names and keeps the state that the doubles
 * share. A test calls RegisterFakeSingletons, then Install, which points the shell's service table
 * at one RecordingServices object. The objects those services create come from NewObject, which
 * lists them so that Uninstall can release whatever is left.
 */
#include "ShellDoubles.h"

#include <algorithm>
#include <utility>

#include "shell/EngineSingletons.h"
#include "core/CDependencyManager.h"
#include "core/CObjectRegistry.h"
#include "core/ClassRegistration.h"
#include "core/PropertyRegistration.h"

namespace brisko::test {

std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}

std::vector<std::string> LogOf(const std::string& prefix) {
    std::vector<std::string> out;
    // rfind with position 0 matches at the start of the entry, so "key" finds "key down 41 0" but
    // not "monkey". The matches are copies and outlive a later Log().clear().
    for (const std::string& e : Log())
        if (e.rfind(prefix, 0) == 0) out.push_back(e);
    return out;
}

namespace {
// The fold over the comma operator calls GetClassInfo for index 0, 1, 2 and so on, in that order.
template <size_t... I>
void RegisterAll(std::index_sequence<I...>) {
    (FakeSingleton<static_cast<int>(I)>::GetClassInfo(), ...);
}
}  // namespace

void RegisterFakeSingletons() {
    RegisterAll(std::make_index_sequence<std::size(kFakeSingletonNames)>{});
    // The program's list of subsystem singletons names them as the engine does.
    SubsystemSingletons& s = GetSubsystemSingletons();
    // The order must follow kFakeSingletonNames, since the loop below pairs the two by index. The
    // static_assert compares the lengths, so it would not notice two swapped slots.
    std::string* slots[] = {&s.assetLoaderContext, &s.platform,       &s.assetDictionary, &s.textureLoader,
                            &s.hudManager,         &s.particleEngine, &s.renderStates,    &s.drawPrimitives,
                            &s.renderer,           &s.actionsManager, &s.windowManager,   &s.editionInterface};
    static_assert(std::size(slots) == std::size(kFakeSingletonNames));
    for (size_t i = 0; i < std::size(kFakeSingletonNames); ++i) {
        *slots[i] = kFakeSingletonNames[i];
        SetSingletonClass(kFakeSingletonNames[i], kFakeSingletonClassNames[i]);
    }
    CDependencyManager::GetClassInfo();   // built: the real one
    CTestShellObject::GetClassInfo();
    CTestGame::GetClassInfo();
}

BRISKO_IMPLEMENT_CLASS(CTestShellObject, CBaseClass, false)
void CTestShellObject::RegisterProperties(CClassInfo*) {}

BRISKO_IMPLEMENT_CLASS(CTestGame, CGame, false)
void CTestGame::RegisterProperties(CClassInfo*) {}

namespace {
std::vector<std::unique_ptr<CObjectRef>>& Made() {
    static std::vector<std::unique_ptr<CObjectRef>> made;
    return made;
}
}  // namespace

void ReleaseTestObjects() {
    std::vector<std::unique_ptr<CObjectRef>> made;
    // The list is emptied before the loop, so an object tracked during an Uninitialize lands in
    // the fresh list and cannot invalidate this iteration.
    made.swap(Made());
    for (auto& ref : made)
        if (CBaseClass* o = ref->Get()) {
            // The reference is dropped while the object still exists; o keeps the address for the
            // call that follows.
            ref->Reset();
            o->Uninitialize();
        }
}

void TrackTestObject(CBaseClass* object) { Made().push_back(std::make_unique<CObjectRef>(object)); }

CBaseClass* NewObject(const std::string& name) {
    CBaseClass* o = CTestShellObject::CreateInstance();
    TrackTestObject(o);
    o->Initialize();
    o->SetName(name);
    return o;
}

void RecordingServices::Install() {
    // Objects of an earlier installation are gone; their addresses may come back.
    roots.clear();
    parents.clear();
    children.clear();
    locals.clear();
    stopped.clear();
    root = focus = modal = cursor = nullptr;
    // The table holds plain pointers to this object, so it has to stay alive until Uninstall.
    ShellServices& s = GetShellServices();
    s.renderer = this;
    s.scene = this;
    s.gui = this;
    s.editor = this;
}

void RecordingServices::Uninstall() {
    // The services are replaced before the objects go, so code run by their Uninitialize finds a
    // default table instead of these doubles.
    GetShellServices() = ShellServices{};
    ReleaseTestObjects();
}

CBaseClass* RecordingServices::CreateSceneGraph() {
    CBaseClass* graph = NewObject("graph");
    // The root is an object apart from the graph, reached through GetRoot.
    roots[graph] = NewObject("root");
    return graph;
}

void RecordingServices::AddChild(CBaseClass* parent, CBaseClass* child) {
    // A child has one parent at a time. Adding x to A, whose children are x and y, first logs
    // "remove x from A" and leaves y, x.
    if (CBaseClass* old = GetParent(child)) RemoveChild(old, child);
    children[parent].push_back(child);
    parents[child] = parent;
    Log().push_back("add " + child->GetName() + " to " + parent->GetName());
}

void RecordingServices::RemoveChild(CBaseClass* parent, CBaseClass* child) {
    auto& list = children[parent];
    list.erase(std::remove(list.begin(), list.end(), child), list.end());
    parents.erase(child);
    Log().push_back("remove " + child->GetName() + " from " + parent->GetName());
}

CBaseClass* RecordingServices::CreateWindow(const std::string& name, int32_t x, int32_t y, int32_t w, int32_t h) {
    // The position and size are kept in the log entry alone: "window main 10,20 320x240".
    Log().push_back("window " + name + " " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(w) +
                    "x" + std::to_string(h));
    return NewObject(name);
}

}  // namespace brisko::test
