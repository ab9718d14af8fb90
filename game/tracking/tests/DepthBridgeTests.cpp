// The depth bridge, its session, events, errors, commands, players and data blocks: plain cases
// on a bridge without a device, and the main paths against the stand-in engine loaded by the
// SDK's automatic configuration (ULVO_BIN_DIR).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <new>
#include <utility>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BuildPaths.h"
#include "ulvo_context_testing/EngineTestConfig.h"
#include "ulvo_context_testing/TempFolder.h"
#include "shell/CApplication.h"
#include "app/CApplicationSettings.h"
#include "shell/ProcessState.h"
#include "core/CObjectIdTable.h"
#include "core/ReportingHooks.h"
#include "mv/Device.h"
#include "platform/os/Event.h"
#include "tracking/CMutex.h"
#include "tracking/CUlvo3Bridge.h"
#include "tracking/CUlvoAnimation.h"
#include "tracking/CUlvoBridge.h"
#include "tracking/CUlvoData.h"
#include "tracking/CUlvoInitParameters.h"
#include "tracking/CUlvoPlayer.h"
#include "tracking/CUlvoRemotePointingDevice.h"
#include "tracking/CUlvoUIPointingDevice.h"
#include "tracking/TrackingClasses.h"
#include "tracking/UlvoDataLock.h"
#include "wall/CAvatarManager.h"
#include "wall/WallClasses.h"
#include "wall/WallLinks.h"

// Counts the allocations the game thread makes while a test watches it.
namespace {
// Per thread, so a test that switches it on counts its own allocations and not those the SDK's
// frame thread makes at the same moment.
thread_local bool g_countAllocations = false;
// Both variables are constant-initialised, so the replaced operators can use them for allocations
// made before the dynamic initialisers run.
std::atomic<int64_t> g_allocations{0};
}  // namespace
// Replaces the global operator for the whole test program. A size of zero asks malloc for one
// byte, because malloc(0) may return null, which would be taken for a failed allocation and thrown
// as bad_alloc.
void* operator new(std::size_t size) {
    if (g_countAllocations) ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Same counting as above, but failure comes back as null, since this form must not throw.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (g_countAllocations) ++g_allocations;
    return std::malloc(size ? size : 1);
}
// The array forms go through the scalar ones, so that each allocation is counted exactly once.
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
// The replaced operators allocate with malloc, so each matching delete form, sized and nothrow
// included, has to be replaced as well and release with free. Mixing in a library version would
// pair the wrong allocator.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace brisko {
namespace {

// Counts the frames the bridge lets it copy.
class CountingBlock : public CUlvoData {
public:
    // Counts refused attempts too, which lets a test see how often the bridge offers the block a
    // device. With accept off the block stays out of the frame copies.
    bool RegisterHandles(MV::Device*) override {
        ++registrations;
        return accept;
    }
    void CopyFrame(bool) override { ++copies; }
    // Atomic because frames are copied on the SDK's thread while the test reads the number from
    // the game thread.
    std::atomic<int> copies{0};
    int registrations = 0;
    bool accept = true;
};

// Keeps the raw key points of user 1 of the frame it copies.
class KeyPointRecorder : public CUlvoData {
public:
    bool RegisterHandles(MV::Device* device) override {
        if (!device) return false;
        // The 1 fills the %d, so the path becomes USER1.SKELETON.KeyPoints. User numbers in the
        // paths start at one, while the players' indices start at zero.
        MV::BindDataHandle(device, keyPoints, "USER%d.SKELETON.KeyPoints", 1);
        return true;
    }
    void CopyFrame(bool) override {
        const MV::Array<MV::Vector3>& points = keyPoints.get();
        // An empty array has no element 0 to take the address of, so both ends become null and raw
        // is emptied. Otherwise the points are copied out, as the handle's contents change with
        // the next frame.
        raw.assign(points.size() ? &points[0] : nullptr, points.size() ? &points[0] + points.size() : nullptr);
    }
    MV::DataHandle<MV::Array<MV::Vector3>> keyPoints;
    std::vector<MV::Vector3> raw;
};

// The multithreaded flag decides how events are delivered: false calls the callback within
// QueueEvent, true keeps the event until the game's next Update. The two counts give the default
// players and the player slots.
struct BridgeOptions {
    int32_t defaultPlayers = 1;
    int32_t maxPlayers = 4;
    bool multithreaded = false;
};

// A bridge set up as the game does it; uninitialised (and deleted) when the test ends.
class BridgeTest : public testing::Test {
protected:
    void SetUp() override {
        RegisterTrackingClasses();
        savedWarning = WarningHook;
        // The hook needs no test object, because the list it writes to is reached through a static
        // method. That list lives across tests, so it is cleared right after.
        WarningHook = [](const char* text) { Warnings().push_back(text); };
        Warnings().clear();
    }
    void TearDown() override {
        // Get is used instead of GetInstance: it returns null once a bridge has been
        // uninitialised, so a test that already ended its bridge does not get a new one here. The
        // bridge ends before the old hook comes back, so warnings during shutdown still go to the
        // list.
        if (CUlvoBridge* bridge = CUlvoBridge::Get()) bridge->Uninitialize();
        WarningHook = savedWarning;
        // Drops the application a test may have installed, so that the next test starts without
        // one and with no pointer to an object of an earlier test body.
        SetProcessApplication(nullptr);
    }
    static std::vector<std::string>& Warnings() {
        static std::vector<std::string> list;
        return list;
    }
    CUlvoBridge* MakeBridge(const BridgeOptions& options = {}) {
        CUlvoBridge* bridge = CUlvoBridge::GetInstance();
        // InitParameters are written after Initialize and before StartTracking. The order matters:
        // StartTracking makes the default players and the slots from these counts.
        EXPECT_EQ(bridge->Initialize(), kOk);
        bridge->InitParameters->DefaultPlayerCount = options.defaultPlayers;
        bridge->InitParameters->MaxPlayerCount = options.maxPlayers;
        bridge->InitParameters->MultithreadedDrivers = options.multithreaded;
        return bridge;
    }
    ReportHook savedWarning = nullptr;
};

// Without ULVO_BIN_DIR the session cannot create its handle: no device.
class NoDeviceBridge : public BridgeTest {
protected:
    void SetUp() override {
        BridgeTest::SetUp();
        const char* bin = std::getenv("ULVO_BIN_DIR");
        if (bin) savedBin = bin;
        // Cleared before a test body runs, because the engine folder is looked up when tracking
        // starts.
        unsetenv("ULVO_BIN_DIR");
    }
    void TearDown() override {
        // The bridge is taken down first, while the variable is still unset, and only then does
        // the old value return. A variable that was unset or empty before stays unset.
        BridgeTest::TearDown();
        if (!savedBin.empty()) setenv("ULVO_BIN_DIR", savedBin.c_str(), 1);
    }
    std::string savedBin;
};

TEST_F(NoDeviceBridge, FailedStartLeavesTheDeviceAloneAndTheGameRunning) {
    CUlvoBridge* bridge = MakeBridge();
    // Success here means only that tracking runs: the call returns kOk and sets TrackingStarted
    // even though no device could be made, so callers have to ask HasDevice separately.
    EXPECT_EQ(bridge->StartTracking(), kOk);
    EXPECT_TRUE(bridge->TrackingStarted);
    EXPECT_FALSE(bridge->HasDevice());
    // The count already stands at one after StartTracking, with no click queued by the test.
    EXPECT_EQ(bridge->ClickCount, 1);
    auto* block = new CountingBlock();
    // The block refuses each offer, as a real block does without a device. It must nevertheless
    // stay known to the bridge, so that a later device start can offer it a device again.
    block->accept = false;
    block->Initialize();
    bridge->StartDevice();
    bridge->StartDevice();
    EXPECT_FALSE(bridge->DeviceStarted);
    // One attempt in Initialize plus one in each StartDevice gives 3. The second StartDevice tries
    // again because the first left DeviceStarted false.
    EXPECT_EQ(block->registrations, 3);   // at initialisation, then at each device start
    // Stopping a device that never started, sending a command and asking for data all have to
    // return quietly, since the game makes these calls whether or not a camera is there.
    bridge->StopDevice();
    EXPECT_FALSE(bridge->SendCommand("SYSTEM.PARAMETERS.Save"));
    EXPECT_FALSE(IsDataAvailable(bridge->GetDevice(), "SCENE.LabelImage"));
    EXPECT_EQ(bridge->GetCameraName(), "");
    // The default player's data waits for a device.
    CUlvoPlayer* player = bridge->GetPlayer(0);
    // An ASSERT, as the next line goes through the pointer. The player object exists without a
    // device; only its data block stays unregistered.
    ASSERT_NE(player, nullptr);
    EXPECT_FALSE(player->GetData()->registered);
    bridge->Update(0.016f);
    block->Uninitialize();
    bridge->StopSession();
    // The configurator's failure is not shown while the retail option is off.
    EXPECT_TRUE(Warnings().empty());
}

// The engine folder lacks the library, holds one without the entry, or one whose entry fails:
// the bridge starts without a device and the game's calls leave the device alone.
TEST_F(NoDeviceBridge, EngineLibraryFailuresLeaveTheGameWithoutDepthData) {
    TempFolder folder;
    std::string failingConfig = enginetest::kEngineConfig;
    // A replace of length zero inserts the element in front of the closing tag. If the
    // configuration text had no such tag, find would give npos and replace would throw, so the
    // case cannot pass unnoticed with an unchanged configuration.
    failingConfig.replace(failingConfig.find("</ENGINE>"), 0, "<POINTING>sideways</POINTING>");
    const struct {
        const char* name;
        const char* library;   // null: none
        std::string config;
    } cases[] = {{"missing", nullptr, enginetest::kEngineConfig},
                 {"noentry", ULVO_NOENTRY_PATH, enginetest::kEngineConfig},
                 {"failing", ULVO_ENGINE_PATH, failingConfig}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bin = folder.file(c.name);
        std::filesystem::create_directories(bin);
        // The link gives the library the file name that is looked for in the engine folder. In the
        // first case no link is made, so the folder holds a configuration and nothing to load.
        if (c.library) std::filesystem::create_symlink(c.library, bin + "/libulvo.so");
        folder.write(std::string(c.name) + "/ulvo_config.xml", c.config);
        // Set before StartTracking, which is where the library gets loaded. Each case uses its own
        // folder and its own bridge, so a failure in one cannot influence the next.
        setenv("ULVO_BIN_DIR", bin.c_str(), 1);
        CUlvoBridge* bridge = MakeBridge();
        EXPECT_EQ(bridge->StartTracking(), kOk);
        EXPECT_FALSE(bridge->HasDevice());
        bridge->StartDevice();
        EXPECT_FALSE(bridge->DeviceStarted);
        EXPECT_FALSE(bridge->SendCommand("SYSTEM.PARAMETERS.Save"));
        EXPECT_FALSE(IsDataAvailable(bridge->GetDevice(), "SCENE.LabelImage"));
        bridge->Update(0.016f);
        bridge->StopDevice();
        bridge->StopTracking();
        bridge->Uninitialize();
        unsetenv("ULVO_BIN_DIR");
        // Uninitialize has really ended the bridge: the next case gets a fresh one from
        // MakeBridge, with no result of the failed load carried over.
        EXPECT_EQ(CUlvoBridge::Get(), nullptr);
    }
}

TEST_F(NoDeviceBridge, DataBlocksWaitForADevice) {
    MakeBridge();
    auto* mask = static_cast<CUlvoPlayerMaskData*>(CUlvoPlayerMaskData::CreateInstance());
    mask->SetPlayerIndex(0);
    auto* points = static_cast<CUlvoSourcePointsData*>(CUlvoSourcePointsData::CreateInstance());
    // Tries both ways in: Initialize with no device present, and a direct RegisterHandles with
    // null. Both blocks must refuse rather than bind their handles to nothing.
    for (CUlvoData* block : {static_cast<CUlvoData*>(mask), static_cast<CUlvoData*>(points)}) {
        block->Initialize();
        EXPECT_FALSE(block->registered);
        EXPECT_FALSE(block->RegisterHandles(nullptr));
        block->Uninitialize();
    }
}

TEST_F(NoDeviceBridge, FrameHookSkipsTheFirstFrameAndNeverWaitsForTheGame) {
    // No default players, so the blocks made here are the ones whose copies are watched. Event
    // delivery plays no part in this test.
    CUlvoBridge* bridge = MakeBridge({0, 4, false});
    auto* block = new CountingBlock();
    auto* refused = new CountingBlock();
    refused->accept = false;
    block->Initialize();
    refused->Initialize();
    bridge->OnFrame();
    EXPECT_FALSE(bridge->FirstFrameSeen);   // the device is not started
    // Set by hand in place of a running device, so that the test can call the frame hook itself
    // and decide when each frame comes.
    bridge->DeviceStarted = true;
    bridge->OnFrame();
    // The first frame only sets FirstFrameSeen. The second one is the first to be copied, so the
    // count goes 0, then 1.
    EXPECT_EQ(block->copies, 0);
    EXPECT_TRUE(bridge->FirstFrameSeen);
    bridge->OnFrame();
    EXPECT_EQ(block->copies, 1);
    EXPECT_EQ(refused->copies, 0);
    // While the game thread holds the data mutex a frame thread drops its frames at once.
    ASSERT_TRUE(bridge->DataMutex->Wait(os::kInfinite));
    // A thread of its own is needed: the data mutex is recursive, so OnFrame called from this
    // thread would get the lock and copy. The join happens while the mutex is still held, so a
    // hook that waited for it would hang the test here.
    std::thread frames([&] {
        for (int i = 0; i < 3; ++i) bridge->OnFrame();
    });
    frames.join();
    bridge->DataMutex->Release();
    EXPECT_EQ(block->copies, 1);
    bridge->OnFrame();
    EXPECT_EQ(block->copies, 2);
    // Leaving the list stops the copies; unregistering an absent block only clears its mark.
    block->Uninitialize();
    bridge->OnFrame();
    auto* stray = new CountingBlock();
    // Marks the block as registered although the bridge has never listed it. It was not
    // initialised either, so the test deletes it itself, while the initialised blocks end through
    // Uninitialize.
    stray->registered = true;
    bridge->UnregisterData(stray);
    EXPECT_FALSE(stray->registered);
    delete stray;
    refused->Uninitialize();
    // Takes back the flag set by hand before the bridge is uninitialised, because no device was
    // ever started.
    bridge->DeviceStarted = false;
}

TEST_F(NoDeviceBridge, SlotsCountsAndLinkedPlayers) {
    CUlvoBridge* bridge = MakeBridge({0, 4, false});
    bridge->StartTracking();
    // The number of slots comes from MaxPlayerCount, 4. DefaultPlayerCount is 0, so nothing fills
    // them and each one is null.
    ASSERT_EQ(bridge->Players.size(), 4u);
    for (CUlvoPlayer* slot : bridge->Players) EXPECT_EQ(slot, nullptr);
    // A player given the Id later lands in slot 1.
    auto* linked = static_cast<CUlvoPlayer*>(CUlvoPlayer::CreateInstance());
    linked->Initialize();
    linked->SetId("ID_ULVO_PLAYER_2");
    // The Ids count from one and the slots from zero, so ID_ULVO_PLAYER_2 lands in slot 1. The
    // link is made when the Id is set, after tracking has started.
    EXPECT_EQ(bridge->Players[1], linked);
    // A slot beyond the slots is left alone.
    bridge->SetPlayerSlot(7, linked);
    bridge->SetPlayerSlot(-1, linked);
    EXPECT_EQ(bridge->Players.size(), 4u);
    // Its death empties the slot.
    linked->Uninitialize();
    // The bridge must not keep a pointer to a player that has ended. With no default player for
    // this slot, it falls back to null.
    EXPECT_EQ(bridge->Players[1], nullptr);
    bridge->StopTracking();
}

TEST_F(NoDeviceBridge, ClearingASlotRestoresItsDefaultThenEmptiesIt) {
    CUlvoBridge* bridge = MakeBridge({2, 4, false});
    bridge->StartTracking();
    CUlvoPlayer* fallback = bridge->defaultPlayers[1];
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->GetName(), "DefaultPlayer1");
    EXPECT_EQ(fallback->GetData()->PlayerIndex, 1);
    auto* linked = static_cast<CUlvoPlayer*>(CUlvoPlayer::CreateInstance());
    linked->Initialize();
    bridge->SetPlayerSlot(1, linked);
    EXPECT_EQ(bridge->Players[1], linked);
    // Clearing takes two steps. From a linked player the slot goes back to its default player;
    // from the default player the same call leaves it null. A caller that wants an empty slot has
    // to know which of the two is in it.
    bridge->SetPlayerSlot(1, nullptr);
    EXPECT_EQ(bridge->Players[1], fallback);
    bridge->SetPlayerSlot(1, nullptr);
    EXPECT_EQ(bridge->Players[1], nullptr);
    // A count above the default players is ignored; within it, it decides activity.
    bridge->SetPlayerSlot(2, linked);
    // Written to the field directly, past the setter. With two default players the request for 3
    // is refused as a whole and the count stays 2, so slot 2 lies outside it: its player is
    // inactive and GetPlayer gives null although the slot is filled.
    bridge->PlayerCount = 2;
    bridge->SetPlayerCount(3);
    EXPECT_EQ(bridge->PlayerCount, 2);
    EXPECT_FALSE(linked->active);
    EXPECT_EQ(bridge->GetPlayer(2), nullptr);
    // Raising the limit to 3 lets the same call through. Index 2 is now below the count, which
    // switches the player on and makes GetPlayer return it.
    bridge->InitParameters->DefaultPlayerCount = 3;
    bridge->SetPlayerCount(3);
    EXPECT_TRUE(linked->active);
    EXPECT_EQ(bridge->GetPlayer(2), linked);
    // An index below zero or past the slots gives null instead of reading outside the array.
    EXPECT_EQ(bridge->GetPlayer(-1), nullptr);
    EXPECT_EQ(bridge->GetPlayer(9), nullptr);
    linked->Uninitialize();
    bridge->StopTracking();
}

