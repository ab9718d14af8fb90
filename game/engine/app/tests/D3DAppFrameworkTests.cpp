/*
 * Exercises the Direct3D application framework from enumeration to cleanup, mostly on a recording
 * device that logs calls and can be told to fail. A typical test attaches made-up adapters, lets
 * the framework choose settings, initializes the device, and then resets it or toggles full
 * screen. Settings have to be chosen before the device is made, because creation works from the
 * chosen group. The framework keeps its pause count and its fatal-message flag per process, and
 * warnings go to a shared list, so tests that loop over cases clear what they depend on. The last
 * test runs the same path on the OpenGL device.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FrameworkTestSupport.h"
#include "platform/gfx/GlDevice.h"

namespace brisko {
namespace {

using namespace gfx;
using test::Attach;
using test::LoggingFramework;
using test::MakeAdapter;
using test::Warnings;

constexpr D3DFORMAT X8 = D3DFMT_X8R8G8B8;

class FrameworkTest : public ::testing::Test {
protected:
    // As a fixture member it outlives every framework object local to a test body. It also carries
    // the scripted clock that the pause test moves.
    test::FrameworkStateGuard state;
};

TEST_F(FrameworkTest, BehaviourFlagsFollowTheVertexProcessingType) {
    // The type is a plain int so that values outside the enumeration, 4 and -1, can be passed too;
    // they must give no flags at all. Pure hardware is the hardware flag 0x40 with 0x10 added,
    // which makes 0x50.
    const struct { int type; uint32_t flags; } cases[] = {
        {VERTEX_PROCESSING_Software, 0x20}, {VERTEX_PROCESSING_Mixed, 0x80}, {VERTEX_PROCESSING_Hardware, 0x40},
        {VERTEX_PROCESSING_PureHardware, 0x50}, {4, 0}, {-1, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(BehaviorFlagsOf(static_cast<EVertexProcessingType>(c.type)), c.flags) << c.type;
}

TEST_F(FrameworkTest, StartsPausedWithTheTimerStoppedAndTheDefaults) {
    LoggingFramework fw;
    EXPECT_FALSE(fw.Active);
    // A new framework counts as paused once, so a test that needs it active has to call
    // Pause(false) first.
    EXPECT_EQ(CD3DAppFramework::PauseCount(), 1);
    EXPECT_TRUE(FrameTimer::IsStopped());
    EXPECT_EQ(CD3DAppFramework::Instance(), &fw);
    EXPECT_EQ(fw.WindowTitle, "D3D9 Application");
    EXPECT_EQ(fw.DesiredFullScreenWidth, 1280u);
    EXPECT_EQ(fw.DesiredFullScreenHeight, 720u);
    EXPECT_TRUE(fw.Windowed);
    EXPECT_TRUE(fw.ClipCursorWhenFullScreen);
    EXPECT_TRUE(fw.PauseWhenMinimized);
    EXPECT_EQ(fw.WindowStyleSetting, 1);
}

// Which full-screen mode is chosen for a desired size, from one adapter's modes.
TEST_F(FrameworkTest, FullScreenModeChoice) {
    // Each row gives the wanted size, the adapter's modes, the desktop mode and the mode that must
    // win. In the first row a width of 0 is enough to select the desktop mode, although the height
    // is 720, and its 60 Hz is kept although 75 Hz is on offer. In the third row 1280x1024 is
    // taller than the wanted 720, so 1280x600 wins.
    const struct {
        const char* name;
        uint32_t desiredWidth, desiredHeight;
        std::vector<D3DDISPLAYMODE> modes;
        D3DDISPLAYMODE desktop;
        D3DDISPLAYMODE expected;
    } cases[] = {
        {"desired 0 takes the desktop mode with its rate", 0, 720,
         {{1024, 768, 60, X8}, {1920, 1080, 50, X8}, {1920, 1080, 60, X8}, {1920, 1080, 75, X8}},
         {1920, 1080, 60, X8}, {1920, 1080, 60, X8}},
        {"highest rate of the exact size", 1280, 720,
         {{1280, 720, 60, X8}, {1280, 720, 75, X8}, {1920, 1080, 60, X8}}, {1920, 1080, 60, X8}, {1280, 720, 75, X8}},
        {"tallest height that fits at the width", 1280, 720,
         {{1280, 600, 60, X8}, {1280, 1024, 60, X8}, {1920, 1080, 60, X8}}, {1920, 1080, 60, X8},
         {1280, 600, 60, X8}},
        {"no mode of the width: the smallest", 1280, 720,
         {{800, 600, 60, X8}, {640, 480, 60, X8}, {1024, 768, 60, X8}, {1920, 1080, 60, X8}},
         {1920, 1080, 60, X8}, {640, 480, 60, X8}},
        {"modes of other formats do not count", 1280, 720,
         {{1280, 720, 60, D3DFMT_R5G6B5}, {1024, 576, 60, X8}, {1920, 1080, 60, X8}}, {1920, 1080, 60, X8},
         {1024, 576, 60, X8}},
        {"nothing small enough: all zero", 800, 600, {{1024, 768, 60, X8}, {1920, 1080, 60, X8}},
         {1920, 1080, 60, X8}, {0, 0, 0, D3DFMT_UNKNOWN}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoggingFramework fw;
        Attach(fw, {MakeAdapter("Main", c.modes, c.desktop)});
        // The choice reports success in the last row as well, where no mode fits and the display
        // mode is left all zero. Success therefore does not prove that a usable size was found.
        ASSERT_TRUE(fw.ChooseFullScreenSettings(c.desiredWidth, c.desiredHeight));
        const D3DDISPLAYMODE m = fw.DeviceSettings.FullScreenGroup.DisplayMode;
        EXPECT_EQ(m.Width, c.expected.Width);
        EXPECT_EQ(m.Height, c.expected.Height);
        EXPECT_EQ(m.RefreshRate, c.expected.RefreshRate);
        EXPECT_FALSE(fw.DeviceSettings.IsWindowed);
        // Cleanup runs at the end of each pass because the next row builds its own framework and
        // attaches new adapters to it.
        fw.FinalCleanup();
    }
}

TEST_F(FrameworkTest, ChoicesPreferHalAndBackBuffersOfTheAdapterFormat) {
    LoggingFramework fw;
    // A first adapter with only a reference device, then one with a hardware device.
    Attach(fw, {MakeAdapter("Slow", {{1280, 720, 60, X8}}, {1280, 720, 60, X8}),
                MakeAdapter("Fast", {{1280, 720, 60, X8}}, {1280, 720, 60, X8})});
    ASSERT_EQ(fw.Enumeration.AdapterEntries->GetCount(), 2u);
    // The argument asks for the reference device: false settles on the hardware device here, and
    // the later call with true must move to the reference one.
    ASSERT_TRUE(fw.ChooseWindowedSettings(false));
    // This is a reference into DeviceSettings, not a copy, so it has to be checked before the next
    // windowed choice overwrites the group.
    const CD3DDeviceSettingsGroup& w = fw.DeviceSettings.WindowedGroup;
    // Both adapters offer the same modes, desktop and devices, so the first one is kept.
    EXPECT_EQ(w.AdapterEntry->AdapterOrdinal, 0u);
    EXPECT_EQ(w.DeviceEntry->DevType, D3DDEVTYPE_HAL);
    // The first combination is A8R8G8B8; the search goes on to X8R8G8B8 on X8R8G8B8.
    EXPECT_EQ(w.DeviceCombo->BackBufferFormat, X8);
    EXPECT_EQ(w.DepthStencilFormat, D3DFMT_D24S8);
    EXPECT_EQ(w.VertexProcessingType, VERTEX_PROCESSING_Hardware);
    EXPECT_EQ(w.PresentInterval, D3DPRESENT_INTERVAL_IMMEDIATE);
    EXPECT_EQ(w.DisplayMode.Width, 1280u);

    ASSERT_TRUE(fw.ChooseWindowedSettings(true));
    EXPECT_EQ(fw.DeviceSettings.WindowedGroup.DeviceEntry->DevType, D3DDEVTYPE_REF);

    // The presentation interval is stored when the mode is chosen, so the vsync setting has to be
    // in place before the call. With it the interval is the default one; the windowed choice
    // above, made without vsync, got the immediate one.
    fw.FullScreenVSync = true;
    ASSERT_TRUE(fw.ChooseFullScreenSettings(1280, 720));
    EXPECT_EQ(fw.DeviceSettings.FullScreenGroup.DeviceEntry->DevType, D3DDEVTYPE_HAL);
    EXPECT_EQ(fw.DeviceSettings.FullScreenGroup.DeviceCombo->BackBufferFormat, X8);
    EXPECT_EQ(fw.DeviceSettings.FullScreenGroup.PresentInterval, D3DPRESENT_INTERVAL_DEFAULT);
    fw.FinalCleanup();
}

TEST_F(FrameworkTest, WindowedChoiceNeedsTheDesktopFormat) {
    LoggingFramework fw;
    // A 16-bit desktop on an adapter whose only modes are 32-bit: full screen only.
    Attach(fw, {MakeAdapter("Main", {{1280, 720, 60, X8}}, {1280, 720, 60, D3DFMT_R5G6B5})});
    EXPECT_FALSE(fw.ChooseWindowedSettings(false));
    fw.WindowStyleSetting = 1;
    // Window style 1 asks for a window, but the windowed choice fails on this desktop format, so
    // the initial choice falls through to full screen and still returns 0.
    EXPECT_EQ(fw.ChooseInitialSettings(), 0);
    EXPECT_FALSE(fw.DeviceSettings.IsWindowed);
    fw.FinalCleanup();
}

TEST_F(FrameworkTest, InitialSettingsFollowTheWindowStyle) {
    // Of these styles only 2 starts in full screen; 3 gives a window, just as 0 and 1 do.
    const struct { int style; bool windowed; } cases[] = {{0, true}, {1, true}, {2, false}, {3, true}};
    for (const auto& c : cases) {
        LoggingFramework fw;
        fw.WindowStyleSetting = c.style;
        Attach(fw, {MakeAdapter("Main", {{1280, 720, 60, X8}}, {1280, 720, 60, X8})});
        EXPECT_EQ(fw.ChooseInitialSettings(), 0) << c.style;
        EXPECT_EQ(fw.DeviceSettings.IsWindowed, c.windowed) << c.style;
        fw.FinalCleanup();
    }
    // With no adapters both the windowed and the full-screen choice come up empty, and the caller
    // gets a specific error code in place of a settings group.
    LoggingFramework none;
    Attach(none, {});
    EXPECT_EQ(none.ChooseInitialSettings(), kD3DAppErrNoCompatibleDevices);
    none.FinalCleanup();
}

TEST_F(FrameworkTest, ConfirmDeviceFiltersVertexProcessingThroughTheCallback) {
    LoggingFramework fw;
    std::vector<uint32_t> asked;
    // The callback refuses plain hardware vertex processing and accepts every other kind, and it
    // records the order in which the kinds are offered.
    fw.confirm = [&](const D3DCAPS9&, uint32_t flags, D3DFORMAT) -> HRESULT {
        asked.push_back(flags);
        return flags == D3DCREATE_HARDWARE_VERTEXPROCESSING ? E_FAIL : 0;
    };
    // The last argument leaves out the reference device, so all the recorded questions concern the
    // hardware device.
    Attach(fw, {MakeAdapter("Main", {{1280, 720, 60, X8}}, {1280, 720, 60, X8}, false)});
    ASSERT_TRUE(fw.ChooseWindowedSettings(false));
    EXPECT_EQ(fw.DeviceSettings.WindowedGroup.VertexProcessingType, VERTEX_PROCESSING_Software);
    // Only the first two questions are pinned down, since enumeration may ask again for further
    // format combinations. Hardware comes before software, and once hardware is refused, software
    // is the best one left.
    ASSERT_GE(asked.size(), 2u);
    EXPECT_EQ(asked[0], D3DCREATE_HARDWARE_VERTEXPROCESSING);
    EXPECT_EQ(asked[1], D3DCREATE_SOFTWARE_VERTEXPROCESSING);
    fw.FinalCleanup();
}

TEST_F(FrameworkTest, PresentParametersForEachUse) {
    LoggingFramework fw;
    Attach(fw, {MakeAdapter("Main", {{1280, 720, 60, X8}, {1280, 720, 75, X8}}, {1280, 720, 60, X8})});
    ASSERT_EQ(fw.ChooseInitialSettings(), 0);
    // In a window the back buffer takes its size from the client rectangle, here 640x360, and the
    // refresh rate must be 0 because the desktop sets it.
    fw.ClientRect = {0, 0, 640, 360};
    fw.Windowed = true;
    fw.BuildPresentParameters();
    // Bound by reference so that the checks after the second build see the new values without
    // fetching them again.
    const D3DPRESENT_PARAMETERS& pp = fw.PresentParameters;
    EXPECT_TRUE(pp.Windowed);
    EXPECT_EQ(pp.BackBufferWidth, 640u);
    EXPECT_EQ(pp.BackBufferHeight, 360u);
    EXPECT_EQ(pp.BackBufferFormat, X8);
    EXPECT_EQ(pp.BackBufferCount, 1u);
    EXPECT_EQ(pp.FullScreen_RefreshRateInHz, 0u);
    EXPECT_TRUE(pp.EnableAutoDepthStencil);
    EXPECT_EQ(pp.AutoDepthStencilFormat, D3DFMT_D24S8);
    EXPECT_EQ(pp.Flags, D3DPRESENTFLAG_DISCARD_DEPTHSTENCIL);
    EXPECT_EQ(pp.SwapEffect, D3DSWAPEFFECT_DISCARD);

    // Both flags change together: one selects the settings group, the other is the framework's own
    // window state. The size now comes from the chosen display mode, 1280x720 at 75 Hz, and the
    // client rectangle no longer matters.
    fw.DeviceSettings.IsWindowed = false;
    fw.Windowed = false;
    // Without a depth buffer there is no automatic depth surface, and the discard flag that
    // belongs to it has to go as well, leaving Flags at 0.
    fw.Enumeration.UsesDepthBuffer = false;
    fw.BuildPresentParameters();
    EXPECT_FALSE(pp.Windowed);
    EXPECT_EQ(pp.BackBufferWidth, 1280u);
    EXPECT_EQ(pp.BackBufferHeight, 720u);
    EXPECT_EQ(pp.FullScreen_RefreshRateInHz, 75u);
    EXPECT_EQ(pp.PresentationInterval, D3DPRESENT_INTERVAL_IMMEDIATE);
    EXPECT_FALSE(pp.EnableAutoDepthStencil);
    EXPECT_EQ(pp.Flags, 0u);
    fw.FinalCleanup();
}

TEST_F(FrameworkTest, DeviceLifecycleRunsTheHooksInOrder) {
    LoggingFramework fw;
    Attach(fw, {MakeAdapter("Main", {{1280, 720, 60, X8}}, {1280, 720, 60, X8})});
    ASSERT_EQ(fw.ChooseInitialSettings(), 0);
    ASSERT_EQ(fw.InitializeDevice(), 0);
    ASSERT_NE(fw.Device, nullptr);
    EXPECT_TRUE(fw.DeviceObjectsInited);
    EXPECT_TRUE(fw.DeviceObjectsRestored);
    EXPECT_EQ(fw.Caps.VertexShaderVersion, D3DVS_VERSION(3, 0));
    // Init creates what lasts as long as the device, restore creates what a reset destroys, and
    // the size notice comes last, when both are in place.
    EXPECT_EQ(fw.calls, (std::vector<std::string>{"InitDeviceObjects", "RestoreDeviceObjects", "OnClientSizeChanged"}));

    fw.calls.clear();
    // A reset touches only the restorable objects: they are invalidated before the device resets
    // and restored afterwards. Init and delete must not run, because the device itself survives.
    ASSERT_EQ(fw.ResetDevice(), 0);
    EXPECT_EQ(fw.calls,
              (std::vector<std::string>{"InvalidateDeviceObjects(reset)", "RestoreDeviceObjects(reset)", "OnClientSizeChanged"}));
    EXPECT_EQ(fw.Recording()->CountOf("Reset"), 1u);

    fw.calls.clear();
    fw.FinalCleanup();
    // Teardown mirrors the setup: restorable objects go first, then the lasting ones, and after
    // that the device and the Direct3D object are released.
    EXPECT_EQ(fw.calls, (std::vector<std::string>{"InvalidateDeviceObjects", "DeleteDeviceObjects"}));
    EXPECT_EQ(fw.Device, nullptr);
    EXPECT_EQ(fw.Direct3D, nullptr);
    EXPECT_FALSE(fw.DeviceObjectsInited);
    EXPECT_FALSE(fw.DeviceObjectsRestored);
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(FrameworkTest, ResetFailureLeavesTheObjectsInvalidated) {
    LoggingFramework fw;
    Attach(fw, {MakeAdapter("Main", {{1280, 720, 60, X8}}, {1280, 720, 60, X8})});
    ASSERT_EQ(fw.ChooseInitialSettings(), 0);
    ASSERT_EQ(fw.InitializeDevice(), 0);
    fw.calls.clear();
    // The failure applies to one Reset call only, so the second attempt below gets past the device
    // and fails in the restore hook.
    fw.Recording()->FailNext("Reset", D3DERR_DEVICELOST);
    EXPECT_EQ(fw.ResetDevice(), D3DERR_DEVICELOST);
    // Objects have to be invalidated before the reset is tried, so after a failure they stay
    // invalidated and neither restore nor the size notice runs.
    EXPECT_EQ(fw.calls, std::vector<std::string>{"InvalidateDeviceObjects(reset)"});
    EXPECT_FALSE(fw.DeviceObjectsRestored);

    // A restore that fails is undone.
    fw.calls.clear();
    fw.restoreResult = E_FAIL;
    EXPECT_EQ(fw.ResetDevice(), E_FAIL);
    // The list starts with restore because the objects were already invalidated by the first
    // attempt, and invalidating them twice would be wrong. The closing invalidate has no reset
    // mark, as it undoes the failed restore.
    EXPECT_EQ(fw.calls, (std::vector<std::string>{"RestoreDeviceObjects(reset)", "InvalidateDeviceObjects"}));
    fw.FinalCleanup();
}

// A failing hardware device: when and how the framework switches to the reference rasterizer.
TEST_F(FrameworkTest, ReferenceFallback) {
    const struct {
        const char* name;
        HRESULT halFailure;       // what creating the hardware device answers
        bool restoreFails;        // the device is made, but restoring its objects fails
        bool referenceAvailable;
        bool perfHud;
        HRESULT expected;
        D3DDEVTYPE finalType;     // device left, when expected is 0
        size_t warnings;
    } cases[] = {
        {"creation failure falls back", E_FAIL, false, true, false, 0, D3DDEVTYPE_REF, 1},
        {"restore failure falls back", 0, true, true, false, 0, D3DDEVTYPE_REF, 1},
        {"no message when a PerfHUD adapter was found", E_FAIL, false, true, true, 0, D3DDEVTYPE_REF, 0},
        {"missing media does not fall back", kD3DAppErrMediaNotFound, false, true, false, kD3DAppErrMediaNotFound,
         D3DDEVTYPE_HAL, 0},
        {"missing file does not fall back", kErrFileNotFound, false, true, false, kErrFileNotFound, D3DDEVTYPE_HAL, 0},
        {"no reference device: the failure stands", E_FAIL, false, false, false, E_FAIL, D3DDEVTYPE_HAL, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The warning list is shared between rows, and each row compares its exact size, so
        // messages from the previous row must not remain.
        Warnings().clear();
        LoggingFramework fw;
        fw.AllowPerfHUD = c.perfHud;
        std::vector<AdapterInfo> adapters;
        // Only the adapter name differs between the branches; together with AllowPerfHUD it
        // decides whether the switch to the reference device is announced.
        if (c.perfHud) adapters.push_back(MakeAdapter("Studio PerfHUD", {{1280, 720, 60, X8}}, {1280, 720, 60, X8}, c.referenceAvailable));
        else adapters.push_back(MakeAdapter("Main", {{1280, 720, 60, X8}}, {1280, 720, 60, X8}, c.referenceAvailable));
        // This replaces device creation: a hardware request answers with the row's failure code if
        // there is one, while a reference request succeeds. That lets the fallback be told apart
        // from the first attempt.
        Attach(fw, std::move(adapters),
               [&](uint32_t, D3DDEVTYPE type, uint32_t, D3DPRESENT_PARAMETERS* pp, std::unique_ptr<Device>* out) {
                   if (type == D3DDEVTYPE_HAL && c.halFailure != 0) return c.halFailure;
                   *out = std::make_unique<RecordingDevice>(*pp);
                   return D3D_OK;
               });
        // The restore hook fails on the hardware device only; if it failed on both, the second
        // attempt could not succeed either.
        fw.failRestoreOnHal = c.restoreFails;
        ASSERT_EQ(fw.ChooseInitialSettings(), 0);
        // Every row has to begin on the hardware device, otherwise a reference device at the end
        // would not prove a switch.
        ASSERT_EQ(fw.DeviceSettings.Current().DeviceEntry->DevType, D3DDEVTYPE_HAL);
        const HRESULT hr = fw.InitializeDevice();
        EXPECT_EQ(hr, c.expected);
        EXPECT_EQ(Warnings().size(), c.warnings);
        // The guard keeps rows that expect no message from indexing an empty list.
        if (c.warnings) {
            EXPECT_EQ(Warnings()[0], kSwitchedToReferenceText);
        }
        // The first four calls belong to the hardware device and the last three to the reference
        // device. The size notice appears once, because the first attempt failed before reaching
        // it.
        if (c.restoreFails) {
            // The hardware device's objects were undone and the device released before the switch.
            const std::vector<std::string> expected = {"InitDeviceObjects", "RestoreDeviceObjects", "InvalidateDeviceObjects",
                                                       "DeleteDeviceObjects", "InitDeviceObjects", "RestoreDeviceObjects",
                                                       "OnClientSizeChanged"};
            EXPECT_EQ(fw.calls, expected);
        }
        // The final device type is compared only on success; in failing rows the check is that no
        // device is left behind.
        if (hr == 0) {
            EXPECT_EQ(fw.DeviceSettings.Current().DeviceEntry->DevType, c.finalType);
            EXPECT_TRUE(fw.DeviceSettings.IsWindowed);
            EXPECT_TRUE(fw.Windowed);
            ASSERT_NE(fw.Device, nullptr);
        } else {
            EXPECT_EQ(fw.Device, nullptr);
        }
        fw.FinalCleanup();
    }
}

TEST_F(FrameworkTest, FailedObjectInitialisationReportsGenericFailure) {
    LoggingFramework fw;
    Attach(fw, {MakeAdapter("Main", {{1280, 720, 60, X8}}, {1280, 720, 60, X8})});
    ASSERT_EQ(fw.ChooseInitialSettings(), 0);
    fw.initResult = E_FAIL;
    // The hook's own E_FAIL is not passed on: the caller sees the generic code 0x80000000 instead.
    EXPECT_EQ(fw.InitializeDevice(), static_cast<HRESULT>(0x80000000u));
    // Delete runs even though init failed, so the delete hook must cope with partly created
    // objects. Invalidate is absent because restore was never reached. There is one init only, so
    // this failure does not lead to a second attempt on the reference device.
    EXPECT_EQ(fw.calls, (std::vector<std::string>{"InitDeviceObjects", "DeleteDeviceObjects"}));
    EXPECT_FALSE(fw.DeviceObjectsInited);
    fw.FinalCleanup();
}

TEST_F(FrameworkTest, NullReferenceDeviceWarns) {
    LoggingFramework fw;
    // Without a reference device the list starts with the hardware device, whose capabilities are
    // then marked as a null reference, meaning that it draws nothing.
    AdapterInfo a = MakeAdapter("Main", {{1280, 720, 60, X8}}, {1280, 720, 60, X8}, false);
    a.devices[0].second.PrimitiveMiscCaps |= D3DPMISCCAPS_NULLREFERENCE;
    Attach(fw, {a});
    ASSERT_EQ(fw.ChooseInitialSettings(), 0);
    // A null reference device is not an error: initialization succeeds and the user is only
    // warned.
    ASSERT_EQ(fw.InitializeDevice(), 0);
    ASSERT_EQ(Warnings().size(), 1u);
    EXPECT_EQ(Warnings()[0], FrameworkErrorText(kD3DAppErrNullRefDevice));
    fw.FinalCleanup();
}

TEST_F(FrameworkTest, ToggleFullScreenResetsTheSameDeviceIntoTheMode) {
    LoggingFramework fw;
    Attach(fw, {MakeAdapter("Main", {{1280, 720, 60, X8}, {1920, 1080, 60, X8}}, {1920, 1080, 60, X8})});
    ASSERT_EQ(fw.ChooseInitialSettings(), 0);
    // The client rectangle gives the windowed back buffer size, and the second toggle must bring
    // back this 800x600.
    fw.ClientRect = {0, 0, 800, 600};
    ASSERT_EQ(fw.InitializeDevice(), 0);
    // Takes back the pause that construction left, so that the toggles start from an active
    // framework and must return to one.
    fw.Pause(false);
    ASSERT_TRUE(fw.Active);
    // Kept to compare identity after the toggle: equal pointers show that the device was reset in
    // place.
    RecordingDevice* device = fw.Recording();

    ASSERT_EQ(fw.ToggleFullScreen(), 0);
    EXPECT_EQ(fw.Recording(), device);  // same adapter and type: a reset, not a new device
    EXPECT_FALSE(fw.Windowed);
    EXPECT_FALSE(fw.DeviceSettings.IsWindowed);
    EXPECT_TRUE(fw.Active);
    // Size changes are ignored during the toggle itself; a flag left set would make the framework
    // miss later resizes by the user.
    EXPECT_FALSE(fw.IgnoreSizeChange);
    // The desktop is 1920x1080, but the mode follows the desired full-screen size, which is
    // 1280x720 by default.
    EXPECT_EQ(device->Calls().back(), "Reset(1280, 720, 22, full screen)");

    ASSERT_EQ(fw.ToggleFullScreen(), 0);
    EXPECT_TRUE(fw.Windowed);
    EXPECT_EQ(device->Calls().back(), "Reset(800, 600, 22, windowed)");
    EXPECT_TRUE(Warnings().empty());
    fw.FinalCleanup();
}

// After the switch to the reference rasterizer the full-screen use still names the hardware device:
// toggling makes a new device instead of resetting the old one.
TEST_F(FrameworkTest, ToggleToAnotherDeviceTypeRecreatesTheDevice) {
    LoggingFramework fw;
    // The creation callback captures this by reference, so setting it to true later makes the
    // hardware device available without attaching again.
    bool halWorks = false;
    Attach(fw, {MakeAdapter("Main", {{1280, 720, 60, X8}}, {1920, 1080, 60, X8})},
           [&](uint32_t, D3DDEVTYPE type, uint32_t, D3DPRESENT_PARAMETERS* pp, std::unique_ptr<Device>* out) {
               if (type == D3DDEVTYPE_HAL && !halWorks) return E_FAIL;
               *out = std::make_unique<RecordingDevice>(*pp);
               return D3D_OK;
           });
    ASSERT_EQ(fw.ChooseInitialSettings(), 0);
    // Hardware creation fails here, so the windowed group moves to the reference device while the
    // full-screen group still names the hardware one.
    ASSERT_EQ(fw.InitializeDevice(), 0);
    ASSERT_EQ(fw.DeviceSettings.DevType(), D3DDEVTYPE_REF);
    fw.Pause(false);
    // Drops the hooks logged during initialization so that the list below covers the toggle alone.
    fw.calls.clear();
    halWorks = true;
    ASSERT_EQ(fw.ToggleFullScreen(), 0);
    EXPECT_EQ(fw.DeviceSettings.DevType(), D3DDEVTYPE_HAL);
    EXPECT_FALSE(fw.Windowed);
    EXPECT_EQ(fw.Recording()->CountOf("Reset"), 0u);  // a new device, not a reset one
    // The old device is taken down completely before the new one is set up. None of the calls
    // carries the reset mark, which would mean that the device was kept.
    EXPECT_EQ(fw.calls, (std::vector<std::string>{"InvalidateDeviceObjects", "DeleteDeviceObjects", "InitDeviceObjects",
                                                  "RestoreDeviceObjects", "OnClientSizeChanged"}));
    EXPECT_TRUE(fw.Active);
    fw.FinalCleanup();
}

TEST_F(FrameworkTest, ToggleFailureReturnsToWindowedAndShowsTheResetTextOnce) {
    // A lost device is reported as the general reset error, while running out of video memory
    // keeps its own code and so its more precise text.
    const struct { HRESULT failure; HRESULT shown; } cases[] = {
        {D3DERR_DEVICELOST, kD3DAppErrResettingDevice}, {D3DERR_OUTOFVIDEOMEMORY, D3DERR_OUTOFVIDEOMEMORY}};
    for (const auto& c : cases) {
        // The fatal flag belongs to the process and silences later messages. Without this call the
        // second row would show no warning and its count would be 0.
        CD3DAppFramework::ResetProcessState();
        Warnings().clear();
        LoggingFramework fw;
        Attach(fw, {MakeAdapter("Main", {{1280, 720, 60, X8}}, {1920, 1080, 60, X8})});
        ASSERT_EQ(fw.ChooseInitialSettings(), 0);
        ASSERT_EQ(fw.InitializeDevice(), 0);
        fw.Pause(false);
        fw.Recording()->FailNext("Reset", c.failure);
        // The toggle returns the code that was shown, which in the first row differs from the one
        // the device gave.
        EXPECT_EQ(fw.ToggleFullScreen(), c.shown);
        EXPECT_TRUE(fw.Windowed);
        EXPECT_TRUE(fw.DeviceSettings.IsWindowed);
        EXPECT_FALSE(fw.Active);  // stays paused: the window is closing
        ASSERT_EQ(Warnings().size(), 1u);
        EXPECT_EQ(Warnings()[0], FrameworkErrorText(c.shown));
        // The message counts as fatal, and that is what blocks the two calls below: the list stays
        // at one entry.
        EXPECT_TRUE(CD3DAppFramework::FatalMessageShown());
        // Later messages of any kind stay silent.
        fw.ShowErrorMessage(kD3DAppErrResettingDevice, ERROR_MESSAGE_Fatal);
        fw.ShowErrorMessage(E_FAIL, ERROR_MESSAGE_Warning);
        EXPECT_EQ(Warnings().size(), 1u);
        fw.FinalCleanup();
    }
}

TEST_F(FrameworkTest, ErrorTexts) {
    // Codes are written as unsigned hex and cast to HRESULT, which is signed, at the call. Long
    // texts are given only by their beginning.
    const struct { uint32_t code; const char* start; } cases[] = {
        {0x8007000E, "Not enough memory."},
        {0x82000001, "Could not initialize Direct3D. You may\nwant to check"},
        {0x82000003, "Could not find any compatible Direct3D\ndevices."},
        {0x82000004, "This sample cannot run in a desktop\nwindow"},
        {0x82000005, "No hardware-accelerated Direct3D devices\nwere found."},
        {0x82000006, "This sample requires functionality that is\nnot available on your Direct3D hardware\naccelerator."},
        {0x82000007, "Your Direct3D hardware accelerator cannot\nrender into a window.\nPress F2"},
        {0x82000008, "Your Direct3D hardware accelerator cannot\nrender into a window with the current\n"},
        {0x82000009, "This sample requires functionality that is\nnot available on your Direct3D hardware\naccelerator with"},
        {0x8200000A, "A D3D object has a non-zero reference\ncount"},
        {0x8200000B, "Could not load required media."},
        {0x8200000C, "Could not reset the Direct3D device."},
        {0x8200000D, "Warning: Nothing will be rendered.\n"},
        {0x8876017C, "Not enough video memory."},
        {0x80004005, "Generic application error. Enable\ndebug output for detailed information."},
        {0x82000002, "Generic application error."},
    };
    // Searching backwards from position 0 can match only at the start, so a result of 0 means that
    // the text begins with the given words.
    for (const auto& c : cases)
        EXPECT_EQ(std::string(FrameworkErrorText(static_cast<HRESULT>(c.code))).rfind(c.start, 0), 0u) << std::hex << c.code;
    // The prefix check cannot see what follows, so the two endings are checked here: the reset
    // text has nothing after its full stop, while the null reference text ends in a line break.
    EXPECT_EQ(std::string(FrameworkErrorText(kD3DAppErrResettingDevice)), "Could not reset the Direct3D device.");
    EXPECT_EQ(std::string(FrameworkErrorText(kD3DAppErrNullRefDevice)).back(), '\n');

    LoggingFramework fw;
    // ShowErrorMessage hands back the code it was given, so a caller can report and return in one
    // statement.
    EXPECT_EQ(fw.ShowErrorMessage(kD3DAppErrMediaNotFound, ERROR_MESSAGE_Warning), kD3DAppErrMediaNotFound);
    // For this kind of message the fixed switch text is shown and the code does not choose the
    // wording.
    EXPECT_EQ(fw.ShowErrorMessage(E_FAIL, ERROR_MESSAGE_SwitchedToReference), E_FAIL);
    ASSERT_EQ(Warnings().size(), 2u);
    EXPECT_EQ(Warnings()[0], "Could not load required media.");
    EXPECT_EQ(Warnings()[1], kSwitchedToReferenceText);
    // Neither kind is fatal, so the second message was still shown and later ones would be too.
    EXPECT_FALSE(CD3DAppFramework::FatalMessageShown());
}

TEST_F(FrameworkTest, PauseCountDrivesActivityAndTheFrameTimer) {
    LoggingFramework fw;  // paused once
    // The clock is moved before the first start, and these 5000 ms must not appear in the
    // application time.
    state.clock.now = 5000;
    fw.Pause(false);
    EXPECT_TRUE(fw.Active);
    EXPECT_FLOAT_EQ(FrameTimer::GetAppTime(), 0.0f);  // application time begins at the first start
    state.clock.now += 250;
    EXPECT_FLOAT_EQ(FrameTimer::GetAppTime(), 0.25f);
    EXPECT_FLOAT_EQ(FrameTimer::GetElapsedTime(), 0.25f);
    // Pauses nest: the count goes from 0 to 2 here, and two matching releases are needed before
    // the framework is active and the timer runs again.
    fw.Pause(true);
    fw.Pause(true);
    EXPECT_FALSE(fw.Active);
    state.clock.now += 1000;  // time stands still while paused
    EXPECT_FLOAT_EQ(FrameTimer::GetAppTime(), 0.25f);
    fw.Pause(false);
    EXPECT_FALSE(fw.Active);  // still paused once
    fw.Pause(false);
    EXPECT_TRUE(fw.Active);
    state.clock.now += 100;
    // 0.25 s before the pause and 0.1 s after it make 0.35 s. The elapsed time is 0.1 s, so the
    // paused second does not show up as one long frame. A tolerance is used because these sums are
    // not exact in floating point.
    EXPECT_NEAR(FrameTimer::GetAppTime(), 0.35f, 1e-6);
    EXPECT_NEAR(FrameTimer::GetElapsedTime(), 0.1f, 1e-6);
}

// The real device on the software rasteriser: created through the framework, reset to a new size,
// and brought back after a loss.
TEST_F(FrameworkTest, CreatesAndResetsAnOpenGlDevice) {
    LoggingFramework fw;
    gfx::AdapterInfo a = MakeAdapter("Headless", {{640, 480, 60, X8}, {1280, 720, 60, X8}}, {1280, 720, 60, X8});
    // Attach is not used here, so the Direct3D object is the real one and has to be given to the
    // enumeration before Enumerate runs.
    fw.Direct3D = new gfx::Direct3D({a});
    fw.Enumeration.Direct3D = fw.Direct3D;
    ASSERT_EQ(fw.Enumeration.Enumerate(), 0);
    ASSERT_EQ(fw.ChooseInitialSettings(), 0);
    fw.ClientRect = {0, 0, 96, 64};
    ASSERT_EQ(fw.InitializeDevice(), 0);
    // The cast proves that the framework made the OpenGL device, and it gives access to the call
    // that simulates a loss.
    auto* device = dynamic_cast<gfx::GlDevice*>(fw.Device.get());
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->PresentParameters().BackBufferWidth, 96u);
    EXPECT_EQ(device->PresentParameters().BackBufferHeight, 64u);
    EXPECT_EQ(device->PresentParameters().AutoDepthStencilFormat, D3DFMT_D24S8);

    fw.ClientRect = {0, 0, 48, 32};
    // Changing the client rectangle alone has no effect on the device: the parameters must be
    // rebuilt from it before the reset can use the new 48x32 size.
    fw.BuildPresentParameters();
    ASSERT_EQ(fw.ResetDevice(), 0);
    Ref<Surface> back;
    ASSERT_EQ(device->GetBackBuffer(back.put()), D3D_OK);
    EXPECT_EQ(back->Width(), 48u);
    EXPECT_EQ(back->Height(), 32u);

    // After a loss the device reports that it is ready to be reset, but presenting fails until the
    // reset has been done. The framework's reset is enough to recover, with no new device.
    device->SimulateDeviceLost();
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(device->Present(), D3DERR_DEVICELOST);
    ASSERT_EQ(fw.ResetDevice(), 0);
    EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
    EXPECT_EQ(device->Present(), D3D_OK);
    fw.FinalCleanup();
}

}  // namespace
}  // namespace brisko
