#pragma once
// Whether the player has been through the first-run calibration and how far the tutorial got,
// kept in the settings store across runs. Single instance.
#include "core/ClassMacros.h"
#include "wall/WallFields.h"

namespace brisko {

class CFirstRunManager : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CFirstRunManager, CBaseClass)
public:
    static constexpr const char* kHive = "HKEY_LOCAL_MACHINE";
    static constexpr const char* kKey = "Software\\Morvane Studios\\Brisko";

    static CFirstRunManager* GetInstance();
    CFirstRunManager();
    ~CFirstRunManager() override;

    Result Initialize() override;
    void LoadFirstRun();
    void LoadTutorialIndex();
    void SaveFirstRun();
    void SaveTutorialIndex();

    bool FirstRun = false;
    int32_t TutorialIndex = 0;

    BRISKO_WALL_LINK(CBaseClass, LevelSelector)
};

}  // namespace brisko