TEST_F(NoDeviceBridge, PlayersPropertyReachesTheSlots) {
    std::vector<std::string> names;
    for (CPropertyInfo* p : CUlvoBridge::GetClassInfo()->GetOwnProperties()) {
        names.push_back(p->GetName());
        // The four player links are set by Id only: hidden from the editor.
        EXPECT_EQ(p->GetEditorVisibility(), p->GetName().rfind("UlvoPlayer", 0) == 0 ? 0 : 2) << p->GetName();
    }
    // Compares the sequence as well as the names, so moving a property in the class fails here.
    EXPECT_EQ(names, (std::vector<std::string>{"Players", "UlvoPlayer1", "UlvoPlayer2", "UlvoPlayer3", "UlvoPlayer4",
                                               "PlayerCount"}));
    CPropertyInfo* property = CUlvoBridge::GetClassInfo()->FindProperty("Players");
    ASSERT_NE(property, nullptr);
    EXPECT_EQ(property->GetCategory(), kCategoryArray);
    EXPECT_EQ(property->GetTypeName(), "CUlvoPlayer");
    IPropertyArrayAccessor* slots = property->GetArrayAccessor();
    ASSERT_NE(slots, nullptr);
    auto* linked = static_cast<CUlvoPlayer*>(CUlvoPlayer::CreateInstance());
    linked->Initialize();
    // The accessor works on the address of a base class pointer. A CUlvoPlayer** is a different
    // type, so the player is first stored as CBaseClass*.
    CBaseClass* element = linked;
    // Before initialisation the array is written as it is; tracking adds its slots after it.
    CUlvoBridge* bridge = CUlvoBridge::GetInstance();
    slots->Add(bridge, &element);
    EXPECT_EQ(slots->GetCount(bridge), 1);
    // The raw array is emptied again before tracking starts. Left in place, the element would
    // stand in front of the three new slots and the count would be 4.
    slots->Clear(bridge);
    EXPECT_EQ(slots->GetCount(bridge), 0);
    ASSERT_EQ(bridge->Initialize(), kOk);
    bridge->InitParameters->DefaultPlayerCount = 1;
    bridge->InitParameters->MaxPlayerCount = 3;
    bridge->StartTracking();
    ASSERT_EQ(slots->GetCount(bridge), 3);
    CBaseClass* read = nullptr;
    slots->GetAt(bridge, 0, &read);
    // Slot 0 holds the one default player; slots 1 and 2 exist but have no default.
    EXPECT_EQ(read, bridge->defaultPlayers[0]);
    // Afterwards an element write is a slot change: clearing a linked slot brings its default back.
    slots->SetAt(bridge, 0, &element);
    EXPECT_EQ(bridge->Players[0], linked);
    EXPECT_TRUE(linked->active);
    CBaseClass* none = nullptr;
    // The first null brings the default player back, the second empties the slot, just as with
    // SetPlayerSlot.
    slots->SetAt(bridge, 0, &none);
    EXPECT_EQ(bridge->Players[0], bridge->defaultPlayers[0]);
    slots->SetAt(bridge, 0, &none);
    EXPECT_EQ(bridge->Players[0], nullptr);
    slots->SetAt(bridge, 5, &element);   // beyond the slots: ignored
    EXPECT_EQ(slots->GetCount(bridge), 3);
    linked->Uninitialize();
    bridge->StopTracking();
}

