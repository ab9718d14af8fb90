#include "shell/EngineSingletons.h"

#include <map>
#include <set>
#include <string>
#include <utility>

#include "app/CProfiler.h"
#include "core/CBaseClass.h"
#include "core/CFileSystem.h"
#include "core/CObjectRef.h"
#include "core/CObjectRegistry.h"
#include "core/CPackageManager.h"
#include "core/ReportingHooks.h"

namespace brisko {

namespace {

struct Accessor {
    CBaseClass* (*get)();
    CBaseClass* (*instance)();
};

// Singletons whose own code keeps the instance pointer.
const std::map<std::string, Accessor>& OwnAccessors() {
    static const std::map<std::string, Accessor> table = {
        {"CFileSystem", {[]() -> CBaseClass* { return CFileSystem::Get(); }, nullptr}},
        {"CPackageManager",
         {[]() -> CBaseClass* { return CPackageManager::Get(); },
          []() -> CBaseClass* { return CPackageManager::Instance(); }}},
        {"CProfiler", {[]() -> CBaseClass* { return CProfiler::Get(); }, nullptr}},
    };
    return table;
}

// The others, by class name. References clear themselves when an object goes by any road.
// Never destroyed: a process that ends at once (a fatal start-up error) still holds its
// singletons here rather than dropping the references at exit.
std::map<std::string, CObjectRef>& ByName() {
    static auto* table = new std::map<std::string, CObjectRef>;
    return *table;
}

// The accessor-kept instances the application made, so FindSingleton answers for them too.
std::map<std::string, CObjectRef>& Kept() {
    static auto* table = new std::map<std::string, CObjectRef>;
    return *table;
}

// Singletons made from a class of another name.
std::map<std::string, std::string>& Substitutes() {
    static auto* table = new std::map<std::string, std::string>;
    return *table;
}

// A piece the program does not have yet is named once, on the error stream, instead of
// being skipped silently (a box per missing piece would stop every start).
void WarnNotInstalled(const std::string& className) {
    static auto* warned = new std::set<std::string>;
    if (!warned->insert(className).second) return;
    DebugOutput(("Warning: " + className + " is not installed; the program runs without it.").c_str());
}

}  // namespace

CBaseClass* FindSingleton(const std::string& className) {
    auto own = OwnAccessors().find(className);
    if (own != OwnAccessors().end() && own->second.instance) return own->second.instance();
    auto& table = own != OwnAccessors().end() ? Kept() : ByName();
    auto it = table.find(className);
    return it == table.end() ? nullptr : it->second.Get();
}

CBaseClass* GetOrCreateSingleton(const std::string& className) {
    if (className.empty()) return nullptr;   // a subsystem the program has not installed
    auto own = OwnAccessors().find(className);
    if (own != OwnAccessors().end()) {
        CBaseClass* object = own->second.get();
        Kept()[className].Set(object);
        return object;
    }
    CObjectRef& slot = ByName()[className];
    if (!slot.Get()) {
        CObjectRegistry* registry = CObjectRegistry::Get();
        auto substitute = Substitutes().find(className);
        slot.Set(registry->CreateObject(substitute == Substitutes().end() ? className : substitute->second));
        if (!slot.Get()) WarnNotInstalled(className);
    }
    return slot.Get();
}

CBaseClass* CreateAndInitializeSingleton(const std::string& className) {
    CBaseClass* object = GetOrCreateSingleton(className);
    if (object && !object->IsInitialized()) object->Initialize();
    return object;
}

void ReleaseSingleton(const std::string& className) {
    CBaseClass* object = FindSingleton(className);
    ByName().erase(className);
    Kept().erase(className);
    if (object) object->Uninitialize();
}

SubsystemSingletons& GetSubsystemSingletons() {
    static SubsystemSingletons singletons;
    return singletons;
}

void WarnMissingSingletons() {
    const SubsystemSingletons& s = GetSubsystemSingletons();
    const std::pair<const char*, const std::string*> entries[] = {
        {"asset loader context", &s.assetLoaderContext}, {"platform", &s.platform},
        {"asset dictionary", &s.assetDictionary},         {"texture loader", &s.textureLoader},
        {"HUD manager", &s.hudManager},                   {"particle engine", &s.particleEngine},
        {"render states", &s.renderStates},               {"primitive drawing", &s.drawPrimitives},
        {"renderer", &s.renderer},                        {"actions manager", &s.actionsManager},
        {"window manager", &s.windowManager},             {"editor interface", &s.editionInterface},
    };
    static auto* warned = new std::set<std::string>;
    for (const auto& [role, name] : entries)
        if (name->empty() && warned->insert(role).second)
            DebugOutput((std::string("Warning: the ") + role +
                         " singleton is not installed; the program runs without it.").c_str());
}

void SetSingletonClass(const std::string& singletonName, const std::string& className) {
    if (className.empty()) {
        Substitutes().erase(singletonName);
    } else {
        Substitutes()[singletonName] = className;
    }
}

}  // namespace brisko
