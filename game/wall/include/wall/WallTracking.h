#pragma once
// What the wall game needs of the tracking library: the webcam tracker, the webcam hand pointers,
// the depth bridge, its extractors and its UI pointer, and the application's options. The tracking
// library installs its implementations; until then each piece is "tracking off": it answers as
// without a camera and names itself once per process on the debug output.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/CVector2.h"
#include "core/CVector3.h"

namespace brisko {

class CBaseClass;

// The webcam tracker's current raw image frame, held by the tracker until its next update.
struct SRawImageFrame {
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride = 0;   // bytes from one row to the next
    uint16_t bitsPerPixel = 0;
    uint32_t dataSize = 0;
    const uint8_t* data = nullptr;
    uint32_t timestamp = 0;   // the frame's time stamp, ms
};

class IWebcamTracker {
public:
    virtual ~IWebcamTracker() = default;
    // The tracker exists (the avatars rebuild their points every frame).
    virtual bool Exists() const = 0;
    // The game mask: 8-bit pixels, row-major, top row first; null before it exists.
    virtual const uint8_t* GameMask(int32_t& width, int32_t& height) const = 0;
    // The skeleton's joints in the engine's order, scaled to the game mask: x and y in mask pixels,
    // z the joint's confidence; false without a skeleton this frame.
    virtual bool ScaledJoints(std::vector<CVector3>& joints) const = 0;
    // The skeleton's joints scaled to a width x height image (the hip first); false without a
    // skeleton. By default the game-mask joints, scaled.
    virtual bool JointsScaledTo(int32_t width, int32_t height, std::vector<CVector2>& joints) const;
    // The current raw camera image (24-bit, of the recorded size), rows top first; null without one.
    virtual const uint8_t* RawImage(int32_t& width, int32_t& height, int32_t& bytesPerPixel) const = 0;
    // The raw frame and the image size recorded from the first 24-bit frame; false without a frame.
    virtual bool RawImageFrame(SRawImageFrame& frame, int32_t& recordedWidth, int32_t& recordedHeight) const = 0;
    // Created with the mask size and the target shoulder height, then initialised; false with the
    // tracker's error text when that fails.
    virtual bool Start(int32_t maskWidth, int32_t maskHeight, float shoulderHeight, std::string& error) = 0;
    virtual void Update() = 0;
    // Shuts the webcam API down and destroys the tracker.
    virtual void Stop() = 0;
    // The state (0 none, 1 parameters set, 2 initialised, 3 streaming) and the start-up steps; Init
    // and StartStreams give the tracker's error text on failure.
    virtual int32_t State() const = 0;
    virtual void SetState(int32_t state) = 0;
    virtual bool Init(std::string& error) = 0;
    virtual bool StartStreams(std::string& error) = 0;
    virtual void ShutdownApi() = 0;
    // The state of the skeleton in the current skeleton frame (2 calibrating, 3 tracked); 1 without one.
    virtual int32_t SkeletonState() const = 0;
    // Adds a shoulder-height sample; true once it has sampleCount samples and stored the height.
    virtual bool CalibrateShoulderHeight(int32_t sampleCount) = 0;
    // The size of the body mask the tracker draws.
    virtual bool MaskSize(int32_t& width, int32_t& height) const = 0;
    // The configured camera image size; unchanged without a tracker.
    virtual void ConfiguredSize(int32_t& width, int32_t& height) const = 0;
};

// The webcam hand pointers among the pointing devices, and the level-selection manager's one.
class IWebcamPointers {
public:
    virtual ~IWebcamPointers() = default;
    virtual bool IsWebcamPointer(CBaseClass* device) const = 0;
    // 0 free, 1 snapping, 2 releasing.
    virtual int32_t SnapState(CBaseClass* device) const = 0;
    // The snap target in screen pixels.
    virtual void SetSnapTarget(CBaseClass* device, float centreX, float centreY, float radius) = 0;
    // Whether the pointer follows a tracked hand in its latest update.
    virtual bool HasHand(CBaseClass* device) const = 0;
    // Cancels its pointer tracking; places its pointer at a position in screen pixels; copies its
    // tuning object.
    virtual void ClearTracking(CBaseClass* device) = 0;
    virtual void Place(CBaseClass* device, float x, float y) = 0;
    virtual void Tune(CBaseClass* device, CBaseClass* params) = 0;
    // The level-selection manager's webcam pointer: false when it has none.
    virtual bool ResetMenuPointer() = 0;
    virtual bool MenuPointerCalibrated() const = 0;
    virtual bool CalibrateMenuPointer() = 0;
};

// The depth bridge's init parameters, set before its session starts.
struct DepthBridgeSetup {
    bool cameraRgb = true;
    std::string retailCalibrationPath;   // data-relative or absolute folder
    bool multithreadedDrivers = false;
    int32_t defaultPlayerCount = 0;
};

class IDepthBridge {
public:
    using ErrorDelegate = std::function<void(int32_t code, const std::string& message, bool fatal)>;
    using EventCallback = std::function<void(int32_t user)>;
    virtual ~IDepthBridge() = default;
    virtual bool Exists() const = 0;
    // Created and initialised with the game's error delegate, which may be called on the bridge's
    // threads; false when that fails. Without a bridge (tracking off) there is nothing to fail.
    virtual bool Create(ErrorDelegate onError) = 0;
    virtual void Configure(const DepthBridgeSetup& setup) = 0;
    // Negative when the session cannot start.
    virtual int32_t StartSession() = 0;
    virtual void StartDevice() = 0;
    virtual void StopDevice() = 0;   // when it was started
    virtual bool DeviceStarted() const = 0;
    virtual void SetBackgroundMode() = 0;
    virtual void SetUIEnabled(bool enabled) = 0;
    virtual void SetBoolParameter(const std::string& path, bool value) = 0;
    virtual void SetFloatParameter(float value, const std::string& path, int32_t userIndex) = 0;
    virtual void SetIntParameter(int32_t value, const std::string& path, int32_t userIndex) = 0;
    virtual void SendCommand(const std::string& path) = 0;
    // The depth camera's name; empty without one.
    virtual std::string CameraName() const = 0;
    virtual void Update(float dt) = 0;
    // UI on, the device stopped when it was started, the session stopped.
    virtual void Stop() = 0;
    // Uninitialises and forgets the bridge.
    virtual void Release() = 0;
    // One callback per event name (a later one replaces it). The argument is the payload's user
    // number, 0 for events that carry none.
    virtual void SetEventCallback(const std::string& eventName, EventCallback callback) = 0;
    virtual void RemoveEventCallback(const std::string& eventName) = 0;
};

// The depth bridge's data extractors and the first player's.
class IDepthExtractors {
public:
    virtual ~IDepthExtractors() = default;
    // A player's mask extractor, created and initialised; null without it.
    virtual CBaseClass* CreatePlayerMaskExtractor(int32_t playerIndex) = 0;
    // The depth image extractor: created, added to the object list and initialised; released by
    // its Uninitialize.
    virtual CBaseClass* CreateDepthImageExtractor() = 0;
    // The source-points data the avatars read, created and initialised; null without it.
    virtual CBaseClass* CreateSourcePointsData() = 0;
    virtual bool HasFrame(CBaseClass* extractor) const = 0;
    // Its depth image: signed millimetres, row-major; false while it has none.
    virtual bool DepthImage(CBaseClass* extractor, const int16_t*& pixels, int32_t& width, int32_t& height) = 0;
    // A player mask extractor's mask into a dynamic A8R8G8B8 texture (created when null), mask
    // pixels in one colour, the others in another; false when nothing was written.
    virtual bool FillMaskTexture(CBaseClass* extractor, CBaseClass*& texture, uint32_t maskArgb, uint32_t otherArgb) = 0;
    // A player mask extractor's current mask size; false without a mask.
    virtual bool MaskSize(CBaseClass* extractor, int32_t& width, int32_t& height) const = 0;
    // The camera-to-world matrix (16 floats) held by the first player's source points; false
    // without the player or its source points.
    virtual bool PlayerOneCameraToWorld(float matrix[16]) const = 0;
    // The first player's mask extractor, or null.
    virtual CBaseClass* PlayerOneMaskExtractor() const = 0;
};

// The depth camera's UI pointer of the level selection, one pointer for the level screens and
// the menus.
class IDepthUIPointer {
public:
    using Listener = std::function<void(int32_t code, CBaseClass* device)>;
    virtual ~IDepthUIPointer() = default;
    // Exists (with a depth bridge).
    virtual bool Exists() const = 0;
    virtual void RegisterEvents() = 0;
    virtual void ForceDeactivation() = 0;
    // Registers its controller events with the bridge and sets its listener; false without it.
    virtual bool Listen(Listener listener) = 0;
    virtual void ClearListener() = 0;
    // In the menus: is active; registers its controller events and drives the menus' HUD cursor.
    virtual bool Active() const = 0;
    virtual void RegisterControllerEvents() = 0;
};

// Named options of the application settings.
class IWallOptions {
public:
    virtual ~IWallOptions() = default;
    // Registers an option with its default (a locked option keeps its value).
    virtual void RegisterOption(const std::string& name, bool defaultValue) = 0;
    virtual bool Option(const std::string& name) const = 0;
};

// The installed pieces; each is its "tracking off" implementation until one is set. Setting null
// puts the off one back. The installer keeps what it sets alive.
IWebcamTracker& WebcamTracker();
void SetWebcamTracker(IWebcamTracker* tracker);
IWebcamPointers& WebcamPointers();
void SetWebcamPointers(IWebcamPointers* pointers);
IDepthBridge& DepthBridge();
void SetDepthBridge(IDepthBridge* bridge);
IDepthExtractors& DepthExtractors();
void SetDepthExtractors(IDepthExtractors* extractors);
IDepthUIPointer& DepthUIPointer();
void SetDepthUIPointer(IDepthUIPointer* pointer);
// The calibration helper's options; the game installs its settings.
IWallOptions& WallOptions();
void SetWallOptions(IWallOptions* options);
// The options the walls, shapes and avatars register and read; the game installs its settings.
IWallOptions& GameOptions();
void SetGameOptions(IWallOptions* options);
// Every piece back to tracking off.
void ResetWallTracking();

// Names a missing piece on the debug output the first time it is used.
class CTrackingOffNotice {
public:
    explicit CTrackingOffNotice(const char* piece) : m_piece(piece) {}
    void Say() const;

private:
    const char* m_piece;
    mutable std::atomic<bool> m_said{false};
};

// The "tracking off" pieces: as without a camera.
class CWebcamTrackerOff : public IWebcamTracker {
public:
    bool Exists() const override;
    const uint8_t* GameMask(int32_t& width, int32_t& height) const override;
    bool ScaledJoints(std::vector<CVector3>& joints) const override;
    const uint8_t* RawImage(int32_t& width, int32_t& height, int32_t& bytesPerPixel) const override;
    bool RawImageFrame(SRawImageFrame& frame, int32_t& recordedWidth, int32_t& recordedHeight) const override;
    bool Start(int32_t maskWidth, int32_t maskHeight, float shoulderHeight, std::string& error) override;
    void Update() override;
    void Stop() override;
    int32_t State() const override;
    void SetState(int32_t state) override;
    bool Init(std::string& error) override;
    bool StartStreams(std::string& error) override;
    void ShutdownApi() override;
    int32_t SkeletonState() const override;
    bool CalibrateShoulderHeight(int32_t sampleCount) override;
    bool MaskSize(int32_t& width, int32_t& height) const override;
    void ConfiguredSize(int32_t& width, int32_t& height) const override;

private:
    CTrackingOffNotice m_notice{"the webcam tracker"};
};

class CWebcamPointersOff : public IWebcamPointers {
public:
    bool IsWebcamPointer(CBaseClass* device) const override;
    int32_t SnapState(CBaseClass* device) const override;
    void SetSnapTarget(CBaseClass* device, float centreX, float centreY, float radius) override;
    bool HasHand(CBaseClass* device) const override;
    void ClearTracking(CBaseClass* device) override;
    void Place(CBaseClass* device, float x, float y) override;
    void Tune(CBaseClass* device, CBaseClass* params) override;
    bool ResetMenuPointer() override;
    bool MenuPointerCalibrated() const override;
    bool CalibrateMenuPointer() override;

private:
    CTrackingOffNotice m_notice{"the webcam hand pointer"};
};

class CDepthBridgeOff : public IDepthBridge {
public:
    bool Exists() const override;
    bool Create(ErrorDelegate onError) override;
    void Configure(const DepthBridgeSetup& setup) override;
    int32_t StartSession() override;
    void StartDevice() override;
    void StopDevice() override;
    bool DeviceStarted() const override;
    void SetBackgroundMode() override;
    void SetUIEnabled(bool enabled) override;
    void SetBoolParameter(const std::string& path, bool value) override;
    void SetFloatParameter(float value, const std::string& path, int32_t userIndex) override;
    void SetIntParameter(int32_t value, const std::string& path, int32_t userIndex) override;
    void SendCommand(const std::string& path) override;
    std::string CameraName() const override;
    void Update(float dt) override;
    void Stop() override;
    void Release() override;
    void SetEventCallback(const std::string& eventName, EventCallback callback) override;
    void RemoveEventCallback(const std::string& eventName) override;

private:
    CTrackingOffNotice m_notice{"the depth bridge"};
};

class CDepthExtractorsOff : public IDepthExtractors {
public:
    CBaseClass* CreatePlayerMaskExtractor(int32_t playerIndex) override;
    CBaseClass* CreateDepthImageExtractor() override;
    CBaseClass* CreateSourcePointsData() override;
    bool HasFrame(CBaseClass* extractor) const override;
    bool DepthImage(CBaseClass* extractor, const int16_t*& pixels, int32_t& width, int32_t& height) override;
    bool FillMaskTexture(CBaseClass* extractor, CBaseClass*& texture, uint32_t maskArgb, uint32_t otherArgb) override;
    bool MaskSize(CBaseClass* extractor, int32_t& width, int32_t& height) const override;
    bool PlayerOneCameraToWorld(float matrix[16]) const override;
    CBaseClass* PlayerOneMaskExtractor() const override;

private:
    CTrackingOffNotice m_notice{"the depth extractors"};
};

class CDepthUIPointerOff : public IDepthUIPointer {
public:
    bool Exists() const override;
    void RegisterEvents() override;
    void ForceDeactivation() override;
    bool Listen(Listener listener) override;
    void ClearListener() override;
    bool Active() const override;
    void RegisterControllerEvents() override;

private:
    CTrackingOffNotice m_notice{"the depth UI pointer"};
};

// Every option reads off; registering keeps nothing.
class CWallOptionsOff : public IWallOptions {
public:
    explicit CWallOptionsOff(const char* piece = "the option reader") : m_notice(piece) {}
    void RegisterOption(const std::string& name, bool defaultValue) override;
    bool Option(const std::string& name) const override;

private:
    CTrackingOffNotice m_notice;
};

class CGameOptionsOff : public CWallOptionsOff {
public:
    CGameOptionsOff() : CWallOptionsOff("the game option reader") {}
};

}  // namespace brisko
