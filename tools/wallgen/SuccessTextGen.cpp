/*
 * Draws each praise word with FreeType into a picture and builds the level objects that show the
 * pictures. DrawWordPicture rasterises a word at falling sizes until its letters fit, centres
 * them, widens them into an outline and blends both into one image, which WriteSuccessTextPictures
 * saves under the word's name. AddSuccessTexts refers to the same pictures by folder and name, and
 * wires texture, effect, shader group, pop and plate together for each word. It switches the
 * process-wide data directory while it works and puts it back at its single exit.
 */
#include "SuccessTextGen.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "WallEffectsGen.h"
#include "WordPlates.h"

#include "animation/CAnimationController.h"
#include "animation/CFreeObject.h"
#include "core/CAsset.h"
#include "core/CPackage.h"
#include "core/CPropertyInfo.h"
#include "core/FilePaths.h"
#include "meshloading/CMeshAsset.h"
#include "render/CShaderEffect.h"
#include "render/CShaderGroup.h"
#include "render/CTextureAsset.h"
#include "sceneobjects/CFont.h"
#include "walllevel/CSuccessTextManager.h"

namespace brisko::tools {

// The font object exists only to run its own typeface search, so the path is copied out before
// Uninitialize releases the font.
std::string WordTypefaceFile() {
    auto* font = static_cast<CFont*>(CFont::CreateInstance());
    font->SetFontName("DejaVu Sans");
    font->SetBold(true);
    std::string file = font->FindTypefaceFile();
    font->Uninitialize();
    return file;
}

namespace {

// Owns the FreeType handles for one drawing, so every early return releases them. The face goes
// first because closing the library also destroys its faces. The null checks cover a library that
// opened while the face did not.
struct FreeType {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~FreeType() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

// Coverage of the text at a pixel size, on a canvas with room around the pen's path.
struct Coverage {
    int32_t width = 0, height = 0;
    // One byte per pixel, row by row from the top: 0 is empty, 255 fully covered.
    std::vector<uint8_t> values;
};

// Works in two passes: the first adds up the advances to size the canvas, the second renders each
// glyph at the moving pen. Text is read one byte per character and no kerning is applied. On false
// the contents of out are not usable.
bool Rasterise(FT_Face face, const char* text, int32_t pixels, Coverage& out) {
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels)) != 0) return false;
    int32_t advance = 0;
    for (const char* c = text; *c; ++c) {
        if (FT_Load_Char(face, static_cast<unsigned char>(*c), FT_LOAD_DEFAULT) != 0) return false;
        // Advances are in 64ths of a pixel; adding 32 before the shift rounds to the nearest
        // pixel, so 1000 (15.6 pixels) becomes 16. The second pass must round the same way, or the
        // pen would drift from the measured width.
        advance += static_cast<int32_t>((face->glyph->advance.x + 32) >> 6);
    }
    // One text size of room on each side, for glyphs that reach beyond their advance. At 128
    // pixels with an advance of 300 the canvas is 556 by 384, with the baseline at row 256.
    out.width = advance + 2 * pixels;
    out.height = 3 * pixels;
    out.values.assign(static_cast<size_t>(out.width) * out.height, 0);
    int32_t pen = pixels;
    const int32_t baseline = 2 * pixels;
    for (const char* c = text; *c; ++c) {
        if (FT_Load_Char(face, static_cast<unsigned char>(*c), FT_LOAD_RENDER) != 0) return false;
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        for (int32_t y = 0; y < static_cast<int32_t>(bitmap.rows); ++y) {
            // bitmap_top counts upwards from the baseline to the glyph's first row, while canvas
            // rows count downwards, hence the subtraction.
            const int32_t py = baseline - face->glyph->bitmap_top + y;
            if (py < 0 || py >= out.height) continue;
            for (int32_t x = 0; x < static_cast<int32_t>(bitmap.width); ++x) {
                const int32_t px = pen + face->glyph->bitmap_left + x;
                if (px < 0 || px >= out.width) continue;
                uint8_t& v = out.values[static_cast<size_t>(py) * out.width + px];
                // Neighbouring glyph boxes can overlap; keeping the larger value stops an empty
                // corner of one from erasing the edge of the other. Rows are stepped by pitch,
                // which may differ from the width.
                v = std::max(v, bitmap.buffer[y * bitmap.pitch + x]);
            }
        }
        pen += static_cast<int32_t>((face->glyph->advance.x + 32) >> 6);
    }
    return true;
}

// The shift binds before the mask: Channel(0x7CE05A, 8) is 0x7CE0 masked to 0xE0.
uint32_t Channel(uint32_t rgb, int shift) { return rgb >> shift & 0xFFu; }

}  // namespace

