// The program on the editor configuration, on a copy of the built data set under a private X
// server, driven with XTest: the scene graph browser's category and hidden filters and its flat
// sorted mode; the asset browser's types, Capture and the batch import of the block list; and
// building blocks placed in the build-mesh mode, snapped to the translation grid and refused
// nearer than 1.1 x the camera's near plane or farther than 0.9 x its far plane.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "EditorProcess.h"

namespace brisko::test {
namespace {

bool Rect(const std::string& text, int& left, int& top, int& right, int& bottom) {
    return std::sscanf(text.c_str(), "%d,%d,%d,%d", &left, &top, &right, &bottom) == 4;
}

// The program on the editor configuration with the workspace's window size.
class BrowsersRun : public EditorRun {
public:
    template <typename Done>
    bool WaitForProbe(Done done, int seconds = 120, std::source_location at = std::source_location::current()) {
        return EditorRun::WaitForProbe(done, seconds, at);
    }
    // Opens the drop-down list `key` names with its button and clicks the row holding `text` of the
    // rows `rowsKey` lists; false when the list did not open or close with that row chosen.
    bool ChooseRow(const std::string& key, const std::string& rowsKey, const std::string& text) {
        const std::string rowsText = Value(Probe(), rowsKey);
        const std::vector<std::string> rows = Entries(rowsText.substr(0, rowsText.rfind(';') + 1));
        const auto found = std::find(rows.begin(), rows.end(), text);
        if (found == rows.end()) return false;
        const int row = static_cast<int>(found - rows.begin());
        int left = 0, top = 0, right = 0, bottom = 0, height = 0;
        if (!Rect(Value(Probe(), key + ".rect"), left, top, right, bottom)) return false;
        // The drop button is the square at the right end.
        if (!ClickAtPoint(right - (bottom - top) / 2, (top + bottom) / 2)) return false;
        std::string drop;
        if (!WaitForProbe([&](const std::string& p) { return !(drop = Value(p, key + ".drop")).empty(); }, 30))
            return false;
        if (std::sscanf(drop.c_str(), "%d,%d,%d,%d row=%d", &left, &top, &right, &bottom, &height) != 5) return false;
        if (!ClickAtPoint(left + 20, top + 2 + row * height + height / 2)) return false;
        const std::string selected = " selected=" + std::to_string(row);
        return WaitForProbe([&](const std::string& p) {
            const std::string now = Value(p, rowsKey);
            return Value(p, key + ".drop").empty() && now.size() >= selected.size() &&
                   now.compare(now.size() - selected.size(), selected.size(), selected) == 0;
        });
    }
    // A window of 1880 x 1010 at the screen's corner: the render-pipeline browser reaches past the
    // workspace's usual 1680 across, and its close button with it.
    bool Start(const char* prefix) {
        if (!Prepare(prefix, "1920x1080x24")) return false;
        PlaceWindowForTheWorkspace(1880);
        return true;
    }
};

// ---------------------------------------------------------------------------------------------
// Scene graph browser.

// The marks of the tree item labelled `label` ("" for a plain visible item, " hidden",
// " greyed"), "missing" when there is none.
std::string Marks(const std::string& probe, const std::string& label) {
    for (const std::string& item : Entries(Value(probe, "editor.tree.items")))
        if (item.compare(0, label.size(), label) == 0 && (item.size() == label.size() || item[label.size()] == ' '))
            return item.substr(label.size());
    return "missing";
}

// Clicks the filter bar's toggle `name` and waits until it shows `state` ("down" or "up").
bool Toggle(BrowsersRun& run, const std::string& name, const std::string& state) {
    return run.ClickAt("editor.tree.toggle." + name) &&
           run.WaitForValue("editor.tree.toggle." + name, " " + state, true, 60);
}

// The render-pipeline browser stands exactly over the scene graph browser, so it is closed
// first. Hiding the free objects leaves their mesh instances in the tree and shows the free
// objects greyed above them; hiding the mesh instances too leaves no visible descendant, so the
// free objects go. A hidden block keeps its visible child on screen greyed when hidden objects
// are filtered. The sorted mode lists the rows flat, sorted by label, without "Root" and without
// the children of collapsed items.
TEST(EditorBrowsersProcess, TheSceneGraphBrowsersFiltersGreyAncestorsAndTheSortedModeListsFlat) {
    BrowsersRun run;
    if (!run.Start("brisko_editor_tree")) GTEST_SKIP() << "Xvfb did not start";
    ASSERT_TRUE(run.StartEditor()) << run.Report();
    ASSERT_TRUE(run.WaitForValue("editor.close.CRenderPipelineBrowser", "enabled", true)) << run.Report();
    ASSERT_TRUE(run.ClickAt("editor.close.CRenderPipelineBrowser")) << run.Report();
    ASSERT_TRUE(run.WaitForValue("editor.windows", "CRenderPipelineBrowser(hidden),", true)) << run.Report();
    std::string probe = run.Probe();
    for (const char* frame : {"CFreeObject:Floor", "CFreeObject:Block", "CFreeObject:BlockChild", "CSceneLight:Light",
                              "CMeshInstance"})
        ASSERT_EQ(Marks(probe, frame), "") << frame << " in " << Value(probe, "editor.tree.items");

    // Free objects off: each stays, greyed, above its visible mesh instance.
    ASSERT_TRUE(Toggle(run, "Free Objects", "up")) << run.Report();
    ASSERT_TRUE(run.WaitForValue("editor.tree.items", "CFreeObject:Floor greyed;", true)) << run.Report();
    probe = run.Probe();
    for (const char* frame : {"CFreeObject:Floor", "CFreeObject:Block", "CFreeObject:BlockChild", "CFreeObject:Pillar"})
        EXPECT_EQ(Marks(probe, frame), " greyed") << frame << " in " << Value(probe, "editor.tree.items");
    EXPECT_EQ(Marks(probe, "CMeshInstance"), "") << Value(probe, "editor.tree.items");
    EXPECT_EQ(Marks(probe, "CSceneLight:Light"), "") << Value(probe, "editor.tree.items");
    // Mesh instances off too: nothing visible below the free objects, which are hidden.
    ASSERT_TRUE(Toggle(run, "Mesh Instances", "up")) << run.Report();
    ASSERT_TRUE(run.WaitForValue("editor.tree.items", "CFreeObject:Floor hidden;", true)) << run.Report();
    probe = run.Probe();
    for (const char* frame : {"CFreeObject:Floor", "CFreeObject:Block", "CFreeObject:BlockChild", "CFreeObject:Pillar",
                              "CMeshInstance"})
        EXPECT_EQ(Marks(probe, frame), " hidden") << frame << " in " << Value(probe, "editor.tree.items");
    EXPECT_EQ(Marks(probe, "CSceneLight:Light"), "") << Value(probe, "editor.tree.items");
    const std::string rows = Value(probe, "editor.tree.rows");
    EXPECT_EQ(rows.find("CFreeObject"), std::string::npos) << rows;
    EXPECT_NE(rows.find("CSceneLight:Light;"), std::string::npos) << rows;
    // Both categories back: everything shows plainly again.
    ASSERT_TRUE(Toggle(run, "Free Objects", "down")) << run.Report();
    ASSERT_TRUE(Toggle(run, "Mesh Instances", "down")) << run.Report();
    ASSERT_TRUE(run.WaitForValue("editor.tree.items", "CFreeObject:Floor;", true)) << run.Report();
    EXPECT_EQ(Value(run.Probe(), "editor.tree.items").find(" greyed"), std::string::npos) << run.Report();

    // The block hidden from the contextual menu, then hidden objects filtered: the block stays,
    // greyed, above its visible child; the floor is untouched.
    ASSERT_TRUE(run.ClickAt("editor.at.Block")) << run.Report();
    ASSERT_TRUE(run.WaitForValue("editor.selection", "Block,")) << run.Report();
    ASSERT_TRUE(run.ClickAt("editor.at.Block", 3)) << run.Report();
    ASSERT_TRUE(run.WaitForValue("editor.popup", "shown", true)) << run.Report();
    ASSERT_TRUE(run.WaitForValue("editor.popup.row.0", " Hide Selection", true)) << run.Report();
    ASSERT_TRUE(run.ClickAt("editor.popup.row.0")) << run.Report();
    ASSERT_TRUE(run.WaitForValue("editor.popup", "hidden", true)) << run.Report();
    ASSERT_TRUE(Toggle(run, "hidden", "down")) << run.Report();
    ASSERT_TRUE(run.WaitForValue("editor.tree.items", "CFreeObject:Block greyed;", true)) << run.Report();
    probe = run.Probe();
    EXPECT_EQ(Marks(probe, "CFreeObject:BlockChild"), "") << Value(probe, "editor.tree.items");
    EXPECT_EQ(Marks(probe, "CFreeObject:Floor"), "") << Value(probe, "editor.tree.items");
    EXPECT_EQ(Marks(probe, "CFreeObject:Pillar"), "") << Value(probe, "editor.tree.items");
    ASSERT_TRUE(Toggle(run, "hidden", "up")) << run.Report();
    ASSERT_TRUE(run.WaitForValue("editor.tree.items", "CFreeObject:Block;", true)) << run.Report();

    // Sorted mode: flat rows in label order, no "Root", collapsed items' children left out.
    const std::vector<std::string> tree = Entries(Value(run.Probe(), "editor.tree.rows"));
    ASSERT_FALSE(tree.empty());
    EXPECT_EQ(tree.front(), "Root");
    ASSERT_TRUE(Toggle(run, "sort", "down")) << run.Report();
    ASSERT_TRUE(run.WaitForValue("editor.tree.flat", "1")) << run.Report();
    const std::vector<std::string> flat = Entries(Value(run.Probe(), "editor.tree.rows"));
    EXPECT_TRUE(std::is_sorted(flat.begin(), flat.end())) << Value(run.Probe(), "editor.tree.rows");
    EXPECT_EQ(std::count(flat.begin(), flat.end(), "Root"), 0);
    for (const char* shown : {"CFreeObject:Block", "CFreeObject:Floor", "CFreeObject:Pillar", "CSceneLight:Light"})
        EXPECT_EQ(std::count(flat.begin(), flat.end(), shown), 1) << shown;
    // The block's child and the free objects' mesh instances sit under collapsed items.
    EXPECT_EQ(std::count(flat.begin(), flat.end(), "CFreeObject:BlockChild"), 0);
    EXPECT_EQ(std::count(flat.begin(), flat.end(), "CMeshInstance"), 0);
    EXPECT_LT(flat.size(), tree.size());
    // Back to the tree.
    ASSERT_TRUE(Toggle(run, "sort", "up")) << run.Report();
    ASSERT_TRUE(run.WaitForValue("editor.tree.flat", "0")) << run.Report();
    EXPECT_EQ(Entries(Value(run.Probe(), "editor.tree.rows")), tree);
    EXPECT_TRUE(run.CloseEditor()) << run.Waits() << ReadFile(run.errors);
}

// ---------------------------------------------------------------------------------------------
// Asset browser.

// A PNG's width and height from its IHDR chunk; false when the bytes are not a whole PNG file
// (signature, IHDR first, IEND last).
bool PngSize(const std::string& bytes, uint32_t& width, uint32_t& height) {
    static const char kSignature[] = "\x89PNG\r\n\x1a\n";
    if (bytes.size() < 8 + 25 + 12 || bytes.compare(0, 8, kSignature, 8) != 0 || bytes.compare(12, 4, "IHDR") != 0)
        return false;
    auto word = [&](size_t at) {
        return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at])) << 24 |
               static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16 |
               static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8 |
               static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 3]));
    };
    width = word(16);
    height = word(20);
    return bytes.compare(bytes.size() - 8, 4, "IEND") == 0;
}

