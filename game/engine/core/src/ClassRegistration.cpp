#include "core/ClassRegistration.h"

#include "core/CBaseClass.h"
#include "core/CObjectIdTable.h"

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

void RegisterCoreClasses() {
    size_t n;
    const ClassInfoGetter* t = CoreClassTable(n);
    RegisterClassTable(t, n);
}

}  // namespace brisko