TEST_F(NoDeviceBridge, PlayerDefaultsAndLiveSetters) {
    MakeBridge({0, 4, false});
    auto* player = static_cast<CUlvoPlayer*>(CUlvoPlayer::CreateInstance());
    player->Initialize();
    CUlvoPlayerData* data = player->GetData();
    // The player's defaults win over the data block's own.
    EXPECT_EQ(data->PlayerIndex, 0);
    EXPECT_FALSE(data->UseVertices);
    EXPECT_TRUE(data->UseDirection);
    player->SetCentroidsCount(200);
    EXPECT_EQ(player->CentroidsCount, 200);
    const int32_t none = -1;
    // The index is changed through the property of the player and has to arrive in its data block,
    // which is where it is used for the user's paths.
    player->FindProperty("PlayerIndex")->GetValueAccessor()->SetValue(player, &none);
    EXPECT_EQ(data->PlayerIndex, -1);
    // With the index now at -1, neither write takes effect: the count keeps the 200 set before,
    // and the rotation limit keeps 3.
    player->SetCentroidsCount(300);
    player->SetLive<&CUlvoPlayer::MaxRotationPerFrame>(9.0f);
    EXPECT_EQ(player->CentroidsCount, 200);
    EXPECT_EQ(player->MaxRotationPerFrame, 3.0f);
    player->Uninitialize();
}

TEST_F(NoDeviceBridge, PlayerPropertiesInTheirOrderAndALoadedOffsetKept) {
    MakeBridge({0, 4, false});
    std::vector<std::string> names;
    // Collected in the order of declaration and compared as a list, so a new or moved property
    // must be entered in the expected names too.
    for (const CPropertyInfo* p : CUlvoPlayer::GetClassInfo()->GetOwnProperties()) names.push_back(p->GetName());
    const std::vector<std::string> expected = {
        "PlayerIndex", "UseCentroids", "UseSkeleton", "UseDirection", "UseVertices", "ProcessCentroids",
        "CentroidsProcessRadius", "CentroidsProcessMinimumCount", "Mirror", "CentroidsCount",
        "PointingWindowWidth", "PointingWindowHeight", "PointingXOffset", "PointingYOffset", "StabilizationAngle",
        "ShouldersTrackingStrength", "MaxRotationPerFrame", "UseRGBToUVMapping", "RGBOffset"};
    EXPECT_EQ(names, expected);
    // A value read from a package before initialisation is the player's.
    auto* player = static_cast<CUlvoPlayer*>(CUlvoPlayer::CreateInstance());
    CPropertyInfo* offset = player->FindProperty("RGBOffset");
    ASSERT_NE(offset, nullptr);
    const CVector2 loaded(3.0f, -2.0f);
    // Writes the value before Initialize, as loading does. Initialize must fill in its defaults
    // without overwriting it, otherwise each loaded offset would be lost.
    offset->GetValueAccessor()->SetValueBeforeInitialize(player, &loaded);
    player->Initialize();
    EXPECT_EQ(player->RGBOffset.x, 3.0f);
    EXPECT_EQ(player->RGBOffset.y, -2.0f);
    player->Uninitialize();
}

// What the frame thread reads while it copies (player index, stream selection, player flags) is
// written only once the game's hold of the data mutex ends.
TEST_F(NoDeviceBridge, CopySettingsWaitForTheDataMutex) {
    CUlvoBridge* bridge = MakeBridge({0, 4, false});
    auto* player = static_cast<CUlvoPlayer*>(CUlvoPlayer::CreateInstance());
    player->Initialize();
    CUlvoPlayerData* data = player->GetData();
    CUlvoInitParameters* streams = bridge->InitParameters;
    // Named because the property accessor takes a pointer to the value. It must also outlive the
    // writer thread, as the lambda only refers to it.
    const bool on = true;
    // Each case pairs a write, run on a second thread, with a check that reads the result from
    // this one.
    const struct {
        const char* what;
        std::function<void()> write;
        std::function<bool()> written;
    } cases[] = {
        {"player index", [&] { data->SetPlayerIndex(1); }, [&] { return data->PlayerIndex == 1; }},
        {"player flag property",
         [&] { data->FindProperty("UseVertices")->GetValueAccessor()->SetValue(data, &on); },
         [&] { return data->UseVertices; }},
        {"flag through the player",
         [&] { player->SetDataFlag<&CUlvoPlayerData::ProcessCentroids>(true); },
         [&] { return data->ProcessCentroids; }},
        {"stream flag", [&] { streams->SetMember<bool, &CUlvoInitParameters::DepthMap>(true); },
         [&] { return streams->DepthMap; }},
        {"streams off", [&] { streams->DisableStreams(); }, [&] { return !streams->Skeleton; }},
    };
    // The starting values are the opposite of what the cases write. Otherwise written() would be
    // true from the start and would prove nothing.
    streams->Skeleton = true;
    streams->DepthMap = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.written());
        // Declared outside the block that holds the lock, so that the join comes after the
        // release. Joining inside would deadlock: the writer waits for the mutex and this thread
        // for the writer.
        std::thread writer;
        {
            UlvoDataLock held;
            writer = std::thread(c.write);
            // Gives the writer time to reach the lock. A setter that wrote without waiting would
            // have changed the value by the check on the next line.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            EXPECT_FALSE(c.written());
        }
        writer.join();
        // Read after the join, so the write is complete and visible to this thread.
        EXPECT_TRUE(c.written());
    }
    player->Uninitialize();
}

TEST(CUlvoPlayerData, CentroidFilter) {
    struct Case {
        const char* what;
        std::vector<MV::Vector3> points;
        float radius;
        int32_t minimum;
        size_t kept;
    };
    std::vector<MV::Vector3> cluster;
    // Eleven points 0.01 apart span 0.10, well within the radius of 0.2, so each has the other ten
    // as neighbours. Dropping one point leaves nine, which is below the minimum of ten and removes
    // them all.
    for (int i = 0; i < 11; ++i) cluster.emplace_back(0.01f * i, 0.0f, 0.0f);   // each has 10 neighbours
    std::vector<MV::Vector3> withLoner = cluster;
    withLoner.emplace_back(5.0f, 0.0f, 0.0f);
    std::vector<MV::Vector3> tooFew(cluster.begin(), cluster.begin() + 10);   // 9 neighbours each
    // The cases fix the limits of the rule: a neighbour must be nearer than the radius, so two
    // points 0.5 apart do not count at radius 0.5. A point stays when its neighbours reach the
    // minimum, and with a minimum of 0 even a single point does.
    const Case cases[] = {
        {"ten neighbours stay, a loner goes", withLoner, 0.2f, 10, 11},
        {"nine neighbours are not enough", tooFew, 0.2f, 10, 0},
        {"exactly the radius apart is no neighbour", {{0, 0, 0}, {0.5f, 0, 0}}, 0.5f, 1, 0},
        {"one point has no pairs", {{1, 2, 3}}, 0.2f, 1, 0},
        {"a zero minimum keeps everything", {{1, 2, 3}}, 0.2f, 0, 1},
    };
    for (const Case& c : cases) {
        // Starts with a point that belongs to no case, so a filter that appended without clearing
        // the output would give a wrong size.
        std::vector<CVector3> out{CVector3(9, 9, 9)};
        CUlvoPlayerData::FilterCentroids(c.points.data(), static_cast<uint32_t>(c.points.size()), c.radius, c.minimum,
                                         out);
        EXPECT_EQ(out.size(), c.kept) << c.what;
        if (!out.empty()) {
            // The filter keeps the order of the input: the first point kept is the first one
            // given.
            EXPECT_EQ(out[0].x, c.points[0].x) << c.what;
        }
    }
}