class EditorAssetBrowserProcess : public ::testing::Test {
protected:
    void SetUp() override {
        if (!run.Start("brisko_editor_assets")) GTEST_SKIP() << "Xvfb did not start";
        ASSERT_TRUE(run.StartEditor()) << run.Report();
        ASSERT_TRUE(run.WaitForValue("editor.assets.packages", "EditorScene;", true)) << run.Report();
    }
    // Lists the sample scene's package in the asset browser.
    void ChooseTheScenePackage() {
        ASSERT_TRUE(run.ChooseRow("editor.assets.packagelist", "editor.assets.packages", "EditorScene")) << run.Report();
        ASSERT_TRUE(run.WaitForValue("editor.assets.package", "EditorScene")) << run.Report();
    }
    // Chooses the asset type of that display name.
    void ChooseType(const std::string& type) {
        ASSERT_TRUE(run.ChooseRow("editor.assets.typelist", "editor.assets.types", type)) << run.Report();
    }
    // Imports the shipped block list into the listed package with Batch and its file dialog.
    void ImportTheBlockList() {
        ASSERT_NO_FATAL_FAILURE(ChooseType("BuildingBlock"));
        ASSERT_TRUE(run.WaitForValue("editor.assets.button.Batch", "enabled", true)) << run.Report();
        ASSERT_TRUE(run.ClickAt("editor.assets.button.Batch")) << run.Report();
        ASSERT_TRUE(run.WaitForValue("editor.dialog.ok", ",", true)) << run.Report();
        for (const char* folder : {"Samples", "Editor", "Blocks"}) {
            ASSERT_TRUE(run.WaitForValue("editor.dialog.rows", std::string(folder) + ";", true)) << run.Report();
            ASSERT_TRUE(run.DoubleClickAt(std::string("editor.dialog.row.") + folder)) << run.Report();
            ASSERT_TRUE(run.WaitForValue("editor.dialog", folder, true)) << run.Report();
        }
        // Only folders and block lists are listed.
        ASSERT_TRUE(run.WaitForValue("editor.dialog.rows", "Blocks.BBK;", true)) << run.Report();
        EXPECT_EQ(Value(run.Probe(), "editor.dialog.rows").find(".3DO"), std::string::npos) << run.Report();
        ASSERT_TRUE(run.ClickAt("editor.dialog.row.Blocks.BBK")) << run.Report();
        ASSERT_TRUE(run.WaitForValue("editor.dialog.chosen", "Blocks.BBK;")) << run.Report();
        ASSERT_TRUE(run.ClickAt("editor.dialog.ok")) << run.Report();
        ASSERT_TRUE(run.WaitForValue("editor.dialog.ok", "")) << run.Report();
        ASSERT_TRUE(run.WaitForValue("editor.assets.objects", "CBuildingBlockAsset:BlockSlab;", true)) << run.Report();
    }

