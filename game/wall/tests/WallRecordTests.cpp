// The tuning records: property order, defaults and saved flags, the completion band and the
// invasion points, and records surviving a save and load in both storage forms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brisko_wall_testing/ShippedArchive.h"
#include "brisko_core_testing/TestStreams.h"
#include "core/CFileSystem.h"
#include "core/CFilename.h"
#include "core/CObjectIdTable.h"
#include "core/CObjectRegistry.h"
#include "core/CPackage.h"
#include "core/CPackageManager.h"
#include "core/FilePaths.h"
#include "core/CStructuredStorage.h"
#include "core/ObjectSerialization.h"
#include "wall/CGameAvatar.h"
#include "wall/WallClasses.h"
#include "wall/WallRecords.h"

namespace brisko {
namespace {

// Keeps a list of the records a test makes or loads, so that they are uninitialized together at
// the end. Anything a test uninitializes itself must stay out of that list.
class WallRecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Reading a record back has to turn a stored class into an object, so the classes are
        // registered and serialization installed before any test runs.
        RegisterWallClasses();
        InstallObjectSerialization();
    }
    void TearDown() override {
        for (CBaseClass* o : m_objects) o->Uninitialize();
    }
    template <typename T>
    T* Make() {
        auto* o = static_cast<T*>(T::CreateInstance());
        o->Initialize();
        m_objects.push_back(o);
        return o;
    }
    // Takes the names from the class description and needs no instance. The order is kept, because
    // the order is what the test compares.
    template <typename T>
    static std::vector<std::string> PropertyNames() {
        std::vector<std::string> names;
        for (const CPropertyInfo* p : T::GetClassInfo()->GetOwnProperties()) names.push_back(p->GetName());
        return names;
    }
    std::vector<CBaseClass*> m_objects;
};

TEST_F(WallRecordTest, PropertiesInOrderWithOnlyFillScoreUnsaved) {
    CGameData* data = Make<CGameData>();
    const std::vector<std::string> expected = {
        "CompletionLow",       "CompletionAverage",     "CompletionGood",     "CompletionHigh",
        "CompletionOffset",    "InvasionScore",         "InvasionDepthScore", "PickupScore",
        "BumperScore",         "FillScore",             "DisappearTime",      "CompletionLowerData",
        "CompletionLowData",   "CompletionAverageData", "CompletionGoodData", "CompletionHighData"};
    std::vector<std::string> names = PropertyNames<CGameData>();
    // Only the last 16 names are compared, so properties listed ahead of these do no harm. The
    // size check must come first and be fatal, since stepping back 16 places in a shorter list
    // would leave its range.
    ASSERT_GE(names.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(names.end() - static_cast<long>(expected.size()), names.end()), expected);
    for (const std::string& name : expected)
        EXPECT_EQ(data->FindProperty(name)->IsSaved(), name != "FillScore") << name;

    EXPECT_FLOAT_EQ(data->GetCompletionLow(), 0.3f);
    EXPECT_FLOAT_EQ(data->GetCompletionHigh(), 0.9f);
    EXPECT_EQ(data->GetInvasionScore(), 350);
    EXPECT_EQ(data->GetBumperScore(), 250);
    EXPECT_FLOAT_EQ(data->GetDisappearTime(), 0.5f);

    CCompletionData* c = Make<CCompletionData>();
    EXPECT_TRUE(c->GetShowShapeMistakes());
    EXPECT_EQ(c->GetSoundType(), SOUND_LEVEL_TYPE_High_Completion);
    EXPECT_FLOAT_EQ(c->GetSlowingTarget(), 0.4f);
    CBattleWallGameData* b = Make<CBattleWallGameData>();
    // Position and width are checked by their sum, the right edge of the image, so changing one
    // default means changing the other to match.
    EXPECT_FLOAT_EQ(b->GetWallImageMinimumPosition().x + b->GetWallImageDimension().x, 2.975f);
    // The channel is divided by 256, not 255, so 102 gives 0.3984375 and not 0.4.
    EXPECT_FLOAT_EQ(b->GetBlueWallColor().r, 102.0f / 256.0f);
    EXPECT_FLOAT_EQ(b->GetMiddleWallColor().b, 0.01015625f);
    CCameraControllerData* cam = Make<CCameraControllerData>();
    EXPECT_FLOAT_EQ(cam->GetShakeExtend(), 0.34906587f);
    EXPECT_FLOAT_EQ(cam->GetMinimumZ(), 8.5f);
    EXPECT_TRUE(Make<CAvatarManagerData>()->GetXDisplacementByOffset());
}

