/*
 * Arranges the scene's vertices in a grid with four floats per label-image pixel, so a point can
 * be looked up by column and row. CopyFrame refreshes the label image, camera transform and field
 * of view, then has BuildPointGrid sort the vertices into cells. The label image serves only to
 * give the grid its size.
 */
#include <algorithm>

#include "core/PropertyRegistration.h"
#include "mv/Device.h"
#include "tracking/CSynchronizedUlvoImage.h"
#include "tracking/CUlvoBridge.h"
#include "tracking/CUlvoData.h"
#include "core/BridgePaths.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CUlvoSourcePointsData, CUlvoData, false)

void CUlvoSourcePointsData::RegisterProperties(CClassInfo* ci) {
    using C = CUlvoSourcePointsData;
    RegisterValueProperty<bool, C>(ci, "SmoothValue", &C::Get<bool, &C::SmoothValue>, &C::Set<bool, &C::SmoothValue>,
                                   &C::Set<bool, &C::SmoothValue>, true);
    RegisterValueProperty<int32_t, C>(ci, "RemoveNeighbourAmount", &C::Get<int32_t, &C::RemoveNeighbourAmount>,
                                      &C::Set<int32_t, &C::RemoveNeighbourAmount>,
                                      &C::Set<int32_t, &C::RemoveNeighbourAmount>, 4);
    RegisterValueProperty<int32_t, C>(ci, "FillNeighbourAmount", &C::Get<int32_t, &C::FillNeighbourAmount>,
                                      &C::Set<int32_t, &C::FillNeighbourAmount>,
                                      &C::Set<int32_t, &C::FillNeighbourAmount>, 7);
    // Both field-of-view defaults hold only until the first copied frame, when CopyFrame
    // overwrites them with the bridge's values.
    RegisterValueProperty<float, C>(ci, "CameraFovX", &C::Get<float, &C::CameraFovX>, &C::Set<float, &C::CameraFovX>,
                                    &C::Set<float, &C::CameraFovX>, 45.0f);
    RegisterValueProperty<float, C>(ci, "CameraFovY", &C::Get<float, &C::CameraFovY>, &C::Set<float, &C::CameraFovY>,
                                    &C::Set<float, &C::CameraFovY>, 45.0f);
}

CUlvoSourcePointsData::CUlvoSourcePointsData() {
    BRISKO_CONSTRUCT_CLASS();
    labelImage = static_cast<CSynchronizedUlvoImage*>(CSynchronizedUlvoImage::CreateInstance());
    labelImage->Initialize();
}

CUlvoSourcePointsData::~CUlvoSourcePointsData() {
    ReleaseOwned(labelImage);
}

Result CUlvoSourcePointsData::Uninitialize() {
    // Leaving the bridge comes before the image and grid are released, so that no frame copy works
    // on them while they go.
    if (CUlvoBridge* bridge = CUlvoBridge::Get()) bridge->UnregisterData(this);
    ReleaseOwned(labelImage);
    grid.clear();
    cellCount = 0;
    return CUlvoData::Uninitialize();
}

bool CUlvoSourcePointsData::RegisterHandles(MV::Device* device) {
    if (!device) return false;
    MV::BindDataHandle(device, vertexHandle, bridge::DataSceneVertexArray, -1);
    if (labelImage) labelImage->RegisterImageHandle(device, bridge::DataLabelImage, -1);
    return true;
}

void CUlvoSourcePointsData::GetGridSize(int32_t& width, int32_t& height) {
    width = height = 0;
    if (hasFrame) LabelImageSize(labelImage, width, height);
}

void CUlvoSourcePointsData::CopyFrame(bool) {
    CUlvoBridge* bridge = CUlvoBridge::Get();
    if (!bridge || !bridge->FirstFrameSeen) return;
    if (labelImage && labelImage->UseCopy) labelImage->Update();
    bridge->GetCameraToWorld(cameraToWorld);
    // The bridge's value is in radians and the property in degrees: 1.0 becomes about 57.3.
    CameraFovX = bridge->GetFloatParameter(bridge::ParamDepthHorizontalFov) * kRadiansToDegrees;
    CameraFovY = bridge->GetFloatParameter(bridge::ParamDepthVerticalFov) * kRadiansToDegrees;
    // The size is taken before the first copy marks the block: the first grid stays empty.
    int32_t width = 0, height = 0;
    GetGridSize(width, height);
    BuildPointGrid(vertexHandle.get(), width, height);
    hasFrame = true;
}

void CUlvoSourcePointsData::BuildPointGrid(const MV::Array<MV::Vertex>& vertices, int32_t width, int32_t height) {
    // A missing width or height gives no cells, and the grid becomes empty.
    const int32_t cells = width > 0 && height > 0 ? width * height : 0;
    // Only the number of cells matters for the storage: going from 320 by 240 to 240 by 320 keeps
    // the buffer, because the layout follows from the width passed in.
    if (cells != cellCount) {
        grid.assign(static_cast<size_t>(cells) * 4, 0.0f);
        cellCount = cells;
    }
    // Cleared for each frame, so a cell that no vertex falls into reads as zeros and not as an old
    // point.
    std::fill(grid.begin(), grid.end(), 0.0f);
    for (unsigned int i = 0; i < vertices.size(); ++i) {
        const MV::Vertex& v = vertices[i];
        const int32_t column = v.field1, row = v.field2;
        // The vertices can come from a frame larger than the grid; those at or beyond its width or
        // height are dropped, as they would be written into another row or past the end.
        if (column >= width || row >= height) continue;
        // Cells lie row by row: with width 320, row 2 and column 5 start at float (2 * 320 + 5) *
        // 4 = 2580. If two vertices name the same cell, the later one stays.
        float* cell = &grid[(static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(column)) * 4];
        cell[0] = v.position.x;
        cell[1] = v.position.y;
        cell[2] = v.position.z;
        cell[3] = 0.0f;
    }
}

}  // namespace brisko