TEST_F(NoDeviceBridge, ShortKeyPointsAndDegenerateBodiesKeepTheLastSkeleton) {
    CUlvoBridge* bridge = MakeBridge({0, 4, false});
    bridge->FirstFrameSeen = true;
    auto* data = static_cast<CUlvoPlayerData*>(CUlvoPlayerData::CreateInstance());
    data->Initialize();
    ASSERT_EQ(data->InitParameters, bridge->InitParameters);
    // Three marks to tell the outcomes apart: the stored point must survive the empty frame, while
    // the two validity flags are there to be cleared.
    data->skeleton[3] = CVector3(1, 2, 3);
    data->keyPointValid[0] = true;
    data->directionValid = true;
    // An unbound key-point handle reads as an empty array: nothing is read past it.
    data->CopyFrame(true);
    EXPECT_FALSE(data->keyPointValid[0]);
    EXPECT_EQ(data->skeleton[3].y, 2.0f);
    // A frame without key points still counts as a copied frame, so readers have to look at the
    // validity flags as well as at dataReady.
    EXPECT_TRUE(data->dataReady);
    // A full array with the collar on the waist: the direction stays and is not valid.
    std::vector<MV::Vector3> points(CUlvoPlayerData::kKeyPointCount, MV::Vector3(0.0f, 1.0f, 2.0f));
    // Gives each point its own x, so a wrong entry in the table below picks a different number.
    for (int i = 0; i < CUlvoPlayerData::kKeyPointCount; ++i) points[static_cast<size_t>(i)].x = 0.1f * i;
    // The direction is worked out from these points; with two of them equal there is no length to
    // normalise by. The block must keep the old direction instead of storing the result of a
    // division by zero.
    points[2] = points[1];
    data->directionValid = true;
    data->direction = CVector3(0, 0, 1);
    data->CopySkeleton(MV::Array<MV::Vector3>(points));
    EXPECT_FALSE(data->directionValid);
    EXPECT_EQ(data->direction.z, 1.0f);
    EXPECT_TRUE(std::isfinite(data->direction.x));
    // The 17 points come from the key points by the table: wrists and ankles dropped.
    const int source[17] = {0, 2, 3, 4, 13, 14, 16, 5, 6, 8, 17, 18, 20, 9, 10, 12, 1};
    for (int i = 0; i < 17; ++i) EXPECT_EQ(data->skeleton[i].x, points[static_cast<size_t>(source[i])].x) << i;
    data->Uninitialize();
}

struct Received {
    std::vector<std::string> names;
    std::vector<std::vector<uint8_t>> payloads;
};

// Registers a callback that records name and payload. The Received object is used by reference and
// must outlive the registration, while the name is captured by value because the parameter is gone
// when the callback runs.
void Listen(CUlvoBridge* bridge, const std::string& name, Received& into) {
    UlvoEventCallback& entry = bridge->EventCallback(name);
    // The object must not be null: an entry without one is skipped at delivery. Its address serves
    // no other purpose in this callback.
    entry.object = &into;
    entry.call = [&into, name](const void* data, int32_t size) {
        into.names.push_back(name);
        const auto* bytes = static_cast<const uint8_t*>(data);
        // The bytes are copied because the pointer need only hold during the call. Without data
        // both ends are the null pointer, whatever the size says, which records an empty payload.
        into.payloads.emplace_back(bytes, bytes + (data ? size : 0));
    };
}

TEST_F(NoDeviceBridge, SessionPayloadsReachTheCallbacks) {
    CUlvoBridge* bridge = MakeBridge({0, 4, false});
    CUlvo3Bridge* session = bridge->session;
    Received got;
    for (const char* name : {"UM.UserActivated", "DEVICE.Status", "UI.CONTROLLERS.GESTURES.CLICK.Detected",
                             "UI.CONTROLLERS.GESTURES.CIRCLE.Detected", "UI.CONTROLLERS.Created"})
        Listen(bridge, name, got);
    // The handlers of the session are called directly, in place of the SDK. Delivery is immediate,
    // so the four payloads are there without an Update.
    session->OnUserActivated(MV::UserActivatedEvent("UM.UserActivated", 0));
    session->OnStatus(MV::StatusEvent("DEVICE.Status", MV::Enum(3)));
    session->OnClickGesture(MV::ClickGestureEvent("UI.CONTROLLERS.GESTURES.CLICK.Detected", 1,
                                                  MV::Vector3(0.5f, 0.25f, 2.0f)));
    session->OnCircleGesture(MV::CircleGestureEvent("UI.CONTROLLERS.GESTURES.CIRCLE.Detected", 2,
                                                    MV::Vector3(1.0f, 2.0f, 3.0f), 7));
    ASSERT_EQ(got.payloads.size(), 4u);
    int32_t user = 0;
    ASSERT_EQ(got.payloads[0].size(), 4u);
    std::memcpy(&user, got.payloads[0].data(), 4);
    // User index 0 goes out as user number 1.
    EXPECT_EQ(user, 1);
    EXPECT_EQ(got.names[1], "DEVICE.Status");
    EXPECT_TRUE(got.payloads[1].empty());
    // Four bytes of controller number and three floats: 4 + 12 = 16. The number is one less than
    // the one in the SDK event, so controller 1 arrives as 0. Receivers read this layout by
    // offset, so it must not change.
    ASSERT_EQ(got.payloads[2].size(), 16u);
    int32_t controller = -1;
    float at[3];
    std::memcpy(&controller, got.payloads[2].data(), 4);
    std::memcpy(at, got.payloads[2].data() + 4, 12);
    EXPECT_EQ(controller, 0);
    EXPECT_EQ(at[0], 0.5f);
    EXPECT_EQ(at[1], 0.25f);
    EXPECT_EQ(at[2], 2.0f);
    // The click layout with one more integer at the end: 16 + 4 = 20, which puts the trailing
    // value at offset 16.
    ASSERT_EQ(got.payloads[3].size(), 20u);
    int32_t trailing = 0;
    std::memcpy(&trailing, got.payloads[3].data() + 16, 4);
    EXPECT_EQ(trailing, 7);
    EXPECT_EQ(bridge->ClickCount, 1);
    // Controller creation waits for the game thread even with immediate delivery.
    session->OnControllerCreated(MV::ControllerCreationEvent("UI.CONTROLLERS.Created", 1, MV::Enum(2)));
    EXPECT_EQ(got.payloads.size(), 4u);
    bridge->Update(0.0f);
    ASSERT_EQ(got.payloads.size(), 5u);
    int32_t created[2];
    ASSERT_EQ(got.payloads[4].size(), 8u);
    std::memcpy(created, got.payloads[4].data(), 8);
    // Eight bytes: the controller number less one, then the value of the enum unchanged.
    EXPECT_EQ(created[0], 0);
    EXPECT_EQ(created[1], 2);
}

TEST_F(NoDeviceBridge, QueuedEventsKeepTheirBytesAndOrder) {
    CUlvoBridge* bridge = MakeBridge({0, 4, true});
    Received got;
    Listen(bridge, "A", got);
    Listen(bridge, "B", got);
    {
        // The buffers live only in this block. The events are delivered after it, so the queue has
        // to hold its own copy of the bytes.
        std::vector<uint8_t> twenty(20), big(32, 1), thirtyOne(31);
        for (size_t i = 0; i < twenty.size(); ++i) twenty[i] = static_cast<uint8_t>(i + 1);
        for (size_t i = 0; i < thirtyOne.size(); ++i) thirtyOne[i] = static_cast<uint8_t>(100 + i);
        bridge->QueueEvent("B", twenty.data(), 20);
        // One byte over the limit: 31 bytes are kept, but with 32 the event still arrives with an
        // empty payload. Receivers must therefore be ready for an event without data.
        bridge->QueueEvent("A", big.data(), 32);
        bridge->QueueEvent("A", thirtyOne.data(), 31);
        // No callback has this name, so the event disappears without a trace and three deliveries
        // remain out of four.
        bridge->QueueEvent("nobody", twenty.data(), 20);
    }   // the SDK's buffers are gone
    EXPECT_TRUE(got.names.empty());
    bridge->Update(0.0f);
    // The order is that of queueing, across the names: B comes first although A was registered
    // first.
    ASSERT_EQ(got.names.size(), 3u);
    EXPECT_EQ(got.names[0], "B");
    ASSERT_EQ(got.payloads[0].size(), 20u);
    for (size_t i = 0; i < 20; ++i) EXPECT_EQ(got.payloads[0][i], i + 1);
    EXPECT_TRUE(got.payloads[1].empty());
    ASSERT_EQ(got.payloads[2].size(), 31u);
    EXPECT_EQ(got.payloads[2][30], 130);
    EXPECT_EQ(bridge->QueuedEventCount(), 0u);
    // Clicks count by exact name, with or without a callback; an emptied entry does nothing.
    bridge->QueueEvent(CUlvoBridge::kClickEvent, nullptr, 0);
    // The longer name must not count as a click, so the comparison has to cover the whole name and
    // not just its start. The count is checked before the next Update, so clicks are counted when
    // they are queued.
    bridge->QueueEvent(std::string(CUlvoBridge::kClickEvent) + "X", nullptr, 0);
    EXPECT_EQ(bridge->ClickCount, 1);
    // Two ways to silence a name: emptying the object of the entry, or removing the entry. Both
    // events below must then do nothing.
    bridge->EventCallback("A").object = nullptr;
    bridge->UnregisterEventCallback("B");
    bridge->QueueEvent("A", nullptr, 0);
    bridge->QueueEvent("B", nullptr, 0);
    bridge->Update(0.0f);
    EXPECT_EQ(got.names.size(), 3u);
}