TEST_F(WallRecordTest, CompletionBandsAreStrictFromTheTop) {
    CGameData* data = Make<CGameData>();
    CCompletionData* bands[5];
    for (CCompletionData*& band : bands) band = Make<CCompletionData>();
    data->SetCompletionLowerData(bands[0]);
    data->SetCompletionLowData(bands[1]);
    data->SetCompletionAverageData(bands[2]);
    data->SetCompletionGoodData(bands[3]);
    data->SetCompletionHighData(bands[4]);
    // The bands are tried from the highest down, and a fill must be above a threshold to pass it.
    // So 0.3 is not above the low threshold of 0.3 and drops to band 0, 0.31 passes into band 1,
    // and 0.9 stays in band 3. There is no upper limit: 1.3 still lands in the top band.
    const struct {
        float fill;
        int band;
    } cases[] = {{0.3f, 0}, {0.31f, 1}, {0.5f, 1}, {0.7f, 2}, {0.9f, 3}, {0.95f, 4}, {1.3f, 4}, {0.0f, 0}};
    for (const auto& c : cases) EXPECT_EQ(data->ChooseCompletion(c.fill), bands[c.band]) << c.fill;
    // A wall whose best score is 0 gets the offset alone: the lowest band.
    EXPECT_EQ(data->ChooseCompletion(data->GetCompletionOffset()), bands[0]);
    // An empty band gives no feedback.
    data->SetCompletionHighData(nullptr);
    // An empty slot does not pass the choice on to the band below, so callers have to expect null.
    EXPECT_EQ(data->ChooseCompletion(0.95f), nullptr);
    // Unordered thresholds still follow the chain.
    data->SetCompletionHigh(0.1f);
    data->SetCompletionGoodData(bands[3]);
    EXPECT_EQ(data->ChooseCompletion(0.2f), nullptr);
}

TEST_F(WallRecordTest, InvasionPointsRoundThenCutToTwenty) {
    CGameData* data = Make<CGameData>();
    // The base of 350 is paid at any depth, and only the part added for depth is cut down to a
    // multiple of 20. The cases add 0, 20, 140, 60, 0 and 120: a fraction of 0.1 is too shallow to
    // earn the first step.
    const struct {
        float fraction;
        int32_t points;
    } cases[] = {{0.0f, 350}, {0.25f, 370}, {1.0f, 490}, {0.5f, 410}, {0.1f, 350}, {0.8f, 470}};
    for (const auto& c : cases) EXPECT_EQ(InvasionPoints(data, c.fraction), c.points) << c.fraction;
    // Without a record there is no base score either, so the result is 0 and not 350.
    EXPECT_EQ(InvasionPoints(nullptr, 1.0f), 0);
}

TEST_F(WallRecordTest, RecordsSaveAndLoadInBothFormsWithoutFillScore) {
    for (bool binary : {false, true}) {
        CGameData* data = Make<CGameData>();
        CCompletionData* high = Make<CCompletionData>();
        high->SetCompletionScore(500);
        high->SetSoundType(SOUND_LEVEL_TYPE_Gem);
        high->SetSuccessTextType(SUCCESS_TEXT_Incredible);
        // Records of the first pass stay alive until TearDown, so each form needs its own Id. With
        // a shared one, the binary pass could find the text pass's record.
        high->SetId(binary ? "ID_TEST_HIGH_BINARY" : "ID_TEST_HIGH_TEXT");
        data->SetCompletionHighData(high);
        data->SetPickupScore(123);
        // Any value other than 0 works here: reading 0 back later shows that this one never
        // reached the stream.
        data->SetFillScore(0.77f);
        test::StringWriteStream w(binary);
        {
            // The inner scope ends the storage before the stream's data is looked at.
            CStructuredStorage s(&w);
            ASSERT_EQ(SaveObject(data, s, "ID_GAME_DATA_SAVED"), kOk);
        }
        if (!binary) {
            EXPECT_EQ(w.Data().find("FillScore"), std::string::npos);
            // The record stores its band as an Id, not as a nested copy, which is why the band is
            // saved to a stream of its own below.
            EXPECT_NE(w.Data().find("ID_TEST_HIGH_TEXT"), std::string::npos) << w.Data();
        }
        test::StringWriteStream wc(binary);
        {
            CStructuredStorage s(&wc);
            ASSERT_EQ(SaveObject(high, s, high->GetId()), kOk);
        }
        // In the text form an enum is written by its name, so renaming an enum entry would break
        // saved files.
        if (!binary) { EXPECT_NE(wc.Data().find("SoundType = Gem"), std::string::npos) << wc.Data(); }
        // The band is read before the record that refers to it, so its Id can be resolved when the
        // record is loaded.
        auto inHigh = test::MakeMemoryStream(wc.Data(), binary);
        CStructuredStorage rh(inHigh.get());
        auto* loadedHigh = dynamic_cast<CCompletionData*>(ReadObject(rh));
        ASSERT_NE(loadedHigh, nullptr);
        // Loaded objects do not come from Make, so they are added by hand to be uninitialized with
        // the rest.
        m_objects.push_back(loadedHigh);
        EXPECT_EQ(loadedHigh->GetSoundType(), SOUND_LEVEL_TYPE_Gem);
        EXPECT_EQ(loadedHigh->GetSuccessTextType(), SUCCESS_TEXT_Incredible);
        EXPECT_EQ(loadedHigh->GetCompletionScore(), 500);
        auto in = test::MakeMemoryStream(w.Data(), binary);
        CStructuredStorage rs(in.get());
        auto* loaded = dynamic_cast<CGameData*>(ReadObject(rs));
        ASSERT_NE(loaded, nullptr) << binary;
        m_objects.push_back(loaded);
        EXPECT_EQ(loaded->GetPickupScore(), 123);
        EXPECT_EQ(loaded->GetFillScore(), 0.0f);
        // The band reference comes back by the record's Id.
        ASSERT_NE(loaded->GetCompletionHighData(), nullptr);
        EXPECT_EQ(loaded->GetCompletionHighData()->GetCompletionScore(), 500);
    }
}

}  // namespace
}  // namespace brisko

