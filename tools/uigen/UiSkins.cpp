/*
 * Paints the window toolkit's skins, icon strips and cursors pixel by pixel and writes them out as
 * PNG files, then builds the fonts and the rest of the data set. Each sheet has a function that
 * returns an Image with its parts at fixed positions; DrawAll pairs the sheets with their file
 * names, and WriteDataSet encodes and saves them. All drawing ends in Image::Set, which drops
 * pixels outside the image and overwrites without blending, so later shapes cover earlier ones and
 * the order of calls matters. The font step borrows two pieces of global state, the render device
 * and the data directory, and puts both back afterwards.
 */
#include "UiSkins.h"

#include "BoardTextures.h"
#include "HudData.h"
#include "WidgetData.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/CFilename.h"
#include "core/FilePaths.h"
#include "TextureGen.h"
#include "platform/gfx/RecordingDevice.h"
#include "platform/gfx/TextureFile.h"
#include "sceneobjects/CFont.h"
#include "render/RenderClasses.h"
#include "render/RenderDevice.h"
#include "toolkit/CWindowShared.h"
#include "toolkit/GuiServices.h"

namespace brisko::uigen {
namespace {

// Equals the value a new Image is filled with, so Outlined can take it to mean a pixel not yet
// painted.
constexpr uint32_t kClear = 0x00000000u;
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kLight = 0xFFB4B4B4u;
constexpr uint32_t kMid = 0xFF6E6E6Eu;
constexpr uint32_t kDark = 0xFF2A2A2Au;
constexpr uint32_t kFace = 0xFF505050u;
constexpr uint32_t kFaceDown = 0xFF3A3A3Au;
constexpr uint32_t kTitle = 0xFF2F4F6Fu;
constexpr uint32_t kTitleActive = 0xFF3C78B4u;
constexpr uint32_t kAccent = 0xFFFFA68Cu;

// A frame whose nine parts differ: a one-pixel outline with the corner pixel cut, a second
// line inside, and the face.
void Frame(Image& img, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t outline, uint32_t inner,
           uint32_t face) {
    img.Fill(x0, y0, x1, y1, face);
    img.Fill(x0, y0, x1, y0 + 1, outline);
    img.Fill(x0, y1 - 1, x1, y1, outline);
    img.Fill(x0, y0, x0 + 1, y1, outline);
    img.Fill(x1 - 1, y0, x1, y1, outline);
    img.Fill(x0 + 1, y0 + 1, x1 - 1, y0 + 2, inner);
    img.Fill(x0 + 1, y0 + 1, x0 + 2, y1 - 1, inner);
    // The corners are cut last, because the outline fills above run through them.
    for (int32_t x : {x0, x1 - 1})
        for (int32_t y : {y0, y1 - 1}) img.Set(x, y, kClear);
}

// Line includes both end points, so an arm of size pixels ends at size - 1.
void Cross(Image& img, int32_t x0, int32_t y0, int32_t size, uint32_t c) {
    img.Line(x0, y0, x0 + size - 1, y0 + size - 1, c);
    img.Line(x0 + size - 1, y0, x0, y0 + size - 1, c);
}

void TitleButton(Image& img, int32_t x0, int32_t y0, bool close, bool hover, bool active) {
    Frame(img, x0, y0, x0 + 12, y0 + 13, hover ? kWhite : kLight, hover ? kLight : kMid,
          active ? kTitleActive : kTitle);
    const uint32_t ink = hover ? kWhite : kLight;
    if (close) {
        // The second cross, one pixel to the right, makes the strokes two pixels wide.
        Cross(img, x0 + 3, y0 + 3, 6, ink);
        Cross(img, x0 + 4, y0 + 3, 6, ink);
    } else {
        // The second button: a window outline.
        img.Fill(x0 + 3, y0 + 3, x0 + 9, y0 + 5, ink);
        img.Fill(x0 + 3, y0 + 9, x0 + 9, y0 + 10, ink);
        img.Fill(x0 + 3, y0 + 3, x0 + 4, y0 + 10, ink);
        img.Fill(x0 + 8, y0 + 3, x0 + 9, y0 + 10, ink);
    }
}

// Draws a 42 by 25 frame starting at column x0. The title bar takes rows 0 to 17 and the body the
// rest; the outline goes over both.
void WindowFrame(Image& img, int32_t x0, bool active) {
    const uint32_t bar = active ? kTitleActive : kTitle;
    img.Fill(x0, 0, x0 + 42, 25, kDark);
    img.Fill(x0, 0, x0 + 42, 18, bar);
    // Outline and a grip in the bottom-right corner.
    img.Fill(x0, 0, x0 + 42, 1, kLight);
    img.Fill(x0, 0, x0 + 1, 25, kLight);
    img.Fill(x0 + 41, 0, x0 + 42, 25, kBlack);
    img.Fill(x0, 24, x0 + 42, 25, kBlack);
    img.Fill(x0 + 6, 18, x0 + 36, 19, kMid);
    // Three parallel diagonals, each two pixels shorter per axis than the one before: from (33,
    // 23), (35, 23) and (37, 23) up to column 39, at rows 17, 19 and 21.
    for (int32_t i = 0; i < 3; ++i) img.Line(x0 + 33 + 2 * i, 23, x0 + 39, 17 + 2 * i, kLight);
    img.Set(x0, 0, kClear);
    img.Set(x0 + 41, 0, kClear);
    // A small mark in the title's left corner tells the corners apart.
    img.Fill(x0 + 2, 6, x0 + 5, 9, active ? kAccent : kMid);
}

Image Buttons() {
    Image img(11, 5);
    Frame(img, 0, 0, 5, 5, kLight, 0xFF8C8C8Cu, kFace);
    Frame(img, 6, 0, 11, 5, kDark, kBlack, kFaceDown);
    return img;
}

Image Window() {
    // Two 42-pixel frames and four 12-pixel buttons, each followed by one empty column except the
    // last: 43 + 43 + 3 * 13 + 12 = 137. Two rows of 13-pixel buttons with an empty row between
    // them give the height of 27.
    Image img(137, 27);
    WindowFrame(img, 0, false);
    WindowFrame(img, 43, true);
    const int32_t xs[4] = {86, 99, 112, 125};  // inactive, active, hover inactive, hover active
    // Row 0 holds the close buttons and row 1 the second button. The index carries both states: i
    // = 3 is hover and active, at column 125.
    for (int32_t row = 0; row < 2; ++row)
        for (int32_t i = 0; i < 4; ++i) TitleButton(img, xs[i], row * 14, row == 0, i >= 2, i % 2 == 1);
    return img;
}

Image ScrollBar() {
    Image img(22, 6);
    Frame(img, 0, 0, 5, 5, kMid, 0xFF5A5A5Au, kFace);
    // Grip: three ridges.
    for (int32_t y : {1, 3, 5}) img.Fill(6, y, 12, y + 1, kLight);
    // Arrow pointing up, 9 x 5.
    for (int32_t row = 0; row < 5; ++row) img.Fill(13 + 4 - row, row, 13 + 5 + row, row + 1, kLight);
    return img;
}

Image Slider() {
    Image img(54, 14);
    Frame(img, 2, 2, 12, 14, kLight, kMid, kFace);
    // The two grooves are painted dark, then black along the middle, and last get their light end
    // lines, which must cover the ends of the black stripe. Columns and rows not painted stay
    // transparent.
    img.Fill(14, 5, 21, 11, kDark);
    img.Fill(14, 7, 21, 9, kBlack);
    img.Fill(14, 5, 15, 11, kMid);
    img.Fill(20, 5, 21, 11, kMid);
    Frame(img, 34, 3, 46, 13, kLight, kMid, kFace);
    img.Fill(48, 4, 54, 11, kDark);
    img.Fill(50, 4, 52, 11, kBlack);
    img.Fill(48, 4, 54, 5, kMid);
    img.Fill(48, 10, 54, 11, kMid);
    return img;
}

Image ListHighlight() {
    Image img(7, 16);
    Frame(img, 0, 0, 7, 16, kAccent, 0xFFE08C6Cu, 0xFFC48020u);
    return img;
}

Image Checkbox() {
    Image img(27, 13);
    // Two equal boxes with an empty column between them; only the second, at column 14, gets the
    // mark.
    for (int32_t x0 : {0, 14}) Frame(img, x0, 0, x0 + 13, 13, kLight, kMid, 0xFF131313u);
    // The check mark.
    img.Line(17, 6, 19, 9, kWhite);
    // The same stroke one row lower makes the mark two pixels thick.
    img.Line(17, 7, 19, 10, kWhite);
    img.Line(19, 9, 24, 3, kWhite);
    img.Line(19, 10, 24, 4, kWhite);
    return img;
}

Image Splitter() {
    Image img(8, 32);
    img.Fill(0, 0, 8, 32, kFace);
    // Six dots, at rows 4 to 24, each with a black pixel diagonally below it as its shadow.
    for (int32_t y = 4; y < 28; y += 4) {
        img.Set(3, y, kLight);
        img.Set(4, y + 1, kBlack);
    }
    return img;
}

// Icon i of a strip: a frame and i + 1 marks, so that every icon differs.
void NumberedIcon(Image& img, int32_t i, int32_t size) {
    const int32_t x0 = i * size;
    Frame(img, x0 + 1, 1, x0 + size - 1, size - 1, kLight, kMid, kFace);
    const int32_t n = i + 1;
    for (int32_t k = 0; k < n; ++k) {
        // Marks run five to a row, two pixels apart. Icon 6 has seven marks; its last, k = 6,
        // falls in column 1 of row 1, at (x0 + 5, 5). The fifth column lies at x0 + 11, so cells
        // need at least 14 pixels to keep it inside the outline.
        const int32_t column = k % 5, row = k / 5;
        img.Fill(x0 + 3 + column * 2, 3 + row * 2, x0 + 4 + column * 2, 4 + row * 2, kAccent);
    }
}

Image TreeView() {
    // In the list's glyph order: collapse and expand boxes on a tee, the vertical line, the tee,
    // the corner, then the collapse and expand boxes on a corner.
    const int32_t s = 18;
    Image img(7 * s, s);
    // The line sits in column 8, the centre of the box. A y1 of s runs it through the whole cell
    // for a tee; 9 stops it on row 8, where the branch starts, for a corner.
    auto vertical = [&](int32_t x0, int32_t y1) { img.Fill(x0 + 8, 0, x0 + 9, y1, kMid); };
    auto branch = [&](int32_t x0) { img.Fill(x0 + 8, 8, x0 + s, 9, kMid); };
    auto box = [&](int32_t x0, bool plus) {
        Frame(img, x0 + 4, 4, x0 + 13, 13, kLight, kLight, 0xFF131313u);
        img.Fill(x0 + 6, 8, x0 + 11, 9, kWhite);
        if (plus) img.Fill(x0 + 8, 6, x0 + 9, 11, kWhite);
    };
    // The box comes last in each cell so that it covers the crossing of the lines.
    vertical(0, s), branch(0), box(0, false);
    vertical(s, s), branch(s), box(s, true);
    vertical(2 * s, s);
    vertical(3 * s, s), branch(3 * s);
    vertical(4 * s, 9), branch(4 * s);
    vertical(5 * s, 9), branch(5 * s), box(5 * s, false);
    vertical(6 * s, 9), branch(6 * s), box(6 * s, true);
    return img;
}

Image MenuIcons() {
    // In the list's icon order: radio dot, right arrow, check mark, check mark on a highlighted
    // row (dark), separator.
    const int32_t s = 16;
    Image img(5 * s, s);
    img.Fill(6, 6, 10, 10, kWhite);
    // Columns of 8, 6, 4 and 2 pixels narrow to the right and form the arrow head.
    for (int32_t r = 0; r < 4; ++r) img.Fill(s + 6 + r, 4 + r, s + 7 + r, 12 - r, kWhite);
    img.Line(2 * s + 3, 8, 2 * s + 6, 11, kWhite);
    img.Line(2 * s + 6, 11, 2 * s + 12, 4, kWhite);
    img.Line(3 * s + 3, 8, 3 * s + 6, 11, kBlack);
    img.Line(3 * s + 6, 11, 3 * s + 12, 4, kBlack);
    img.Fill(4 * s + 1, 7, 5 * s - 1, 8, kMid);
    img.Fill(4 * s + 1, 8, 5 * s - 1, 9, kBlack);
    return img;
}

Image Strip(int32_t count, int32_t size) {
    Image img(count * size, size);
    for (int32_t i = 0; i < count; ++i) NumberedIcon(img, i, size);
    return img;
}

// Cursor cells: white shapes with a black outline.
void Outlined(Image& img, const std::vector<std::pair<int32_t, int32_t>>& body, int32_t x0) {
    // The whole outline is drawn before any white, and only on clear pixels; the second pass then
    // repaints the black that fell on the body itself. At does not check its range, so the read is
    // clamped, while Set drops the pixel if it is outside. The limits are those of the strip, not
    // the cell, so a body needs a free pixel on each side to keep its outline out of the next
    // cell.
    for (auto [x, y] : body)
        for (int32_t dy = -1; dy <= 1; ++dy)
            for (int32_t dx = -1; dx <= 1; ++dx)
                if (img.At(std::clamp(x0 + x + dx, 0, img.width - 1), std::clamp(y + dy, 0, img.height - 1)) == kClear)
                    img.Set(x0 + x + dx, y + dy, kBlack);
    for (auto [x, y] : body) img.Set(x0 + x, y, kWhite);
}

std::vector<std::pair<int32_t, int32_t>> LinePoints(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    std::vector<std::pair<int32_t, int32_t>> points;
    // One step per pixel along the longer axis leaves no gaps, and both ends are included. From
    // (17, 6) to (19, 9) there are three steps, giving (17, 6), (17, 7), (18, 8) and (19, 9).
    // Equal ends give zero steps and a single point, hence the guards against dividing by zero.
    const int32_t steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    for (int32_t i = 0; i <= steps; ++i)
        points.push_back({x0 + (steps ? (x1 - x0) * i / steps : 0), y0 + (steps ? (y1 - y0) * i / steps : 0)});
    return points;
}

// A double arrow through the cell centre along (dx, dy).
std::vector<std::pair<int32_t, int32_t>> DoubleArrow(int32_t dx, int32_t dy) {
    // The tips lie r pixels from the centre along each axis used, so dx and dy are expected to be
    // -1, 0 or 1.
    const int32_t c = kCursorCell / 2, r = 8;
    auto points = LinePoints(c - dx * r, c - dy * r, c + dx * r, c + dy * r);
    for (int32_t end : {-1, 1}) {
        const int32_t tx = c + end * dx * r, ty = c + end * dy * r;
        // Two barbs turned back from the tip.
        for (auto [bx, by] : {std::pair{-dy, dx}, std::pair{dy, -dx}}) {
            // The barb goes three back along the shaft and three sideways. For (1, 0) the right
            // tip (c + 8, c) gets barbs to (c + 5, c + 3) and (c + 5, c - 3); for (1, 1) they come
            // out along the axes, to (c + 2, c + 8) and (c + 8, c + 2).
            auto barb = LinePoints(tx, ty, tx - end * dx * 3 + bx * 3, ty - end * dy * 3 + by * 3);
            points.insert(points.end(), barb.begin(), barb.end());
        }
    }
    return points;
}

std::vector<std::pair<int32_t, int32_t>> Arrow() {
    std::vector<std::pair<int32_t, int32_t>> points;
    // The head starts at (1, 1), leaving row 0 and column 0 for the outline, and widens by a pixel
    // per row up to ten.
    for (int32_t y = 1; y <= 14; ++y)
        for (int32_t x = 1; x <= std::min(y, 10); ++x) points.push_back({x, y});
    // The stem is two pixels wide and moves right one pixel every two rows, from columns 5 and 6
    // to 7 and 8.
    for (int32_t y = 14; y <= 19; ++y) points.push_back({5 + (y - 14) / 2, y}), points.push_back({6 + (y - 14) / 2, y});
    return points;
}

Image Cursors() {
    Image img(kCursorShapeCount * kCursorCell, kCursorCell);
    const int32_t c = kCursorCell / 2;
    // A shape's place in the strip is its cell number times kCursorCell, so the order of the
    // shapes is part of the file's layout.
    Outlined(img, Arrow(), 0);
    Outlined(img, DoubleArrow(1, 0), 1 * kCursorCell);
    Outlined(img, DoubleArrow(0, 1), 2 * kCursorCell);
    Outlined(img, DoubleArrow(1, -1), 3 * kCursorCell);
    Outlined(img, DoubleArrow(1, 1), 4 * kCursorCell);
    auto move = DoubleArrow(1, 0);
    auto vertical = DoubleArrow(0, 1);
    move.insert(move.end(), vertical.begin(), vertical.end());
    Outlined(img, move, 5 * kCursorCell);
    // Drag: the arrow carrying a small box.
    auto drag = Arrow();
    // Only the border of the box is added, so its middle stays transparent. It reaches column 20
    // and its outline column 21, which the cell must have room for.
    for (int32_t y = 15; y < 21; ++y)
        for (int32_t x = 13; x < 21; ++x)
            if (y == 15 || y == 20 || x == 13 || x == 20) drag.push_back({x, y});
    Outlined(img, drag, 6 * kCursorCell);
    // Cross-hair.
    auto cross = LinePoints(c - 9, c, c + 9, c);
    auto crossV = LinePoints(c, c - 9, c, c + 9);
    cross.insert(cross.end(), crossV.begin(), crossV.end());
    Outlined(img, cross, 7 * kCursorCell);
    // Pan: the four-way arrow with a filled centre.
    auto pan = move;
    for (int32_t y = c - 2; y <= c + 2; ++y)
        for (int32_t x = c - 2; x <= c + 2; ++x) pan.push_back({x, y});
    Outlined(img, pan, 8 * kCursorCell);
    return img;
}

}  // namespace

// x1 and y1 are exclusive, so an empty or reversed range paints nothing. Filling with kClear
// erases.
void Image::Fill(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t c) {
    for (int32_t y = y0; y < y1; ++y)
        for (int32_t x = x0; x < x1; ++x) Set(x, y, c);
}

void Image::Line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t c) {
    for (auto [x, y] : LinePoints(x0, y0, x1, y1)) Set(x, y, c);
}

