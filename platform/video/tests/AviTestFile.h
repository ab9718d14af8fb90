/*
 * Writes a complete AVI file for tests in the order open, create stream, set format, write frames,
 * close, and returns the first failing result at once.
 */
#pragma once
#include <cstring>
#include <string>
#include <vector>

#include "platform/video/AviWriter.h"

// Writes frames of `rowBytes` x height bytes (width x 3 unless given) with the fields the
// recorders use; the height sign chooses bottom-up (positive) or top-down storage.
inline video::Result WriteAvi(const std::wstring& path, int width, int height, uint32_t rate,
                              const std::vector<std::vector<uint8_t>>& frames, uint16_t bitCount = 24,
                              int rowBytes = 0) {
    // No padding is added, so a 24-bit width of 6 gives 18 bytes; a caller who wants rows padded
    // to 4 bytes passes 20.
    if (rowBytes == 0) rowBytes = width * 3;
    video::AviFileWriter writer;
    video::Result r = writer.Open(path);
    if (video::Failed(r)) return r;
    // The sizes need the plain row count, while the format header below keeps the sign: a height
    // of -480 gives 480 rows stored top-down.
    const int rows = height < 0 ? -height : height;
    video::AviStreamInfo info;
    info.fccType = video::FourCC('v', 'i', 'd', 's');
    info.fccHandler = 0x43;
    info.rate = rate;
    info.suggestedBufferSize = static_cast<uint32_t>(rowBytes * rows);
    info.frame = video::AviRect{0, 0, static_cast<int16_t>(width), static_cast<int16_t>(rows)};
    info.name = "Video Stream";
    r = writer.CreateStream(info);
    if (video::Failed(r)) return r;
    r = writer.SetFormat(video::BitmapInfoHeader{40, width, height, 1, bitCount, 0, static_cast<uint32_t>(rowBytes * rows),
                                                 0, 0, 0, 0});
    if (video::Failed(r)) return r;
    for (uint32_t i = 0; i < frames.size(); ++i) {
        int32_t written = 0;
        // Each frame's own size is passed on, not checked against rowBytes * rows.
        r = writer.Write(i, frames[i].data(), static_cast<uint32_t>(frames[i].size()), 0, &written);
        if (video::Failed(r)) return r;
    }
    return writer.Close();
}