    BrowsersRun run;
};

// The four types in order; Capture on the mesh entry writes its 128 x 128 preview picture beside
// the mesh file; Batch lists only block lists and imports the three records of "Blocks.BBK" into
// the listed package, which the list shows once it is listed again.
TEST_F(EditorAssetBrowserProcess, ListsTheTypesCapturesA128PixelPreviewAndImportsTheBlockList) {
    EXPECT_EQ(Value(run.Probe(), "editor.assets.types"), "Mesh;BuildingBlock;Texture;TextureCube; selected=0");
    ASSERT_NO_FATAL_FAILURE(ChooseTheScenePackage());
    ASSERT_TRUE(run.WaitForValue("editor.assets.entries", "CMeshAsset:Cube selected;")) << run.Report();
    EXPECT_NE(Value(run.Probe(), "editor.assets.button.Batch").find("disabled"), std::string::npos) << run.Report();
    const std::filesystem::path preview = run.data / "Samples" / "Scene" / "Cube.png";
    std::filesystem::remove(preview);
    ASSERT_TRUE(run.WaitForValue("editor.assets.button.Capture", "enabled", true)) << run.Report();
    ASSERT_TRUE(run.ClickAt("editor.assets.button.Capture")) << run.Report();
    uint32_t width = 0, height = 0;
    int status = 0;
    ASSERT_TRUE(run.WaitFor(120, [&] { return PngSize(ReadBytes(preview), width, height); }, status) &&
                PngSize(ReadBytes(preview), width, height))
        << preview << " " << run.Report();
    EXPECT_EQ(width, 128u);
    EXPECT_EQ(height, 128u);

    // The block list into the scene's package: three assets, the list not yet refreshed.
    ASSERT_NO_FATAL_FAILURE(ImportTheBlockList());
    std::vector<std::string> blocks;
    for (const std::string& object : Entries(Value(run.Probe(), "editor.assets.objects")))
        if (object.rfind("CBuildingBlockAsset:", 0) == 0) blocks.push_back(object);
    EXPECT_EQ(blocks, (std::vector<std::string>{"CBuildingBlockAsset:BlockCube", "CBuildingBlockAsset:BlockWall",
                                                "CBuildingBlockAsset:BlockSlab"}));
    EXPECT_EQ(Value(run.Probe(), "editor.assets.entries"), "");
    ASSERT_NO_FATAL_FAILURE(ChooseType("Mesh"));
    ASSERT_NO_FATAL_FAILURE(ChooseType("BuildingBlock"));
    EXPECT_TRUE(run.WaitForValue("editor.assets.entries", "CBuildingBlockAsset:BlockCube;CBuildingBlockAsset:BlockWall;"
                                                          "CBuildingBlockAsset:BlockSlab selected;"))
        << run.Report();
    EXPECT_TRUE(run.CloseEditor()) << run.Waits() << ReadFile(run.errors);
}

