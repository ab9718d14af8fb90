// The depth pointers and the gesture parameters: the pointer block's status, the controller
// events of the menu pointer, the remote pointer's clicks and the mapping onto the screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "core/ReportingHooks.h"
#include "hud/CHudCursor.h"
#include "tracking/CUlvoBridge.h"
#include "tracking/CUlvoInitParameters.h"
#include "tracking/CUlvoPlayer.h"
#include "tracking/CUlvoRemotePointingDevice.h"
#include "tracking/CUlvoUIPointingDevice.h"
#include "toolkit/CWindow.h"
#include "toolkit/CWindowManager.h"
#include "toolkit/ToolkitClasses.h"
#include "tracking/TrackingClasses.h"
#include "wall/WallLinks.h"
#include "widgets/CMenuManager.h"

namespace brisko {
namespace {

struct EventLog {
    void Record(int32_t type, CHudPointingDevice*) {
        types.push_back(type);
        threads.push_back(std::this_thread::get_id());
    }
    std::vector<int32_t> types;
    std::vector<std::thread::id> threads;
};

std::vector<std::string>& DebugLines() {
    static std::vector<std::string> lines;
    return lines;
}

// A bridge without a device (no engine folder): events, counters and players only.
class PointerTest : public testing::Test {
protected:
    void SetUp() override {
        RegisterTrackingClasses();
        unsetenv("ULVO_BIN_DIR");
        savedDebug = DebugOutputHook;
        DebugOutputHook = [](const char* text) { DebugLines().push_back(text); };
        DebugLines().clear();
        bridge = CUlvoBridge::GetInstance();
        ASSERT_EQ(bridge->Initialize(), kOk);
    }
    void TearDown() override {
        if (CUlvoBridge* b = CUlvoBridge::Get()) b->Uninitialize();
        DebugOutputHook = savedDebug;
    }
    CUlvoBridge* bridge = nullptr;
    ReportHook savedDebug = nullptr;
};

TEST(CUlvoUIPointerData, RawStatusMapping) {
    const struct {
        int32_t raw;
        EUIPointerStatus status;
    } cases[] = {{0, UI_POINTER_STATUS_NotDetected}, {1, UI_POINTER_STATUS_Active}, {3, UI_POINTER_STATUS_Active},
                 {2, UI_POINTER_STATUS_OutOfBox},    {4, UI_POINTER_STATUS_Unknown}, {-3, UI_POINTER_STATUS_Unknown}};
    for (const auto& c : cases) EXPECT_EQ(CUlvoUIPointerData::StatusOf(c.raw), c.status) << c.raw;
}

TEST(DepthPointers, ScreenMapping) {
    const struct {
        float x, z;
        float cursorX, cursorY;
    } corners[] = {{0, 0, 400, 300}, {1, 1, 800, 0}, {-1, -1, 0, 600}};
    for (const auto& c : corners) {
        const CVector2 p = CUlvoUIPointingDevice::CursorTarget(CVector3(c.x, 0.7f, c.z), 800, 600);
        EXPECT_EQ(p.x, c.cursorX) << c.x;
        EXPECT_EQ(p.y, c.cursorY) << c.z;
    }
    const CVector2 centre = CUlvoRemotePointingDevice::HandPosition(0, 0);
    EXPECT_EQ(centre.x, 0.5f);
    EXPECT_EQ(centre.y, 0.5f);
    const CVector2 topRight = CUlvoRemotePointingDevice::HandPosition(1, 1);
    EXPECT_EQ(topRight.x, 1.0f);
    EXPECT_EQ(topRight.y, 0.0f);
}

TEST_F(PointerTest, ControllerEventsCreateReplaceAndDropTheBlock) {
    auto* device = static_cast<CUlvoUIPointingDevice*>(CUlvoUIPointingDevice::CreateInstance());
    ASSERT_EQ(device->Initialize(), kOk);
    EventLog log;
    device->EventHandler.Bind(&log, &EventLog::Record);
    // Without a controller: inactive, and forcing it off says nothing.
    EXPECT_FALSE(device->IsActive());
    device->ForceDeactivation();
    EXPECT_TRUE(DebugLines().empty());
    const int32_t created[2] = {0, 1};
    bridge->QueueEvent(CUlvoBridge::kControllerCreatedEvent, created, sizeof created);
    EXPECT_EQ(device->UlvoUIPointerData, nullptr);   // waits for the game thread
    bridge->Update(0.0f);
    ASSERT_NE(device->UlvoUIPointerData, nullptr);
    EXPECT_EQ(device->controllerId, 0);
    const int32_t second[2] = {1, 1};
    bridge->QueueEvent(CUlvoBridge::kControllerCreatedEvent, second, sizeof second);
    bridge->Update(0.0f);
    ASSERT_NE(device->UlvoUIPointerData, nullptr);
    EXPECT_EQ(device->UlvoUIPointerData->controllerIndex, 1);
    EXPECT_EQ(bridge->dataBlocks.size(), 1u);   // the first block left the bridge
    // Without a frame the block's status is unknown: not active.
    EXPECT_FALSE(device->IsActive());
    EXPECT_FALSE(device->IsOutOfBox());
    device->UlvoUIPointerData->Status = UI_POINTER_STATUS_Active;
    EXPECT_TRUE(device->IsActive());
    // The last frame's values as the block's reflected properties.
    device->UlvoUIPointerData->Coordinates = CVector3(0.25f, -0.5f, 1.0f);
    std::string text;
    CPropertyInfo* status = device->UlvoUIPointerData->FindProperty("Status");
    ASSERT_NE(status, nullptr);
    EXPECT_FALSE(status->IsSaved());
    status->ToString(device->UlvoUIPointerData, text);
    EXPECT_EQ(text, "Active");   // short value name
    EXPECT_EQ(device->UlvoUIPointerData->GetCoordinates().y, -0.5f);
    device->UlvoUIPointerData->Status = UI_POINTER_STATUS_OutOfBox;
    EXPECT_TRUE(device->IsOutOfBox());
    // A click with immediate delivery.
    bridge->QueueEvent(CUlvoBridge::kClickEvent, nullptr, 0);
    device->ForceDeactivation();
    EXPECT_EQ(device->controllerId, -1);
    EXPECT_EQ(DebugLines(), std::vector<std::string>{"CUlvoUIPointingDevice::ForceDeactivation disabled"});
    bridge->QueueEvent(CUlvoBridge::kControllerDestructedEvent, second, 4);
    bridge->Update(0.0f);
    EXPECT_EQ(device->UlvoUIPointerData, nullptr);
    EXPECT_EQ(log.types, (std::vector<int32_t>{HUD_POINTER_EVENT_Activated, HUD_POINTER_EVENT_Activated,
                                               HUD_POINTER_EVENT_Click, HUD_POINTER_EVENT_Deactivated}));
    device->Uninitialize();
    EXPECT_TRUE(bridge->EventCallbacks.empty());
}

// With immediate delivery a click arrives on the SDK's thread: the pointer's handler, which
// reaches the cursor and the menus, runs at the game's next update.
TEST_F(PointerTest, ClickOnTheSdkThreadRunsAtTheGameUpdate) {
    ASSERT_FALSE(bridge->InitParameters->MultithreadedDrivers);
    auto* device = static_cast<CUlvoUIPointingDevice*>(CUlvoUIPointingDevice::CreateInstance());
    ASSERT_EQ(device->Initialize(), kOk);
    EventLog log;
    device->EventHandler.Bind(&log, &EventLog::Record);
    const int32_t click[4] = {0, 1, 2, 3};
    auto fromSdkThread = [&] {
        std::thread([&] { bridge->QueueEvent(CUlvoBridge::kClickEvent, click, sizeof click); }).join();
    };
    fromSdkThread();
    EXPECT_EQ(bridge->ClickCount, 1);   // counted on arrival
    EXPECT_TRUE(log.types.empty());
    bridge->Update(0.0f);
    EXPECT_EQ(log.types, std::vector<int32_t>{HUD_POINTER_EVENT_Click});
    EXPECT_EQ(log.threads, std::vector<std::thread::id>{std::this_thread::get_id()});
    EXPECT_EQ(bridge->QueuedEventCount(), 0u);
    // A pointer gone before the update gets no click.
    fromSdkThread();
    device->Uninitialize();
    bridge->Update(0.0f);
    EXPECT_EQ(log.types.size(), 1u);
    EXPECT_EQ(bridge->ClickCount, 2);
}

TEST_F(PointerTest, PointerFindsTheGestureParametersById) {
    auto* parameters = static_cast<CUlvoUIGestureParameters*>(CUlvoUIGestureParameters::CreateInstance());
    ASSERT_EQ(parameters->Initialize(), kOk);
    auto* device = static_cast<CUlvoUIPointingDevice*>(CUlvoUIPointingDevice::CreateInstance());
    ASSERT_EQ(device->Initialize(), kOk);
    EXPECT_EQ(device->GetGestureParameters(), nullptr);
    parameters->SetId("ID_ULVO_UI_GESTURE_PARAMETERS");   // the start-up package's: the menus' link
    EXPECT_EQ(device->GetGestureParameters(), nullptr);
    parameters->SetId("ID_ULVO_GESTURE_PARAMETERS");
    EXPECT_EQ(device->GetGestureParameters(), parameters);
    device->Uninitialize();
    parameters->Uninitialize();
}

TEST_F(PointerTest, GameHookReachesThePackagedMenuPointer) {
    InstallDepthTracking();
    std::vector<int32_t> codes;
    auto listener = [&](int32_t code, CBaseClass*) { codes.push_back(code); };
    EXPECT_FALSE(DepthUIPointer().Exists());
    EXPECT_FALSE(DepthUIPointer().Listen(listener));
    auto* device = static_cast<CUlvoUIPointingDevice*>(CUlvoUIPointingDevice::CreateInstance());
    ASSERT_EQ(device->Initialize(), kOk);
    device->SetId("ID_ULVO_UI_POINTING_DEVICE");
    EXPECT_TRUE(DepthUIPointer().Exists());
    bridge->EventCallbacks.clear();
    DepthUIPointer().RegisterEvents();
    EXPECT_FALSE(bridge->EventCallbacks.empty());
    ASSERT_TRUE(DepthUIPointer().Listen(listener));
    const int32_t created[2] = {0, 1};
    bridge->QueueEvent(CUlvoBridge::kControllerCreatedEvent, created, sizeof created);
    bridge->Update(0.0f);
    DepthUIPointer().ForceDeactivation();
    EXPECT_EQ(device->controllerId, -1);
    DepthUIPointer().ClearListener();
    bridge->QueueEvent(CUlvoBridge::kClickEvent, nullptr, 0);
    bridge->Update(0.0f);
    EXPECT_EQ(codes, std::vector<int32_t>{HUD_POINTER_EVENT_Activated});
    device->SetId("");
    device->Uninitialize();
}

TEST_F(PointerTest, MenuHandPointerDrivesTheMenusCursor) {
    InstallDepthTracking();
    EXPECT_FALSE(DepthUIPointer().Exists());
    EXPECT_FALSE(DepthUIPointer().Active());
    auto* device = static_cast<CUlvoUIPointingDevice*>(CUlvoUIPointingDevice::CreateInstance());
    ASSERT_EQ(device->Initialize(), kOk);
    device->SetId("ID_ULVO_UI_POINTING_DEVICE");
    EXPECT_TRUE(DepthUIPointer().Exists());
    EXPECT_FALSE(DepthUIPointer().Active());
    // Without the menus' cursor the events are registered and nothing else happens.
    bridge->EventCallbacks.clear();
    DepthUIPointer().RegisterControllerEvents();
    EXPECT_EQ(bridge->EventCallbacks.size(), 3u);
    EXPECT_EQ(device->GetCursor(), nullptr);
    auto* menus = static_cast<CMenuManager*>(CMenuManager::CreateInstance());
    ASSERT_EQ(menus->Initialize(), kOk);
    auto* cursor = static_cast<CHudCursor*>(CHudCursor::CreateInstance());
    ASSERT_EQ(cursor->Initialize(), kOk);
    menus->SetHudCursor(cursor);
    // With them the pointer takes their cursor and is listed once, however often it registers.
    DepthUIPointer().RegisterControllerEvents();
    DepthUIPointer().RegisterControllerEvents();
    EXPECT_EQ(device->GetCursor(), cursor);
    ASSERT_EQ(menus->GetPointingDeviceCount(), 1);
    EXPECT_EQ(menus->GetPointingDeviceAt(0), device);
    const int32_t created[2] = {0, 1};
    bridge->QueueEvent(CUlvoBridge::kControllerCreatedEvent, created, sizeof created);
    bridge->Update(0.0f);
    ASSERT_NE(device->UlvoUIPointerData, nullptr);
    device->UlvoUIPointerData->Status = UI_POINTER_STATUS_Active;
    EXPECT_TRUE(DepthUIPointer().Active());
    // The start-up package holds the pointer whatever the ini: without a bridge it does not count.
    menus->Uninitialize();
    cursor->Uninitialize();
    device->SetId("");
    device->Uninitialize();
    device = static_cast<CUlvoUIPointingDevice*>(CUlvoUIPointingDevice::CreateInstance());
    bridge->Uninitialize();
    ASSERT_EQ(device->Initialize(), kOk);
    device->SetId("ID_ULVO_UI_POINTING_DEVICE");
    EXPECT_FALSE(DepthUIPointer().Exists());
    device->SetId("");
    device->Uninitialize();
    ResetWallTracking();
}

// The state probe's cursor line names the pointer coordinates the cursor's target was set from,
// though the SDK's thread may have put a newer frame into the block since (on a loaded machine
// the probe is written well after the update that moved the cursor).
TEST_F(PointerTest, ProbeNamesThePointerPositionTheCursorCameFrom) {
    RegisterToolkitClasses();
    CWindowManager* windows = CWindowManager::Get();
    ASSERT_EQ(windows->Initialize(), kOk);
    auto* root = static_cast<CWindow*>(CWindow::CreateInstance());
    root->SetSize(800, 600);
    ASSERT_EQ(root->Initialize(), kOk);
    windows->SetRootWindow(root);
    InstallDepthTracking();
    auto* device = static_cast<CUlvoUIPointingDevice*>(CUlvoUIPointingDevice::CreateInstance());
    ASSERT_EQ(device->Initialize(), kOk);
    device->SetId("ID_ULVO_UI_POINTING_DEVICE");
    auto* menus = static_cast<CMenuManager*>(CMenuManager::CreateInstance());
    ASSERT_EQ(menus->Initialize(), kOk);
    auto* cursor = static_cast<CHudCursor*>(CHudCursor::CreateInstance());
    ASSERT_EQ(cursor->Initialize(), kOk);
    menus->SetHudCursor(cursor);
    DepthUIPointer().RegisterControllerEvents();
    const int32_t created[2] = {0, 1};
    bridge->QueueEvent(CUlvoBridge::kControllerCreatedEvent, created, sizeof created);
    bridge->Update(0.0f);
    ASSERT_NE(device->UlvoUIPointerData, nullptr);
    CUlvoUIPointerData* block = device->UlvoUIPointerData;
    block->Status = UI_POINTER_STATUS_Active;
    block->Coordinates = CVector3(0.5f, 0.0f, 0.5f);
    device->Update(0.016f);
    // The cursor went to three quarters across and a quarter down; then a newer frame arrives.
    EXPECT_EQ(static_cast<int32_t>(cursor->GetTargetPositionX()), 600);
    EXPECT_EQ(static_cast<int32_t>(cursor->GetTargetPositionY()), 150);
    block->Coordinates = CVector3(-0.5f, 0.0f, -0.5f);
    const std::string probe = DescribeDepthTracking();
    EXPECT_NE(probe.find("depth.pointer=2 -0.5000,-0.5000\n"), std::string::npos) << probe;
    EXPECT_NE(probe.find("depth.pointer.cursor=600,150 active="), std::string::npos) << probe;
    EXPECT_NE(probe.find(" from=2 0.5000,0.5000\n"), std::string::npos) << probe;

    menus->Uninitialize();
    cursor->Uninitialize();
    device->SetId("");
    device->Uninitialize();
    ResetWallTracking();
    windows->SetRootWindow(nullptr);
    root->Uninitialize();
    windows->Uninitialize();
}

// The menu boards remove the controller handlers when they close and register them again when
// one opens: a controller made or destroyed in between must still reach the pointer.
TEST_F(PointerTest, ControllerEventsMissedBetweenBoardsAreCaughtUpOnRegistration) {
    InstallDepthTracking();
    auto* device = static_cast<CUlvoUIPointingDevice*>(CUlvoUIPointingDevice::CreateInstance());
    ASSERT_EQ(device->Initialize(), kOk);
    device->SetId("ID_ULVO_UI_POINTING_DEVICE");
    EventLog log;
    device->EventHandler.Bind(&log, &EventLog::Record);
    auto closeBoard = [&] {
        for (const char* name : {CUlvoBridge::kControllerCreatedEvent, CUlvoBridge::kControllerDestructedEvent})
            DepthBridge().RemoveEventCallback(name);
    };
    const int32_t created[2] = {1, 1};
    const int32_t destructed = 1;

    DepthUIPointer().RegisterControllerEvents();
    closeBoard();
    bridge->QueueEvent(CUlvoBridge::kControllerCreatedEvent, created, sizeof created);
    bridge->Update(0.0f);
    EXPECT_EQ(device->UlvoUIPointerData, nullptr);
    DepthUIPointer().RegisterControllerEvents();
    ASSERT_NE(device->UlvoUIPointerData, nullptr);
    EXPECT_EQ(device->UlvoUIPointerData->controllerIndex, 1);
    EXPECT_EQ(device->controllerId, 1);
    // Registering again with nothing missed changes nothing, a forced deactivation included.
    CUlvoUIPointerData* block = device->UlvoUIPointerData;
    device->ForceDeactivation();
    DepthUIPointer().RegisterControllerEvents();
    EXPECT_EQ(device->UlvoUIPointerData, block);
    EXPECT_EQ(device->controllerId, -1);

    closeBoard();
    bridge->QueueEvent(CUlvoBridge::kControllerDestructedEvent, &destructed, sizeof destructed);
    bridge->Update(0.0f);
    EXPECT_NE(device->UlvoUIPointerData, nullptr);
    DepthUIPointer().RegisterControllerEvents();
    EXPECT_EQ(device->UlvoUIPointerData, nullptr);
    EXPECT_EQ(log.types, (std::vector<int32_t>{HUD_POINTER_EVENT_Activated, HUD_POINTER_EVENT_Deactivated}));

    // Handled events keep the pointer and the bridge's record together.
    bridge->QueueEvent(CUlvoBridge::kControllerCreatedEvent, created, sizeof created);
    bridge->Update(0.0f);
    ASSERT_NE(device->UlvoUIPointerData, nullptr);
    DepthUIPointer().RegisterControllerEvents();
    EXPECT_EQ(log.types.size(), 3u);
    device->EventHandler.Reset();
    device->SetId("");
    device->Uninitialize();
    ResetWallTracking();
}

TEST_F(PointerTest, GameHookEventCallbacksCarryTheUserNumber) {
    InstallDepthTracking();
    std::vector<std::string> calls;
    for (const char* name : {"UM.UserActivated", "SCENE.BACKGROUND.SnapshotDone"})
        DepthBridge().SetEventCallback(name, [&calls, name](int32_t user) {
            calls.push_back(std::string(name) + ":" + std::to_string(user));
        });
    const int32_t user = 2;
    bridge->QueueEvent("UM.UserActivated", &user, sizeof user);
    bridge->QueueEvent("SCENE.BACKGROUND.SnapshotDone", nullptr, 0);   // no payload: user 0
    bridge->Update(0.0f);
    DepthBridge().RemoveEventCallback("UM.UserActivated");
    bridge->QueueEvent("UM.UserActivated", &user, sizeof user);
    bridge->Update(0.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"UM.UserActivated:2", "SCENE.BACKGROUND.SnapshotDone:0"}));
    DepthBridge().RemoveEventCallback("SCENE.BACKGROUND.SnapshotDone");
    EXPECT_TRUE(bridge->EventCallbacks.empty());
}

