#pragma once
// A HUD bitmap naming a video file to show in its place; it draws as a plain HUD bitmap.
#include "core/CFilename.h"
#include "hud/CHudBitmap.h"
#include "wall/WallFields.h"

namespace brisko {

class CDirectShowPlayer : public CHudBitmap {
    BRISKO_REFLECTED_CLASS(CDirectShowPlayer, CHudBitmap)
public:
    CDirectShowPlayer() { BRISKO_CONSTRUCT_CLASS(); }

    // Drops the dynamic texture, then the HUD item's teardown.
    Result Uninitialize() override;

    BRISKO_WALL_VALUE(CFilename, FileToLoad, CFilename())
};

}  // namespace brisko
