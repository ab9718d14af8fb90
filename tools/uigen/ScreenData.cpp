/*
 * Draws the start, calibration and end-of-level pictures in three languages, writes them as PNG
 * files, then builds one package of boards and one package per language that show them.
 * DrawScreenImages makes the pictures in memory, ScreenPackage assembles the boards, and
 * WriteScreenLanguagePackages stores the worded textures. The boards and the language packs are
 * tied together only by texture Ids, which both sides get from TextTextureId and
 * ImageBoardTextureId. WriteScreenData runs these steps in order. While it builds packages it
 * redirects the global data directory, and it destroys the package manager before the textures
 * that live outside the package are freed.
 */
#include "ScreenData.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <memory>
#include <cctype>
#include <cmath>

#include "HudData.h"
#include "calibration/CCalibrationBackgroundLearningBoard.h"
#include "calibration/CCalibrationMenuBackgroundBoard.h"
#include "calibration/CCalibrationMenuCameraBoard.h"
#include "calibration/CCalibrationMenuTPoseBoard.h"
#include "calibration/CCalibrationMenuVyrBoard.h"
#include "calibration/CCalibrationStartBoard.h"
#include "calibration/CCalibrationTPoseBoard.h"
#include "hud/CHudGauge.h"
#include "calibration/CalibrationBoardClasses.h"
#include "core/CFilename.h"
#include "core/CPackage.h"
#include "core/CPackageManager.h"
#include "core/FilePaths.h"
#include "hud/CHudBitmap.h"
#include "render/CTextureAsset.h"
#include "scene/CSceneNode.h"
#include "sceneobjects/CFont.h"
#include "startboards/CShowImageBoard.h"
#include "startboards/CSimpleStartBoard.h"
#include "startboards/CVideoSplashScreen.h"
#include "SplashSound.h"
#include "MenuSounds.h"
#include "sound/CSoundAsset.h"
#include "startboards/StartBoardClasses.h"

