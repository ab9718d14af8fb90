// Shape maps and the catalogue: the distance classes, the map file and its reader (sizes,
// damaged files, other grids), the map's file name, and the catalogue's lookups, wildcards and
// refused names.
#include <algorithm>
#include <filesystem>
#include <set>

#include "brisko_wall_objects_testing/WallObjectsFixture.h"
#include "platform/os/Random.h"
#include "wallobjects/WallShapes.h"

namespace brisko {
namespace {

using ShapeMapTest = test::WallObjectsTest;
// The tests' grid, stored row by row: the cell in column x of row y is at y * kMapX + x, and a
// whole map has 128 * 64 = 8192 cells.
constexpr int32_t kMapX = 128, kMapY = 64;

int32_t CountOf(const std::vector<int8_t>& map, int8_t category) {
    return static_cast<int32_t>(std::count(map.begin(), map.end(), category));
}

// Shows the classes on the smallest opening. The call's last two numbers work as limits on the
// distance to the nearest cell of the other kind: solid cells nearer than 4 become 1 and the rest
// 0, while open cells nearer than 2 become 3 and the rest 4.
TEST_F(ShapeMapTest, OneOpenCellIsOutlinedByTheDistancePass) {
    std::vector<uint8_t> solid(kMapX * kMapY, 1);
    solid[30 * kMapX + 60] = 0;
    const std::vector<int8_t> map = ClassifyShapeCells(solid, kMapX, kMapY, 4, 2);
    EXPECT_EQ(map[30 * kMapX + 60], 3);
    EXPECT_EQ(CountOf(map, 3), 1);
    // A diagonal step counts as one, so the solid cells within 3 steps form a 7 by 7 square round
    // the opening: 49 cells less the open one.
    EXPECT_EQ(CountOf(map, 1), 48);
    EXPECT_EQ(CountOf(map, 0), kMapX * kMapY - 49);
    // Three rows up and three columns across is the corner of that square and still outline; four
    // rows up is already outside it.
    EXPECT_EQ(map[27 * kMapX + 63], 1);
    EXPECT_EQ(map[26 * kMapX + 60], 0);
}

TEST_F(ShapeMapTest, BorderCellsUseOnlyNeighboursInsideTheGrid) {
    // Open everywhere but the first column: the border column is solid next to the opening.
    std::vector<uint8_t> solid(kMapX * kMapY, 0);
    for (int32_t r = 0; r < kMapY; ++r) solid[r * kMapX] = 1;
    const std::vector<int8_t> map = ClassifyShapeCells(solid, kMapX, kMapY, 4, 2);
    EXPECT_EQ(map[0], 1);                 // corner cell, solid, open neighbour at distance 1
    EXPECT_EQ(map[(kMapY - 1) * kMapX], 1);
    EXPECT_EQ(map[1], 3);                 // open cell touching it
    EXPECT_EQ(map[2], 4);
    // In the flat array the next index, 128, is the solid first cell of row 1. A pass that ran
    // over the end of the row would find it at distance 1 and give 3 here.
    EXPECT_EQ(map[kMapX - 1], 4);            // far border: no solid within reach
    // All open: every open cell is at the cap and inner.
    const std::vector<int8_t> open = ClassifyShapeCells(std::vector<uint8_t>(kMapX * kMapY, 0), kMapX, kMapY, 4, 2);
    EXPECT_EQ(CountOf(open, 4), kMapX * kMapY);
}

// Works on single shapes without the catalogue. The shapes take their grid from the fixture's
// tuning through a pointer, so a test can change the grid of a shape it has already made.
class ShapeFileTest : public ShapeMapTest {
protected:
    // Gives the shape both its full path under the data directory and the relative one, from which
    // the map's name is made. The test that asks for a shape ends it with Uninitialize.
    CWallShapeData* NewShape(const std::string& relative) {
        auto* shape = static_cast<CWallShapeData*>(CWallShapeData::CreateInstance());
        shape->Initialize();
        shape->SetWallShapeGameData(&tuning);
        CFilename name;
        name.SetFullPath(DataPath() + relative);
        name.SetRelativePath(relative);
        name.SetRelative(true);
        shape->SetFilename(name);
        return shape;
    }
    // Its defaults give the 128 by 64 grid that the file names below contain.
    CWallShapeGameData tuning;
    // The low corner's x, y and z, then the high corner's; the reader test finds the 3 as the y of
    // the box maximum.
    const float box[6] = {-2, 0, 0, 2, 3, 0.2f};
};

// The name is worked out anew on each call: the mesh's extension gives way to the two cell counts,
// so maps of different grids lie side by side in one folder.
TEST_F(ShapeFileTest, MapFileNameFollowsTheGrid) {
    CWallShapeData* shape = NewShape("Shapes\\Cat\\Tee.3DO");
    EXPECT_EQ(shape->GetShapeMapPathParts().GetRelativePath(), "Shapes\\Cat\\Tee_128_64.pnt");
    tuning.SetPixelCountOnX(64);
    tuning.SetPixelCountOnY(32);
    EXPECT_EQ(shape->GetShapeMapPathParts().GetRelativePath(), "Shapes\\Cat\\Tee_64_32.pnt");
    shape->Uninitialize();
}

TEST_F(ShapeFileTest, ReaderTakesGoodMapsAndRejectsDamagedOnes) {
    std::vector<int8_t> cells(kMapX * kMapY, 4);
    cells[5] = 3;
    WriteData("Shapes/Cat/Tee_128_64.pnt", test::MapFile(kMapX, kMapY, cells, box));
    CWallShapeData* shape = NewShape("Shapes\\Cat\\Tee.3DO");
    shape->ReadShapeMap();
    // A 32-byte header and then one byte for each of the 8192 cells.
    EXPECT_EQ(std::filesystem::file_size(DataPath() + "Shapes/Cat/Tee_128_64.pnt"), 32u + 8192u);
    ASSERT_EQ(shape->GetMap().size(), size_t(kMapX * kMapY));
    EXPECT_EQ(shape->GetMap()[5], 3);
    EXPECT_EQ(shape->GetBoxMax().y, 3.0f);
    EXPECT_TRUE(test::CapturedWarnings().empty());

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool warns;
    };
    std::vector<int8_t> bad = cells;
    // The highest class is 4, so one cell of 5 is enough to refuse the whole file.
    bad[100] = 5;
    std::vector<uint8_t> shortFile = test::MapFile(kMapX, kMapY, cells, box);
    // Keeps the whole header but only 100 of the 8192 cells.
    shortFile.resize(32 + 100);
    std::vector<int8_t> negative = cells;
    negative[7] = -1;
    // The last case is an undamaged map of 64 by 32 cells under the name of the larger grid. It is
    // refused like the others but without a warning.
    const Case cases[] = {{"byte 5", test::MapFile(kMapX, kMapY, bad, box), true},
                          {"negative byte", test::MapFile(kMapX, kMapY, negative, box), true},
                          {"short", shortFile, true},
                          {"header only part", std::vector<uint8_t>(10, 0), true},
                          {"other grid", test::MapFile(64, 32, std::vector<int8_t>(64 * 32, 4), box), false}};
    for (const Case& c : cases) {
        // Cleared for each case, or the warning of an earlier file would count for a later one.
        test::CapturedWarnings().clear();
        WriteData("Shapes/Cat/Tee_128_64.pnt", c.bytes);
        // The same shape is read again on purpose: it still holds the good map when the first case
        // comes, so a refused file must also empty the map that was there before.
        shape->ReadShapeMap();
        EXPECT_TRUE(shape->GetMap().empty()) << c.name;
        EXPECT_EQ(Warned("Tee_128_64.pnt"), c.warns) << c.name;
    }
    shape->Uninitialize();
}

// The shape looks only for the file of its present grid. With 128 by 64 set, the map of 64 by 32
// beside it is passed over and the box stays at zero, though the file's box reaches x = 2.
TEST_F(ShapeFileTest, MapOfASmallerGridIsNotUsedAndMissingFilesKeepTheShape) {
    WriteData("Shapes/Cat/Tee_64_32.pnt", test::MapFile(64, 32, std::vector<int8_t>(64 * 32, 4), box));
    CWallShapeData* shape = NewShape("Shapes\\Cat\\Tee.3DO");
    shape->ReadShapeMap();
    EXPECT_TRUE(shape->GetMap().empty());
    EXPECT_EQ(shape->GetBoxMax().x, 0.0f);
    tuning.SetPixelCountOnX(64);
    tuning.SetPixelCountOnY(32);
    shape->ReadShapeMap();
    EXPECT_EQ(shape->GetMap().size(), size_t(64 * 32));
    // Grid sizes from packages outside 1-4096 give no map.
    for (int32_t bad : {0, -3, 4097}) {
        tuning.SetPixelCountOnX(bad);
        std::vector<int8_t> map;
        CVector3 a, b;
        // The file is made with the same bad size that the reader is asked for, so a difference
        // between the two can't be the reason for refusing it. With 0 even the length fits, as 0 *
        // 32 cells are none; the range check has to catch it.
        const auto bytes = test::MapFile(uint32_t(bad), 32, {}, box);
        EXPECT_FALSE(CWallShapeData::ParseShapeMap(bytes.data(), bytes.size(), bad, 32, a, b, map));
    }
    shape->Uninitialize();
}

TEST_F(ShapeFileTest, ShapeWithoutAMeshWritesNoMapFile) {
    // Options with "GenerateShapes" on.
    struct GenerateShapes : CWallOptionsOff {
        bool Option(const std::string& name) const override { return name == "GenerateShapes"; }
    } options;
    SetGameOptions(&options);
    CWallShapeData* shape = NewShape("Shapes\\Cat\\Missing.3DO");
    shape->PrepareShape();
    // The asset object exists although its file doesn't, so a non-null asset is no sign that there
    // is a mesh to make a map from.
    ASSERT_NE(shape->GetMeshAsset(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(DataPath() + "Shapes/Cat/Missing_128_64.pnt"));
    EXPECT_TRUE(shape->GetMap().empty());
    // Out-of-range grids generate nothing either, with a warning.
    test::CapturedWarnings().clear();
    // The width stays at 128: one side above 4096 is enough.
    tuning.SetPixelCountOnY(5000);
    shape->GenerateShapeMap();
    EXPECT_TRUE(Warned("grid size"));
    shape->Uninitialize();
}

class CatalogueTest : public ShapeMapTest {
protected:
    void SetUp() override {
        ShapeMapTest::SetUp();
        manager = CWallShapeManager::GetInstance();
        manager->Initialize();
        manager->SetShapeFolder("Games\\ZovoVize\\Quillmoor\\Shapes\\");
    }
    void TearDown() override {
        manager->Uninitialize();
        // Get only looks the instance up, while GetInstance makes a new one when there is none.
        // Null here shows that no shapes are carried over into the next test.
        EXPECT_EQ(CWallShapeManager::Get(), nullptr);
        ShapeMapTest::TearDown();
    }
    CWallShapeManager* manager = nullptr;
};

// Category and name together are the key, so "Tee" under "Easy" and "Tee" under "Hard" are two
// shapes with two files.
TEST_F(CatalogueTest, SameNameSameShapeAndFileUnderTheCategoryFolder) {
    CWallShapeData* a = manager->FindShape("Easy", "Tee");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(manager->FindShape("Easy", "Tee"), a);
    CWallShapeData* b = manager->FindShape("Hard", "Tee");
    EXPECT_NE(b, a);
    EXPECT_EQ(a->GetName(), "Tee");
    EXPECT_EQ(a->GetCategory(), "Easy");
    EXPECT_EQ(a->GetFilename().GetRelativePath(), "Games\\ZovoVize\\Quillmoor\\Shapes\\Easy\\Tee.3DO");
    EXPECT_EQ(a->GetFilename().GetFullPath(), DataPath() + "Games\\ZovoVize\\Quillmoor\\Shapes\\Easy\\Tee.3DO");
    EXPECT_TRUE(a->GetFilename().IsRelative());
}

// The catalogue keeps the shapes in the order they were first asked for, here A, B, A. A wildcard
// name draws from the first unbroken run of its category, so "z", which comes after "B", is never
// drawn.
TEST_F(CatalogueTest, WildcardNamePicksFromTheFirstRunOfTheCategory) {
    CWallShapeData* ax = manager->FindShape("A", "x");
    manager->FindShape("B", "y");
    CWallShapeData* az = manager->FindShape("A", "z");
    for (int i = 0; i < 20; ++i) EXPECT_EQ(manager->FindShape("A", "*"), ax);
    (void)az;
    std::set<CWallShapeData*> any;
    // With both names wild the whole catalogue is drawn from. If the draws are even, 60 of them
    // practically can't miss one of three shapes; a result of exactly 3 also shows that the
    // lookups added no shape called "*".
    for (int i = 0; i < 60; ++i) any.insert(manager->FindShape("*", "*"));
    EXPECT_EQ(any.size(), 3u);
}

TEST_F(CatalogueTest, WildcardRunOfTwoAndEmptyCatalogue) {
    // With nothing to draw from, the lookup defines a shape that is literally named "*".
    CWallShapeData* star = manager->FindShape("*", "*");
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->GetName(), "*");
    EXPECT_EQ(star->GetFilename().GetRelativePath(), "Games\\ZovoVize\\Quillmoor\\Shapes\\*\\*.3DO");
    // Starts again with an empty catalogue, as the "*" shape would otherwise stay in it. The new
    // instance goes into the member because TearDown ends that one.
    manager->Uninitialize();
    manager = CWallShapeManager::GetInstance();
    manager->Initialize();
    manager->SetShapeFolder("S\\");
    CWallShapeData* ax = manager->FindShape("A", "x");
    // Asked for before "B", so that it joins "x" in one run of two.
    CWallShapeData* az = manager->FindShape("A", "z");
    manager->FindShape("B", "y");
    std::set<CWallShapeData*> picked;
    for (int i = 0; i < 40; ++i) picked.insert(manager->FindShape("A", "*"));
    EXPECT_EQ(picked, (std::set<CWallShapeData*>{ax, az}));
}

TEST_F(CatalogueTest, WildcardCategoryAndPathNamesAreRefused) {
    // Apart from the wildcard category, these names hold a path separator, a colon or two dots in
    // a row. The last shows that two dots are refused even inside a name.
    const std::pair<const char*, const char*> refused[] = {
        {"*", "Tee"}, {"..", "Tee"}, {"A", "..\\..\\x"}, {"A\\B", "x"}, {"A", "x/y"}, {"C:", "x"}, {"A", "a..b"}};
    for (const auto& [category, name] : refused)
        EXPECT_EQ(manager->FindShape(category, name), nullptr) << category << " " << name;
    EXPECT_EQ(test::CapturedWarnings().size(), std::size(refused));
    EXPECT_TRUE(manager->GetShapes().empty());
    EXPECT_EQ(test::CapturedWarnings()[0], "Can't define a shape with wildcard as category and a defined name.");
}

TEST_F(CatalogueTest, RegistersTheGenerateShapesOption) {
    // Options that keep the last registration.
    struct LastRegistration : CWallOptionsOff {
        std::string name;
        // Starts as true, so that the false expected below can only come from a registration.
        bool def = true;
        void RegisterOption(const std::string& n, bool d) override {
            name = n;
            def = d;
        }
    } options;
    SetGameOptions(&options);
    // CreateInstance hands back the existing manager. SetUp initialized it before these options
    // were in place, so it takes a second Initialize for them to see the registration.
    auto* other = static_cast<CWallShapeManager*>(CWallShapeManager::CreateInstance());
    EXPECT_EQ(other, manager);
    other->Initialize();
    EXPECT_EQ(options.name, "GenerateShapes");
    EXPECT_FALSE(options.def);
}

}  // namespace
}  // namespace brisko
