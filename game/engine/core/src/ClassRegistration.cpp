/*
 * Registers classes by calling the getters of a table in order, and checks the resulting registry
 * against the expected list built from RegisteredClasses.inc. Registration must come first, since
 * CheckRegisteredClasses compares what the registry holds at that moment. The position of an entry
 * in the list is also its expected place in the registration order.
 */
#include "core/ClassRegistration.h"

#include <algorithm>
#include <map>

#include "core/CBaseClass.h"
#include "core/CClassInfo.h"
#include "core/CObjectIdTable.h"
#include "core/CObjectRegistry.h"

namespace brisko {

const std::string WallShapesFolder = "Games\\ZovoVize\\Quillmoor\\Shapes\\";
const std::string HighScoreFolder = "Morvane Studios\\Brisko\\";
const std::string HighScoreFileName = "HighScore.bin";
const std::string PersistenceHeaderText = "Persistence File Format v1.0";
const std::string UndefinedValueText = "#undefined#";

void RegisterClassTable(const ClassInfoGetter* table, size_t count) {
    CObjectIdTable::Global();   // built before the first class, as at start-up
    for (size_t i = 0; i < count; ++i) table[i]();
}

namespace {
const ClassInfoGetter kCoreClasses[] = {
    &CBaseClass::GetClassInfo,
};
}  // namespace

const ClassInfoGetter* CoreClassTable(size_t& count) {
    count = sizeof kCoreClasses / sizeof kCoreClasses[0];
    return kCoreClasses;
}

namespace {
// The parent is kept as text, so a class without a parent matches only an entry whose parent is
// written None.
#define BRISKO_REGISTERED_CLASS(name, parent, singleton) {#name, #parent, singleton != 0},
const RegisteredClassEntry kRegisteredClasses[] = {
#include "core/RegisteredClasses.inc"
};
#undef BRISKO_REGISTERED_CLASS
}  // namespace

const RegisteredClassEntry* RegisteredClassList(size_t& count) {
    count = sizeof kRegisteredClasses / sizeof kRegisteredClasses[0];
    return kRegisteredClasses;
}

std::vector<std::string> CheckRegisteredClasses(bool requireAll, std::vector<std::string>* unlisted) {
    std::vector<std::string> problems;
    std::map<std::string, size_t> listed;
    for (size_t i = 0; i < sizeof kRegisteredClasses / sizeof kRegisteredClasses[0]; ++i)
        listed[kRegisteredClasses[i].name] = i;
    CObjectRegistry* registry = CObjectRegistry::Get();
    size_t lastListed = 0;
    bool first = true;
    for (CClassInfo* ci : registry->GetRegistrationOrder()) {
        auto it = listed.find(ci->GetClassName());
        if (it == listed.end()) {
            // A class outside the list is no problem in itself. It is handed back only if the
            // caller asked, and it does not affect the order check.
            if (unlisted) unlisted->push_back(ci->GetClassName());
            continue;
        }
        const RegisteredClassEntry& e = kRegisteredClasses[it->second];
        std::string parent = ci->GetParent() ? ci->GetParent()->GetClassName() : "None";
        if (parent != e.parent) problems.push_back(ci->GetClassName() + ": parent " + parent + ", expected " + e.parent);
        if (ci->IsSingleton() != e.singleton) problems.push_back(ci->GetClassName() + ": singleton flag differs");
        // Compared with the highest position so far, not the previous one: for positions 0, 5, 3,
        // 4 both 3 and 4 are reported.
        if (!first && it->second < lastListed) problems.push_back(ci->GetClassName() + ": registered out of order");
        lastListed = std::max(lastListed, it->second);
        first = false;
    }
    // Without requireAll a partly filled registry can be checked, as absent classes are then not
    // reported.
    if (requireAll)
        for (const RegisteredClassEntry& e : kRegisteredClasses)
            if (!registry->FindClass(e.name)) problems.push_back(std::string(e.name) + ": not registered");
    return problems;
}

void RegisterCoreClasses() {
    size_t n;
    const ClassInfoGetter* t = CoreClassTable(n);
    RegisterClassTable(t, n);
}

}  // namespace brisko
