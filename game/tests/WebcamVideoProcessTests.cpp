// The program on a copy of the default data set under a private X server, its webcam tracker
// playing the data set's player video: through the introduction and the warning to the webcam
// calibration board, where the state probe's tracked joints lie near the video's ground truth,
// the game mask fills, and a screenshot of the board shows the player from the video.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "GoldenImage.h"
#include "ProgramProcess.h"

namespace brisko::test {
namespace {

constexpr int kJoints = 20;
// Joint tolerance in camera pixels, and the share of tracked joints that must meet it.
constexpr float kTolerancePixels = 48.0f;
constexpr double kRequiredShare = 0.6;

struct TruthJoint {
    float x = -1.0f, y = -1.0f;
    bool visible = false;
};

// The main person's joints per frame of the ground-truth file (frames without a person absent).
std::map<int, std::vector<TruthJoint>> LoadTruth(const std::filesystem::path& path) {
    std::map<int, std::vector<TruthJoint>> frames;
    std::ifstream in(path);
    std::string line;
    int frame = -1;
    bool main = false;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "frame") {
            words >> frame;
        } else if (word == "person") {
            std::string who;
            words >> who;
            main = who == "main";
        } else if (word == "joint" && main && frame >= 0) {
            std::string name;
            TruthJoint joint;
            float X = 0, Y = 0, Z = 0;
            int visible = 0;
            words >> name >> joint.x >> joint.y >> X >> Y >> Z >> visible;
            joint.visible = visible != 0;
            frames[frame].push_back(joint);
        }
    }
    return frames;
}

// The value of a "key=value" line of the probe, or "".
std::string ProbeValue(const std::string& probe, const std::string& key) {
    const std::string head = "\n" + key + "=";
    const size_t at = ("\n" + probe).find(head);
    if (at == std::string::npos) return "";
    const size_t start = at + head.size() - 1;
    return probe.substr(start, probe.find('\n', start) - start);
}

struct ProbeSkeleton {
    int state = -1;
    int frame = -1;
    long maskLit = 0;
    std::vector<std::pair<float, float>> joints;   // u, v in 0 .. 1
};

ProbeSkeleton ParseSkeleton(const std::string& probe) {
    ProbeSkeleton s;
    s.state = std::atoi(ProbeValue(probe, "webcam.skeleton.state").c_str());
    s.frame = std::atoi(ProbeValue(probe, "webcam.skeleton.frame").c_str());
    s.maskLit = std::atol(ProbeValue(probe, "webcam.mask.lit").c_str());
    std::istringstream joints(ProbeValue(probe, "webcam.joints"));
    std::string pair;
    while (std::getline(joints, pair, ';')) {
        float u = -1, v = -1;
        if (std::sscanf(pair.c_str(), "%f,%f", &u, &v) == 2) s.joints.emplace_back(u, v);
    }
    return s;
}

std::vector<uint32_t> Capture(const ProgramProcess& program, const XWindowInfo& window) {
    std::vector<unsigned> raw;
    if (!ReadPixels(program.display, window.id, 0, 0, window.width, window.height, raw)) return {};
    std::vector<uint32_t> pixels(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) pixels[i] = 0xFF000000u | raw[i];
    return pixels;
}

// Pixels that differ by more than a small margin in any channel.
int ChangedPixels(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    if (a.size() != b.size()) return -1;
    int changed = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        for (int shift : {0, 8, 16}) {
            const int d = static_cast<int>((a[i] >> shift) & 0xFF) - static_cast<int>((b[i] >> shift) & 0xFF);
            if (d > 40 || d < -40) {
                ++changed;
                break;
            }
        }
    }
    return changed;
}

