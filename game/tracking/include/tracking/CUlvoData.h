#pragma once
// Base of the depth data blocks: a block registers its SDK data with the device, copies each
// frame on the SDK's frame thread under the bridge's data mutex, and is read on the game
// thread by readers that hold that mutex.
#include <atomic>
#include <cstdint>
#include <vector>

#include "core/CBaseClass.h"
#include "core/ClassMacros.h"
#include "mv/Array.h"
#include "mv/Vector3.h"
#include "mv/Vertex.h"
#include "tracking/UlvoDataHandle.h"

namespace MV {
class Device;
}

namespace brisko {

class CUlvoInitParameters;
class CSynchronizedUlvoImage;

class CUlvoData : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CUlvoData, CBaseClass)
public:
    CUlvoData() { BRISKO_CONSTRUCT_CLASS(); }

    // Links the bridge's stream selection and joins the bridge's block list.
    Result Initialize() override;
    // Leaves the bridge's list first.
    Result Uninitialize() override;

    virtual bool RegisterHandles(MV::Device* device);
    // SDK frame thread, with the bridge's data mutex held.
    virtual void CopyFrame(bool frameAcquired);
    // Game thread, once per game update.
    virtual void Update(float elapsedSeconds);

    CUlvoInitParameters* InitParameters = nullptr;
    // Set and read by the bridge, which registers on the game thread and copies on the frame thread.
    std::atomic<bool> registered{false};
};

// The size of a label image: its copy's when it keeps one, else the SDK image's; 0 x 0 without it.
void LabelImageSize(CSynchronizedUlvoImage* image, int32_t& width, int32_t& height);
// Uninitialises (and so deletes) an owned engine object and forgets it.
template <typename T>
void ReleaseOwned(T*& object) {
    if (CBaseClass* owned = object) {
        object = nullptr;
        owned->Uninitialize();
    }
}

// True when the device knows a data item of that name; false for an empty name or no device.
bool IsDataAvailable(MV::Device* device, const std::string& name);

// One user's mask cut out of the scene's label image.
class CUlvoPlayerMaskData : public CUlvoData {
    BRISKO_REFLECTED_CLASS(CUlvoPlayerMaskData, CUlvoData)
public:
    CUlvoPlayerMaskData();
    ~CUlvoPlayerMaskData() override;
    Result Uninitialize() override;

    bool RegisterHandles(MV::Device* device) override;
    void CopyFrame(bool frameAcquired) override;

    // 0 x 0 before the first copy or without a label image. The callers hold the data mutex.
    void GetMaskSize(int32_t& width, int32_t& height);
    // Mask pixels in userArgb, the others in otherArgb, into a dynamic A8R8G8B8 texture of
    // power-of-two sides (created when texture is null; another size is left alone). Row 0 and
    // column 0 keep their texels. False when nothing was written.
    bool FillMaskTexture(CBaseClass*& texture, uint32_t userArgb, uint32_t otherArgb);
    int32_t GetPlayerIndex() const { return PlayerIndex; }
    // Before initialisation only.
    void SetPlayerIndex(int32_t index) { PlayerIndex = index; }

    int32_t PlayerIndex = 0;
    bool hasFrame = false;
    CSynchronizedUlvoImage* labelImage = nullptr;
    MV::DataHandle<MV::Vector3> massCentreHandle;
    MV::DataHandle<bool> activeHandle;
    MV::DataHandle<int> sceneObjectHandle;
    int32_t maskWidth = 0;
    int32_t maskHeight = 0;
    std::vector<uint8_t> mask;
    MV::Vector3 massCentre;

private:
    void BuildMask();
};

}  // namespace brisko

namespace brisko {

// The camera's depth, colour and confidence images, each copied per frame when its stream is on.
class CUlvoImageData : public CUlvoData {
    BRISKO_REFLECTED_CLASS(CUlvoImageData, CUlvoData)
public:
    CUlvoImageData();
    ~CUlvoImageData() override;
    Result Uninitialize() override;

    bool RegisterHandles(MV::Device* device) override;
    void CopyFrame(bool frameAcquired) override;
    // False without a depth image; the callers hold the data mutex.
    bool GetDepthImage(const uint8_t*& pixels, int32_t& width, int32_t& height);

    // Depth, colour, webcam, confidence.
    CSynchronizedUlvoImage* images[4] = {};
    bool hasFrame = false;
    bool colourRegistered = false;
    bool uvMapRegistered = false;

private:
    void ReleaseImages();
};

// The scene's 3D points laid out on the label image's pixel grid, with the camera's pose and
// fields of view.
class CUlvoSourcePointsData : public CUlvoData {
    BRISKO_REFLECTED_CLASS(CUlvoSourcePointsData, CUlvoData)
public:
    static constexpr float kRadiansToDegrees = 57.29578f;

    CUlvoSourcePointsData();
    ~CUlvoSourcePointsData() override;
    Result Uninitialize() override;

    bool RegisterHandles(MV::Device* device) override;
    void CopyFrame(bool frameAcquired) override;
    void GetGridSize(int32_t& width, int32_t& height);
    // Places each vertex (x, y, z, 0) at its pixel of a width x height grid; others are zero.
    void BuildPointGrid(const MV::Array<MV::Vertex>& vertices, int32_t width, int32_t height);

    template <typename T, T CUlvoSourcePointsData::*Member>
    T Get() const { return this->*Member; }
    template <typename T, T CUlvoSourcePointsData::*Member>
    void Set(T value) { this->*Member = value; }

    int32_t RemoveNeighbourAmount = 4;
    int32_t FillNeighbourAmount = 7;
    bool SmoothValue = true;
    float CameraFovX = 45.0f;
    float CameraFovY = 45.0f;
    CSynchronizedUlvoImage* labelImage = nullptr;
    MV::DataHandle<MV::Array<MV::Vertex>> vertexHandle;
    bool hasFrame = false;
    std::vector<float> grid;   // four floats per cell, row after row
    int32_t cellCount = 0;
    float cameraToWorld[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

}  // namespace brisko