std::vector<NamedImage> DrawAll() {
    std::vector<NamedImage> all;
    all.push_back({CWindowShared::kButtonSkin, Buttons()});
    all.push_back({CWindowShared::kWindowSkin, Window()});
    all.push_back({CWindowShared::kScrollBarSkin, ScrollBar()});
    all.push_back({CWindowShared::kSliderSkin, Slider()});
    all.push_back({CWindowShared::kListHighlightSkin, ListHighlight()});
    all.push_back({CWindowShared::kCheckboxSkin, Checkbox()});
    all.push_back({CWindowShared::kSplitterSkin, Splitter()});
    // The tree and menu strips are recognised by their file names and have their own fixed sizes,
    // 126 by 18 and 80 by 16, without reading the table's count and size. Other strips get
    // numbered icons made from those two values.
    for (const CWindowShared::IconStripFile& strip : CWindowShared::kIconStrips) {
        const std::string file = strip.file;
        if (file.find("TreeView") != std::string::npos) all.push_back({file, TreeView()});
        else if (file.find("MenuIcons") != std::string::npos) all.push_back({file, MenuIcons()});
        else all.push_back({file, Strip(strip.count, strip.size)});
    }
    all.push_back({kCursorStrip, Cursors()});
    return all;
}

std::vector<uint8_t> EncodePng(const Image& image) {
    return texgen::EncodePixelsPng(image.width, image.height, image.pixels.data());
}

