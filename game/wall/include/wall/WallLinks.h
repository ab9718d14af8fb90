#pragma once
// What the wall game's managers need of the tracking bridges, the score classes, the level
// and the wall objects. Those install or implement these; without them the managers behave as
// with tracking off and skip the steps of a missing object.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/CVector3.h"

namespace brisko {

class CBaseClass;
class CShaderGroup;

// The webcam tracker's current raw image frame, held by the tracker until its next update.
struct SRawImageFrame {
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride = 0;   // bytes from one row to the next
    uint16_t bitsPerPixel = 0;
    uint32_t dataSize = 0;
    const uint8_t* data = nullptr;
};

// Installed by the tracking bridges.
struct WallTrackingHook {
    // The webcam tracker exists (the avatars rebuild their points every frame).
    std::function<bool()> hasWebcamTracker;
    // The tracker's game mask: 8-bit pixels, row-major, top row first; null before it exists.
    std::function<const uint8_t*(int32_t& width, int32_t& height)> gameMask;
    // The skeleton's joints in the engine's order, scaled to the game mask: x and y in mask pixels,
    // z the joint's confidence; false without a skeleton this frame.
    std::function<bool(std::vector<CVector3>& joints)> scaledJoints;
    // The current raw camera image, rows top first; null without one.
    std::function<const uint8_t*(int32_t& width, int32_t& height, int32_t& bytesPerPixel)> rawImage;
    // The depth bridge exists.
    std::function<bool()> hasDepthBridge;
    std::function<void(float value, const std::string& path, int32_t userIndex)> setFloatParameter;
    std::function<void(int32_t value, const std::string& path, int32_t userIndex)> setIntParameter;
    std::function<void(const std::string& path)> sendCommand;
    // The depth camera's name; empty without one.
    std::function<std::string()> cameraName;
    // Creates and initialises the depth bridge's mask extractor of a player; null without it.
    std::function<CBaseClass*(int32_t playerIndex)> createPlayerMaskExtractor;
    // A named option of the application settings.
    std::function<bool(const std::string& name)> option;
    // The tracker's raw frame and the image size it recorded from its first 24-bit frame; false
    // without a tracker or a frame.
    std::function<bool(SRawImageFrame& frame, int32_t& recordedWidth, int32_t& recordedHeight)> rawImageFrame;
    // The webcam hand pointer among the pointing devices: the class test, its snap state
    // (0 free, 1 snapping, 2 releasing) and its snap target in screen pixels.
    std::function<bool(CBaseClass* device)> isWebcamPointer;
    std::function<int32_t(CBaseClass* device)> webcamSnapState;
    std::function<void(CBaseClass* device, float centreX, float centreY, float radius)> setWebcamSnapTarget;
    // Whether the webcam hand pointer follows a tracked hand in its latest update.
    std::function<bool(CBaseClass* device)> webcamPointerHasHand;

    // What the game object calls. The webcam tracker: created with the mask size and the target
    // shoulder height, then initialised; false with the tracker's error text when that fails.
    std::function<bool(int32_t maskWidth, int32_t maskHeight, float shoulderHeight, std::string& error)>
        startWebcamTracker;
    std::function<void()> updateWebcamTracker;
    // Shuts the webcam API down and destroys the tracker.
    std::function<void()> stopWebcamTracker;
    // The depth bridge: created and initialised with the game's error delegate (code, message,
    // fatal), which may be called on the bridge's threads.
    std::function<bool(std::function<void(int32_t, const std::string&, bool)> onError)> createDepthBridge;
    // The bridge's init parameters, set before its session starts.
    struct DepthBridgeSetup {
        bool cameraRgb = true;
        std::string retailCalibrationPath;   // data-relative or absolute folder
        bool multithreadedDrivers = false;
        int32_t defaultPlayerCount = 0;
    };
    std::function<void(const DepthBridgeSetup& setup)> configureDepthBridge;
    // Negative when the session cannot start.
    std::function<int32_t()> startDepthSession;
    std::function<void()> startDepthDevice;
    std::function<void()> setDepthBackgroundMode;
    std::function<void(bool enabled)> setDepthUIEnabled;
    std::function<void(const std::string& path, bool value)> setBoolParameter;
    std::function<void(float dt)> updateDepthBridge;
    // UI on, the device stopped when it was started, the session stopped.
    std::function<void()> stopDepthBridge;
    // Uninitialises and forgets the bridge.
    std::function<void()> releaseDepthBridge;

    // The level, loading, pause and snapshot screens. The depth device: stopped when it was
    // started; whether it is started.
    std::function<void()> stopDepthDevice;
    std::function<bool()> depthDeviceStarted;
    // The depth bridge's event callbacks: one per event name (a later one replaces it). The
    // argument is the payload's user number, 0 for events that carry none.
    std::function<void(const std::string& eventName, std::function<void(int32_t user)> callback)>
        setDepthEventCallback;
    std::function<void(const std::string& eventName)> removeDepthEventCallback;
    // The depth camera's UI pointer of the level selection, one pointer for the level screens and
    // the menus: exists (with a depth bridge), registers its controller events, is forced off.
    std::function<bool()> hasDepthUIPointer;
    std::function<void()> registerDepthUIPointerEvents;
    std::function<void()> forceDepthUIPointerDeactivation;
    // The webcam tracker's configured camera image size.
    std::function<void(int32_t& width, int32_t& height)> webcamConfiguredSize;

