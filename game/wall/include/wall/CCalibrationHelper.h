#pragma once
// Carries the depth middleware's clipping box, resets its floor calibration and saves its
// calibration a little after the calibration flow ends. Single instance.
#include "core/ClassMacros.h"
#include "wall/WallFields.h"

namespace brisko {

class CCalibrationHelper : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CCalibrationHelper, CBaseClass)
public:
    // Seconds between the end of a calibration and the middleware's save.
    static constexpr float kDefaultSaveDelay = 1.0f;

    static CCalibrationHelper* GetInstance();
    CCalibrationHelper();
    ~CCalibrationHelper() override;

    void SetClippingPlanes();
    void ApplyCalibration();
    // The delayed save, run every frame by the game.
    void UpdateDelayedSave(float elapsed);

    bool SavePending = false;
    float SaveTimer = 0.0f;
    float SaveDelay = kDefaultSaveDelay;

    BRISKO_WALL_VALUE(float, ClippingPlanesMinimumZ, -2.5f)
    BRISKO_WALL_VALUE(float, ClippingPlanesMaximumZ, 2.5f)
    BRISKO_WALL_VALUE(float, ClippingPlanesMinimumY, -1.25f)
    BRISKO_WALL_VALUE(float, ClippingPlanesMaximumY, 3.25f)
    BRISKO_WALL_VALUE(float, ClippingPlanesMinimumX, -1.5f)
    BRISKO_WALL_VALUE(float, ClippingPlanesMaximumX, 1.5f)
};

}  // namespace brisko
