#pragma once
// The level's words of praise: each word drawn with FreeType into a picture, and the objects a
// level carries to show them: one textured plate with its pop per word and side, and the
// manager that shows them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "TextureGen.h"

namespace brisko {
class CBaseClass;
class CPackage;
}

namespace brisko::tools {

inline constexpr const char* kSuccessTextFolder = "Games\\ZovoVize\\Quillmoor\\SuccessTexts\\";
inline constexpr const char* kSuccessTextEffectFile = "Common\\Shaders\\Effects\\SuccessText.fx";
inline constexpr int32_t kWordPictureWidth = 512;
inline constexpr int32_t kWordPictureHeight = 128;

struct SSuccessWord {
    const char* name;    // picture "<name>.png", object Ids "..._<NAME>_LEFT" and "..._RIGHT"
    const char* text;
    uint32_t fill;       // 0xRRGGBB, top of the letters; the bottom is darker
};
inline constexpr SSuccessWord kSuccessWords[] = {
    {"Nice", "NICE", 0x7CE05Au},
    {"Superb", "SUPERB", 0x48C8FFu},
    {"Incredible", "INCREDIBLE", 0xFFC830u},
};
inline constexpr uint32_t kWordOutline = 0x1A1030u;

// The bold sans-serif typeface file the pictures are drawn with; empty when none is installed.
std::string WordTypefaceFile();
// The word centred on a transparent kWordPictureWidth x kWordPictureHeight picture, in its fill
// colour (lighter at the top) with a dark outline; empty with a message when it cannot be drawn.
texgen::Image DrawWordPicture(const SSuccessWord& word, const std::string& typeface, std::string& error);
// Writes every word's picture under dataRoot (the archive folder, ending with '/').
bool WriteSuccessTextPictures(const std::string& dataRoot, std::string& error);
// Adds the pictures' textures, their effects and shader groups, the plate mesh, one pop and one
// plate per word and side, and the manager "ID_SUCCESS_TEXT_MANAGER" to a level's package. The
// plate, its pop and the effect are loaded from dataRoot's parent folder while they are built; the
// effects' assets go to `effectAssets`, to be freed after the package.
bool AddSuccessTexts(CPackage* package, const std::string& dataRoot,
                     std::vector<std::unique_ptr<CBaseClass>>& effectAssets, std::string& error);

}  // namespace brisko::tools
