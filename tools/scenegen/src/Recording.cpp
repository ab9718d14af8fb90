// Recordings in the form the recorded-file source plays, with their ground truth.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "acquisition/CSimpleAVIWriter.h"
#include "acquisition/PixelRoutines.h"
#include "scenegen/SceneGen.h"

namespace scenegen {

namespace {

// Mask image as runs: per row, pairs of (value byte, run length as two little-endian bytes).
void WriteMaskRuns(std::ofstream& out, const std::vector<uint8_t>& masks)
{
    std::vector<uint8_t> bytes;
    for (int y = 0; y < kHeight; ++y) {
        const uint8_t* row = masks.data() + static_cast<size_t>(y) * kWidth;
        int x = 0;
        while (x < kWidth) {
            int run = 1;
            while (x + run < kWidth && row[x + run] == row[x]) {
                ++run;
            }
            bytes.push_back(row[x]);
            bytes.push_back(static_cast<uint8_t>(run & 0xFF));
            bytes.push_back(static_cast<uint8_t>(run >> 8));
            x += run;
        }
    }
    const uint32_t size = static_cast<uint32_t>(bytes.size());
    out.write(reinterpret_cast<const char*>(&size), 4);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

} // namespace

bool WriteRecording(const SceneGenerator& generator, const std::string& aviPath, const std::string& truthPath)
{
    CSimpleAVIWriter writer;
    writer.SetFrameSize(kWidth, kHeight);
    writer.SetFrameRate(30);
    const std::wstring widePath(aviPath.begin(), aviPath.end());
    if (writer.Init(widePath.c_str()) < 0) {
        return false;
    }
    std::ofstream truth(truthPath, std::ios::trunc);
    std::ofstream masks(truthPath + ".masks", std::ios::binary | std::ios::trunc);
    truth << "# scenegen ground truth v1: see tools/scenegen/FORMAT.md\n";
    truth << "# seed " << generator.Setup().seed << " frames " << generator.FrameCount() << "\n";
    bool ok = static_cast<bool>(truth) && static_cast<bool>(masks);
    for (int i = 0; i < generator.FrameCount() && ok; ++i) {
        Frame frame = generator.Render(i);
        // Stored bottom-up in B, G, R order, the frame's time in ms in its first four bytes.
        FlipAndConvertRGBToBGR(frame.rgb.data(), kWidth, kHeight, false);
        std::memcpy(frame.rgb.data(), &frame.truth.timeMs, 4);
        ok = writer.AddFrame(frame.rgb.data()) >= 0;
        truth << TruthText(frame.truth);
        WriteMaskRuns(masks, frame.truth.masks);
        ok = ok && static_cast<bool>(truth) && static_cast<bool>(masks);
    }
    writer.Close();
    return ok;
}

} // namespace scenegen