// Pixels are packed as 0xAARRGGBB with straight alpha. An image without pixels means failure, with
// the reason in error.
texgen::Image DrawWordPicture(const SSuccessWord& word, const std::string& typeface, std::string& error) {
    // The margin has to stay larger than the outline, which grows outwards from the fitted
    // letters: 14 less 5 leaves 9 clear pixels. The letters themselves get a box of 484 by 100.
    constexpr int32_t kMargin = 14, kOutline = 5;
    FreeType ft;
    if (typeface.empty() || FT_Init_FreeType(&ft.library) != 0 ||
        FT_New_Face(ft.library, typeface.c_str(), 0, &ft.face) != 0) {
        error = "cannot open the typeface \"" + typeface + "\"";
        return {};
    }
    // The largest size whose letters fit inside the margins.
    Coverage text;
    // The bounds are inclusive, and right at -1 means that no size has been accepted.
    int32_t left = 0, top = 0, right = -1, bottom = -1;
    // Tries 128, 126 and so on down to 8, so the first size that fits is the largest even one.
    for (int32_t pixels = kWordPictureHeight; pixels >= 8; pixels -= 2) {
        if (!Rasterise(ft.face, word.text, pixels, text)) {
            error = std::string("cannot draw ") + word.text;
            return {};
        }
        // Starts with the bounds inside out, so the first covered pixel sets all four. A text
        // without any covered pixel keeps right at -1 and ends in the "cannot fit" error.
        left = text.width, top = text.height, right = -1, bottom = -1;
        for (int32_t y = 0; y < text.height; ++y)
            for (int32_t x = 0; x < text.width; ++x)
                if (text.values[static_cast<size_t>(y) * text.width + x]) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        if (right >= 0 && right - left + 1 <= kWordPictureWidth - 2 * kMargin &&
            bottom - top + 1 <= kWordPictureHeight - 2 * kMargin)
            break;
        // Without this reset, a word still too large at the last size would pass the check after
        // the loop.
        right = -1;
    }
    if (right < 0) {
        error = std::string("cannot fit ") + word.text;
        return {};
    }
    // The letters centred, then the outline: the letters widened by a disc.
    const int32_t W = kWordPictureWidth, H = kWordPictureHeight;
    // Offsets from raster to picture coordinates. With letters from column 130 to 529, 400 wide,
    // dx is 56 - 130 = -74, so column 130 lands on 56 and leaves 56 free on both sides.
    const int32_t dx = (W - (right - left + 1)) / 2 - left, dy = (H - (bottom - top + 1)) / 2 - top;
    std::vector<uint8_t> fill(static_cast<size_t>(W) * H, 0), outline(fill.size(), 0);
    for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < W; ++x) {
            const int32_t sx = x - dx, sy = y - dy;
            if (sx >= 0 && sx < text.width && sy >= 0 && sy < text.height)
                fill[static_cast<size_t>(y) * W + x] = text.values[static_cast<size_t>(sy) * text.width + sx];
        }
    // Each outline pixel takes the strongest coverage within five pixels: offset (3, 4) gives 25
    // and counts, (4, 4) gives 32 and does not. The result needs its own buffer, since widening in
    // place would feed on its own output. Offset (0, 0) is included, so the outline is never
    // weaker than the letters.
    for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < W; ++x) {
            uint8_t v = 0;
            for (int32_t oy = -kOutline; oy <= kOutline; ++oy)
                for (int32_t ox = -kOutline; ox <= kOutline; ++ox) {
                    const int32_t px = x + ox, py = y + oy;
                    if (ox * ox + oy * oy > kOutline * kOutline || px < 0 || px >= W || py < 0 || py >= H) continue;
                    v = std::max(v, fill[static_cast<size_t>(py) * W + px]);
                }
            outline[static_cast<size_t>(y) * W + x] = v;
        }
    texgen::Image image;
    image.width = W;
    image.height = H;
    image.pixels.resize(fill.size());
    for (int32_t y = 0; y < H; ++y) {
        // Full colour at the top of the letters, two thirds of it at the bottom.
        const float shade = 1.0f - 0.33f * static_cast<float>(y) / static_cast<float>(H - 1);
        for (int32_t x = 0; x < W; ++x) {
            const size_t i = static_cast<size_t>(y) * W + x;
            const float f = fill[i] / 255.0f, o = outline[i] / 255.0f;
            // The letters lie over the outline, which shows only through the part they leave
            // uncovered. With f at 0.5 and o at 1, alpha is 1 and the colour is half fill, half
            // outline. Dividing by a below turns the weighted sum back into a straight colour.
            const float a = f + o * (1.0f - f);
            uint32_t pixel = static_cast<uint32_t>(std::lround(a * 255.0f)) << 24;
            for (int shift : {16, 8, 0}) {
                const float top = static_cast<float>(Channel(word.fill, shift)) * shade;
                const float dark = static_cast<float>(Channel(kWordOutline, shift));
                // Transparent texels carry the outline's colour, so filtering never darkens the rim.
                const float c = a > 0.0f ? (top * f + dark * o * (1.0f - f)) / a : dark;
                // The clamp keeps a rounded value inside its eight bits, so it cannot spill into
                // the next channel.
                pixel |= static_cast<uint32_t>(std::clamp<long>(std::lround(c), 0, 255)) << shift;
            }
            image.pixels[i] = pixel;
        }
    }
    return image;
}