// With MultithreadedDrivers off the bridge calls back on the SDK's thread; a board's handler
// (a circle closing the calibration menu) must still run on the game thread, at its next update,
// and never after the board removed or replaced it.
TEST_F(PointerTest, GameHookEventsFromAnotherThreadRunAtTheGameUpdate) {
    ASSERT_FALSE(bridge->InitParameters->MultithreadedDrivers);
    InstallDepthTracking();
    std::vector<std::string> calls;
    std::vector<std::thread::id> threads;
    auto listen = [&](const char* name, const char* tag) {
        DepthBridge().SetEventCallback(name, [&calls, &threads, tag](int32_t user) {
            calls.push_back(std::string(tag) + ":" + std::to_string(user));
            threads.push_back(std::this_thread::get_id());
        });
    };
    auto fromSdkThread = [&](const char* name, int32_t user) {
        std::thread([&] { bridge->QueueEvent(name, &user, sizeof user); }).join();
    };
    const char* circle = "UI.CONTROLLERS.GESTURES.CIRCLE.Detected";
    listen(circle, "circle");
    listen("UM.UserActivated", "first");
    fromSdkThread(circle, 3);
    fromSdkThread("UM.UserActivated", 1);
    EXPECT_TRUE(calls.empty());
    // Replaced or removed before the update: the waiting event reaches neither handler.
    listen("UM.UserActivated", "second");
    DepthBridge().Update(0.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"circle:3"}));
    fromSdkThread(circle, 4);
    DepthBridge().RemoveEventCallback(circle);
    fromSdkThread("UM.UserActivated", 2);
    DepthBridge().Update(0.0f);
    DepthBridge().Update(0.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"circle:3", "second:2"}));
    EXPECT_EQ(threads, (std::vector<std::thread::id>(2, std::this_thread::get_id())));
    // On the game thread itself an event runs at once.
    const int32_t user = 5;
    bridge->QueueEvent("UM.UserActivated", &user, sizeof user);
    EXPECT_EQ(calls.back(), "second:5");
    DepthBridge().RemoveEventCallback("UM.UserActivated");
    ResetWallTracking();
}