// ---------------------------------------------------------------------------------------------
// Build-mesh placement.

struct Vec {
    double x = 0, y = 0, z = 0;
};
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec operator*(Vec a, double k) { return {a.x * k, a.y * k, a.z * k}; }
double Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double Length(Vec a) { return std::sqrt(Dot(a, a)); }

bool ReadVec(const std::string& text, Vec& v) { return std::sscanf(text.c_str(), "%lf,%lf,%lf", &v.x, &v.y, &v.z) == 3; }

// The main viewport's pick rays as the probe gives them: the camera, the client rectangle and
// the grid plane.
struct View {
    Vec eye, right, up, forward, grid, normal;
    double fov = 0, aspect = 0, nearPlane = 0, farPlane = 0;
    int left = 0, top = 0, rightEdge = 0, bottom = 0;

    bool Read(const std::string& probe) {
        const std::string camera = Value(probe, "editor.camera"), grid = Value(probe, "editor.grid");
        return std::sscanf(camera.c_str(),
                           "eye=%lf,%lf,%lf right=%lf,%lf,%lf up=%lf,%lf,%lf forward=%lf,%lf,%lf fov=%lf aspect=%lf "
                           "near=%lf far=%lf",
                           &eye.x, &eye.y, &eye.z, &right.x, &right.y, &right.z, &up.x, &up.y, &up.z, &forward.x,
                           &forward.y, &forward.z, &fov, &aspect, &nearPlane, &farPlane) == 16 &&
               std::sscanf(grid.c_str(), "%lf,%lf,%lf normal=%lf,%lf,%lf", &this->grid.x, &this->grid.y,
                           &this->grid.z, &normal.x, &normal.y, &normal.z) == 6 &&
               Rect(Value(probe, "editor.viewport.client"), left, top, rightEdge, bottom);
    }
    // Where the ray through the pixel (x, y) of the window meets the grid plane; false when it
    // runs along the plane or away from it.
    bool Hit(int x, int y, Vec& hit) const {
        const double w = rightEdge - left, h = bottom - top;
        const double ky = std::tan(fov / 2), kx = aspect * ky;
        const double nx = kx * (2.0 * (x - left) / w - 1), ny = ky * -(2.0 * (y - top) / h - 1);
        const Vec direction = right * nx + up * ny + forward;
        const double along = Dot(direction, normal);
        if (std::abs(along) <= 0.0005 * Length(direction)) return false;
        const double t = Dot(grid - eye, normal) / along;
        if (t <= 0) return false;
        hit = eye + direction * t;
        return true;
    }
    // The pixel inside the viewport (kept off its edges) whose hit minimises `cost`.
    template <typename Cost>
    bool Best(Cost cost, int& bestX, int& bestY, Vec& bestHit) const {
        double best = 1e300;
        for (int y = top + 4; y < bottom - 4; ++y)
            for (int x = left + 4; x < rightEdge - 4; ++x) {
                Vec hit;
                if (!Hit(x, y, hit)) continue;
                if (const double c = cost(hit); c < best) best = c, bestX = x, bestY = y, bestHit = hit;
            }
        return best < 1e300;
    }
    // The pixel whose hit lies `distance` from the eye, and that hit.
    bool AtDistance(double distance, int& x, int& y, Vec& hit) const {
        return Best([&](const Vec& h) { return std::abs(Length(h - eye) - distance); }, x, y, hit);
    }
};

