#pragma once
// The menu manager's three sounds: their Ids in the start-up package and their files under the
// sound folder (written by brisko-musicgen).
namespace brisko::uigen {

struct SMenuSound {
    const char* id;
    const char* file;
};
inline constexpr const char* kMenuSoundFolder = "Games\\ZovoVize\\Quillmoor\\Sounds\\";
inline constexpr SMenuSound kMenuSounds[] = {
    {"ID_SOUND_MENU_ENTERING", "MenuEntering.ogg"},
    {"ID_SOUND_MENU_FOCUS", "MenuFocus.ogg"},
    {"ID_SOUND_MENU_EXITING", "MenuExiting.ogg"},
};

}  // namespace brisko::uigen
