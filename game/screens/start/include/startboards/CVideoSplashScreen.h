#pragma once
// A picture drawn while a sound plays; the board ends when the sound has ended.
#include "boards/CBoard.h"
#include "core/CObjectRef.h"
#include "core/ClassMacros.h"

namespace brisko {

class CHudBitmap;
class CSoundAsset;

class CVideoSplashScreen : public CBoard {
    BRISKO_REFLECTED_CLASS(CVideoSplashScreen, CBoard)
public:
    CVideoSplashScreen();
    ~CVideoSplashScreen() override;

    Result Initialize() override;
    Result Uninitialize() override;
    void OnUpdate(float elapsedSeconds) override;
    void OnOpen() override;
    Result Render() override;

    CHudBitmap* GetVideoStream() const;
    void SetVideoStream(CHudBitmap* b);
    CSoundAsset* GetAudioStream() const;
    void SetAudioStream(CSoundAsset* s);

private:
    CObjectRef m_video;
    CObjectRef m_audio;
};

}  // namespace brisko
