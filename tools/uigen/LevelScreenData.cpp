#include "LevelScreenData.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "HudData.h"
#include "ScreenData.h"
#include "core/CFilename.h"
#include "core/CPackage.h"
#include "core/CPackageManager.h"
#include "core/FilePaths.h"
#include "hud/CHudBitmap.h"
#include "hud/CSceneFrame2d.h"
#include "levelscreens/CAnimatedSnapshot.h"
#include "menus/ConfirmationBoards.h"
#include "levelscreens/CLoadingBoard.h"
#include "levelscreens/CPauseMenuData.h"
#include "levelscreens/CPauseQXLBoard.h"
#include "levelscreens/CReturnToGameBoard.h"
#include "levelscreens/CScoreBoard.h"
#include "levelscreens/CScoreResultsBoard.h"
#include "levelscreens/CSnapshotBoard.h"
#include "render/CTextureAsset.h"
#include "sceneobjects/CFont.h"
#include "widgets/CCoolButton.h"
#include "widgets/CHudDepthMap.h"
#include "widgets/CHudScoreText.h"
#include "widgets/CHudStars.h"

namespace brisko::uigen {
namespace {

// Packs four channels in the 0 to 1 range as ARGB, rounding to the nearest step: 0.5 becomes 128.
// The clamp has to come before the cast, since converting a negative float to an unsigned integer
// is undefined.
uint32_t UnitArgb(float a, float r, float g, float b) {
    auto byte = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return byte(a) << 24 | byte(r) << 16 | byte(g) << 8 | byte(b);
}

// A picture from a coverage function: 1 inside the shape, 0 outside, 4 x 4 supersampled.
Image Shape(int32_t w, int32_t h, uint32_t rgb, const std::function<bool(float x, float y)>& inside) {
    Image img(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            int n = 0;
            // The samples sit at 0.125, 0.375, 0.625 and 0.875 of the pixel on both axes, so the
            // coverage function gets coordinates in pixels and never an exact pixel corner.
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    n += inside(static_cast<float>(x) + (sx + 0.5f) / 4.0f, static_cast<float>(y) + (sy + 0.5f) / 4.0f);
            // Coverage goes into alpha only: 16 hits give 255, 8 give 127, 1 gives 15. The colour
            // stays unblended on soft edges, and the mask keeps stray upper bits of rgb out of the
            // alpha. Pixels without a hit keep what the image was created with.
            if (n) img.Set(x, y, (static_cast<uint32_t>(n * 255 / 16) << 24) | (rgb & 0xFFFFFFu));
        }
    return img;
}

float Dist(float x, float y, float cx, float cy) { return std::hypot(x - cx, y - cy); }

// Vertical gradient between two colours.
Image Gradient(int32_t w, int32_t h, float r0, float g0, float b0, float r1, float g1, float b1) {
    Image img(w, h);
    for (int32_t y = 0; y < h; ++y) {
        // Dividing by h - 1 lets the last row reach the second colour exactly: with h = 64, row 63
        // gets t = 1. It also means h must be at least 2, as a single row would divide zero by
        // zero.
        const float t = static_cast<float>(y) / static_cast<float>(h - 1);
        img.Fill(0, y, w, y + 1, UnitArgb(1, r0 + (r1 - r0) * t, g0 + (g1 - g0) * t, b0 + (b1 - b0) * t));
    }
    return img;
}

// A bar of n rounded segments: the "loading" bitmap.
Image LoadingBar() {
    return Shape(256, 32, 0xE8F0FF, [](float x, float y) {
        const float cell = 256.0f / 8.0f;
        // Snaps x to the centre of its 32 pixel cell: x = 40 lies in cell 1, so cx is 48. The test
        // below then keeps 11.2 pixels on either side, which leaves a gap of about 9.6 pixels
        // between neighbours.
        const float cx = std::floor(x / cell) * cell + cell / 2;
        return std::fabs(x - cx) < cell * 0.35f && std::fabs(y - 16) < 8;
    });
}

// A ring between radii 22 and 30 with a piece missing. atan2 runs from -pi to pi, so dropping the
// angles up to -2.6 opens a gap of about 31 degrees on the left, where y is just under 32.
Image Circle() {
    return Shape(64, 64, 0xFFD040, [](float x, float y) {
        const float d = Dist(x, y, 32, 32);
        const float a = std::atan2(y - 32, x - 32);
        return d > 22 && d < 30 && a > -2.6f;
    });
}

// n dots in a row: a countdown step or a tip's mark.
Image Dots(int n, uint32_t rgb) {
    return Shape(128, 128, rgb, [n](float x, float y) {
        for (int i = 0; i < n; ++i) {
            // Centres the row on x = 64 with 36 pixels between dots: two dots land at 46 and 82,
            // three at 28, 64 and 100. Three is the most that fits in 128 pixels; a fourth would
            // move the first centre to 10, and its radius of 15 would be cut by the edge.
            const float cx = 64.0f + (static_cast<float>(i) - (n - 1) / 2.0f) * 36.0f;
            if (Dist(x, y, cx, 64) < 15) return true;
        }
        return false;
    });
}

// A warning triangle with an exclamation mark.
Image Warning() {
    return Shape(96, 96, 0xFFB020, [](float x, float y) {
        // The apex is at y = 8 and the half width grows by 0.55 per row, reaching 44 at the base,
        // so the shape stays within x = 4 to 92 of the 96 pixel picture.
        const bool triangle = y > 8 && y < 88 && std::fabs(x - 48) < (y - 8) * 0.55f;
        // The bar and dot are subtracted from the triangle, so the mark is a transparent hole and
        // takes the colour of whatever is behind it.
        const bool mark = (std::fabs(x - 48) < 5 && y > 32 && y < 66) || Dist(x, y, 48, 76) < 5;
        return triangle && !mark;
    });
}

// Only a 6 pixel border is covered. The middle stays uncovered, which is what allows the same
// picture to serve both as a snapshot's background and as the overlay on the pause board's depth
// map.
Image SnapshotFrame() {
    return Shape(128, 96, 0xF4F4F4, [](float x, float y) { return x < 6 || x > 122 || y < 6 || y > 90; });
}

// A bar whose half height shrinks from 18 pixels in the middle to 12 at both ends. DrawPauseWords
// draws the text on top of it.
Image Banner(uint32_t rgb) {
    return Shape(256, 48, rgb, [](float x, float y) {
        return std::fabs(y - 24) < 18 - 6 * std::fabs(x - 128) / 128;
    });
}

// The name is relative to kLevelScreenTextures. draw is a plain function pointer, so a lambda in
// the table below may not capture anything.
struct Picture {
    const char* name;
    Image (*draw)();
};

// The Add functions further down repeat these file names as literals, and nothing here compares
// the two. A picture renamed in this table has to be renamed there as well.
const Picture kPictures[] = {
    {"Background.png", [] { return Gradient(64, 64, 0.05f, 0.08f, 0.2f, 0.0f, 0.0f, 0.05f); }},
    {"Loading.png", LoadingBar},
    {"LoadingCircle.png", Circle},
    {"Tip1.png", [] { return Dots(1, 0x60D0FF); }},
    {"Tip2.png", [] { return Dots(2, 0x60FF90); }},
    {"Tip3.png", [] { return Dots(3, 0xFF9060); }},
    {"StepOne.png", [] { return Dots(1, 0xFFFFFF); }},
    {"StepTwo.png", [] { return Dots(2, 0xFFFFFF); }},
    {"StepThree.png", [] { return Dots(3, 0xFFFFFF); }},
    {"WarningPlayerMissing.png", Warning},
    {"SnapshotFrame.png", SnapshotFrame},
};

// The pause board's words in the three languages: each language pack holds one texture per
// picture under the same Id; the board package names them by Id only.
struct SPauseLanguage {
    const char* folder;   // below kLevelScreenTextures
    const char* package;  // the language's level-screen package
    const char* typeface; // family name for fontconfig
};
// The position in this table is the language number. It selects the column of text and secondLine
// in SPauseWords, and the loops over languages count to a literal 3, so a new language means
// changing all of these together.
const SPauseLanguage kPauseLanguages[] = {
    {"English\\", "Games\\ZovoVize\\Quillmoor\\Languages\\EnglishLevelScreens.pkg", "DejaVu Sans"},
    {"SimplifiedChinese\\", "Games\\ZovoVize\\Quillmoor\\Languages\\SimplifiedChineseLevelScreens.pkg",
     "WenQuanYi Micro Hei"},
    {"TraditionalChinese\\", "Games\\ZovoVize\\Quillmoor\\Languages\\TraditionalChineseLevelScreens.pkg",
     "WenQuanYi Micro Hei"},
};

// Label: a results row's name; Banner: the words on a score bar, drawn in `colour`.
enum class EWordKind { Title, Entry, Message, Label, Banner };
struct SPauseWords {
    const char* picture;
    const char* id;
    EWordKind kind;
    // Indexed by language, in the order of kPauseLanguages.
    const char* text[3];
    // Read for Message words only; the other kinds leave these pointers null.
    const char* secondLine[3];
    // Used by Banner words only. The upper byte has no effect, because Shape builds alpha from
    // coverage.
    uint32_t colour = 0;
};
// Entry n of the board is the word with entry == n; entry 2 stays empty (it has no action).
struct SPauseEntry {
    int32_t entry;
    int32_t word;
};
// Rows are found by index: from kPauseEntries, from the kResultsLabels and kBanner constants, and
// from the literals 0, 6 and 7 in AddPause and AddLeaveConfirmation. Inserting or moving a row
// shifts them all without a compile error, so new words belong at the end. The Id of an Entry word
// must end in _PICTURE for LitId.
const SPauseWords kPauseWords[] = {
    {"PauseTitle", "ID_PAUSE_TITLE_PICTURE", EWordKind::Title, {"Pause", "\u6682\u505c", "\u66ab\u505c"}, {}},
    {"PauseResume", "ID_PAUSE_RESUME_PICTURE", EWordKind::Entry,
     {"Resume", "\u7ee7\u7eed\u6e38\u620f", "\u7e7c\u7e8c\u904a\u6232"}, {}},
    {"PauseRecalibrate", "ID_PAUSE_RECALIBRATE_PICTURE", EWordKind::Entry,
     {"Recalibrate", "\u91cd\u65b0\u6821\u51c6", "\u91cd\u65b0\u6821\u6e96"}, {}},
    {"PauseHelp", "ID_PAUSE_HELP_PICTURE", EWordKind::Entry, {"Help", "\u5e2e\u52a9", "\u8aaa\u660e"}, {}},
    {"PauseBackToMenu", "ID_PAUSE_BACK_TO_MENU_PICTURE", EWordKind::Entry,
     {"Back to menu", "\u8fd4\u56de\u83dc\u5355", "\u8fd4\u56de\u9078\u55ae"}, {}},
    {"PauseQuit", "ID_PAUSE_QUIT_PICTURE", EWordKind::Entry, {"Quit", "\u9000\u51fa", "\u96e2\u958b"}, {}},
    {"PauseNoPlayer", "ID_PAUSE_NO_PLAYER_PICTURE", EWordKind::Message,
     {"Nobody in view", "\u672a\u68c0\u6d4b\u5230\u73a9\u5bb6", "\u672a\u5075\u6e2c\u5230\u73a9\u5bb6"},
     {"Step back in front of the camera", "\u8bf7\u56de\u5230\u6444\u50cf\u5934\u524d",
      "\u8acb\u56de\u5230\u651d\u5f71\u6a5f\u524d"}},
    {"PauseLeaveTitle", "ID_PAUSE_LEAVE_TITLE_PICTURE", EWordKind::Title,
     {"Leave the level?", "\u79bb\u5f00\u5173\u5361\uff1f", "\u96e2\u958b\u95dc\u5361\uff1f"}, {}},
    // The results' rows (kResultsLabels) and the score bars' words (kBanner...).
    {"ResultsWalls", "ID_RESULTS_WALLS_PICTURE", EWordKind::Label, {"Walls", "\u5899", "\u7246"}, {}},
    {"ResultsGems", "ID_RESULTS_GEMS_PICTURE", EWordKind::Label, {"Gems", "\u5b9d\u77f3", "\u5bf6\u77f3"}, {}},
    {"ResultsSquids", "ID_RESULTS_SQUIDS_PICTURE", EWordKind::Label, {"Squids", "\u4e4c\u8d3c", "\u70cf\u8cca"}, {}},
    {"ResultsTotal", "ID_RESULTS_TOTAL_PICTURE", EWordKind::Label, {"Total", "\u603b\u5206", "\u7e3d\u5206"}, {}},
    {"ScorePlayerOne", "ID_SCORE_PLAYER_ONE_PICTURE", EWordKind::Banner,
     {"Player 1", "\u73a9\u5bb6 1", "\u73a9\u5bb6 1"}, {}, 0x60A0FF},
    {"ScorePlayerTwo", "ID_SCORE_PLAYER_TWO_PICTURE", EWordKind::Banner,
     {"Player 2", "\u73a9\u5bb6 2", "\u73a9\u5bb6 2"}, {}, 0xFF6060},
    {"ScoreDraw", "ID_SCORE_DRAW_PICTURE", EWordKind::Banner, {"Draw", "\u5e73\u5c40", "\u5e73\u5c40"}, {}, 0xC0C0C0},
    {"ScoreBest", "ID_SCORE_BEST_PICTURE", EWordKind::Banner,
     {"New best score", "\u65b0\u7eaa\u5f55", "\u65b0\u7d00\u9304"}, {}, 0xFF60E0},
    {"ScoreCongratulations", "ID_SCORE_CONGRATULATIONS_PICTURE", EWordKind::Banner,
     {"Well done!", "\u505a\u5f97\u597d\uff01", "\u505a\u5f97\u597d\uff01"}, {}, 0xFFD040},
    {"SnapshotLabel", "ID_SNAPSHOT_LABEL_PICTURE", EWordKind::Banner,
     {"Snapshots", "\u5feb\u7167", "\u5feb\u7167"}, {}, 0x80FFC0},
};
// Row i of the results uses word kResultsLabels + i, so these four words must stay adjacent and in
// the order walls, gems, squids, total.
constexpr int32_t kResultsLabels = 8;   // the first of the four results rows in kPauseWords
constexpr int32_t kBannerPlayerOne = 12, kBannerPlayerTwo = 13, kBannerDraw = 14, kBannerBest = 15,
                  kBannerCongratulations = 16, kBannerSnapshots = 17;
// Pairs of board entry number and index in kPauseWords: {3, 2} puts the Recalibrate word on entry
// 3.
const SPauseEntry kPauseEntries[] = {{1, 1}, {3, 2}, {4, 3}, {5, 4}, {6, 5}};

constexpr uint32_t kWordPlain = 0xFFE8F4FF;
constexpr uint32_t kWordLit = 0xFFFFC830;
constexpr uint32_t kWordTitle = 0xFFFFFFFF;

std::string WordFile(int32_t language, const std::string& name) {
    return std::string(kLevelScreenTextures) + kPauseLanguages[language].folder + name + ".png";
}

// Replaces the last 8 characters, the length of _PICTURE: ID_PAUSE_QUIT_PICTURE becomes
// ID_PAUSE_QUIT_LIT_PICTURE. The ending is not checked. Both the language packages and AddPause
// derive the Id here, which keeps the two sides equal.
std::string LitId(const char* id) {
    const std::string plain = id;
    return plain.substr(0, plain.size() - 8) + "_LIT_PICTURE";
}

// Every word picture of the pause board in the three languages, with its texture Id.
struct SWordImage {
    NamedImage image;
    std::string id;
    int32_t language;
};
// Returns 23 pictures per language, 18 plain and 5 lit, so 69 in all. An empty result means
// failure, with the reason left to DrawTextLines in error.
std::vector<SWordImage> DrawPauseWords(std::string& error) {
    std::vector<SWordImage> out;
    for (int32_t language = 0; language < 3; ++language) {
        const std::string face = Typeface(true, kPauseLanguages[language].typeface);
        for (const SPauseWords& w : kPauseWords) {
            const bool title = w.kind == EWordKind::Title;
            const bool message = w.kind == EWordKind::Message;
            for (bool lit : {false, true}) {
                // Menu entries alone have a second, highlighted picture. This also means lit is
                // never true for a title, a message, a label or a banner further down.
                if (lit && w.kind != EWordKind::Entry) continue;
                const bool banner = w.kind == EWordKind::Banner;
                // The canvas proportions match the boxes the boards use on a 16:9 screen. 768 by
                // 128 is 6 to 1, as is a box of 40 % by 11.85 % (640 to 106.65); 512 by 96 is 5.33
                // to 1, as is 30 % by 10 %. Changing one without the other makes the words smaller
                // inside their box.
                Image image = banner ? Banner(w.colour) : Image(title || message ? 768 : 512, title || message ? 128 : 96);
                std::vector<STextLine> lines;
                if (banner) {
                    lines = {{w.text[language], 26, 0xFF101828, 0.5f}};
                } else if (message) {
                    lines = {{w.text[language], 52, kWordTitle, 0.32f}, {w.secondLine[language], 36, kWordPlain, 0.74f}};
                } else {
                    // Titles, entries and results labels share this branch; a label gets the size
                    // and plain colour of an unlit entry.
                    lines = {{w.text[language], title ? 84 : 56, title ? kWordTitle : lit ? kWordLit : kWordPlain, 0.5f}};
                }
                // One failed word discards everything drawn so far, so a caller never gets a
                // partial set.
                if (!DrawTextLines(image, lines, face, error)) return {};
                const std::string name = std::string(w.picture) + (lit ? "Lit" : "");
                out.push_back({{WordFile(language, name), std::move(image)}, lit ? LitId(w.id) : w.id, language});
            }
        }
    }
    return out;
}

std::string PicturePath(const char* name) { return std::string(kLevelScreenTextures) + name; }

class Builder {
public:
    explicit Builder(CPackage* package) : m_package(package) {}
    ~Builder() {
        for (CBaseClass* o : m_standIns) delete o;
    }