// A placement point on the default translation grid (0.5, 1, 0.5), halves upwards.
Vec Snapped(Vec p) {
    auto snap = [](double v, double step) { return std::floor(v / step + 0.5) * step; };
    return {snap(p.x, 0.5), snap(p.y, 1.0), snap(p.z, 0.5)};
}

std::string Text(Vec p) {
    char text[96];
    std::snprintf(text, sizeof text, "%.2f,%.2f,%.2f", p.x + 0.0, p.y + 0.0, p.z + 0.0);
    return text;
}

// The building blocks of the current package, with where they stand.
std::vector<std::string> Blocks(const std::string& probe) {
    std::vector<std::string> out;
    for (const std::string& object : Entries(Value(probe, "editor.package.objects")))
        if (object.rfind("CBuildingBlock:", 0) == 0) out.push_back(object.substr(object.find('@') + 1));
    return out;
}

class EditorBuildMeshProcess : public EditorAssetBrowserProcess {
protected:
    // The build-mesh mode over the scene's package with the imported blocks, the last one chosen.
    void SetUp() override {
        EditorAssetBrowserProcess::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(run.MakePackageCurrent("EditorScene")) << run.Report();
        ASSERT_NO_FATAL_FAILURE(ChooseTheScenePackage());
        ASSERT_NO_FATAL_FAILURE(ImportTheBlockList());
        ASSERT_NO_FATAL_FAILURE(ChooseType("Mesh"));
        ASSERT_NO_FATAL_FAILURE(ChooseType("BuildingBlock"));
        ASSERT_TRUE(run.WaitForValue("editor.assets.entries", "CBuildingBlockAsset:BlockSlab selected;", true))
            << run.Report();
        ASSERT_TRUE(run.ClickAt("editor.mode.button.Build mesh")) << run.Report();
        ASSERT_TRUE(run.WaitForValue("editor.mode", "5")) << run.Report();
    }
    View CurrentView() {
        View view;
        EXPECT_TRUE(view.Read(run.Probe())) << run.Report();
        return view;
    }
    // A click at a pixel whose point is refused places nothing: once the pointer shows the preview
    // at `next` (which a frame after the click computed), the blocks are as before.
    void ExpectRefused(int x, int y, int nextX, int nextY) {
        const std::vector<std::string> before = Blocks(run.Probe());
        ASSERT_TRUE(run.ClickAtPoint(x, y)) << run.Report();
        ASSERT_TRUE(run.WaitForValue("editor.input", " preview=none", true)) << run.Report();
        ASSERT_TRUE(MovePointer(run.display, run.mainWindow.id, nextX, nextY, false));
        ASSERT_TRUE(run.SeesPointerAt(nextX, nextY)) << run.Report();
        ASSERT_TRUE(run.WaitForProbe([](const std::string& p) {
            const std::string input = Value(p, "editor.input");
            return input.find(" preview=") != std::string::npos && input.find(" preview=none") == std::string::npos;
        })) << run.Report();
        EXPECT_EQ(Blocks(run.Probe()), before);
    }
    // A click at the pixel whose ray meets the plane at `hit` places one block, on the translation
    // grid cell of the hit (the program's single precision may put a hit on a cell's edge on
    // either side).
    void ExpectPlaced(int x, int y, Vec hit) {
        const size_t before = Blocks(run.Probe()).size();
        ASSERT_TRUE(run.ClickAtPoint(x, y)) << run.Report();
        ASSERT_TRUE(run.WaitForProbe([&](const std::string& p) { return Blocks(p).size() == before + 1; }))
            << run.Report();
        Vec placed;
        ASSERT_TRUE(ReadVec(Blocks(run.Probe()).back(), placed)) << run.Report();
        const Vec cell = Snapped(hit);
        EXPECT_EQ(placed.y, cell.y) << Text(placed) << " for " << Text(hit);
        for (const auto& [at, from] : {std::pair{placed.x, hit.x}, std::pair{placed.z, hit.z}}) {
            EXPECT_NEAR(at, from, 0.2501) << Text(placed) << " for " << Text(hit);
            EXPECT_EQ(std::fmod(at * 2, 1.0), 0.0) << Text(placed);
        }
        EXPECT_EQ(Value(run.Probe(), "editor.selection"), "CBuildingBlock,");
    }
    // The pixels whose rays meet the grid plane `refused` and `placed` away from the eye (within
    // `tolerance`): a click at the first places nothing, one at the second places a block.
    void ExpectRefusedThenPlaced(double refused, double placed, double tolerance) {
        const View view = CurrentView();
        int refusedX = 0, refusedY = 0, placedX = 0, placedY = 0;
        Vec refusedHit, placedHit;
        ASSERT_TRUE(view.AtDistance(refused, refusedX, refusedY, refusedHit));
        ASSERT_TRUE(view.AtDistance(placed, placedX, placedY, placedHit));
        ASSERT_NEAR(Length(refusedHit - view.eye), refused, tolerance);
        ASSERT_NEAR(Length(placedHit - view.eye), placed, tolerance);
        ASSERT_NO_FATAL_FAILURE(ExpectRefused(refusedX, refusedY, placedX, placedY));
        ASSERT_NO_FATAL_FAILURE(ExpectPlaced(placedX, placedY, placedHit));
    }
    // Types the grid level into the building-block editor; the grid plane moves to that height.
    void SetGridLevel(int level) {
        ASSERT_TRUE(run.ClickAt("editor.gridlevel")) << run.Report();
        ASSERT_TRUE(run.Key("End"));
        const std::string box = Value(run.Probe(), "editor.gridlevel");
        for (size_t i = box.size() - box.find(' '); i > 0; --i) ASSERT_TRUE(run.Key("BackSpace"));
        if (level < 0) { ASSERT_TRUE(run.Key("minus")); }
        ASSERT_TRUE(run.Type(std::to_string(std::abs(level))));
        ASSERT_TRUE(run.Key("Return"));
        char grid[32];
        std::snprintf(grid, sizeof grid, ",%.6f,", static_cast<double>(level));
        ASSERT_TRUE(run.WaitForValue("editor.grid", grid, true)) << run.Report();
    }
};

