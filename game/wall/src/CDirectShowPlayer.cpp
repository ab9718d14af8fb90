/*
 * Adds a file name property to a HUD bitmap and, on shutdown, detaches the dynamic texture before
 * taking it down, ahead of the base class.
 */
#include "wall/CDirectShowPlayer.h"

#include "core/PropertyRegistration.h"
#include "render/CTexture.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CDirectShowPlayer, CHudBitmap, false)

void CDirectShowPlayer::RegisterProperties(CClassInfo* ci) {
    using C = CDirectShowPlayer;
    BRISKO_WALL_REGISTER_VALUE(CFilename, FileToLoad, CFilename());
}

Result CDirectShowPlayer::Uninitialize() {
    if (CTexture* texture = GetDynamicTexture()) {
        SetDynamicTexture(nullptr);
        texture->Uninitialize();
    }
    return CHudBitmap::Uninitialize();
}

}  // namespace brisko