    template <typename T>
    T* Add(const char* id = nullptr) {
        auto* object = static_cast<T*>(T::CreateInstance());
        // Without an id the object keeps whatever Id it was created with.
        if (id) object->SetId(id);
        m_package->AddObject(object);
        return object;
    }
    // Makes a new asset on each call, even for a file already used: SnapshotFrame.png ends up with
    // six assets, five for the snapshots and one for the depth map, all naming the same file.
    CTextureAsset* Texture(const char* name) {
        auto* asset = Add<CTextureAsset>();
        asset->StoreAssetFilename(MakeFilename(PicturePath(name), kFolderData));
        return asset;
    }
    // An object of another package, named by its Id only.
    template <typename T>
    T* StandIn(const char* id) {
        // The object is deliberately not added to the package; it exists to carry an Id that a
        // reference can point at. Asking twice for one Id makes two objects, as happens for the
        // best-score bar of the two players.
        auto* object = static_cast<T*>(T::CreateInstance());
        object->SetId(id);
        m_standIns.push_back(object);
        return object;
    }
    template <typename T = CHudBitmap>
    T* Bitmap(const char* picture, CSceneNode* parent, float x, float y, float w, float h) {
        T* b = Add<T>();
        if (picture) b->SetTexture(Texture(picture));
        Place(b, parent, x, y, w, h);
        return b;
    }
    // A word or figure: its picture keeps its shape in its box at every screen size.
    template <typename T = CHudBitmap>
    T* Shaped(const char* picture, CSceneNode* parent, float x, float y, float w, float h) {
        T* b = Bitmap<T>(picture, parent, x, y, w, h);
        b->SetKeepAspectRatio(true);
        return b;
    }
    template <typename T>
    T* Text(CFont* font, CSceneNode* parent, float x, float y) {
        T* t = Add<T>();
        t->SetFont(font);
        t->SetTextColor(CColor{1, 1, 1, 1});
        t->SetText("0");
        t->SetHorizontalAlign(HORIZONTAL_ALIGN_Center);
        t->SetVerticalAlign(VERTICAL_ALIGN_Center);
        Place(t, parent, x, y, 14.0f, 8.0f);
        return t;
    }
    // Gives an item its box in percent, with the fixed size zeroed and centre alignment on both
    // axes: 50, 50, 100, 100 is the full-screen background. It also sets the 0.3 durations, so a
    // caller that wants another value must set it after this call. A null parent leaves the item's
    // parent untouched.
    static void Place(CHudItem* item, CSceneNode* parent, float x, float y, float w, float h) {
        item->SetWidth(0);
        item->SetHeight(0);
        item->SetPercentageX(x);
        item->SetPercentageY(y);
        item->SetPercentageWidth(w);
        item->SetPercentageHeight(h);
        item->SetHorizontalAlignment(FRAME_2D_HORIZONTAL_ALIGNMENT_Center);
        item->SetVerticalAlignment(FRAME_2D_VERTICAL_ALIGNMENT_Center);
        item->SetAppearDuration(0.3f);
        item->SetDisappearDuration(0.3f);
        if (parent) item->SetParent(parent);
    }

private:
    CPackage* m_package;
    // Owned here and deleted in the destructor; m_package is only borrowed.
    std::vector<CBaseClass*> m_standIns;
};

void AddLoading(Builder& b) {
    auto* board = b.Add<CLoadingBoard>("ID_LOADING_BOARD");
    board->SetName("LoadingBoard");
    board->SetBackground(b.Bitmap("Background.png", nullptr, 50, 50, 100, 100));
    board->SetLoading(b.Bitmap("Loading.png", nullptr, 50, 80, 40, 5));
    // 6 % by 10.7 % is close to square on a 16:9 screen (96 to 96.3), matching the 64 by 64
    // picture. The 20 by 35 boxes of the tips and countdown steps follow the same reasoning.
    board->SetLoadingCircle(b.Shaped("LoadingCircle.png", nullptr, 75, 80, 6, 10.7f));
    for (const char* tip : {"Tip1.png", "Tip2.png", "Tip3.png"}) {
        CHudBitmap* bitmap = b.Shaped(tip, nullptr, 50, 40, 20, 35);
        // A tip is shown by its own data: the board only draws it.
        bitmap->SetAppearDuration(0.0f);
        bitmap->SetIsInitiallyVisible(true);
        board->AddLoadingTips(bitmap);
    }
}

void AddCountdown(Builder& b) {
    auto* board = b.Add<CReturnToGameBoard>("ID_BACK_TO_MENU_RETURN_TO_GAME_BOARD");
    board->SetName("ReturnToGameBoard");
    // The three steps share one box in the middle of the screen, so they would cover each other if
    // shown together.
    CHudBitmap* steps[3] = {b.Shaped("StepOne.png", nullptr, 50, 50, 20, 35),
                            b.Shaped("StepTwo.png", nullptr, 50, 50, 20, 35),
                            b.Shaped("StepThree.png", nullptr, 50, 50, 20, 35)};
    for (CHudBitmap* step : steps) {
        step->SetAppearDuration(0.0f);
        step->SetIsInitiallyVisible(true);
    }
    board->SetFirstStep(steps[0]);
    board->SetSecondStep(steps[1]);
    board->SetThirdStep(steps[2]);
}

void AddResults(Builder& b, CFont* font) {
    auto* board = b.Add<CScoreResultsBoard>("ID_SCORE_RESULTS_BOARD");
    board->SetName("ScoreResultsBoard");
    auto* root = b.StandIn<CSceneFrame2d>("ID_SCORE_RESULTS_FRAME_2D");
    board->SetBackgroundOpacity(0.6f);
    // Each row's name on the left, then the left player's points and the right player's.
    const float rows[] = {35, 45, 55, 70};
    // The label order has to match the rows used by the setters below: i = 3 takes word 11, Total,
    // at y = 70. The wider step before that row, 15 instead of 10, sets the sum apart from its
    // parts.
    for (int32_t i = 0; i < 4; ++i) {
        auto* label = b.Shaped(nullptr, root, 28, rows[i], 24, 8);
        label->SetTexture(b.StandIn<CTextureAsset>(kPauseWords[kResultsLabels + i].id));
    }
    board->SetLeftPlayerWalls(b.Text<CHudText>(font, root, 52, rows[0]));
    board->SetLeftPlayerGems(b.Text<CHudText>(font, root, 52, rows[1]));
    board->SetLeftPlayerSquids(b.Text<CHudText>(font, root, 52, rows[2]));
    board->SetLeftPlayerScore(b.Text<CHudScoreText>(font, root, 52, rows[3]));
    board->SetRightPlayerWalls(b.Text<CHudText>(font, root, 74, rows[0]));
    board->SetRightPlayerGems(b.Text<CHudText>(font, root, 74, rows[1]));
    board->SetRightPlayerSquids(b.Text<CHudText>(font, root, 74, rows[2]));
    board->SetRightPlayerScore(b.Text<CHudScoreText>(font, root, 74, rows[3]));
}

void AddScore(Builder& b, CFont* font, CTextureAsset* star, CTextureAsset* emptyStar) {
    auto* board = b.Add<CScoreBoard>("ID_SCORE_BOARD");
    board->SetName("ScoreBoard");
    auto* one = b.StandIn<CSceneNode>("ID_SCENEGRAPH_SCOREBOARD_ROOT2D");
    auto* two = b.StandIn<CSceneNode>("ID_SCENEGRAPH_SCOREBOARD_ROOT2D_PLAYER2");
    // Both players' stars point at the same two star textures; only the parent differs.
    auto stars = [&](CSceneNode* parent) {
        auto* s = b.Add<CHudStars>();
        Builder::Place(s, parent, 50, 55, 40, 12);
        s->SetLightedStar(star);
        s->SetBackgroundStar(emptyStar);
        return s;
    };
    // The bars keep their pictures' shape on a 16:9 screen: 30 % by 10 %, 24 % by 8 %.
    const auto bar = [&](int32_t word, CSceneNode* parent, float y, float w, float h) {
        CHudBitmap* bitmap = b.Shaped(nullptr, parent, 50, y, w, h);
        bitmap->SetTexture(b.StandIn<CTextureAsset>(kPauseWords[word].id));
        return bitmap;
    };
    board->SetLeftPlayerText(bar(kBannerPlayerOne, one, 20, 30, 10));
    board->SetLeftPlayerScoreText(b.Text<CHudScoreText>(font, one, 50, 40));
    board->SetLeftPlayerStars(stars(one));
    board->SetLeftPlayerHiScore(bar(kBannerBest, one, 68, 24, 8));
    board->SetLeftPlayerCongratulations(bar(kBannerCongratulations, one, 82, 30, 10));
    // The draw bar has the same box and root as the player-one bar, so the two overlap if both are
    // visible. It has no counterpart under the second root.
    board->SetItsADrawBitmap(bar(kBannerDraw, one, 20, 30, 10));
    board->SetRightPlayerText(bar(kBannerPlayerTwo, two, 20, 30, 10));
    board->SetRightPlayerScoreText(b.Text<CHudScoreText>(font, two, 50, 40));
    board->SetRightPlayerStars(stars(two));
    board->SetRightPlayerHiScore(bar(kBannerBest, two, 68, 24, 8));
    board->SetRightPlayerCongratulations(bar(kBannerCongratulations, two, 82, 30, 10));
}

void AddSnapshots(Builder& b) {
    auto* board = b.Add<CSnapshotBoard>("ID_SNAPSHOT_BOARD");
    board->SetName("SnapshotBoard");
    auto* label = b.Shaped(nullptr, nullptr, 50, 40, 24, 8);
    label->SetTexture(b.StandIn<CTextureAsset>(kPauseWords[kBannerSnapshots].id));
    label->SetAppearDuration(0.0f);
    board->SetLabelBitmap(label);
    // Centres in percent: three on top and two below, the lower ones midway between the upper
    // columns.
    const float places[5][2] = {{20, 35}, {50, 35}, {80, 35}, {35, 72}, {65, 72}};
    for (const auto& p : places) {
        auto* picture = b.Bitmap<CAnimatedSnapshot>(nullptr, nullptr, p[0], p[1], 0, 0);
        // The start lies at 120 % vertically, past the 100 % edge, so a snapshot begins outside
        // the screen and travels to its place.
        picture->SetStartPercentage(CVector2(50.0f, 120.0f));
        picture->SetAnimationPercentageSpeed(CVector2(60.0f, 90.0f));
        // The frame shares the snapshot's centre but has its own size. 31 % by 41 % on a 16:9
        // screen is about 1.34 to 1, near the 4 to 3 of the 128 by 96 picture, which matters
        // because Bitmap does not ask for the aspect ratio to be kept.
        picture->SetBackground(b.Bitmap("SnapshotFrame.png", nullptr, p[0], p[1], 31, 41));
        board->AddAnimatedSnapshots(picture);
    }
}

// The pause menu: title and five entries in a column on the left, the no-player display on the
// right; the warning bitmap is the level board's.
void AddPause(Builder& b, CHudBitmap* playerMissing) {
    auto* board = b.Add<CPauseQXLBoard>("ID_PAUSE_QXL_BOARD");
    board->SetName("PauseQXLBoard");
    auto* title = b.Shaped(nullptr, nullptr, 30, 14, 40, 11.85f);
    title->SetTexture(b.StandIn<CTextureAsset>(kPauseWords[0].id));
    board->SetTitleItem(title);
    int32_t row = 0;
    for (const SPauseEntry& e : kPauseEntries) {
        const SPauseWords& w = kPauseWords[e.word];
        // The position follows the running row, not the entry number, so the unused entry 2 leaves
        // no gap: the five entries stand at y = 33, 46, 59, 72 and 85.
        auto* entry = b.Shaped<CCoolButton>(nullptr, nullptr, 30, 20.0f + 13.0f * static_cast<float>(++row), 30, 10);
        entry->SetTexture(b.StandIn<CTextureAsset>(w.id));
        // The string from LitId is a temporary that lives until the end of this statement, long
        // enough for the StandIn call.
        entry->SetSecondTexture(b.StandIn<CTextureAsset>(LitId(w.id).c_str()));
        board->SetMenuEntry(e.entry, entry);
    }
    board->SetBackgroundOpacity(0.6f);
    auto* message = b.Shaped(nullptr, nullptr, 72, 30, 40, 11.85f);
    message->SetTexture(b.StandIn<CTextureAsset>(kPauseWords[6].id));
    board->SetNoPlayerMessage(message);
    board->SetWarningMessage(b.Shaped("WarningPlayerMissing.png", nullptr, 72, 45, 8, 14.2f));
    auto* camera = b.Bitmap<CHudDepthMap>(nullptr, nullptr, 72, 68, 0, 0);
    camera->SetOverlayTexture(b.Texture("SnapshotFrame.png"));
    board->SetDepthMap(camera);
    // This bitmap was already added to the package by WriteLevelScreenData; the board gets a
    // reference to that object, separate from the warning message created above.
    board->SetWarningPlayerMissing(playerMissing);
}

// The question after the pause's back-to-menu entry (the game gives it its kind); the answers are
// the menus' yes and no pictures.
void AddLeaveConfirmation(Builder& b) {
    auto* board = b.Add<CConfirmationBoard>("ID_BACK_TO_MENU_CONFIRMATION_BOARD");
    board->SetName("BackToMenuConfirmationBoard");
    auto* title = b.Shaped(nullptr, nullptr, 50, 14, 40, 11.85f);
    title->SetTexture(b.StandIn<CTextureAsset>(kPauseWords[7].id));
    board->SetTitleItem(title);
    // These Ids have no row in kPauseWords, so the language packages written here do not define
    // them.
    const char* answers[2][2] = {{"ID_MENU_YES_PICTURE", "ID_MENU_YES_LIT_PICTURE"},
                                 {"ID_MENU_NO_PICTURE", "ID_MENU_NO_LIT_PICTURE"}};
    for (int32_t i = 0; i < 2; ++i) {
        auto* entry = b.Shaped<CCoolButton>(nullptr, nullptr, i == 0 ? 35.0f : 65.0f, 55, 30, 10);
        entry->SetTexture(b.StandIn<CTextureAsset>(answers[i][0]));
        entry->SetSecondTexture(b.StandIn<CTextureAsset>(answers[i][1]));
        // Yes is entry 1 on the left and no is entry 2 on the right; entry numbers start at 1.
        board->SetMenuEntry(i + 1, entry);
    }
}

}  // namespace

std::vector<NamedImage> DrawLevelScreenImages() {
    std::vector<NamedImage> images;
    for (const Picture& p : kPictures) images.push_back({PicturePath(p.name), p.draw()});
    return images;
}

// On failure the list is empty and error holds the reason.
std::vector<NamedImage> DrawPauseWordImages(std::string& error) {
    std::vector<NamedImage> images;
    for (SWordImage& word : DrawPauseWords(error)) images.push_back(std::move(word.image));
    return images;
}

size_t PauseLanguagePackageCount() { return sizeof kPauseLanguages / sizeof kPauseLanguages[0]; }

bool WriteLevelScreenData(const std::string& dataFolder, std::string& error) {
    const std::vector<SWordImage> words = DrawPauseWords(error);
    // The word table is never empty, so no words can only mean that drawing failed.
    if (words.empty()) return false;
    // Holds pointers into words and images. Both vectors are const and live to the end of the
    // function, so the pointers stay valid.
    std::vector<const NamedImage*> pictures;
    const std::vector<NamedImage> images = DrawLevelScreenImages();
    for (const NamedImage& named : images) pictures.push_back(&named);
    for (const SWordImage& word : words) pictures.push_back(&word.image);
    for (const NamedImage* named : pictures) {
        const std::vector<uint8_t> png = EncodePng(named->image);
        // Returning directly is fine up to this point, because the data directory has not been
        // changed yet. Files already written stay on disk.
        if (!WriteDataBytes(NativeDataPath(dataFolder, named->file), png.data(), png.size(), error)) return false;
    }
    const std::string saved = CFilename::GetDataDirectory();
    // Packages are saved with the archive folder as data directory, while the pictures above went
    // straight below dataFolder. The plain concatenation relies on dataFolder ending with a slash.
    CFilename::SetDataDirectory(dataFolder + std::string("Quillmoor/"));
    CPackageManager* manager = CPackageManager::Get();
    bool ok = true;
    for (int32_t language = 0; language < 3 && ok; ++language) {
        CPackage* pack = manager->CreatePackage(MakeFilename(kPauseLanguages[language].package, kFolderData));
        Builder b(pack);
        for (const SWordImage& word : words) {
            // words holds all languages in one list, so each package picks out its own. The Ids
            // repeat from package to package; only the file paths differ.
            if (word.language != language) continue;
            auto* texture = b.Add<CTextureAsset>(word.id.c_str());
            texture->StoreAssetFilename(MakeFilename(word.image.file, kFolderData));
        }
        ok = !Failed(manager->SavePackage(pack));
        if (!ok) error = std::string("cannot save ") + kPauseLanguages[language].package;
    }
    CPackage* package = manager->CreatePackage(MakeFilename(kLevelScreenPackage, kFolderData));
    // From here on a failure sets ok instead of returning, so that the manager is still destroyed
    // and the data directory restored below.
    if (ok) {
        Builder b(package);
        auto* pause = b.Add<CPauseMenuData>("ID_PAUSE_MENU_DATA");
        pause->SetPauseTimer(10.0f);
        CHudBitmap* playerMissing = b.Shaped("WarningPlayerMissing.png", nullptr, 50, 30, 12, 21.3f);
        // Shaped takes no Id, so it is set afterwards.
        playerMissing->SetId("ID_WARNING_PLAYER_MISSING_HUD_BITMAP");
        auto* font = b.StandIn<CFont>("ID_SCORE_FONT_TRACK_SELECTION");
        auto* star = b.StandIn<CTextureAsset>("ID_HUD_ASSET_STAR");
        auto* emptyStar = b.StandIn<CTextureAsset>("ID_HUD_ASSET_STAR_EMPTY");
        AddLoading(b);
        AddCountdown(b);
        AddResults(b, font);
        AddScore(b, font, star, emptyStar);
        AddSnapshots(b);
        AddPause(b, playerMissing);
        AddLeaveConfirmation(b);
        ok = !Failed(manager->SavePackage(package));
        if (!ok) error = std::string("cannot save ") + kLevelScreenPackage;
    }
    CPackageManager::DestroyInstance();
    CFilename::SetDataDirectory(saved);
    return ok;
}

}  // namespace brisko::uigen
