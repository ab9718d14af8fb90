/*
 * Adapts the depth device's objects to the abstract interfaces of the wall game, so its code can
 * run the session, read extractor output and follow the menu pointer without naming a device type.
 * The classes declare no fields of their own, so the state they work on is held outside them.
 * Extractors are created through one class and handed back to it as CBaseClass pointers for later
 * queries.
 */
#pragma once
// The depth bridge (CUlvoBridge), its data blocks (CUlvoPlayerMaskData, CUlvoImageData) and the
// menus' depth pointer (CUlvoUIPointingDevice) as the wall game sees them.
#include "wall/WallTracking.h"

namespace brisko {

class UlvoDepthBridge : public IDepthBridge {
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
    // The value comes before the path here and in SetIntParameter, the reverse of
    // SetBoolParameter. Both also take a user index, which the bool version lacks.
    void SetFloatParameter(float value, const std::string& path, int32_t userIndex) override;
    void SetIntParameter(int32_t value, const std::string& path, int32_t userIndex) override;
    void SendCommand(const std::string& path) override;
    std::string CameraName() const override;
    // Also runs the game's event callbacks that arrived off the game thread.
    void Update(float dt) override;
    void Stop() override;
    void Release() override;
    void SetEventCallback(const std::string& eventName, EventCallback callback) override;
    void RemoveEventCallback(const std::string& eventName) override;
};

class UlvoDepthExtractors : public IDepthExtractors {
public:
    CBaseClass* CreatePlayerMaskExtractor(int32_t playerIndex) override;
    CBaseClass* CreateDepthImageExtractor() override;
    CBaseClass* CreateSourcePointsData() override;
    bool HasFrame(CBaseClass* extractor) const override;
    // The pixels come back as a pointer to const data with their size, so the caller gets read
    // access and no buffer of its own.
    bool DepthImage(CBaseClass* extractor, const int16_t*& pixels, int32_t& width, int32_t& height) override;
    // The texture is a reference to a pointer, so the call can replace the caller's texture as
    // well as fill it.
    bool FillMaskTexture(CBaseClass* extractor, CBaseClass*& texture, uint32_t maskArgb, uint32_t otherArgb) override;
    bool MaskSize(CBaseClass* extractor, int32_t& width, int32_t& height) const override;
    // The array parameter is really a pointer, so the compiler does not check its size: the caller
    // must supply room for 16 floats.
    bool PlayerOneCameraToWorld(float matrix[16]) const override;
    CBaseClass* PlayerOneMaskExtractor() const override;
};

// The depth pointer loaded from the start-up package ("ID_ULVO_UI_POINTING_DEVICE").
class UlvoMenuPointer : public IDepthUIPointer {
public:
    bool Exists() const override;
    void RegisterEvents() override;
    void ForceDeactivation() override;
    bool Listen(Listener listener) override;
    void ClearListener() override;
    bool Active() const override;
    void RegisterControllerEvents() override;
};

}  // namespace brisko