namespace brisko::uigen {

namespace {

// Source-over of a colour with a coverage onto a pixel.
uint32_t Blend(uint32_t under, uint32_t colour, uint32_t coverage) {
    // The colour's own alpha scales the glyph's coverage: an opaque colour at coverage 128 gives a
    // = 255 * 128 / 255 = 128, and coverage 0 leaves the pixel as it was.
    const uint32_t a = (colour >> 24) * coverage / 255;
    auto mix = [&](int shift) {
        const uint32_t u = under >> shift & 0xFF, c = colour >> shift & 0xFF;
        return (c * a + u * (255 - a)) / 255;
    };
    // With a = 128, a transparent pixel ends with alpha 128, while an opaque one stays opaque: 128
    // + 255 * 127 / 255 = 255.
    const uint32_t outA = a + (under >> 24) * (255 - a) / 255;
    return outA << 24 | mix(16) << 16 | mix(8) << 8 | mix(0);
}

// Owns the library and one face opened from it. The face has to go before its library, and the
// null checks let the destructor clean up after an OpenTypeface that stopped halfway.
struct FreeTypeFace {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~FreeTypeFace() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

// Decodes one UTF-8 code point; advances the index.
uint32_t NextCodePoint(const std::string& s, size_t& i) {
    // The index must be inside the string on entry. The cast keeps bytes from 0x80 up from turning
    // negative where char is signed, which would make them pass the ASCII test below.
    const auto c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) return c;
    // The lead byte tells how many continuation bytes follow.
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
    // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for one, two or three further
    // bytes. The bytes E6 A0 A1 give 6, then 0x1A0, then 0x6821. A sequence cut off by the end of
    // the string yields the bits read so far.
    uint32_t cp = c & (0x3F >> extra);
    while (extra-- > 0 && i < s.size()) cp = cp << 6 | (static_cast<unsigned char>(s[i++]) & 0x3F);
    return cp;
}

// A vertical two-colour gradient with a soft vignette.
Image Backdrop(int32_t w, int32_t h, uint32_t top, uint32_t bottom) {
    // Both sizes must be at least 2, since the positions below are divided by h - 1 and w - 1.
    // Dividing by these makes the last row exactly the bottom colour.
    Image img(w, h);
    for (int32_t y = 0; y < h; ++y) {
        const float t = static_cast<float>(y) / static_cast<float>(h - 1);
        for (int32_t x = 0; x < w; ++x) {
            const float dx = (static_cast<float>(x) / static_cast<float>(w - 1) - 0.5f) * 2.0f;
            // dx runs from -1 to 1 across the picture, so the brightness is full in the middle
            // column and falls to 0.75 at the left and right edges. A channel of 90 in the top row
            // becomes 68 there.
            const float dim = 1.0f - 0.25f * dx * dx;
            auto channel = [&](int shift) {
                const float a = static_cast<float>(top >> shift & 0xFF), b = static_cast<float>(bottom >> shift & 0xFF);
                return static_cast<uint32_t>(std::lround((a + (b - a) * t) * dim));
            };
            // Alpha is fixed at 255 and the top byte of both colours is ignored, so callers can
            // pass plain values such as 0x10305A.
            img.Set(x, y, Argb(255, channel(16), channel(8), channel(0)));
        }
    }
    return img;
}

// A frame of a given thickness, transparent inside.
Image Borders(int32_t w, int32_t h, int32_t thickness, uint32_t colour) {
    // Fill takes two corners, not a corner and a size, which is why the bottom and right strips
    // end at w and h.
    Image img(w, h);
    img.Fill(0, 0, w, thickness, colour);
    img.Fill(0, h - thickness, w, h, colour);
    img.Fill(0, 0, thickness, h, colour);
    img.Fill(w - thickness, 0, w, h, colour);
    return img;
}

// A person standing with the arms held out sideways, as a light silhouette.
Image TPose() {
    Image img(128, 160);
    const uint32_t c = Argb(255, 0xE8, 0xF4, 0xFF);
    for (int32_t y = 0; y < 160; ++y)
        for (int32_t x = 0; x < 128; ++x) {
            // The head's centre, 63.5, is the middle of 128 columns, in line with the body drawn
            // from 52 to 76. Its disc covers rows 9 to 35, leaving a small gap above the body at
            // row 38.
            const float dx = static_cast<float>(x) - 63.5f, dy = static_cast<float>(y) - 22.0f;
            if (dx * dx + dy * dy < 14.0f * 14.0f) img.Set(x, y, c);
        }
    img.Fill(52, 38, 76, 100, c);    // body
    img.Fill(8, 42, 120, 52, c);     // arms
    img.Fill(52, 100, 61, 156, c);   // legs
    img.Fill(67, 100, 76, 156, c);
    return img;
}

// A round icon: a ring with a mark inside (a tick for validation, three dots for processing).
Image Icon(bool tick) {
    Image img(64, 64);
    const uint32_t c = tick ? Argb(255, 0x3A, 0xFF, 0x67) : Argb(255, 0x64, 0xE2, 0xFF);
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 64; ++x) {
            const float dx = static_cast<float>(x) - 31.5f, dy = static_cast<float>(y) - 31.5f;
            const float d = std::sqrt(dx * dx + dy * dy);
            // The ring is the band between radius 26 and 31 around the picture's centre, about
            // five pixels wide.
            if (d > 26.0f && d < 31.0f) img.Set(x, y, c);
        }
    if (tick) {
        // Five copies of the tick, each one row lower than the last, give its strokes their
        // thickness.
        for (int32_t t = -2; t <= 2; ++t) {
            img.Line(18, 32 + t, 28, 42 + t, c);
            img.Line(28, 42 + t, 46, 22 + t, c);
        }
    } else {
        // The dots are squares eight pixels wide with gaps of four, starting at columns 17, 29 and
        // 41.
        for (int32_t i = 0; i < 3; ++i) img.Fill(17 + i * 12, 28, 25 + i * 12, 36, c);
    }
    return img;
}

// One calibration text picture. The name serves twice: as the file name inside the language's
// folder and, through TextTextureId, as the source of the texture Id, so renaming a picture
// changes both.
struct SPicture {
    const char* name;
    int32_t width, height;
    std::vector<STextLine> lines;
};

const uint32_t kScreenWhite = Argb(255, 0xFF, 0xFF, 0xFF);
const uint32_t kScreenPale = Argb(255, 0xB8, 0xD8, 0xF0);
const uint32_t kAmber = Argb(255, 0xFF, 0xC8, 0x30);

struct SLanguage {
    const char* folder;     // below kScreenTextureFolder
    const char* pack;       // the language pack's file name
    const char* typeface;   // family name for fontconfig
};
// The position here is the language number used throughout: the calibration texts, kScreenWords
// and the language nodes' names are indexed by it too, so a language has to take the same place in
// each table.
constexpr SLanguage kLanguages[] = {{"English\\", "English.pkg", "DejaVu Sans"},
                                    {"SimplifiedChinese\\", "SimplifiedChinese.pkg", "WenQuanYi Micro Hei"},
                                    {"TraditionalChinese\\", "TraditionalChinese.pkg", "WenQuanYi Micro Hei"}};

// The calibration texts of one language (0 English, 1 simplified, 2 traditional Chinese).
std::vector<SPicture> TextPictures(int32_t language) {
    // The escapes have to be compiled to UTF-8, because NextCodePoint decodes the strings as such
    // when they are drawn. The language indexes the table unchecked and must be 0 to 2.
    static const char* const texts[3][5] = {
        {"Stand in front of the camera, two metres away", "with your whole body in view",
         "Hold still while the camera finds you", "Calibrating...", "Calibration done"},
        {"\u8bf7\u7ad9\u5728\u6444\u50cf\u5934\u524d\u4e24\u7c73\u5904",
         "\u8ba9\u6444\u50cf\u5934\u770b\u5230\u60a8\u7684\u5168\u8eab",
         "\u8bf7\u4fdd\u6301\u4e0d\u52a8\uff0c\u6444\u50cf\u5934\u6b63\u5728\u5bfb\u627e\u60a8",
         "\u6b63\u5728\u6821\u51c6\u2026", "\u6821\u51c6\u5b8c\u6210"},
        {"\u8acb\u7ad9\u5728\u651d\u5f71\u6a5f\u524d\u5169\u516c\u5c3a\u8655",
         "\u8b93\u651d\u5f71\u6a5f\u770b\u5230\u60a8\u7684\u5168\u8eab",
         "\u8acb\u4fdd\u6301\u4e0d\u52d5\uff0c\u651d\u5f71\u6a5f\u6b63\u5728\u5c0b\u627e\u60a8",
         "\u6b63\u5728\u6821\u6e96\u2026", "\u6821\u6e96\u5b8c\u6210"}};
    const char* const* t = texts[language];
    // The first two texts are two lines of one picture. Their centre heights are fractions of the
    // picture's height: 0.32 and 0.72 of 128 put them at rows 40 and 92. The sizes are upper
    // limits, as DrawTextLines shrinks a line that is too wide.
    return {
        {"InstructionText.png", 1024, 128, {{t[0], 34, kScreenWhite, 0.32f}, {t[1], 30, kScreenPale, 0.72f}}},
        {"VyrInstructionText.png", 1024, 96, {{t[2], 32, kScreenWhite, 0.5f}}},
        {"ProcessingText.png", 512, 64, {{t[3], 30, kScreenPale, 0.5f}}},
        {"ValidationText.png", 512, 64, {{t[4], 30, Argb(255, 0x3A, 0xFF, 0x67), 0.5f}}},
    };
}

// The words of the start and end pictures of one language (0 English, 1 simplified, 2 traditional
// Chinese).
struct SScreenWords {
    // kScreenWords fills these by position, so a new field needs its text at the same place in all
    // three languages.
    const char* motto;
    const char* warning;
    const char* space;
    const char* nothing;
    const char* rest;
    const char* welcome;
    const char* setUp;
    const char* wellPlayed;
};
constexpr SScreenWords kScreenWords[] = {
    {"Move your body through the walls", "WARNING", "Make sure there is free space around you",
     "and nothing you could hit while you play.", "Take a break when you feel tired.", "Welcome",
     "Let's set up the camera first", "Well played!"},
    {"\u7528\u8eab\u4f53\u7a7f\u8fc7\u5899\u58c1", "\u8b66\u544a",
     "\u8bf7\u786e\u4fdd\u60a8\u5468\u56f4\u6709\u8db3\u591f\u7684\u7a7a\u95f4",
     "\u6e38\u620f\u65f6\u4e0d\u4f1a\u78b0\u5230\u4efb\u4f55\u4e1c\u897f\u3002",
     "\u611f\u5230\u75b2\u52b3\u65f6\u8bf7\u4f11\u606f\u4e00\u4e0b\u3002", "\u6b22\u8fce",
     "\u8ba9\u6211\u4eec\u5148\u8bbe\u7f6e\u6444\u50cf\u5934", "\u73a9\u5f97\u597d\uff01"},
    {"\u7528\u8eab\u9ad4\u7a7f\u904e\u7246\u58c1", "\u8b66\u544a",
     "\u8acb\u78ba\u4fdd\u60a8\u5468\u570d\u6709\u8db3\u5920\u7684\u7a7a\u9593",
     "\u904a\u6232\u6642\u4e0d\u6703\u78b0\u5230\u4efb\u4f55\u6771\u897f\u3002",
     "\u611f\u5230\u75b2\u52de\u6642\u8acb\u4f11\u606f\u4e00\u4e0b\u3002", "\u6b61\u8fce",
     "\u8b93\u6211\u5011\u5148\u8a2d\u5b9a\u651d\u5f71\u6a5f", "\u73a9\u5f97\u597d\uff01"}};

// The image boards: Id, name, picture file, seconds. Their pictures carry words, so each language
// pack has its own copy under the board bitmap's texture Id.
struct SImageBoard {
    const char* id;
    const char* name;
    const char* picture;
    float seconds;
};
// DrawScreenImages picks the file names by position (0 introduction, 1 warning, 2 first run, 3 end
// of level), so a change of order here must be made there as well.
constexpr SImageBoard kImageBoards[] = {{"ID_INTRODUCTION_BOARD", "IntroductionBoard", "Introduction.png", 4.0f},
                                        {"ID_WARNING_BOARD", "WarningBoard", "Warning.png", 5.0f},
                                        {"ID_FIRST_RUN_BOARD", "FirstRunBoard", "FirstRun.png", 5.0f},
                                        {"ID_END_OF_LEVEL_SPLASH_SCREEN", "EndOfLevelScreenBoard", "EndOfLevel.png", 5.0f}};

// Gives the Id that ScreenPackage's naming arrives at as well: the board's bitmap is its Id plus
// "_BITMAP", and a bitmap's texture adds "_PICTURE". The warning board yields
// ID_WARNING_BOARD_BITMAP_PICTURE.
std::string ImageBoardTextureId(const SImageBoard& board) { return std::string(board.id) + "_BITMAP_PICTURE"; }

// The picture file of a language's copy, below kScreenTextureFolder. The English introduction is
// also the start-up picture the ini files name, and stays beside the language folders.
std::string ImageBoardPicture(int32_t language, const SImageBoard& board) {
    // "Introduction.png" stays as it is for language 0 but becomes
    // "SimplifiedChinese\Introduction.png" for language 1. Drawing and packaging both ask here, so
    // the file written and the file named in the pack agree.
    if (language == 0 && std::string(board.picture) == "Introduction.png") return board.picture;
    return std::string(kLanguages[language].folder) + board.picture;
}

// The texture Ids the language packs give the text pictures, by picture name.
std::string TextTextureId(const std::string& picture) {
    std::string id = "ID_CALIBRATION_";
    // The last four characters, ".png", are dropped, so names need an extension of that length.
    for (char c : picture.substr(0, picture.size() - 4)) {
        // A capital starts a new word unless an underscore is already there, as after the prefix.
        // "VyrInstructionText.png" becomes ID_CALIBRATION_VYR_INSTRUCTION_TEXT_PICTURE.
        if (std::isupper(static_cast<unsigned char>(c)) && id.back() != '_') id += '_';
        id += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return id + "_PICTURE";
}

Image Blank(int32_t w, int32_t h) { return Image(w, h); }

}  // namespace

// Uses a short-lived font object just to look up the typeface file for a family and weight. The
// path is copied out before the font is released, and an empty path is turned down later by
// OpenTypeface.
std::string Typeface(bool bold, const char* family) {
    auto* font = static_cast<CFont*>(CFont::CreateInstance());
    font->SetFontName(family);
    font->SetBold(bold);
    std::string file = font->FindTypefaceFile();
    font->Uninitialize();
    return file;
}

namespace {

// The checks run in order and stop at the first failure. Whatever was opened by then stays in ft,
// whose destructor releases it, so callers need no clean-up on false.
bool OpenTypeface(FreeTypeFace& ft, const std::string& typeface) {
    return !typeface.empty() && FT_Init_FreeType(&ft.library) == 0 &&
           FT_New_Face(ft.library, typeface.c_str(), 0, &ft.face) == 0;
}

// The line's advance and the horizontal extent of its letters' ink from the pen's start, at the
// face's current size.
struct SLineExtent {
    // The advance and the ink are kept apart because a letter may reach left of its pen position
    // or beyond its advance; centring uses the advance, the fit test the ink.
    int32_t advance = 0;
    int32_t inkLeft = 0;
    int32_t inkRight = 0;
};
// Walks the text just as DrawTextLines does, with the same load flag and the same rounding of each
// advance, so a measured line is as wide as the drawn one. A change to one loop belongs in the
// other too.
SLineExtent MeasureLine(FT_Face face, const std::string& text) {
    SLineExtent extent;
    bool inked = false;
    for (size_t i = 0; i < text.size();) {
        // A character that cannot be loaded is skipped without width. NextCodePoint has already
        // moved the index, so the loop still ends.
        if (FT_Load_Char(face, NextCodePoint(text, i), FT_LOAD_RENDER) != 0) continue;
        const FT_GlyphSlot glyph = face->glyph;
        // A space has no bitmap: it adds to the advance but must not stretch the ink.
        if (glyph->bitmap.width > 0) {
            const int32_t left = extent.advance + glyph->bitmap_left;
            const int32_t right = left + static_cast<int32_t>(glyph->bitmap.width);
            // The first inked letter sets both ends outright; comparing with the initial 0 would
            // keep inkLeft from ever being above zero.
            extent.inkLeft = inked ? std::min(extent.inkLeft, left) : left;
            extent.inkRight = inked ? std::max(extent.inkRight, right) : right;
            inked = true;
        }
        // FreeType gives advances in 64ths of a pixel; adding 32 rounds to the nearest, so 650
        // becomes 10 and 672 becomes 11.
        extent.advance += static_cast<int32_t>((glyph->advance.x + 32) >> 6);
    }
    return extent;
}

// Places the pen where DrawTextLines would and checks that the ink stays inside the picture. At
// width 512 an advance of 520 puts the pen at -4; ink starting at 3 then lands on -1 and does not
// fit.
bool FitsAtCurrentSize(FT_Face face, const std::string& text, int32_t width) {
    const SLineExtent extent = MeasureLine(face, text);
    const int32_t pen = (width - extent.advance) / 2;
    return pen + extent.inkLeft >= 0 && pen + extent.inkRight <= width;
}

// Below this height letters are no longer made smaller.
constexpr int32_t kSmallestLetters = 8;

}  // namespace

// Tests the line at the size it asks for, without the shrinking DrawTextLines does. False also
// covers a typeface that cannot be opened or sized.
bool TextLineFits(const STextLine& line, const std::string& typeface, int32_t width) {
    FreeTypeFace ft;
    return OpenTypeface(ft, typeface) && FT_Set_Pixel_Sizes(ft.face, 0, static_cast<FT_UInt>(line.pixels)) == 0 &&
           FitsAtCurrentSize(ft.face, line.text, width);
}

// One face serves all lines and is resized for each. On false the error is set, and the image may
// already hold the lines drawn before the failure.
bool DrawTextLines(Image& image, const std::vector<STextLine>& lines, const std::string& typeface, std::string& error) {
    FreeTypeFace ft;
    if (!OpenTypeface(ft, typeface)) {
        error = "cannot open the typeface \"" + typeface + "\"";
        return false;
    }
    for (const STextLine& line : lines) {
        // The letters shrink until the line fits across the picture.
        int32_t pixels = line.pixels;
        // Goes down one pixel at a time. At kSmallestLetters the line is accepted even if it is
        // still too wide, and a line that asks for that size or less is never shrunk.
        for (;; --pixels) {
            // A width of 0 tells FreeType to use the height for both.
            if (FT_Set_Pixel_Sizes(ft.face, 0, static_cast<FT_UInt>(pixels)) != 0) {
                error = "cannot size the typeface \"" + typeface + "\"";
                return false;
            }
            if (pixels <= kSmallestLetters || FitsAtCurrentSize(ft.face, line.text, image.width)) break;
        }
        // Centred across the picture and about the line's centre height.
        int32_t pen = (image.width - MeasureLine(ft.face, line.text).advance) / 2;
        // The baseline lies below the centre by 35 percent of the letter size, since letters stand
        // mostly above it. For 96 pixel letters at 0.3 of 720 rows that is 216 + 33 = 249.
        const int32_t baseline =
            static_cast<int32_t>(line.centreY * static_cast<float>(image.height)) + pixels * 35 / 100;
        for (size_t i = 0; i < line.text.size();) {
            if (FT_Load_Char(ft.face, NextCodePoint(line.text, i), FT_LOAD_RENDER) != 0) continue;
            // The bitmap belongs to the face's single glyph slot and is replaced by the next
            // FT_Load_Char, so it has to be used up within this pass.
            const FT_Bitmap& bitmap = ft.face->glyph->bitmap;
            for (int32_t y = 0; y < static_cast<int32_t>(bitmap.rows); ++y)
                for (int32_t x = 0; x < static_cast<int32_t>(bitmap.width); ++x) {
                    // Rows are stepped by pitch, the distance in bytes between them, which can be
                    // more than the width.
                    const uint32_t coverage = bitmap.buffer[y * bitmap.pitch + x];
                    const int32_t px = pen + ft.face->glyph->bitmap_left + x;
                    // bitmap_top counts upwards from the baseline while picture rows count
                    // downwards, hence the subtraction.
                    const int32_t py = baseline - ft.face->glyph->bitmap_top + y;
                    // Clips letters that reach over the edge, which happens when a line at the
                    // smallest size is still too wide.
                    if (!coverage || px < 0 || py < 0 || px >= image.width || py >= image.height) continue;
                    image.Set(px, py, Blend(image.At(px, py), line.colour, coverage));
                }
            pen += static_cast<int32_t>((ft.face->glyph->advance.x + 32) >> 6);
        }
    }
    return true;
}

// Returns all 30 pictures or none: any line that cannot be drawn empties the result and leaves the
// reason in error, and WriteScreenData takes an empty list as failure.
std::vector<NamedImage> DrawScreenImages(std::string& error) {
    const std::string bold = Typeface(true);
    std::vector<NamedImage> images;
    auto add = [&](const char* name, Image image) {
        images.push_back({std::string(kScreenTextureFolder) + name, std::move(image)});
    };
    for (int32_t language = 0; language < 3; ++language) {
        const SScreenWords& w = kScreenWords[language];
        // The title is the game's name in its own letters; the words in the language's typeface.
        const std::string face = language == 0 ? bold : Typeface(true, kLanguages[language].typeface);
        const auto picture = [&](int32_t board) { return ImageBoardPicture(language, kImageBoards[board]); };
        Image intro = Backdrop(1280, 720, 0x10305A, 0x02031C);
        if (!DrawTextLines(intro, {{"BRISKO", 150, kScreenWhite, 0.42f}}, bold, error) ||
            !DrawTextLines(intro, {{w.motto, 40, kScreenPale, 0.62f}}, face, error))
            return {};
        // The string from picture() lives until the end of the full statement, long enough for add
        // to copy the name. Keeping its c_str() in a variable would leave it dangling.
        add(picture(0).c_str(), std::move(intro));
        Image warning = Backdrop(1280, 720, 0x3A1A08, 0x120404);
        if (!DrawTextLines(warning,
                           {{w.warning, 96, kAmber, 0.3f},
                            {w.space, 36, kScreenWhite, 0.5f},
                            {w.nothing, 36, kScreenWhite, 0.58f},
                            {w.rest, 36, kScreenPale, 0.7f}},
                           face, error))
            return {};
        add(picture(1).c_str(), std::move(warning));
        Image firstRun = Backdrop(1280, 720, 0x10305A, 0x02031C);
        if (!DrawTextLines(firstRun, {{w.welcome, 96, kScreenWhite, 0.4f}, {w.setUp, 40, kScreenPale, 0.58f}}, face, error))
            return {};
        add(picture(2).c_str(), std::move(firstRun));
        Image endOfLevel = Backdrop(1280, 720, 0x0A4030, 0x02100C);
        if (!DrawTextLines(endOfLevel, {{w.wellPlayed, 96, kScreenWhite, 0.45f}}, face, error)) return {};
        add(picture(3).c_str(), std::move(endOfLevel));
    }
    Image splash = Backdrop(1280, 720, 0x000000, 0x10305A);
    if (!DrawTextLines(splash, {{"Morvane Studios", 72, kScreenWhite, 0.5f}}, bold, error)) return {};
    add("VideoSplash.png", std::move(splash));
    add("CalibrationBackground.png", Backdrop(1280, 720, 0x0C2440, 0x020418));
    for (int32_t language = 0; language < 3; ++language) {
        // The calibration texts use the regular weight and get no backdrop, unlike the image
        // boards, whose pictures fill the whole screen.
        const std::string face = Typeface(false, kLanguages[language].typeface);
        for (const SPicture& p : TextPictures(language)) {
            Image image = Blank(p.width, p.height);
            if (!DrawTextLines(image, p.lines, face, error)) return {};
            add((std::string(kLanguages[language].folder) + p.name).c_str(), std::move(image));
        }
    }
    add("ProcessingIcon.png", Icon(false));
    add("ValidationIcon.png", Icon(true));
    add("TPose.png", TPose());
    // 256 by 192 has the same 4:3 shape as the box the frame is given on screen, so its sides stay
    // equally thick on a 16:9 display.
    add("DepthMapBorders.png", Borders(256, 192, 4, Argb(255, 0x64, 0xE2, 0xFF)));
    return images;
}

namespace {

// Creates objects, gives them Ids and adds them to one package, which it does not own. The
// textures in m_outside are the exception: bitmaps point to them but the package does not hold
// them, so this object has to live until the package is gone.
class ScreenPackage {
public:
    explicit ScreenPackage(CPackage* package) : m_package(package) {}
    template <typename T>
    T* Add(const char* id = nullptr) {
        // T needs a static CreateInstance whose result really is a T, as the cast is not checked.
        // Without an Id the object is added unnamed, as the countdown gauges are.
        auto* object = static_cast<T*>(T::CreateInstance());
        if (id) object->SetId(id);
        m_package->AddObject(object);
        return object;
    }
    CTextureAsset* Texture(const char* name, const std::string& id) {
        auto* asset = Add<CTextureAsset>(id.c_str());
        asset->StoreAssetFilename(MakeFilename(std::string(kScreenTextureFolder) + name, kFolderData));
        return asset;
    }
    // A bitmap in percent of the screen, centred on its position.
    CHudBitmap* Bitmap(const char* name, const char* id, float x, float y, float w, float h) {
        auto* b = Add<CHudBitmap>(id);
        // The texture's Id is the bitmap's plus "_PICTURE". For the text bitmaps and image boards
        // this equals the language pack's Id, which is why UseLanguagePicture must take this
        // texture out again.
        b->SetTexture(Texture(name, std::string(id) + "_PICTURE"));
        // The pixel size is zeroed and the size given in percent instead, so that it follows the
        // screen.
        b->SetWidth(0);
        b->SetHeight(0);
        b->SetPercentageX(x);
        b->SetPercentageY(y);
        b->SetPercentageWidth(w);
        b->SetPercentageHeight(h);
        b->SetHorizontalAlignment(FRAME_2D_HORIZONTAL_ALIGNMENT_Center);
        b->SetVerticalAlignment(FRAME_2D_VERTICAL_ALIGNMENT_Center);
        b->SetIsInitiallyVisible(true);
        return b;
    }
    // A word or figure: its picture keeps its shape in its box at every screen size.
    CHudBitmap* Shaped(const char* name, const char* id, float x, float y, float w, float h) {
        CHudBitmap* b = Bitmap(name, id, x, y, w, h);
        b->SetKeepAspectRatio(true);
        return b;
    }
    // A bitmap showing the language pack's text picture: the texture lives in the packs.
    CHudBitmap* TextBitmap(const char* name, const char* id, float x, float y, float w, float h) {
        CHudBitmap* b = Shaped(name, id, x, y, w, h);
        // The name must be one that TextPictures lists; any other gives an Id that the language
        // packs written here do not contain.
        UseLanguagePicture(b, TextTextureId(name));
        return b;
    }
    // The bitmap refers by Id to the texture the language packs hold, instead of its own.
    void UseLanguagePicture(CHudBitmap* b, const std::string& textureId) {
        auto* texture = static_cast<CTextureAsset*>(CTextureAsset::CreateInstance());
        // This texture is kept out of the package and owned here, so that only the Id ties the
        // bitmap to the language pack's texture.
        m_outside.emplace_back(texture);
        texture->SetId(textureId);
        // The bitmap's own texture is fetched before it is replaced, then removed from the package
        // and released last, when neither the bitmap nor the package refers to it any more. Left
        // in, it would be saved under the very Id the language pack uses.
        CTextureAsset* own = b->GetTexture();
        b->SetTexture(texture);
        m_package->RemoveObject(own);
        own->Uninitialize();
    }
    // A full-screen image board whose picture is the language pack's.
    void ImageBoard(const SImageBoard& layout) {
        auto* board = Add<CShowImageBoard>(layout.id);
        board->SetName(layout.name);
        board->SetSplashTimeDuration(layout.seconds);
        // The "_BITMAP" ending is part of the agreement with ImageBoardTextureId; a change to one
        // needs the other.
        CHudBitmap* bitmap = Bitmap(layout.picture, (std::string(layout.id) + "_BITMAP").c_str(), 50, 50, 100, 100);
        UseLanguagePicture(bitmap, ImageBoardTextureId(layout));
        board->SetSplashBackgroundBitmap(bitmap);
    }

private:
    CPackage* m_package;
    std::vector<std::unique_ptr<CBaseClass>> m_outside;   // referred to by Id only, freed after the package
};

}  // namespace

namespace {

// The language packs' share of the screens: a hidden node naming the pack's texts, the calibration
// text pictures and the image boards' pictures of that language.
bool WriteScreenLanguagePackages(CPackageManager* manager, std::string& error) {
    // Each pack holds the same Ids and differs in the files behind them, so any one of the three
    // can answer the board package's references.
    static const char* const kTexts[] = {"EnglishTexts", "SimplifiedChineseTexts", "TraditionalChineseTexts"};
    for (int32_t language = 0; language < 3; ++language) {
        const std::string file = std::string(kLanguagePackFolder) + kLanguages[language].pack;
        CPackage* package = manager->CreatePackage(MakeFilename(file, kFolderData));
        auto* texts = static_cast<CSceneNode*>(CSceneNode::CreateInstance());
        texts->SetId("ID_LANGUAGE_TEXTS");
        texts->SetName(kTexts[language]);
        // The node only carries a name, so it is kept out of drawing, updates, picking and
        // shadows.
        texts->SetHidden(true);
        texts->SetUpdated(false);
        texts->SetPickable(false);
        // The accessor takes the address of the value, so false needs a variable. The property is
        // used without a check and has to exist under this exact name.
        bool occludes = false;
        texts->FindProperty("OccludeShadows")->GetValueAccessor()->SetValue(texts, &occludes);
        package->AddObject(texts);
        const auto texture = [&](const std::string& id, const std::string& picture) {
            auto* asset = static_cast<CTextureAsset*>(CTextureAsset::CreateInstance());
            asset->SetId(id);
            asset->StoreAssetFilename(MakeFilename(std::string(kScreenTextureFolder) + picture, kFolderData));
            package->AddObject(asset);
        };
        for (const SPicture& picture : TextPictures(language))
            texture(TextTextureId(picture.name), std::string(kLanguages[language].folder) + picture.name);
        for (const SImageBoard& board : kImageBoards) texture(ImageBoardTextureId(board), ImageBoardPicture(language, board));
        // Stops at the first pack that cannot be saved; packs already saved stay on disk.
        if (Failed(manager->SavePackage(package))) {
            error = "cannot save " + file;
            return false;
        }
    }
    return true;
}

}  // namespace

bool WriteScreenData(const std::string& dataFolder, std::string& error) {
    RegisterStartBoardClasses();
    RegisterCalibrationBoardClasses();
    const std::vector<NamedImage> images = DrawScreenImages(error);
    // The drawing code has already filled in error. Returns up to here and in the loop below need
    // no clean-up, because no global state has been changed yet.
    if (images.empty()) return false;
    for (const NamedImage& named : images) {
        const std::vector<uint8_t> png = EncodePng(named.image);
        if (!WriteDataBytes(NativeDataPath(dataFolder, named.file), png.data(), png.size(), error)) return false;
    }
    // The data directory is global to the program, so the old one is kept and put back at the end.
    // From here on the function must not return early. The folder needs its closing slash: "Data/"
    // becomes "Data/Quillmoor/".
    const std::string saved = CFilename::GetDataDirectory();
    CFilename::SetDataDirectory(dataFolder + std::string("Quillmoor/"));
    CPackageManager* manager = CPackageManager::Get();
    CPackage* package = manager->CreatePackage(MakeFilename(kScreenPackage, kFolderData));
    ScreenPackage p(package);

    for (const SImageBoard& board : kImageBoards) p.ImageBoard(board);
    auto* splash = p.Add<CVideoSplashScreen>("ID_VIDEO_SPLASH_SCREEN");
    splash->SetName("VideoSplashScreen");
    // The video stream is a still picture here. It has one version for all languages, so the
    // bitmap keeps its own texture in this package.
    splash->SetVideoStream(p.Bitmap("VideoSplash.png", "ID_VIDEO_SPLASH_BITMAP", 50, 50, 100, 100));
    auto* splashSound = p.Add<CSoundAsset>(kSplashSoundId);
    splashSound->StoreAssetFilename(MakeFilename(std::string(kMenuSoundFolder) + kSplashSoundFile, kFolderData));
    splash->SetAudioStream(splashSound);
    p.Add<CSimpleStartBoard>("ID_SIMPLE_START_BOARD")->SetName("SimpleStartBoard");

    p.Bitmap("CalibrationBackground.png", "ID_CALIBRATION_BACKGROUND", 50, 50, 100, 100);
    // This board is filled first, because shareItems reads the common items back from it for the
    // other menu boards.
    auto* vyr = p.Add<CCalibrationMenuVyrBoard>("ID_CALIBRATION_MENU_VYR_BOARD");
    vyr->SetName("CalibrationMenuVyrBoard");
    // The heights follow from the pictures' shapes on a 16:9 screen: 1024 by 128 at 80 percent
    // width needs 80 / 8 * 16 / 9 = 17.78 percent. The other sizes are worked out the same way, so
    // a picture of another shape needs a new height.
    vyr->SetInstructionText(p.TextBitmap("InstructionText.png", "ID_CALIBRATION_INSTRUCTION_TEXT", 50, 80, 80, 17.78f));
    vyr->SetVyrInstructionText(
        p.TextBitmap("VyrInstructionText.png", "ID_CALIBRATION_VYR_INSTRUCTION_TEXT", 50, 10, 80, 13.33f));
    vyr->SetProcessingText(p.TextBitmap("ProcessingText.png", "ID_CALIBRATION_PROCESSING_TEXT", 50, 90, 40, 8.89f));
    // The text's box ends at 70 percent across and the icon's starts at 72.5, so they sit side by
    // side. The validation pair below takes exactly the same places.
    vyr->SetProcessingIcon(p.Shaped("ProcessingIcon.png", "ID_CALIBRATION_PROCESSING_ICON", 75, 90, 5, 8.9f));
    vyr->SetValidationText(p.TextBitmap("ValidationText.png", "ID_CALIBRATION_VALIDATION_TEXT", 50, 90, 40, 8.89f));
    vyr->SetValidationIcon(p.Shaped("ValidationIcon.png", "ID_CALIBRATION_VALIDATION_ICON", 75, 90, 5, 8.9f));
    vyr->SetTPoseBitmap(p.Shaped("TPose.png", "ID_CALIBRATION_T_POSE_PICTURE", 50, 40, 10, 22.2f));
    // Added without a picture, so Bitmap() cannot be used and the placement is set by hand below.
    // It has to match the box of the borders for the frame to fit.
    vyr->SetDepthMapBitmap(p.Add<CHudBitmap>("ID_CALIBRATION_DEPTH_MAP_BITMAP"));
    vyr->SetDepthMapBorders(p.Bitmap("DepthMapBorders.png", "ID_CALIBRATION_DEPTH_MAP_BORDERS", 50, 50, 45, 60));
    for (CHudBitmap* picture : {vyr->GetDepthMapBitmap()}) {
        picture->SetWidth(0);
        picture->SetHeight(0);
        picture->SetPercentageX(50);
        picture->SetPercentageY(50);
        // The camera's 4:3 picture keeps its shape on a 16:9 screen.
        picture->SetPercentageWidth(45);
        // 45 percent of 16 is 7.2 and 60 percent of 9 is 5.4, which is 4:3.
        picture->SetPercentageHeight(60);
        picture->SetHorizontalAlignment(FRAME_2D_HORIZONTAL_ALIGNMENT_Center);
        picture->SetVerticalAlignment(FRAME_2D_VERTICAL_ALIGNMENT_Center);
        picture->SetIsInitiallyVisible(true);
    }

    // The depth camera's boards share the webcam board's texts, pictures and frame.
    auto shareItems = [&](CCalibrationMenuBaseBoard* board) {
        // The boards receive the same objects, not copies, so moving or resizing one changes it on
        // all of them. The T-pose picture is not included and is passed on separately.
        board->SetInstructionText(vyr->GetInstructionText());
        board->SetProcessingText(vyr->GetProcessingText());
        board->SetProcessingIcon(vyr->GetProcessingIcon());
        board->SetValidationText(vyr->GetValidationText());
        board->SetValidationIcon(vyr->GetValidationIcon());
        board->SetDepthMapBitmap(vyr->GetDepthMapBitmap());
        board->SetDepthMapBorders(vyr->GetDepthMapBorders());
    };
    auto* camera = p.Add<CCalibrationMenuCameraBoard>("ID_CALIBRATION_MENU_CAMERA_BOARD");
    camera->SetName("CalibrationMenuCameraBoard");
    shareItems(camera);
    auto* background = p.Add<CCalibrationMenuBackgroundBoard>("ID_CALIBRATION_MENU_BACKGROUND_BOARD");
    background->SetName("CalibrationMenuBackgroundBoard");
    shareItems(background);
    background->SetProcessingImage(p.Shaped("ProcessingIcon.png", "ID_CALIBRATION_PROCESSING_IMAGE", 50, 50, 8, 14.2f));
    // These three are not added to the package: the gauges refer to them by Id. hudTextures owns
    // them and must keep them until the package is destroyed.
    auto* gaugeBackground = static_cast<CTextureAsset*>(CTextureAsset::CreateInstance());
    auto* gaugeFill = static_cast<CTextureAsset*>(CTextureAsset::CreateInstance());
    auto* gaugeGradient = static_cast<CTextureAsset*>(CTextureAsset::CreateInstance());
    std::vector<std::unique_ptr<CBaseClass>> hudTextures;
    for (auto [texture, id] : {std::pair{gaugeBackground, "ID_HUD_GAUGE_BACKGROUND"}, std::pair{gaugeFill, "ID_HUD_GAUGE_FILL"},
                               std::pair{gaugeGradient, "ID_HUD_GAUGE_GRADIENT"}}) {
        texture->SetId(id);
        hudTextures.emplace_back(texture);
    }
    for (int32_t i = 0; i < 5; ++i) {
        auto* gauge = p.Add<CHudGauge>();
        gauge->SetBackgroundMap(gaugeBackground);
        gauge->SetGaugeMap(gaugeFill);
        gauge->SetGradientMap(gaugeGradient);
        gauge->SetWidth(0);
        gauge->SetHeight(0);
        // TimerFive (the first second) on the left, TimerOne on the right.
        gauge->SetPercentageX(70.0f - static_cast<float>(i) * 10.0f);
        gauge->SetPercentageY(88.0f);
        gauge->SetPercentageWidth(9.0f);
        gauge->SetPercentageHeight(4.0f);
        gauge->SetHorizontalAlignment(FRAME_2D_HORIZONTAL_ALIGNMENT_Center);
        gauge->SetVerticalAlignment(FRAME_2D_VERTICAL_ALIGNMENT_Center);
        background->SetTimer(i, gauge);
    }
    auto* tpose = p.Add<CCalibrationMenuTPoseBoard>("ID_CALIBRATION_MENU_T_POSE_BOARD");
    tpose->SetName("CalibrationMenuTPoseBoard");
    shareItems(tpose);
    tpose->SetTPoseBitmap(vyr->GetTPoseBitmap());
    // The countdown boards draw their own font, picture and text.
    p.Add<CCalibrationStartBoard>("ID_CALIBRATION_START_BOARD")->SetName("CalibrationStartBoard");
    p.Add<CCalibrationBackgroundLearningBoard>("ID_CALIBRATION_BACKGROUND_LEARNING_BOARD")
        ->SetName("CalibrationBackgroundLearningBoard");
    p.Add<CCalibrationTPoseBoard>("ID_CALIBRATION_T_POSE_BOARD")->SetName("CalibrationTPoseBoard");

    bool savedOk = !Failed(manager->SavePackage(package));
    if (!savedOk) error = std::string("cannot save ") + kScreenPackage;
    // The language packs are written only if the board package was saved, which also keeps the
    // first error from being overwritten.
    savedOk = savedOk && WriteScreenLanguagePackages(manager, error);
    // Goes first, while the outside textures still exist: the package's bitmaps and gauges point
    // to them. The manager pointer is not to be used after this.
    CPackageManager::DestroyInstance();
    hudTextures.clear();
    // Reached on failure as well as success, so the caller gets its data directory back either
    // way.
    CFilename::SetDataDirectory(saved);
    return savedOk;
}

}  // namespace brisko::uigen
