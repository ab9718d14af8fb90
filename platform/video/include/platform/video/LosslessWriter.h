#pragma once
// Writer of losslessly compressed recordings: RGB H.264 at quantiser 0 in Matroska. Frames are
// given as the uncompressed recordings store them (three-byte B, G, R pixels, rows bottom-up);
// the reader hands them back byte for byte when asked for three-byte RGB.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/video/Result.h"

namespace video {

class LosslessWriter {
public:
    LosslessWriter();
    ~LosslessWriter();
    LosslessWriter(const LosslessWriter&) = delete;
    LosslessWriter& operator=(const LosslessWriter&) = delete;

    // Creates the file; false with `error` set when it or the encoder cannot be made.
    bool Open(const std::string& path, int width, int height, int framesPerSecond, std::string& error);
    // Appends one frame of width x height x 3 bytes; false on an encoding or write failure.
    bool AddFrame(const uint8_t* bottomUpBgr);
    // Flushes the encoder and finishes the file; false when anything failed since Open.
    bool Close();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace video