bool WriteDataSet(const std::string& dataFolder, std::string& error) {
    // Turns a data-relative name with backslashes into a path under dataFolder that the file
    // system calls accept on any platform.
    auto native = [&](std::string relative) {
        std::replace(relative.begin(), relative.end(), '\\', '/');
        return std::filesystem::path(dataFolder) / relative;
    };
    for (const NamedImage& named : DrawAll()) {
        const std::vector<uint8_t> png = EncodePng(named.image);
        const std::filesystem::path path = native(named.file);
        std::error_code ec;
        std::filesystem::create_directories(path.parent_path(), ec);
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        // The result of creating the folder is not looked at above; if it failed, the stream could
        // not open and the failure is reported here.
        if (png.empty() || !out) {
            error = "cannot write " + path.string();
            return false;
        }
    }
    // The fonts: the renderer's builder writes the metrics and the glyph sheet when they are missing.
    RegisterRenderClasses();
    gfx::D3DPRESENT_PARAMETERS params;
    params.BackBufferWidth = params.BackBufferHeight = 16;
    gfx::RecordingDevice device(params);
    // The device is a local object, so the global pointer to it must be cleared before this
    // function ends.
    SetD3DDevice(&device);
    const std::string saved = CFilename::GetDataDirectory();
    CFilename::SetDataDirectory(dataFolder);
    bool ok = true;
    struct FontFile {
        const char* path;
        const char* face;
        int32_t size;
    };
    // The toolkit's two fonts and the viewport's overlay font.
    const FontFile fonts[] = {{CWindowShared::kFont9, "Segoe UI", 9},
                              {CWindowShared::kFont7, "Segoe UI", 7},
                              {"Common\\Fonts\\Large9", "large9", 18}};
    for (auto [path, face, size] : fonts) {
        // Old files have to go first, or the builder would find them and not draw the font again.
        for (const char* extension : {".fnt", ".png"}) std::filesystem::remove(native(std::string(path) + extension));
        std::filesystem::create_directories(native(path).parent_path());
        auto* font = static_cast<CFont*>(CFont::CreateInstance());
        font->SetFontName(face);
        font->SetFontSize(size);
        font->SetMetricsFilename(MakeFilename(std::string(path) + ".fnt", kFolderData));
        font->SetBitmapFilename(MakeFilename(std::string(path) + ".png", kFolderData));
        if (Failed(font->Initialize()) || !std::filesystem::exists(native(std::string(path) + ".fnt"))) {
            error = std::string("cannot build the font ") + path;
            ok = false;
        }
        font->Uninitialize();
        // Leaves the loop rather than the function, so that the data directory and the device are
        // still restored after a failure.
        if (!ok) break;
    }
    CFilename::SetDataDirectory(saved);
    // These writers take dataFolder as an argument and run after the data directory is restored,
    // but while the device is still set. The first failure skips the ones after it and leaves its
    // message in error.
    if (ok) ok = WriteHudData(dataFolder, error);
    if (ok) ok = WriteWidgetData(dataFolder, error);
    if (ok) ok = WriteBoardTextures(dataFolder, error);
    SetD3DDevice(nullptr);
    return ok;
}

}  // namespace brisko::uigen
