// AVI write throughput: 640 x 480 x 3 frames appended to a file in the temporary folder.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "platform/video/AviWriter.h"

static void BM_AviWrite640x480(benchmark::State& state) {
    const auto path = std::filesystem::temp_directory_path() / "bench_avi_write.avi";
    // The fill byte has no bearing on the format; the size does: 640 * 480 * 3 = 921600, the same
    // number given as sizeImage in the header below.
    std::vector<uint8_t> frame(640 * 480 * 3, 0x5A);
    video::AviFileWriter writer;
    writer.Open(path.wstring());
    video::AviStreamInfo info;
    info.rate = 30;
    info.name = "Video Stream";
    writer.CreateStream(info);
    writer.SetFormat(video::BitmapInfoHeader{40, 640, 480, 1, 24, 0, 921600, 0, 0, 0, 0});
    uint32_t index = 0;
    for (auto _ : state) {
        // Each frame takes 921600 + 8 bytes, so 3000 frames come to about 2.76 GB, under the 4 GiB
        // - 1 limit. Restarting with index 0 is needed because the writer accepts just the next
        // frame number of the current file.
        if (index == 3000) {   // stay well inside the 32-bit file size
            state.PauseTiming();
            writer.Close();
            writer.Open(path.wstring());
            writer.CreateStream(info);
            writer.SetFormat(video::BitmapInfoHeader{40, 640, 480, 1, 24, 0, 921600, 0, 0, 0, 0});
            index = 0;
            state.ResumeTiming();
        }
        int32_t written = 0;
        writer.Write(index++, frame.data(), static_cast<uint32_t>(frame.size()), 0, &written);
    }
    // Finishing the index stays outside the timed loop and must come before the file is removed.
    writer.Close();
    std::filesystem::remove(path);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(frame.size()));
}
BENCHMARK(BM_AviWrite640x480);

BENCHMARK_MAIN();