TEST(WebcamVideoProcess, TheCalibrationBoardTracksTheDefaultVideoNearItsGroundTruth) {
    ProgramProcess program;
    if (!program.Prepare("brisko_webcam_video")) GTEST_SKIP() << "Xvfb did not start";
    const auto truth = LoadTruth(program.data / "DefaultPlayer.truth.txt");
    ASSERT_GT(truth.size(), 1800u) << "the data set's ground truth";
    ASSERT_TRUE(program.Launch());
    int status = 0;
    // The introduction and the warning pass by themselves; the webcam calibration board starts
    // the tracker's streams and the video plays from its first frame.
    std::string probe;
    ASSERT_TRUE(program.WaitFor(
        180,
        [&] {
            probe = ReadFile(program.probe);
            return probe.find("flow.state=4\n") != std::string::npos;
        },
        status))
        << "the program ended early, status " << status;
    ASSERT_NE(probe.find("flow.state=4\n"), std::string::npos) << probe;
    EXPECT_NE(probe.find("board=CCalibrationMenuVyrBoard ID_CALIBRATION_MENU_VYR_BOARD\n"), std::string::npos) << probe;
    XWindowInfo window;
    ASSERT_TRUE(FindWindow(program.display, "Brisko", 5000, window));

    // The empty room: streaming, nobody in the mask yet.
    std::vector<uint32_t> empty;
    program.WaitFor(
        60,
        [&] {
            probe = ReadFile(program.probe);
            if (ProbeValue(probe, "webcam.tracker") != "3") return false;
            if (ParseSkeleton(probe).maskLit != 0) return true;
            empty = Capture(program, window);
            return true;
        },
        status);
    EXPECT_EQ(ProbeValue(probe, "webcam.tracker"), "3") << "the streams did not start\n" << probe;

    // Tracked frames of the video: joints against the ground truth of their frame.
    int tracked = 0, lastFrame = -1;
    size_t joints = 0, near = 0;
    long maskLit = 0;
    std::vector<uint32_t> tracking;
    program.WaitFor(
        240,
        [&] {
            probe = ReadFile(program.probe);
            const ProbeSkeleton s = ParseSkeleton(probe);
            if (s.state != 3 || s.frame == lastFrame || s.joints.size() != static_cast<size_t>(kJoints)) return false;
            lastFrame = s.frame;
            const auto frame = truth.find(s.frame);
            if (frame == truth.end() || frame->second.size() != static_cast<size_t>(kJoints)) return false;
            ++tracked;
            if (s.maskLit > maskLit) {
                maskLit = s.maskLit;
                tracking = Capture(program, window);
            }
            for (int j = 0; j < kJoints; ++j) {
                const auto [u, v] = s.joints[static_cast<size_t>(j)];
                const TruthJoint& t = frame->second[static_cast<size_t>(j)];
                if (u < 0.0f || v < 0.0f || !t.visible) continue;   // an untracked joint
                ++joints;
                near += std::hypot(u * 640.0f - t.x, v * 480.0f - t.y) <= kTolerancePixels;
            }
            return tracked >= 10;
        },
        status);
    std::printf("tracked probe frames %d (last %d), joints %zu, within %.0f px %zu, mask lit %ld\n", tracked, lastFrame,
                joints, kTolerancePixels, near, maskLit);
    ASSERT_GE(tracked, 10) << probe;
    ASSERT_GT(joints, 0u);
    EXPECT_GE(static_cast<double>(near) / static_cast<double>(joints), kRequiredShare)
        << near << " of " << joints << " joints within " << kTolerancePixels << " px";
    EXPECT_GT(maskLit, 1000);

    // The board's screenshot with the tracked player differs from the one before the player came.
    ASSERT_FALSE(tracking.empty());
    const std::string shot = (std::filesystem::temp_directory_path() / "WebcamVideoCalibration.png").string();
    WritePng(shot, tracking, static_cast<uint32_t>(window.width), static_cast<uint32_t>(window.height));
    if (!empty.empty()) {
        const int changed = ChangedPixels(empty, tracking);
        std::printf("screenshot %s: %d pixels changed from the empty room\n", shot.c_str(), changed);
        EXPECT_GT(changed, 2000);
    }
    program.Close();
    EXPECT_TRUE(program.exitedCleanly);
    EXPECT_EQ(program.exitCode, 0);
}

}  // namespace
}  // namespace brisko::test
