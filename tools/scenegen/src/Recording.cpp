// Recordings in the form the recorded-file source plays, with their ground truth.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "acquisition/CSimpleAVIWriter.h"
#include "acquisition/PixelRoutines.h"
#include "platform/video/LosslessWriter.h"
#include "scenegen/SceneGen.h"

namespace scenegen {

namespace {

// Mask image as runs: per row, pairs of (value byte, run length as two little-endian bytes).
void WriteMaskRuns(std::ofstream& out, const std::vector<uint8_t>& masks)
{
    std::vector<uint8_t> bytes;
    // Runs stop at the row's end, so each row can be decoded on its own and a run is at most
    // kWidth long, which has to fit in two bytes. A run of 300 pixels of value 3 gives the bytes
    // 3, 44, 1, as 300 = 1 * 256 + 44.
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
    // The length in bytes goes ahead of the runs, in the machine's byte order, so that a reader
    // can step over a whole frame without decoding it.
    const uint32_t size = static_cast<uint32_t>(bytes.size());
    out.write(reinterpret_cast<const char*>(&size), 4);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

} // namespace

namespace {

bool EndsWith(const std::string& text, const std::string& tail)
{
    // The size test must come first: with a tail longer than the text the unsigned subtraction
    // would wrap round.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The two recording forms behind one call: uncompressed AVI or lossless Matroska.
class VideoSink {
public:
    bool Open(const std::string& path)
    {
        // The path's ending picks the writer here, and Add and Close follow that choice, so Open
        // has to come before them.
        m_lossless = EndsWith(path, ".mkv");
        if (m_lossless) {
            std::string error;
            if (!m_mkv.Open(path, kWidth, kHeight, 30, error)) {
                std::fprintf(stderr, "scenegen: %s\n", error.c_str());
                return false;
            }
            return true;
        }
        m_avi.SetFrameSize(kWidth, kHeight);
        m_avi.SetFrameRate(30);
        const std::wstring widePath(path.begin(), path.end());
        return m_avi.Init(widePath.c_str()) >= 0;
    }
    bool Add(uint8_t* bottomUpBgr) { return m_lossless ? m_mkv.AddFrame(bottomUpBgr) : m_avi.AddFrame(bottomUpBgr) >= 0; }
    bool Close()
    {
        if (m_lossless) {
            return m_mkv.Close();
        }
        m_avi.Close();
        return true;
    }

private:
    bool m_lossless = false;
    CSimpleAVIWriter m_avi;
    video::LosslessWriter m_mkv;
};

} // namespace

// Returns false if the video can't be opened, before the truth file is touched, and also if a
// later write fails. An empty scene still gets its header lines.
bool WriteRecording(const SceneGenerator& generator, const std::string& videoPath, const std::string& truthPath,
                    bool masks, int threads)
{
    VideoSink video;
    if (!video.Open(videoPath)) {
        return false;
    }
    std::ofstream truth(truthPath, std::ios::trunc);
    std::ofstream maskFile;
    if (masks) {
        maskFile.open(truthPath + ".masks", std::ios::binary | std::ios::trunc);
    }
    truth << "# scenegen ground truth v1: see tools/scenegen/FORMAT.md\n";
    truth << "# seed " << generator.Setup().seed << " frames " << generator.FrameCount() << "\n";
    bool ok = static_cast<bool>(truth) && (!masks || static_cast<bool>(maskFile));
    // Frames are rendered a batch at a time on the worker threads and written in order.
    const int workers = std::max(1, threads);
    // Four frames per worker bounds the memory held at once: 4 threads give batches of 16, and a
    // scene of 100 frames ends with a batch of 4.
    std::vector<Frame> batch(static_cast<size_t>(workers) * 4);
    for (int first = 0; first < generator.FrameCount() && ok; first += static_cast<int>(batch.size())) {
        const int count = std::min(static_cast<int>(batch.size()), generator.FrameCount() - first);
        auto render = [&](int worker) {
            // Each worker takes every workers-th slot from its own number on, so no two threads
            // write the same element and no lock is needed.
            for (int i = worker; i < count; i += workers) {
                batch[static_cast<size_t>(i)] = generator.Render(first + i);
            }
        };
        std::vector<std::thread> pool;
        for (int w = 1; w < workers; ++w) {
            pool.emplace_back(render, w);
        }
        // The calling thread does the share of worker 0, so with one thread no other is started.
        // The joins below must finish before the batch is read.
        render(0);
        for (std::thread& t : pool) {
            t.join();
        }
        for (int i = 0; i < count && ok; ++i) {
            Frame& frame = batch[static_cast<size_t>(i)];
            // Stored bottom-up in B, G, R order, the frame's time in ms in its first four bytes.
            FlipAndConvertRGBToBGR(frame.rgb.data(), kWidth, kHeight, false);
            // This has to follow the flip, which would otherwise move the stamp. It covers the
            // first pixel of the stored bottom row and one byte of the next.
            std::memcpy(frame.rgb.data(), &frame.truth.timeMs, 4);
            ok = video.Add(frame.rgb.data());
            truth << TruthText(frame.truth);
            if (masks) {
                WriteMaskRuns(maskFile, frame.truth.masks);
            }
            ok = ok && static_cast<bool>(truth) && (!masks || static_cast<bool>(maskFile));
        }
    }
    // Close stands first so that the video is finished even when ok is already false.
    return video.Close() && ok;
}

} // namespace scenegen