// Looks the typeface up once for all words; an empty result is reported by DrawWordPicture. Stops
// at the first failure, leaving the pictures already written on disk.
bool WriteSuccessTextPictures(const std::string& dataRoot, std::string& error) {
    const std::string typeface = WordTypefaceFile();
    std::string folder = dataRoot + kSuccessTextFolder;
    std::replace(folder.begin(), folder.end(), '\\', '/');
    for (const SSuccessWord& word : kSuccessWords) {
        const texgen::Image image = DrawWordPicture(word, typeface, error);
        if (image.pixels.empty()) return false;
        if (!texgen::WritePngFile(folder + word.name + ".png", image, error)) return false;
    }
    return true;
}

namespace {

// Initialised ones are initialised before they join the package.
template <typename T>
T* Add(CPackage* package, const std::string& id, const std::string& name, bool initialise) {
    auto* object = static_cast<T*>(T::CreateInstance());
    if (initialise) object->Initialize();
    object->SetId(id);
    object->SetName(name);
    package->AddObject(object);
    return object;
}

}  // namespace

// On failure the objects added so far stay in the package, so the caller must not use it as a
// finished level. Errors inside set ok and leave the loop instead of returning, so that the data
// directory is restored.
bool AddSuccessTexts(CPackage* package, const std::string& dataRoot,
                     std::vector<std::unique_ptr<CBaseClass>>& effectAssets, std::string& error) {
    const std::string saved = CFilename::GetDataDirectory();
    CFilename::SetDataDirectory(dataRoot + "../");
    bool ok = true;
    // One plate mesh serves every word and side. It is loaded up front because each pop is later
    // checked on an object that carries it.
    auto* plate = Add<CMeshAsset>(package, "ID_MESH_SUCCESS_TEXT_PLATE", "SuccessTextPlate", true);
    plate->SetAssetFilename(MakeFilename(kWordPlateMesh, kFolderData));
    if (!plate->GetMesh()) {
        error = std::string("cannot load ") + kWordPlateMesh;
        ok = false;
    }
    const char* sides[] = {"Left", "Right"};
    for (const SSuccessWord& word : kSuccessWords) {
        if (!ok) break;
        const std::string key = Upper(word.name);
        const CFilename file = MakeFilename(std::string(kSuccessTextFolder) + word.name + ".png", kFolderData);
        auto* picture = Add<CTextureAsset>(package, "ID_TEXTURE_SUCCESS_TEXT_" + key, CAsset::NameForFile(file), false);
        picture->StoreAssetFilename(file);
        // Each word needs its own effect, because the picture is held as a value of the effect. A
        // null effect and one without a DiffuseMap end in the same error.
        CShaderEffect* effect = LoadDataEffect(kSuccessTextEffectFile, ("ID_SHADER_SUCCESS_TEXT_" + key).c_str(),
                                               (std::string(word.name) + "TextShader").c_str(), effectAssets);
        CPropertyInfo* map = effect ? effect->FindProperty("DiffuseMap") : nullptr;
        if (!map) {
            error = std::string("the effect ") + kSuccessTextEffectFile + " does not load with its DiffuseMap";
            ok = false;
            break;
        }
        // SetValue takes the address of the value, so the picture is first converted to a base
        // class pointer whose address can be passed.
        CBaseClass* texture = picture;
        map->GetValueAccessor()->SetValue(effect, &texture);
        package->AddObject(effect);
        auto* group = Add<CShaderGroup>(package, "ID_SHADER_GROUP_SUCCESS_TEXT_" + key, std::string(word.name) + "TextShaders", false);
        group->AddShader(effect);
        for (const char* side : sides) {
            // "Nice" on the left yields ID_ANIMATION_SUCCESS_TEXT_NICE_LEFT and
            // ID_FREE_OBJECT_NICE_LEFT. Both sides share the word's shader group but have a pop
            // each.
            const std::string suffix = key + "_" + Upper(side);
            auto* pop = Add<CAnimationController>(package, "ID_ANIMATION_SUCCESS_TEXT_" + suffix,
                                                  std::string(word.name) + side + "Pop", true);
            pop->LoadAnimation(MakeFilename(kWordPopAnimation, kFolderData));
            pop->SetLoopAnimation(false);
            auto* text = Add<CFreeObject>(package, "ID_FREE_OBJECT_" + suffix, std::string(word.name) + side, true);
            text->SetRenderTransparentFlag(true);
            text->SetShaderGroup(group);
            text->SetMeshAsset(plate);
            text->SetAnimationController(pop);
            // Checked only after the mesh and the controller are both attached: a clip that loaded
            // but has an empty bone map would not move the plate.
            if (!pop->GetClip() || pop->GetBoneMap().empty()) {
                error = std::string("cannot load ") + kWordPopAnimation + " onto the plate";
                ok = false;
            }
        }
    }
    if (ok) {
        // Joins last, and only once every word has its objects.
        Add<CSuccessTextManager>(package, "ID_SUCCESS_TEXT_MANAGER", "SuccessTextManager", true);
    }
    CFilename::SetDataDirectory(saved);
    return ok;
}

}  // namespace brisko::tools