namespace brisko {
namespace {

// The shipped records load from the built archive under their Ids, each band with its own feedback.
TEST_F(WallRecordTest, ShippedGameDataLoadsUnderItsIds) {
    test::ShippedArchive archive;
    ASSERT_TRUE(archive.Mounted());
    CPackage* package = archive.Load("GameData.pkg");
    ASSERT_NE(package, nullptr);
    CObjectIdTable& ids = CObjectIdTable::Global();
    auto* data = dynamic_cast<CGameData*>(ids.FindObject("ID_GAME_DATA"));
    ASSERT_NE(data, nullptr);
    std::vector<CCompletionData*> bands;
    // One fill for each band, going up in even steps. The shipped thresholds have to keep these
    // five apart, and the loop below requires the completion score to rise strictly from band to
    // band.
    for (float fill : {0.2f, 0.4f, 0.6f, 0.8f, 1.0f}) bands.push_back(data->ChooseCompletion(fill));
    for (size_t i = 0; i < bands.size(); ++i) {
        // Being fatal, this also covers the previous entry, which the comparison below reads as
        // well.
        ASSERT_NE(bands[i], nullptr) << i;
        if (i > 0) { EXPECT_GT(bands[i]->GetCompletionScore(), bands[i - 1]->GetCompletionScore()) << i; }
    }
    EXPECT_TRUE(bands[4]->GetSpawnLotsOfBricks());
    EXPECT_EQ(bands[4]->GetSuccessTextType(), SUCCESS_TEXT_Incredible);
    EXPECT_EQ(bands[0]->GetSoundType(), SOUND_LEVEL_TYPE_Low_Completion);
    // The band chosen for a full wall must be the very object in the high slot, not just one with
    // equal values.
    EXPECT_EQ(data->GetCompletionHighData(), bands[4]);
    for (const char* id : {"ID_CAMERA_CONTROLLER_DATA", "ID_AVATAR_MANAGER_DATA", "ID_BATTLE_WALL_GAME_DATA",
                           "ID_GAME_AVATAR", "ID_GAME_AVATAR_TWO"})
        EXPECT_NE(ids.FindObject(id), nullptr) << id;
    auto* two = dynamic_cast<CGameAvatar*>(ids.FindObject("ID_GAME_AVATAR_TWO"));
    ASSERT_NE(two, nullptr);
    // Player indices count from 0, so the second avatar has 1.
    EXPECT_EQ(two->GetPlayerIndex(), 1);
}

}  // namespace
}  // namespace brisko

#include "render/CTexture.h"
#include "wall/CDirectShowPlayer.h"

namespace brisko {
namespace {

TEST_F(WallRecordTest, VideoBitmapIsAHudBitmapAndDropsItsDynamicTexture) {
    // Made without Make because the test uninitializes it itself, and TearDown would do it a
    // second time.
    auto* player = static_cast<CDirectShowPlayer*>(CDirectShowPlayer::CreateInstance());
    EXPECT_NE(player->IsKindOf("CHudBitmap"), nullptr);
    ASSERT_NE(player->FindProperty("FileToLoad"), nullptr);
    EXPECT_TRUE(player->FindProperty("FileToLoad")->IsSaved());
    auto* texture = static_cast<CTexture*>(CTexture::CreateInstance());
    texture->Initialize();
    player->SetDynamicTexture(texture);
    // The raw texture pointer must not be used once the player has let go of it. The reference
    // turns null when its object goes away, so it can be asked afterwards.
    CObjectRef watch;
    watch.Set(texture);
    EXPECT_EQ(player->Uninitialize(), kOk);
    EXPECT_EQ(watch.Get(), nullptr);   // the texture went with the bitmap
    CUpdateChecker* checker = Make<CUpdateChecker>();
    EXPECT_EQ(checker->GetURL(), "");
    EXPECT_TRUE(checker->FindProperty("URL")->IsSaved());
}

}  // namespace
}  // namespace brisko