TEST_F(PointerTest, UiStreamOffGivesNoPosition) {
    bridge->InitParameters->UI = false;
    bridge->FirstFrameSeen = true;
    auto* block = static_cast<CUlvoUIPointerData*>(CUlvoUIPointerData::CreateInstance());
    block->Initialize();
    block->CopyFrame(true);
    EXPECT_EQ(block->Status, UI_POINTER_STATUS_Unknown);
    EXPECT_EQ(block->Coordinates.x, 0.0f);
    EXPECT_EQ(std::string(block->statusHandle.getPath().ptr()), "");
    block->Uninitialize();
}

TEST_F(PointerTest, RemotePointerClicksOncePerUpdateAndNotOnPresence) {
    bridge->InitParameters->DefaultPlayerCount = 1;
    bridge->StartTracking();   // adds 1 to the click counter
    auto* remote = static_cast<CUlvoRemotePointingDevice*>(CUlvoRemotePointingDevice::CreateInstance());
    remote->Initialize();
    EXPECT_EQ(remote->lastClickCount, 1);
    EventLog log;
    remote->EventHandler.Bind(&log, &EventLog::Record);
    CUlvoPlayerData* data = bridge->GetPlayer(0)->GetData();
    data->dataReady = true;
    data->remoteHandValid = true;
    data->remoteHand = MV::Vector2(1.0f, 1.0f);
    bridge->QueueEvent(CUlvoBridge::kClickEvent, nullptr, 0);
    bridge->QueueEvent(CUlvoBridge::kClickEvent, nullptr, 0);
    remote->Update(0.016f);
    EXPECT_EQ(log.types, std::vector<int32_t>{HUD_POINTER_EVENT_Click});
    EXPECT_EQ(remote->position.x, 1.0f);
    EXPECT_EQ(remote->position.y, 0.0f);
    remote->Update(0.016f);
    EXPECT_EQ(log.types.size(), 1u);
    // The player goes and comes back: no click either way.
    bridge->SetPlayerCount(0);
    remote->Update(0.016f);
    bridge->SetPlayerCount(1);
    remote->Update(0.016f);
    EXPECT_EQ(log.types.size(), 1u);
    // Stale data leaves the position where it was.
    data->remoteHandValid = false;
    data->remoteHand = MV::Vector2(-1.0f, -1.0f);
    remote->Update(0.016f);
    EXPECT_EQ(remote->position.x, 1.0f);
    remote->Uninitialize();
    bridge->StopTracking();
}

}  // namespace
}  // namespace brisko
