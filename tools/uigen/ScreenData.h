#pragma once
// The splash, start and calibration screens' share of the data set: their pictures (text drawn
// with FreeType), and the package holding the boards, their bitmaps and textures.
#include <string>
#include <vector>

#include "UiSkins.h"

namespace brisko::uigen {

constexpr const char* kScreenPackage = "Games\\ZovoVize\\Quillmoor\\Screens.pkg";
constexpr const char* kScreenTextureFolder = "Common\\Textures\\Screens\\";
// The language packs' folder; each pack holds its language's pictures of the screens.
constexpr const char* kLanguagePackFolder = "Games\\ZovoVize\\Quillmoor\\Languages\\";

// One text line of a picture: pixel height of its letters, colour 0xAARRGGBB, and its centre's
// height as a fraction of the picture's.
struct STextLine {
    std::string text;
    int32_t pixels;
    uint32_t colour;
    float centreY;
};
// The typeface file fontconfig gives for a family; empty when there is none.
std::string Typeface(bool bold, const char* family = "DejaVu Sans");
// Whether the line's letters, centred across a picture of that width, stay inside it; false when
// the typeface cannot be used.
bool TextLineFits(const STextLine& line, const std::string& typeface, int32_t width);
// Draws the lines centred across the picture with the typeface file, each one's letters made
// smaller until it fits the picture's width; false with a message when the typeface cannot be used.
bool DrawTextLines(Image& image, const std::vector<STextLine>& lines, const std::string& typeface, std::string& error);

// Every screen picture, in a fixed order (file names below kScreenTextureFolder).
std::vector<NamedImage> DrawScreenImages(std::string& error);

// Writes the pictures and the package under dataFolder (ending with a slash).
bool WriteScreenData(const std::string& dataFolder, std::string& error);

}  // namespace brisko::uigen