TEST_F(NoDeviceBridge, QueueingFromSdkThreadsWhileTheGameDrains) {
    CUlvoBridge* bridge = MakeBridge({0, 4, true});
    std::atomic<int> delivered{0};
    UlvoEventCallback& entry = bridge->EventCallback("E");
    entry.object = bridge;
    // Adds one only when the size arrives intact, so damaged events lower the final number.
    entry.call = [&delivered](const void*, int32_t size) { delivered += size == 4; };
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([bridge] {
            // Passes the address of the loop variable, which changes right after the call. The
            // bridge must have copied the bytes before QueueEvent returns.
            for (int i = 0; i < 200; ++i) bridge->QueueEvent("E", &i, 4);
        });
    // Drains while the four threads are still queueing. The Update after the joins takes what is
    // left, and 4 x 200 = 800 shows that no event was lost or delivered twice.
    for (int i = 0; i < 50; ++i) bridge->Update(0.0f);
    for (std::thread& t : threads) t.join();
    bridge->Update(0.0f);
    EXPECT_EQ(delivered, 800);
}

TEST_F(NoDeviceBridge, RemovingACallbackWaitsForItsRunningCall) {
    // Immediate delivery: the SDK's thread runs the callback while the game removes it.
    CUlvoBridge* bridge = MakeBridge({0, 4, false});
    std::atomic<bool> entered{false}, returned{false};
    // Announces its start and then lingers, so that the removal below is certain to fall into the
    // running call.
    bridge->SetEventCallback("E", {bridge, [&](const void*, int32_t) {
                                       entered = true;
                                       std::this_thread::sleep_for(std::chrono::milliseconds(100));
                                       returned = true;
                                   }});
    std::thread sdk([bridge] { bridge->QueueEvent("E", nullptr, 0); });
    while (!entered) std::this_thread::yield();
    // Must not return before the running call has ended. Otherwise the game could delete the
    // object behind the callback while the SDK's thread still uses it.
    bridge->UnregisterEventCallback("E");
    EXPECT_TRUE(returned);   // the callback's object may go now
    sdk.join();
    // A callback removing its own name, or another running one, returns (directly and queued).
    for (bool queued : {false, true}) {
        // Switches the delivery for the second round, so that the same removal is tried once from
        // the queueing thread and once from Update.
        bridge->InitParameters->MultithreadedDrivers = queued;
        int calls = 0;
        bridge->SetEventCallback("A", {bridge, [&](const void*, int32_t) {
                                           ++calls;
                                           // The callback removes its own entry while it runs. A
                                           // removal that waited for that call here would wait for
                                           // itself, so the thread running the callback has to be
                                           // exempt from the wait.
                                           bridge->UnregisterEventCallback("A");
                                           bridge->UnregisterEventCallback("B");
                                       }});
        bridge->SetEventCallback("B", {bridge, [&](const void*, int32_t) { ++calls; }});
        // Queued from another thread: with direct delivery the callback runs there, with queued
        // delivery it runs in the Update below. The join in between keeps the plain counter free
        // of concurrent access.
        std::thread other([bridge] { bridge->QueueEvent("A", nullptr, 0); });
        other.join();
        bridge->Update(0.0f);
        bridge->QueueEvent("B", nullptr, 0);
        bridge->Update(0.0f);
        // A ran once and removed B, so the event for B finds no entry and the count stays 1.
        EXPECT_EQ(calls, 1) << queued;
        EXPECT_TRUE(bridge->EventCallbacks.empty()) << queued;
    }
}

TEST_F(NoDeviceBridge, ErrorsFollowTheRetailOptionAndTheHandler) {
    auto app = std::make_unique<CApplication>();
    auto settings = std::make_unique<CApplicationSettings>();
    // The application only borrows the settings; this test owns both objects. The option that
    // decides about warnings is read through them.
    app->Settings = settings.get();
    SetProcessApplication(app.get());
    CUlvoBridge* bridge = MakeBridge();
    std::vector<std::string> handled;
    bridge->ReportError(5, "no handler, option off", false);
    EXPECT_TRUE(Warnings().empty());
    settings->SetBoolOption("ShowUlvoWarningsInRetail", true);
    bridge->ReportError(5, "no handler, option on", false);
    ASSERT_EQ(Warnings().size(), 1u);
    EXPECT_EQ(Warnings()[0], "no handler, option on");
    bridge->ErrorHandler = [&handled](uint32_t code, const std::string& text, bool fatal) {
        handled.push_back(std::to_string(code) + (fatal ? " fatal " : " ") + text);
    };
    // With a handler set the text goes there and no longer to the warning hook, so the number of
    // warnings stays at one until the end.
    bridge->ReportError(6, "shown", false);
    settings->SetBoolOption("ShowUlvoWarningsInRetail", false);
    // The option comes before the handler: with it off, a plain error does not even reach the
    // handler. A fatal error passes in either case.
    bridge->ReportError(7, "dropped", false);
    bridge->ReportError(8, "fatal goes on", true);
    EXPECT_EQ(handled, (std::vector<std::string>{"6 shown", "8 fatal fatal goes on"}));
    EXPECT_EQ(Warnings().size(), 1u);
    // The settings are destroyed before the application, being declared after it, so the pointer
    // is cleared while it still points to a live object.
    app->Settings = nullptr;
}

TEST_F(NoDeviceBridge, FatalErrorWithoutHandlerEndsTheProcess) {
    // In this style the child process starts the test program anew instead of continuing from a
    // fork, so it does not inherit a half-copied state of threads left by other tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The statement runs in the child. Its ErrorHook prints to stderr, since that is the stream
    // the expected text is matched against, and the exit code shows that the error ended the
    // process.
    EXPECT_EXIT(
        {
            ErrorHook = [](const char* text) { std::fprintf(stderr, "error: %s\n", text); };
            CUlvoBridge* bridge = MakeBridge();
            bridge->ReportError(9, "sensor gone", true);
        },
        testing::ExitedWithCode(255), "error: sensor gone");
}

// 5/16 has an exact float representation, so comparing it with == or != is reliable.
constexpr float kLoaded = 0.3125f;

// Holds the bridge's data mutex while a test reads a block's copy.
struct CopyLock {
    // Holding the mutex keeps the frame thread from copying, so the fields read inside the scope
    // belong to one frame. The frames that arrive meanwhile are dropped, so the scope should be
    // short.
    explicit CopyLock(CUlvoBridge* b) : bridge(b) { bridge->DataMutex->Wait(os::kInfinite); }
    ~CopyLock() { bridge->DataMutex->Release(); }
    CUlvoBridge* bridge;
};

