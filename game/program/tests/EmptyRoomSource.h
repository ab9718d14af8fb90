// A few frames of an empty room for the webcam tracker in place of the data set's player video,
// written into a process test's data copy: nobody is ever in view.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/video/LosslessWriter.h"

namespace brisko::test {

// The engine never gets past its first waiting frames on five frames, so however loaded the
// machine is the tracker finds nobody.
inline void WriteEmptyRoomSource(const std::filesystem::path& data) {
    constexpr int kWidth = 640, kHeight = 480, kFrames = 5;
    video::LosslessWriter writer;
    std::string error;
    ASSERT_TRUE(writer.Open((data / "EmptyRoom.mkv").string(), kWidth, kHeight, 30, error)) << error;
    std::vector<uint8_t> frame(static_cast<size_t>(kWidth * kHeight * 3), 128);
    for (int i = 0; i < kFrames; ++i) {
        const uint32_t timeMs = static_cast<uint32_t>(i * 1000 / 30);   // the time word of recordings
        std::memcpy(frame.data(), &timeMs, sizeof timeMs);
        ASSERT_TRUE(writer.AddFrame(frame.data()));
    }
    ASSERT_TRUE(writer.Close());
    std::ofstream(data / "ConfigDev.xml")
        << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<configuration><Manager><ImageAcquisition>"
           "<param name=\"SourceFile\" value=\"EmptyRoom.mkv\"/></ImageAcquisition></Manager></configuration>\n";
}

}  // namespace brisko::test
