#pragma once
// The video splash screen's sound: its Id in the screens' package and its file under the sound
// folder (written by brisko-musicgen).
namespace brisko::uigen {

inline constexpr const char* kSplashSoundId = "ID_VIDEO_SPLASH_SOUND";
inline constexpr const char* kSplashSoundFile = "VideoSplash.ogg";
inline constexpr float kSplashSoundSeconds = 3.0f;

}  // namespace brisko::uigen