// Against the stand-in engine, found through ULVO_BIN_DIR.
class EngineBridge : public BridgeTest {
protected:
    // Runs once for the whole suite. The folder and the variable stay in place between the tests,
    // while each test makes its own bridge and loads the engine through them.
    static void SetUpTestSuite() {
        folder = std::make_unique<TempFolder>();
        const std::string bin = folder->file("engine");
        std::filesystem::create_directories(bin);
        std::filesystem::create_symlink(ULVO_ENGINE_PATH, bin + "/libulvo.so");
        folder->write("engine/ulvo_config.xml", enginetest::kEngineConfig);
        setenv("ULVO_BIN_DIR", bin.c_str(), 1);
    }
    static void TearDownTestSuite() {
        unsetenv("ULVO_BIN_DIR");
        folder.reset();
    }
    void TearDown() override {
        // The device stops first so that no more frames arrive, then tracking, and the base class
        // uninitialises the bridge last. The null check covers a test that has ended its bridge
        // already.
        if (CUlvoBridge* bridge = CUlvoBridge::Get()) {
            bridge->StopDevice();
            bridge->StopTracking();
        }
        BridgeTest::TearDown();
    }
    // Started as the game starts it.
    CUlvoBridge* StartBridge(const BridgeOptions& options = {}) {
        // The parameters are set first, then tracking creates the session and the players, and
        // only then does the device start. Each step uses what the one before it left.
        CUlvoBridge* bridge = MakeBridge(options);
        bridge->StartTracking();
        bridge->StartDevice();
        return bridge;
    }
    // Game updates until the condition holds (at most 20 s).
    static bool UpdatesUntil(CUlvoBridge* bridge, const std::function<bool()>& condition) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < end) {
            // Update runs before the condition, so that events queued by the SDK's thread have
            // been delivered when it is checked. The pause leaves the frame thread time to work. A
            // timeout only gives false, so the caller has to check the result.
            bridge->Update(0.01f);
            if (condition()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    static inline std::unique_ptr<TempFolder> folder;
};

TEST_F(EngineBridge, DeviceStartsOnceAndFramesReachRegisteredBlocks) {
    CUlvoBridge* bridge = StartBridge();
    ASSERT_TRUE(bridge->HasDevice());
    EXPECT_TRUE(bridge->DeviceStarted);
    // A second start of a running device must leave it running.
    bridge->StartDevice();
    EXPECT_TRUE(bridge->DeviceStarted);
    auto* block = new CountingBlock();
    block->Initialize();
    // The device was already running when the block was initialised, so a single attempt is
    // enough.
    EXPECT_EQ(block->registrations, 1);
    EXPECT_TRUE(UpdatesUntil(bridge, [&] { return block->copies >= 3; }));
    // Held by the game, frames go by without copies and without stalling the SDK thread.
    ASSERT_TRUE(bridge->DataMutex->Wait(os::kInfinite));
    // Read while the mutex is held, so no copy is under way and the number cannot change before
    // the comparison below.
    const int held = block->copies;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(block->copies, held);
    bridge->DataMutex->Release();
    // Copying has to resume by itself after the release: the dropped frames are lost, but the
    // block stays registered.
    EXPECT_TRUE(UpdatesUntil(bridge, [&] { return block->copies > held; }));
    block->Uninitialize();
}

TEST_F(EngineBridge, PlayerZeroFollowsTheScriptedUser) {
    CUlvoBridge* bridge = StartBridge();
    CUlvoPlayer* player = bridge->GetPlayer(0);
    ASSERT_NE(player, nullptr);
    CUlvoPlayerData* data = player->GetData();
    EXPECT_TRUE(data->registered);
    // Player index 0 reads the items of USER1; the block adds the one when it builds its paths.
    EXPECT_EQ(std::string(data->activeHandle.getPath().ptr()), "USER1.IsActive");
    EXPECT_EQ(std::string(data->remoteHandHandle.getPath().ptr()), "USER1.REMOTE.Hand1");
    EXPECT_EQ(std::string(data->keyPointsHandle.getPath().ptr()), "USER1.SKELETON.KeyPoints");
    EXPECT_EQ(std::string(data->massCentreHandles[0].getPath().ptr()), "USER1.MassCenter");
    // Items this build does not name are never asked of the device.
    EXPECT_EQ(std::string(data->positionHandle.getPath().ptr()), "");
    // Records the same user's raw points next to the player's block. Both are copied during one
    // hold of the data mutex, which is what makes the comparison below valid.
    auto* recorder = new KeyPointRecorder();
    recorder->Initialize();
    auto tracked = [&] {
        bridge->DataMutex->Wait(os::kInfinite);
        // All three are needed: a frame has been copied, the user is seen in it, and the recorder
        // holds the full 21 points the table indexes into.
        const bool ok = data->dataReady && data->active && recorder->raw.size() == 21;
        bridge->DataMutex->Release();
        return ok;
    };
    ASSERT_TRUE(UpdatesUntil(bridge, tracked));
    ASSERT_TRUE(bridge->DataMutex->Wait(os::kInfinite));
    // Copied in the same frame: the skeleton is the table's selection of the raw key points.
    const int source[17] = {0, 2, 3, 4, 13, 14, 16, 5, 6, 8, 17, 18, 20, 9, 10, 12, 1};
    for (int i = 0; i < 17; ++i) {
        const MV::Vector3& raw = recorder->raw[static_cast<size_t>(source[i])];
        EXPECT_EQ(data->skeleton[i].x, raw.x) << i;
        EXPECT_EQ(data->skeleton[i].y, raw.y) << i;
        EXPECT_EQ(data->skeleton[i].z, raw.z) << i;
    }
    // The scripted person stands upright facing the camera (z up, y away from the camera).
    EXPECT_GT(data->skeleton[3].z, data->skeleton[0].z + 0.4f);
    // The axes are those of the device: z points up and y away from the camera, so a body in front
    // of it has a positive y and a person facing it a direction with a negative y.
    EXPECT_GT(data->skeleton[0].y, 1.0f);
    EXPECT_LT(data->direction.y, -0.5f);
    // The direction must be a unit vector, checked on its squared length.
    EXPECT_NEAR(data->direction.x * data->direction.x + data->direction.y * data->direction.y +
                    data->direction.z * data->direction.z,
                1.0f, 1e-4f);
    bridge->DataMutex->Release();
    recorder->Uninitialize();
}

// The SDK thread swaps the handles' frame while the game runs: the game-thread readers (the
// centroid filter, the part checks) read the block's copies under the data mutex, never a handle.
TEST_F(EngineBridge, GameThreadReadsOfPlayerDataUseTheFrameCopies) {
    CUlvoBridge* bridge = StartBridge();
    CUlvoPlayer* player = bridge->GetPlayer(0);
    ASSERT_NE(player, nullptr);
    CUlvoPlayerData* data = player->GetData();
    // Set through SetFlag, which writes under the data mutex, because the frame thread reads these
    // flags while it copies.
    data->SetFlag<&CUlvoPlayerData::UseCentroids>(true);
    data->SetFlag<&CUlvoPlayerData::ProcessCentroids>(true);
    // With the filter letting each point through, the number of processed points can be compared
    // directly with the number copied.
    data->CentroidsProcessMinimumCount = 0;   // every centroid passes the filter
    int32_t frames = 0;
    auto filtered = [&] {
        data->Update(0.01f);
        // The single | evaluates both checks even when the first is true, so each of the four
        // readers runs in each round while frames arrive.
        const bool hands = player->IsLeftHandValid() | player->IsRightHandValid();
        const bool feet = player->IsLeftFootValid() | player->IsRightFootValid();
        (void)(hands | feet);
        CopyLock lock(bridge);
        // The filter ran on the copy the frame thread left, whole: as many points as it holds.
        EXPECT_EQ(data->processedCentroids.size(), data->centroids.size());
        EXPECT_EQ(data->massCentres[0].x, data->massCentre.x);
        // Counts only rounds that had centroids, so empty frames at the start cannot fill up the
        // 50.
        return !data->centroids.empty() && ++frames >= 50;
    };
    EXPECT_TRUE(UpdatesUntil(bridge, filtered));
}

// A board switches the player's user and streams while frames arrive: the handles are bound
// again and the flags written under the data mutex, never while a frame is copied.
TEST_F(EngineBridge, IndexAndStreamChangesWhileFramesCopy) {
    CUlvoBridge* bridge = StartBridge();
    CUlvoPlayer* player = bridge->GetPlayer(0);
    ASSERT_NE(player, nullptr);
    CUlvoPlayerData* data = player->GetData();
    CUlvoInitParameters* streams = bridge->InitParameters;
    auto* block = new CountingBlock();
    block->Initialize();
    // Changes in a tight run across several frames, so that some overlap a copy.
    ASSERT_TRUE(UpdatesUntil(bridge, [&] { return block->copies > 0; }));
    const int copies = block->copies;
    // Switches everything together: on means user 1 with the streams, off means user 2 without
    // them. Each line makes its own short hold of the mutex, so frames can fall between two of
    // them.
    auto change = [&](bool on) {
        player->SetDataIndex(on ? 0 : 1);
        player->SetDataFlag<&CUlvoPlayerData::UseSkeleton>(on);
        player->SetDataFlag<&CUlvoPlayerData::UseVertices>(on);
        player->SetDataFlag<&CUlvoPlayerData::UseCentroids>(on);
        streams->SetMember<bool, &CUlvoInitParameters::Skeleton>(on);
        streams->SetMember<bool, &CUlvoInitParameters::VertexArray>(on);
    };
    // Past the tight run the changes leave the frame thread room: a loop that never lets go of
    // the data mutex could hold frames back on a loaded machine.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // At least 400 changes without a pause, then more with one until five further frames were
    // copied. The 60 seconds are only an upper limit, so that blocked frames end in a failed check
    // instead of a hang.
    for (int i = 0; i < 400 || (block->copies < copies + 5 && std::chrono::steady_clock::now() < end); ++i) {
        change(i % 2 != 0);
        if (i >= 400) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_GE(block->copies, copies + 5) << "frames stopped while the settings changed";
    // Back on user 1 with every stream on: its copies follow the device again.
    change(true);
    EXPECT_EQ(std::string(data->keyPointsHandle.getPath().ptr()), "USER1.SKELETON.KeyPoints");
    {
        CopyLock lock(bridge);
        // Wiped so that the condition below can be met only by a new frame, not by values copied
        // before the changes. The lock is needed, as the frame thread writes the same fields.
        data->skeleton[3] = CVector3();
        data->vertices.clear();
    }
    EXPECT_TRUE(UpdatesUntil(bridge, [&] {
        CopyLock lock(bridge);
        return data->active && data->skeleton[3].z > data->skeleton[0].z + 0.4f && !data->vertices.empty();
    }));
    block->Uninitialize();
}

TEST_F(EngineBridge, UnusedPlayerIndexRegistersNothing) {
    CUlvoBridge* bridge = StartBridge({0, 4, false});
    auto* data = static_cast<CUlvoPlayerData*>(CUlvoPlayerData::CreateInstance());
    data->Initialize();
    // A new data block belongs to no user until it is given an index, so it binds no handles
    // although a device is there.
    EXPECT_FALSE(data->registered);
    EXPECT_EQ(std::string(data->activeHandle.getPath().ptr()), "");
    // A change of index on an initialised block registers it at once, with no restart of the
    // device. Index 3 gives USER4.
    data->SetPlayerIndex(3);
    EXPECT_TRUE(data->registered);
    EXPECT_EQ(std::string(data->activeHandle.getPath().ptr()), "USER4.IsActive");
    data->Uninitialize();
    (void)bridge;
}

TEST_F(EngineBridge, ParametersCommandsAndUserCounts) {
    CUlvoBridge* bridge = StartBridge({2, 4, false});
    MV::Device* device = bridge->GetDevice();
    ASSERT_NE(device, nullptr);
    // Makes a new handle for each read, so the value comes from the engine and not from something
    // the bridge remembers.
    auto readInt = [&](const char* path) { return MV::ParameterHandle<int>(device, path).get(); };
    // The refresh pushed each default player's centroid count.
    EXPECT_EQ(readInt("USER1.SHAPE.CENTROIDS.Count"), 150);
    EXPECT_EQ(readInt("USER2.SHAPE.CENTROIDS.Count"), 150);
    // Here the number goes into the path as it stands: 2 gives USER2. This differs from the player
    // index, which starts at zero.
    bridge->SetIntParameter("USER%d.SHAPE.CENTROIDS.Count", 2, 120);
    EXPECT_EQ(readInt("USER2.SHAPE.CENTROIDS.Count"), 120);
    bridge->SetPlayerCount(2);
    EXPECT_EQ(readInt("UM.UserCount"), 2);
    bridge->SetBackgroundMode();
    EXPECT_EQ(static_cast<unsigned int>(MV::ParameterHandle<MV::Enum>(device, "SCENE.BACKGROUND.Mode").get()), 1u);
    // The -1 stands for a path without a user number.
    bridge->SetFloatParameter(2500.0f, "UI.CONTROLLERS.DestructionTime", -1);
    EXPECT_EQ(MV::ParameterHandle<float>(device, "UI.CONTROLLERS.DestructionTime").get(), 2500.0f);
    EXPECT_EQ(bridge->GetCameraName(), "Synthetic depth camera");
    float matrix[16] = {};
    bridge->GetCameraToWorld(matrix);
    // The array starts as zeros, so the 1 in the last element shows that the call has filled it
    // with a homogeneous matrix.
    EXPECT_EQ(matrix[15], 1.0f);
    // Commands wait for the engine's reply.
    EXPECT_TRUE(bridge->SendCommand("SCENE.BACKGROUND.TakeSnapshot"));
    EXPECT_TRUE(bridge->SendCommand("SYSTEM.PARAMETERS.Save"));
    // SendCommand gives false for a name the engine does not know as well as for an empty one;
    // true means that the engine accepted the command.
    EXPECT_FALSE(bridge->SendCommand("NO.SUCH.COMMAND"));
    EXPECT_FALSE(bridge->SendCommand(""));
    EXPECT_TRUE(IsDataAvailable(device, "SCENE.LabelImage"));
    EXPECT_FALSE(IsDataAvailable(device, ""));
    EXPECT_FALSE(IsDataAvailable(device, "NO.SUCH.DATA"));
}

// The stand-in engine's request counters (all requests, or those given an empty path).
struct EngineRequests {
    EngineRequests() {
        // RTLD_NOLOAD only finds a library that is already loaded. The counters are then those of
        // the very copy the bridge talks to, so this object has to be made after the bridge has
        // started.
        library = dlopen(ULVO_ENGINE_PATH, RTLD_NOW | RTLD_NOLOAD);
        if (library) count = reinterpret_cast<uint64_t (*)(int)>(dlsym(library, "engineRequestCount"));
    }
    ~EngineRequests() {
        // Gives back the reference that dlopen added, even with RTLD_NOLOAD; the library stays
        // loaded as long as the bridge holds its own.
        if (library) dlclose(library);
    }
    // Goes through the function pointer without a check, so a test must first make sure that count
    // was found.
    uint64_t all() const { return count(0); }
    uint64_t emptyPaths() const { return count(1); }
    void* library = nullptr;
    uint64_t (*count)(int) = nullptr;
};

TEST_F(EngineBridge, EmptyPathsReachNoDeviceCall) {
    CUlvoBridge* bridge = StartBridge({0, 4, false});
    bridge->StopDevice();   // no frame copies while the counters are read
    const EngineRequests requests;
    ASSERT_NE(requests.count, nullptr);
    const uint64_t before = requests.all();
    // Covers each setter with an empty path, the integer one both without and with a user number.
    // The unchanged total afterwards shows that none of them asked the engine anything.
    bridge->SetBoolParameter("", true);
    bridge->SetIntParameter("", -1, 3);
    bridge->SetIntParameter("", 2, 3);
    bridge->SetFloatParameter(1.0f, "", -1);
    EXPECT_EQ(bridge->GetFloatParameter(""), 0.0f);
    EXPECT_FALSE(bridge->SendCommand(""));
    EXPECT_FALSE(IsDataAvailable(bridge->GetDevice(), ""));
    EXPECT_EQ(requests.all(), before);
    // A player asking for every stream registers its named items and none of the unnamed ones.
    CUlvoInitParameters* streams = bridge->InitParameters;
    // Switched on before the block is initialised, because the registration looks at these flags
    // to decide which items to bind.
    streams->Position = streams->MassCenters = streams->Directions = streams->Walking = true;
    streams->CentroidsVelocity = streams->UserMask = streams->TSA_UserIsolation = true;
    const uint64_t emptyBefore = requests.emptyPaths();
    auto* data = static_cast<CUlvoPlayerData*>(CUlvoPlayerData::CreateInstance());
    data->SetPlayerIndex(0);
    data->Initialize();
    EXPECT_TRUE(data->registered);
    // Without this the next check would prove little: a block that registered nothing would send
    // no empty path either.
    EXPECT_GT(requests.all(), before);
    EXPECT_EQ(requests.emptyPaths(), emptyBefore);
    data->Uninitialize();
    // The counter does see an empty path that reaches the device.
    EXPECT_TRUE(bridge->GetDevice()->getDataType("").failed());
    // The control for the whole test: one deliberate empty request raises the counter by one, so
    // the zero differences above come from the bridge and not from a counter that stands still.
    EXPECT_EQ(requests.emptyPaths(), emptyBefore + 1);
}

TEST_F(EngineBridge, FirstPlayersMaskAndCameraPoseThroughTheGameHook) {
    RegisterWallClasses();
    CUlvoBridge* bridge = StartBridge();
    // Has to come before the avatar is initialised, because the avatar creates its mask extractor
    // through what is installed here.
    InstallDepthTracking();
    float matrix[16] = {};
    // No avatar manager: no first player.
    EXPECT_EQ(DepthExtractors().PlayerOneMaskExtractor(), nullptr);
    EXPECT_FALSE(DepthExtractors().PlayerOneCameraToWorld(matrix));
    CAvatarManager* avatars = CAvatarManager::GetInstance();
    ASSERT_EQ(avatars->Initialize(), kOk);
    auto* avatar = static_cast<CGameAvatar*>(CGameAvatar::CreateInstance());
    ASSERT_EQ(avatar->Initialize(), kOk);   // creates its mask extractor through the installed extractors
    // An initialised avatar is not enough; the first player is the one the manager has been given.
    EXPECT_EQ(DepthExtractors().PlayerOneMaskExtractor(), nullptr);
    avatars->SetPlayerOne(avatar);
    CBaseClass* extractor = DepthExtractors().PlayerOneMaskExtractor();
    ASSERT_NE(extractor, nullptr);
    EXPECT_EQ(extractor, avatar->GetPlayerMaskExtractor());
    EXPECT_FALSE(DepthExtractors().PlayerOneCameraToWorld(matrix));   // no source points yet
    auto* points = static_cast<CUlvoSourcePointsData*>(CUlvoSourcePointsData::CreateInstance());
    ASSERT_EQ(points->Initialize(), kOk);
    // Setting the Id after Initialize completes the link, so the avatar finds the points although
    // it was made first.
    points->SetId("ID_ULVO_SOURCE_POINTS_DATA");   // the avatar links it by this Id
    ASSERT_EQ(avatar->GetSourcePoints(), points);
    int32_t w = 0, h = 0;
    auto copied = [&] {
        // False as long as no label image has given the mask its size, so w and h are read only
        // once they are set.
        if (!DepthExtractors().MaskSize(extractor, w, h)) return false;
        bridge->DataMutex->Wait(os::kInfinite);
        const bool ok = points->hasFrame;
        bridge->DataMutex->Release();
        return ok;
    };
    ASSERT_TRUE(UpdatesUntil(bridge, copied));
    EXPECT_EQ(w, 80);   // the label image's size
    EXPECT_EQ(h, 60);
    float expected[16] = {};
    bridge->GetCameraToWorld(expected);
    // If the pose were the identity, the comparison below could not tell a real pose from a
    // default one.
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    EXPECT_NE(std::memcmp(expected, identity, sizeof identity), 0);   // the engine's pose, not the default
    ASSERT_TRUE(DepthExtractors().PlayerOneCameraToWorld(matrix));
    for (int i = 0; i < 16; ++i) EXPECT_EQ(matrix[i], expected[i]) << i;
    // Taken apart against the direction of the links: the manager lets go of the avatar, the
    // avatar ends before the manager, and the points give up their Id before they end.
    avatars->SetPlayerOne(nullptr);
    avatar->Uninitialize();
    avatars->Uninitialize();
    points->SetId("");
    points->Uninitialize();
    ResetWallTracking();
}

TEST_F(EngineBridge, TheGamesStopEndsTheDeviceAndTheSession) {
    CUlvoBridge* bridge = StartBridge();
    InstallDepthTracking();
    ASSERT_TRUE(DepthBridge().DeviceStarted());
    ASSERT_TRUE(bridge->TrackingStarted);
    // Stop ends the device and the tracking but leaves the bridge object alive, which is why its
    // fields can still be read below.
    DepthBridge().Stop();
    EXPECT_FALSE(DepthBridge().DeviceStarted());
    EXPECT_FALSE(bridge->DeviceStarted);
    EXPECT_FALSE(bridge->TrackingStarted);
}

TEST_F(EngineBridge, AnimationFollowsTheScriptedPersonWithoutAllocating) {
    CUlvoBridge* bridge = StartBridge();
    CUlvoPlayer* player = bridge->GetPlayer(0);
    ASSERT_NE(player, nullptr);
    CUlvoPlayerData* data = player->GetData();
    auto* animation = static_cast<CUlvoAnimation*>(CUlvoAnimation::CreateInstance());
    ASSERT_EQ(animation->Initialize(), kOk);
    animation->UseUlvoJointsPosition = true;
    ASSERT_TRUE(UpdatesUntil(bridge, [&] {
        const CopyLock lock(bridge);
        return data->dataReady && data->active;
    }));
    // The node-space place of a tracked key point: (-x, z, -y).
    auto expected = [&](int i) {
        const CVector3& p = data->skeleton[i];
        return CVector3(-p.x, p.z, -p.y);
    };
    int frames = 0;
    int64_t allocations = 0;
    for (int step = 0; step < 40; ++step) {
        bridge->Update(0.01f);
        // Held across the update (the mutex is recursive), so both read the same frame.
        ASSERT_TRUE(bridge->DataMutex->Wait(os::kInfinite));
        CVector3 pelvis = expected(0), left = expected(6), right = expected(9);
        g_allocations = 0;
        // The window covers animation->Update alone, since the checks and the bridge may allocate.
        // The first step counts too, so buffers must have been made in Initialize.
        g_countAllocations = true;
        animation->Update(0.01f);
        g_countAllocations = false;
        // Released before the checks, so that the frame thread is held up only for the update
        // itself.
        bridge->DataMutex->Release();
        allocations += g_allocations;
        constexpr float kTolerance = 1e-5f;
        pelvis.y = 0.0f;   // no applier: no pelvis height
        for (auto [got, want] : {std::pair{animation->GetKeyPoints()[0].position, pelvis},
                                 std::pair{animation->GetKeyPoints()[6].position, left},
                                 std::pair{animation->GetKeyPoints()[9].position, right}}) {
            EXPECT_NEAR(got.x, want.x, kTolerance) << step;
            EXPECT_NEAR(got.y, want.y, kTolerance) << step;
            EXPECT_NEAR(got.z, want.z, kTolerance) << step;
        }
        // The person stands upright facing the camera: the pelvis frame's X axis (its up vector)
        // runs along node +Y and its Z axis towards the viewer.
        const CMatrix& pelvisFrame = animation->GetKeyPoints()[0].boneFrame;
        // Row 0 of the matrix is the X axis and its element 1 the y part, so a value near 1 means
        // upright. Row 2 is the Z axis, for which a looser limit leaves room for some turning.
        EXPECT_GT(pelvisFrame.m[0][1], 0.9f) << step;
        EXPECT_GT(pelvisFrame.m[2][2], 0.7f) << step;
        ++frames;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(frames, 40);
    EXPECT_EQ(allocations, 0);
    animation->Uninitialize();
}

TEST_F(EngineBridge, PointerTimingAndGestureLimitsReachTheEngine) {
    CUlvoBridge* bridge = StartBridge({0, 4, false});
    MV::Device* device = bridge->GetDevice();
    ASSERT_NE(device, nullptr);
    auto readFloat = [&](const char* path) { return MV::ParameterHandle<float>(device, path).get(); };
    auto* pointer = static_cast<CUlvoUIPointingDevice*>(CUlvoUIPointingDevice::CreateInstance());
    pointer->Initialize();
    // Initialize itself has switched the wave gesture on in the engine.
    EXPECT_TRUE(MV::ParameterHandle<bool>(device, "UI.ACTIVATIONGESTURE.WAVE.Enabled").get());
    pointer->SetDeactivationTime(2.5f);
    // The pointer takes seconds and the engine milliseconds: 2.5 x 1000 = 2500.
    EXPECT_EQ(readFloat("UI.CONTROLLERS.DestructionTime"), 2500.0f);
    pointer->Uninitialize();
    auto* gestures = static_cast<CUlvoUIGestureParameters*>(CUlvoUIGestureParameters::CreateInstance());
    // A loaded value stays in the object; a value set afterwards reaches the engine.
    gestures->FindProperty("CircleMaxRadius")->GetValueAccessor()->SetValueBeforeInitialize(gestures, &kLoaded);
    gestures->Initialize();
    // Initialize does not send the loaded radius to the engine, which keeps a value of its own;
    // the object and the engine may thus differ until the property is set.
    EXPECT_NE(readFloat("UI.Gestures.Circle.MaxRadius"), kLoaded);
    const float live = 0.5f;
    gestures->FindProperty("CircleMaxRadius")->GetValueAccessor()->SetValue(gestures, &live);
    EXPECT_EQ(readFloat("UI.Gestures.Circle.MaxRadius"), 0.5f);
    EXPECT_EQ(gestures->CircleMaxRadius, 0.5f);
    gestures->Uninitialize();
}

// A controller dies with the device that made it: a pointer registering its handlers after the
// device stopped drops the block of the controller it last heard of instead of keeping it.
TEST_F(EngineBridge, AStoppedDeviceLeavesNoControllerToCatchUpWith) {
    CUlvoBridge* bridge = StartBridge();
    ASSERT_TRUE(bridge->DeviceStarted);
    auto* pointer = static_cast<CUlvoUIPointingDevice*>(CUlvoUIPointingDevice::CreateInstance());
    ASSERT_EQ(pointer->Initialize(), kOk);
    pointer->RegisterCallbacks();
    // The first integer is the controller's number, in the payload layout of the creation event.
    // The event waits for the game thread, which is why an Update follows.
    const int32_t created[2] = {7, 7};
    bridge->QueueEvent(CUlvoBridge::kControllerCreatedEvent, created, sizeof created);
    bridge->Update(0.0f);
    ASSERT_NE(pointer->UlvoUIPointerData, nullptr);
    EXPECT_EQ(bridge->LiveController, 7);
    // With both handlers gone, nothing can tell the pointer about the end of its controller. It
    // has to find out when it registers again, by looking at LiveController.
    for (const char* name : {CUlvoBridge::kControllerCreatedEvent, CUlvoBridge::kControllerDestructedEvent})
        bridge->UnregisterEventCallback(name);
    bridge->StopDevice();
    // The bridge forgets the controller when the device stops; -1 means that there is none.
    EXPECT_EQ(bridge->LiveController, -1);
    pointer->RegisterCallbacks();
    EXPECT_EQ(pointer->UlvoUIPointerData, nullptr);
    EXPECT_EQ(pointer->controllerId, -1);
    pointer->Uninitialize();
}

TEST(CUlvoSourcePointsData, VerticesLandOnTheirPixels) {
    // Made directly and never initialised, because the grid is built from the arguments alone and
    // needs neither a bridge nor a device.
    auto points = std::make_unique<CUlvoSourcePointsData>();
    std::vector<MV::Vertex> vertices(3);
    const struct {
        float x;
        uint16_t column, row;
    } placed[] = {{1.5f, 2, 1}, {2.5f, 4, 0}, {3.5f, 0, 2}};   // the last two lie outside 4 x 2
    // The second vertex has column 4 in row 0. Without a check of the column it would land in cell
    // 4, the first pixel of row 1. The third has row 2, which would be cell 8, just past the end.
    for (size_t i = 0; i < 3; ++i) {
        vertices[i].position = MV::Vector3(placed[i].x, 7.0f, 8.0f);
        vertices[i].field1 = placed[i].column;
        vertices[i].field2 = placed[i].row;
    }
    points->BuildPointGrid(MV::Array<MV::Vertex>(vertices), 4, 2);
    ASSERT_EQ(points->cellCount, 8);
    // Each cell takes four floats, so column 2 in row 1 of a grid 4 wide starts at (4 + 2) x 4 =
    // 24. The fourth float stays 0.
    const float* cell = &points->grid[(1 * 4 + 2) * 4];
    EXPECT_EQ(cell[0], 1.5f);
    EXPECT_EQ(cell[1], 7.0f);
    EXPECT_EQ(cell[2], 8.0f);
    EXPECT_EQ(cell[3], 0.0f);
    float total = 0;
    for (float f : points->grid) total += f;
    // The sum covers the whole grid, so a vertex written to a wrong cell would change it.
    EXPECT_EQ(total, 1.5f + 7.0f + 8.0f);
    // An empty frame must clear the grid of the one before, and a width of zero must not be
    // divided by or indexed with.
    points->BuildPointGrid(MV::Array<MV::Vertex>(), 0, 0);
    EXPECT_EQ(points->cellCount, 0);
    EXPECT_TRUE(points->grid.empty());
}

TEST_F(EngineBridge, SourcePointsAndImages) {
    CUlvoBridge* bridge = StartBridge({0, 4, false});
    ASSERT_NE(bridge->imageBlock, nullptr);
    // The bridge makes this block itself at the start, even with no default players.
    auto* images = static_cast<CUlvoImageData*>(bridge->imageBlock);
    EXPECT_TRUE(images->colourRegistered);
    auto* points = static_cast<CUlvoSourcePointsData*>(CUlvoSourcePointsData::CreateInstance());
    points->Initialize();
    const float hfov = MV::ParameterHandle<float>(bridge->GetDevice(), "SOURCE.CAMERA.DEPTH.HFOV").get();
    auto filled = [&] {
        bridge->DataMutex->Wait(os::kInfinite);
        size_t set = 0;
        for (float f : points->grid) set += f != 0.0f;
        const uint8_t* depth = nullptr;
        int32_t w = 0, h = 0;
        // The grid has one cell for each pixel of the 80 x 60 depth image, 4800 in all. The
        // pointer to the depth image is looked at only while the mutex is held.
        const bool ok = set > 0 && points->cellCount == 80 * 60 && images->GetDepthImage(depth, w, h) && w == 80 &&
                        h == 60 && depth;
        bridge->DataMutex->Release();
        return ok;
    };
    EXPECT_TRUE(UpdatesUntil(bridge, filled));
    // The engine gives the angle in radians and the block stores degrees: 57.29578 is 180 / pi.
    EXPECT_EQ(points->CameraFovX, hfov * 57.29578f);
    points->Uninitialize();
}

TEST_F(EngineBridge, MaskOfTheActiveUser) {
    CUlvoBridge* bridge = StartBridge({1, 4, true});
    auto* mask = static_cast<CUlvoPlayerMaskData*>(CUlvoPlayerMaskData::CreateInstance());
    // The index is set before Initialize, so that the registration there already knows which
    // user's mask to build.
    mask->SetPlayerIndex(0);
    // The user manager is still off although a default player is running, so the change checked
    // below comes from initialising the mask block.
    ASSERT_FALSE(MV::ParameterHandle<bool>(bridge->GetDevice(), "UM.Enabled").get());
    mask->Initialize();
    EXPECT_TRUE(mask->registered);
    EXPECT_TRUE(MV::ParameterHandle<bool>(bridge->GetDevice(), "UM.Enabled").get()) << "the user manager is on";
    auto lit = [&] {
        bridge->DataMutex->Wait(os::kInfinite);
        size_t count = 0;
        // Adds up the mask bytes, so a count above zero means that at least one pixel belongs to
        // the user. A mask of the right size that is all zero keeps the loop waiting.
        for (uint8_t m : mask->mask) count += m;
        int32_t w = 0, h = 0;
        mask->GetMaskSize(w, h);
        const bool ok = count > 0 && w == 80 && h == 60 && mask->mask.size() == 80u * 60u;
        bridge->DataMutex->Release();
        return ok;
    };
    EXPECT_TRUE(UpdatesUntil(bridge, lit));
    // The user activation reached the game thread through the queue.
    mask->Uninitialize();
}

}  // namespace
}  // namespace brisko