// A click whose ray meets the grid plane by (1.3, 0, -0.74) puts the block on the translation grid
// at (1.5, 0, -0.5), and a plain mesh where the ray meets the plane. With the camera framing a frame on the plane (the eye then stands the near
// plane's distance away), a point 1.05 x near away is refused and one 1.2 x near away placed;
// with the grid lowered far below, one 0.95 x far away is refused and one 0.899 x far placed.
TEST_F(EditorBuildMeshProcess, PlacesBlocksOnTheTranslationGridWithinTheCamerasLimits) {
    View view = CurrentView();
    int x = 0, y = 0;
    Vec hit;
    const Vec target{1.3, 0, -0.74};
    // The pixel nearest the point, kept off the cell's edge at z = -0.75.
    ASSERT_TRUE(view.Best([&](const Vec& h) { return Length(h - target) + (h.z < -0.745 ? 1 : 0); }, x, y, hit));
    ASSERT_LT(Length(hit - target), 0.03) << Text(hit);
    ASSERT_EQ(Text(Snapped(hit)), "1.50,0.00,-0.50") << Text(hit);
    ASSERT_NO_FATAL_FAILURE(ExpectPlaced(x, y, hit));
    EXPECT_EQ(Blocks(run.Probe()).back(), "1.50,0.00,-0.50") << run.Report();
    // A plain mesh asset clicked at the same pixel stands where the ray meets the plane, unsnapped.
    // The mesh type lists the blocks too (they are mesh assets), the last one chosen and with the
    // keys: Up goes back to the cube.
    ASSERT_NO_FATAL_FAILURE(ChooseType("Mesh"));
    ASSERT_TRUE(run.WaitForValue("editor.assets.entries", "CBuildingBlockAsset:BlockSlab selected;", true))
        << run.Report();
    for (const char* entry : {"CBuildingBlockAsset:BlockWall", "CBuildingBlockAsset:BlockCube", "CMeshAsset:Cube"}) {
        ASSERT_TRUE(run.Key("Up"));
        ASSERT_TRUE(run.WaitForValue("editor.assets.entries", std::string(entry) + " selected;", true)) << run.Report();
    }
    ASSERT_TRUE(run.ClickAtPoint(x, y)) << run.Report();
    ASSERT_TRUE(run.WaitForValue("editor.package.objects", ";CFreeObject:@", true)) << run.Report();
    const std::string objects = Value(run.Probe(), "editor.package.objects");
    Vec mesh;
    ASSERT_TRUE(ReadVec(objects.substr(objects.find(";CFreeObject:@") + 14), mesh)) << objects;
    EXPECT_NEAR(mesh.x, hit.x, 0.006) << objects;
    EXPECT_EQ(mesh.y, 0.0) << objects;
    EXPECT_NEAR(mesh.z, hit.z, 0.006) << objects;
    EXPECT_EQ(Value(run.Probe(), "editor.selection"), "CFreeObject,");
    ASSERT_NO_FATAL_FAILURE(ChooseType("BuildingBlock"));
    ASSERT_TRUE(run.WaitForValue("editor.assets.entries", "CBuildingBlockAsset:BlockSlab selected;", true))
        << run.Report();

    // A frame made from the contextual menu at the same place and framed with 'w'.
    ASSERT_TRUE(run.ClickAtPoint(x, y, 3)) << run.Report();
    ASSERT_TRUE(run.WaitForValue("editor.popup", "shown", true)) << run.Report();
    ASSERT_TRUE(run.WaitForValue("editor.popup.row.4", " Frame", true)) << run.Report();
    ASSERT_TRUE(run.ClickAt("editor.popup.row.4")) << run.Report();
    ASSERT_TRUE(run.WaitForValue("editor.selection", "CSceneFrame,")) << run.Report();
    Vec frame;
    ASSERT_TRUE(ReadVec(Value(run.Probe(), "editor.selected.position"), frame)) << run.Report();
    ASSERT_TRUE(run.Key("w"));
    ASSERT_TRUE(run.WaitForProbe([&](const std::string& p) {
        View v;
        return v.Read(p) && std::abs(Length(v.eye - frame) - v.nearPlane) < 0.01;
    })) << run.Report();
    view = CurrentView();
    ASSERT_NO_FATAL_FAILURE(ExpectRefusedThenPlaced(1.05 * view.nearPlane, 1.2 * view.nearPlane, 0.001));

    // The grid lowered so that the lower part of the view meets it about 0.925 x far away.
    Vec reference;
    ASSERT_TRUE(view.Hit((view.left + view.rightEdge) / 2, view.top + (view.bottom - view.top) * 3 / 4, reference));
    const Vec down = (reference - view.eye) * (1.0 / Length(reference - view.eye));
    ASSERT_LT(down.y, -0.05);
    const int level = static_cast<int>(std::lround(view.eye.y + 0.925 * view.farPlane * down.y));
    ASSERT_NO_FATAL_FAILURE(SetGridLevel(level));
    ASSERT_NO_FATAL_FAILURE(ExpectRefusedThenPlaced(0.95 * view.farPlane, 0.899 * view.farPlane, 0.5));
    Vec placed;
    ASSERT_TRUE(ReadVec(Blocks(run.Probe()).back(), placed)) << run.Report();
    EXPECT_EQ(placed.y, level);
    EXPECT_TRUE(run.CloseEditor()) << run.Waits() << ReadFile(run.errors);
}

}  // namespace
}  // namespace brisko::test
