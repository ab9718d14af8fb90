#pragma once
// Frame records for the head tracker from generator frames: the grey 640 x 480 image and the
// 320 x 240 and 160 x 120 luminance planes by 2 x 2 means.
#include <cstring>
#include <memory>
#include <vector>

#include "framework/CFrameData.h"
#include "scenegen/SceneGen.h"

inline ImagePtr PlaneImage(const std::vector<uint8_t>& pixels, int width, int height)
{
    ImagePtr image = NewRecordImage(width, height, 8);
    std::memcpy(image->m_data, pixels.data(), pixels.size());
    return image;
}

inline std::shared_ptr<CFrameData> TrackerFrame(const std::vector<uint8_t>& rgb, uint32_t frameId, uint32_t timestamp)
{
    auto frame = std::make_shared<CFrameData>(frameId, timestamp);
    const std::vector<uint8_t> grey = scenegen::ToGrey(rgb);
    const std::vector<uint8_t> half = scenegen::Halve(grey, 640, 480);
    const std::vector<uint8_t> quarter = scenegen::Halve(half, 320, 240);
    frame->m_grayVGA = PlaneImage(grey, 640, 480);
    frame->m_origGrayVGA = frame->m_grayVGA;
    frame->m_yQVGA = PlaneImage(half, 320, 240);
    frame->m_yQQVGA = PlaneImage(quarter, 160, 120);
    frame->m_currentState = STEADY;
    return frame;
}