    // The calibration, splash, start and depth-map screens.
    // The webcam tracker's state (0 none, 1 parameters set, 2 initialised, 3 streaming) and its
    // steps; Init and StartStreams give the tracker's error text on failure.
    std::function<int32_t()> webcamTrackerState;
    std::function<void(int32_t state)> setWebcamTrackerState;
    std::function<bool(std::string& error)> initWebcamTracker;
    std::function<bool(std::string& error)> startWebcamStreams;
    std::function<void()> shutdownWebcamApi;
    // The state of the skeleton in the current skeleton frame (2 calibrating, 3 tracked); 1 without one.
    std::function<int32_t()> webcamSkeletonState;
    // Adds a shoulder-height sample; true once it has sampleCount samples and stored the height.
    std::function<bool(int32_t sampleCount)> calibrateShoulderHeight;
    // The size of the body mask the tracker draws.
    std::function<bool(int32_t& width, int32_t& height)> webcamMaskSize;
    // The level-selection manager's webcam pointer: false when it has none.
    std::function<bool()> resetWebcamPointer;
    std::function<bool()> webcamPointerCalibrated;
    std::function<bool()> calibrateWebcamPointer;
    // The depth image extractor: created, added to the object list and initialised; released by its
    // Uninitialize. Its depth image: signed millimetres, row-major; false while it has none.
    std::function<CBaseClass*()> createDepthImageExtractor;
    std::function<bool(CBaseClass* extractor)> extractorHasFrame;
    std::function<bool(CBaseClass* extractor, const int16_t*& pixels, int32_t& width, int32_t& height)> depthImage;
    // A player mask extractor's mask into a dynamic A8R8G8B8 texture (created when null), mask
    // pixels in one colour, the others in another; false when nothing was written.
    std::function<bool(CBaseClass* extractor, CBaseClass*& texture, uint32_t maskArgb, uint32_t otherArgb)>
        fillMaskTexture;
    // A player mask extractor's current mask size; false without a mask.
    std::function<bool(CBaseClass* extractor, int32_t& width, int32_t& height)> maskSize;
    // The camera-to-world matrix (16 floats) held by the first player's source points; false
    // without the player or its source points.
    std::function<bool(float matrix[16])> playerOneCameraToWorld;
    // The first player's mask extractor, or null.
    std::function<CBaseClass*()> playerOneMaskExtractor;
    // The depth camera's UI pointer of the level-selection manager: registers its controller events
    // with the bridge and sets its listener (code, device); false without the device.
    std::function<bool(std::function<void(int32_t code, CBaseClass* device)> listener)> listenToUiPointer;
    std::function<void()> clearUiPointerListener;

    // The menu boards and the level selection. The webcam hand pointer: clears its pointer
    // tracking; places its pointer at a position in screen pixels; copies its tuning object.
    std::function<void(CBaseClass* device)> clearWebcamPointerTracking;
    std::function<void(CBaseClass* device, float x, float y)> placeWebcamPointer;
    std::function<void(CBaseClass* device, CBaseClass* params)> tuneWebcamPointer;
    // The depth UI pointer (hasDepthUIPointer above) in the menus: is active; registers its
    // controller events with the bridge and drives the menus' HUD cursor.
    std::function<bool()> depthUIPointerActive;
    std::function<void()> registerDepthControllerEvents;
};

WallTrackingHook& GetWallTrackingHook();

// The level game types the managers look at.
enum ELevelGameTypeValue : int32_t { kLevelGameSingle = 0, kLevelGameCoop = 1, kLevelGameVersus = 2 };

// The running level.
class IWallLevel {
public:
    virtual ~IWallLevel() = default;
    virtual int32_t GetLevelGameType() const = 0;
    // The shader group of the level's debris manager; null without one.
    virtual CShaderGroup* GetDebrisShaderGroup() const = 0;
};

// A player's score record.
class IWallPlayerScore {
public:
    virtual ~IWallPlayerScore() = default;
    virtual void AddScorePoints(int32_t points) = 0;
    virtual void AddCategoryPoints(int32_t points, int32_t category) = 0;
};

// The score pop-up texts of one side.
class IWallScoreText {
public:
    virtual ~IWallScoreText() = default;
    virtual void UpdateText(float elapsed) = 0;
    virtual void ShowPoints(const CVector3& position, int32_t points) = 0;
};

class CGameAvatar;

// The depth-map picture of one side.
class IWallDepthMapVisual {
public:
    virtual ~IWallDepthMapVisual() = default;
    virtual void RefreshFromAvatar(CGameAvatar* avatar) = 0;
};

// Objects the screen-flash walk reaches.
class IFlashWall {
public:
    virtual ~IFlashWall() = default;
    virtual void SetFlashMode(int32_t mode) = 0;
};
class IFlashDecoration {
public:
    virtual ~IFlashDecoration() = default;
    virtual bool IsOnTrack() const = 0;
    virtual CShaderGroup* GetDecorationShaderGroup() const = 0;   // of its mesh instance
};
class IFlashShaderGroupOwner {
public:
    virtual ~IFlashShaderGroupOwner() = default;
    virtual CShaderGroup* GetFlashShaderGroup() const = 0;
};

// The batch buffer manager's containers' shader groups; installed by the batched decorations.
std::function<std::vector<CShaderGroup*>()>& GetBatchBufferShaderGroups();

}  // namespace brisko
