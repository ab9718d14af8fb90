// The default wall shapes: the pose table, regeneration against the checked-in files, and the
// fit table of every shape against body masks painted from the poses and rebuilt by the avatar.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "PoseTable.h"
#include "WallGen.h"
#include "WallGenSession.h"
#include "core/CFilename.h"
#include "wall/CAvatarManager.h"
#include "wallobjects/WallObjects.h"

namespace brisko::tools {
namespace {

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Native(std::string relative) {
    for (char& c : relative)
        if (c == '\\') c = '/';
    return relative;
}

class WallGenTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        char pattern[] = "/tmp/brisko_wallgen_XXXXXX";
        s_dir = std::string(mkdtemp(pattern)) + "/";
        s_session = new WallGenSession();
        s_written = WriteShapeMeshes(s_dir) && GenerateShapeMaps(s_dir);
    }
    static void TearDownTestSuite() {
        delete s_session;
        std::filesystem::remove_all(s_dir);
    }
    static std::string MapPath(const SPose& pose) {
        std::string mesh = Native(PoseMeshPath(pose));
        return mesh.substr(0, mesh.size() - 4) + "_128_64.pnt";
    }
    static inline std::string s_dir;
    static inline WallGenSession* s_session = nullptr;
    static inline bool s_written = false;
};

TEST_F(WallGenTest, PoseTableHasADozenPosesInSeveralCategories) {
    const auto& poses = PoseTable();
    EXPECT_EQ(poses.size(), 12u);
    std::map<std::string, int> categories;
    for (const SPose& p : poses) ++categories[p.category];
    EXPECT_GE(categories.size(), 2u);
    ASSERT_NE(FindPose("Tee"), nullptr);
    EXPECT_TRUE(FindPose("Tee")->Covers(0.7f, 1.42f));
    EXPECT_FALSE(FindPose("Stand")->Covers(0.7f, 1.42f));
}

TEST_F(WallGenTest, RegeneratedShapesMatchTheCheckedInData) {
    ASSERT_TRUE(s_written);
    const std::string source = std::string(BRISKO_SOURCE_DATA_DIR) + "Quillmoor/";
    for (const SPose& pose : PoseTable()) {
        for (const std::string& relative : {Native(PoseMeshPath(pose)), MapPath(pose)}) {
            const std::string made = Slurp(s_dir + relative);
            ASSERT_FALSE(made.empty()) << relative;
            EXPECT_TRUE(made == Slurp(source + relative)) << relative << " differs from the checked-in file";
        }
        EXPECT_EQ(std::filesystem::file_size(s_dir + MapPath(pose)), 32u + 8192u);
    }
}

// Every shape against every pose's mask: its own pose scores in the top band.
TEST_F(WallGenTest, FitTableRanksEachShapesOwnPoseFirst) {
    ASSERT_TRUE(s_written);
    const std::string saved = CFilename::GetDataDirectory();
    CFilename::SetDataDirectory(s_dir);
    auto* shapes = static_cast<CWallShapeManager*>(CWallShapeManager::CreateInstance());
    shapes->Initialize();
    shapes->SetShapeFolder(kShapeFolder);
    CAvatarManager* avatars = CAvatarManager::GetInstance();
    auto* avatar = static_cast<CGameAvatar*>(CGameAvatar::CreateInstance());
    avatars->SetPlayerOne(avatar);
    CGameData game;
    CWallShapeGameData tuning;
    auto* wall = static_cast<CWallObject*>(CWallObject::CreateInstance());
    wall->Initialize();
    wall->SetGameData(&game);
    wall->SetWallShapeGameData(&tuning);
    // Without a tracker every row counts; the legs-up rule is checked in the fit's own tests.
    SShapeFitCounts counts;
    std::vector<uint8_t> grid;
    const auto& poses = PoseTable();
    for (const SPose& shapePose : poses) {
        CWallShapeData* shape = shapes->FindShape(shapePose.category, shapePose.name);
        ASSERT_NE(shape, nullptr);
        shape->PrepareShape();
        ASSERT_EQ(shape->GetMap().size(), 8192u) << shapePose.name;
        wall->SetShape(shape);
        avatar->UpdateFromMask(SMaskView{nullptr, 0, 0});
        std::vector<uint8_t> none(320 * 240, 0);
        avatar->UpdateFromMask(SMaskView{none.data(), 320, 240});
        const float empty = wall->ComputeShapeFit(counts, grid, 2);
        EXPECT_FLOAT_EQ(empty, 0.3f) << shapePose.name;
        float own = 0.0f, bestOther = 0.0f;
        for (const SPose& bodyPose : poses) {
            const std::vector<uint8_t> mask = PaintPoseMask(bodyPose, 320, 240);
            avatar->UpdateFromMask(SMaskView{mask.data(), 320, 240});
            const float fit = wall->ComputeShapeFit(counts, grid, 2);
            if (&bodyPose == &shapePose) own = fit;
            else bestOther = std::max(bestOther, fit);
        }
        EXPECT_GT(own, game.GetCompletionHigh()) << shapePose.name;
        EXPECT_GT(own, bestOther) << shapePose.name;
        // The same body a metre aside stands on solid wall.
        const std::vector<uint8_t> aside = PaintPoseMask(shapePose, 320, 240, 1.2f);
        avatar->UpdateFromMask(SMaskView{aside.data(), 320, 240});
        EXPECT_LT(wall->ComputeShapeFit(counts, grid, 2), game.GetCompletionLow()) << shapePose.name;
    }
    wall->Uninitialize();
    avatars->SetPlayerOne(nullptr);
    avatar->Uninitialize();
    shapes->Uninitialize();
    CFilename::SetDataDirectory(saved);
}

}  // namespace
}  // namespace brisko::tools
