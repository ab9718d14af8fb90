// The program on a copy of the default data set under a private X server, its webcam tracker
// playing the data set's player video: through the introduction and the warning to the webcam
// calibration board, where the video plays at its recording rate, the state probe's tracked joints
// lie near the video's ground truth, the game mask fills, and screenshots of the board show the
// video's frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <chrono>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "brisko_render_testing/GoldenImage.h"
#include "ProgramProcess.h"
#include "scenegen/SceneGen.h"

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

// The main person's joints per frame of the ground-truth file, by the frame's time word (ms):
// paced playback drops frames under load, so the program's frame ids do not count video frames.
// Frames without a person are absent.
std::map<int, std::vector<TruthJoint>> LoadTruth(const std::filesystem::path& path) {
    std::map<int, std::vector<TruthJoint>> frames;
    std::ifstream in(path);
    std::string line;
    int frame = -1, time = -1;
    bool main = false;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "frame") {
            words >> frame >> time;
        } else if (word == "person") {
            std::string who;
            words >> who;
            main = who == "main";
        } else if (word == "joint" && main && frame >= 0 && time >= 0) {
            std::string name;
            TruthJoint joint;
            float X = 0, Y = 0, Z = 0;
            int visible = 0;
            words >> name >> joint.x >> joint.y >> X >> Y >> Z >> visible;
            joint.visible = visible != 0;
            frames[time].push_back(joint);
        }
    }
    return frames;
}

// How much of the video after the first tracked frame the joints are checked on (ms): the pose
// the engine calibrated on and the moments after it. Later movements it tracks better the more of
// their frames it takes, which a loaded machine leaves few of.
constexpr long kCheckedSpanMs = 1000;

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
    long time = -1;   // the held frame's time word, ms
    long maskLit = 0;
    long picture = -1;   // the time word of the webcam frame the board drew last, ms
    std::vector<std::pair<float, float>> joints;   // u, v in 0 .. 1
};

ProbeSkeleton ParseSkeleton(const std::string& probe) {
    ProbeSkeleton s;
    s.state = std::atoi(ProbeValue(probe, "webcam.skeleton.state").c_str());
    s.frame = std::atoi(ProbeValue(probe, "webcam.skeleton.frame").c_str());
    const std::string time = ProbeValue(probe, "webcam.skeleton.time");
    if (!time.empty()) s.time = std::atol(time.c_str());
    s.maskLit = std::atol(ProbeValue(probe, "webcam.mask.lit").c_str());
    const std::string picture = ProbeValue(probe, "calibration.picture.time");
    if (!picture.empty()) s.picture = std::atol(picture.c_str());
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

// A screenshot of the calibration board, with the time words of the frames the board drew last
// before it and first after it: the picture shows one of the frames between.
struct BoardShot {
    std::vector<uint32_t> pixels;
    long before = -1, after = -1;
};

// The video frame whose time word is `timeMs` (frame x 1000 / 30, rounded down), or the next one.
int FrameAtTime(long timeMs) { return static_cast<int>((timeMs * 30 + 999) / 1000); }

// How far the board's picture lies from a video frame (top-down RGB), drawn in its own left-right
// order or mirrored: the mean channel difference over a grid of the picture's inner area, the
// picture placed as the board fits it (the largest 4:3 size within 60 % of the window, centred),
// shifted by (dx, dy). The T-pose picture drawn over its middle and the frame's borders are left out.
double PictureDifference(const BoardShot& shot, int width, int height, const std::vector<uint8_t>& rgb,
                         bool mirrored, int dx, int dy) {
    const int fitW = static_cast<int>(static_cast<float>(width) * 0.6f);
    const int fitH = static_cast<int>(static_cast<float>(height) * 0.6f);
    const int w = std::min(fitW, static_cast<int>(static_cast<float>(fitH) * 4.0f / 3.0f));
    const int h = std::min(fitH, static_cast<int>(static_cast<float>(fitW) * 3.0f / 4.0f));
    const int left = (width - w) / 2 + dx, top = (height - h) / 2 + dy;
    long sum = 0, samples = 0;
    for (int y = h / 12; y < h - h / 12; y += 5)
        for (int x = w / 12; x < w - w / 12; x += 5) {
            const int sx = left + x, sy = top + y;
            if (sx < 0 || sy < 0 || sx >= width || sy >= height) continue;
            if (sx > width * 43 / 100 && sx < width * 57 / 100 && sy > height * 27 / 100 && sy < height * 53 / 100)
                continue;   // the T-pose picture
            int ix = x * 640 / w;
            const int iy = y * 480 / h;
            if (mirrored) ix = 639 - ix;
            const uint32_t screen = shot.pixels[static_cast<size_t>(sy) * static_cast<size_t>(width) + sx];
            const uint8_t* video = &rgb[(static_cast<size_t>(iy) * 640 + static_cast<size_t>(ix)) * 3];
            sum += std::abs(static_cast<int>((screen >> 16) & 0xFF) - video[0]) +
                   std::abs(static_cast<int>((screen >> 8) & 0xFF) - video[1]) +
                   std::abs(static_cast<int>(screen & 0xFF) - video[2]);
            ++samples;
        }
    return samples == 0 ? 1e9 : static_cast<double>(sum) / (3.0 * static_cast<double>(samples));
}

// The smallest difference over the frames between the shot's time words and small placement shifts.
double BestPictureDifference(const BoardShot& shot, int width, int height, const scenegen::SceneGenerator& video,
                             bool mirrored, std::map<int, std::vector<uint8_t>>& frames) {
    double best = 1e9;
    const int first = std::max(0, FrameAtTime(shot.before));
    const int last = std::min(video.FrameCount() - 1, FrameAtTime(shot.after));
    for (int f = first; f <= last; ++f) {
        auto it = frames.find(f);
        if (it == frames.end()) it = frames.emplace(f, video.Render(f).rgb).first;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                best = std::min(best, PictureDifference(shot, width, height, it->second, mirrored, dx, dy));
    }
    return best;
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

    // Tracked frames of the video: joints of those in the first second of tracking against the
    // ground truth of their frame, found by the frame's time word. On the way, the delivered time words against the wall clock, and
    // screenshots of the board's picture once the engine has begun calibrating (skeleton state 2
    // or 3), each with the frames the board drew around it.
    using Clock = std::chrono::steady_clock;
    Clock::time_point firstSeen{}, lastSeen{};
    long firstTime = -1, lastTime = -1;
    std::vector<BoardShot> shots;
    Clock::time_point lastShot{};
    int tracked = 0, lastFrame = -1;
    size_t joints = 0, near = 0;
    long firstTracked = -1;
    long maskLit = 0;
    std::vector<uint32_t> tracking;
    program.WaitFor(
        240,
        [&] {
            probe = ReadFile(program.probe);
            const ProbeSkeleton s = ParseSkeleton(probe);
            const auto now = Clock::now();
            if (s.time >= 0 && s.time != lastTime) {
                if (firstTime < 0) {
                    firstTime = s.time;
                    firstSeen = now;
                }
                lastTime = s.time;
                lastSeen = now;
            }
            const bool onBoard =
                probe.find("board=CCalibrationMenuVyrBoard ID_CALIBRATION_MENU_VYR_BOARD\n") != std::string::npos;
            // From just before the player walks in (the first frame with a person): the empty
            // room looks the same either way round.
            if ((s.state == 2 || s.state == 3) && onBoard && s.picture >= 0 &&
                s.picture + 300 >= truth.begin()->first && shots.size() < 8 &&
                now - lastShot > std::chrono::milliseconds(300)) {
                BoardShot shot;
                shot.before = s.picture;
                shot.pixels = Capture(program, window);
                // A drawing finished before the screenshot may be newer than the probe read after
                // it: the board's next frame, which the next change of the probe shows.
                const long read = ParseSkeleton(ReadFile(program.probe)).picture;
                shot.after = read;
                for (const auto end = BusyMachineDeadline(10000); shot.after == read && Clock::now() < end;) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    shot.after = ParseSkeleton(ReadFile(program.probe)).picture;
                }
                if (!shot.pixels.empty() && shot.after >= shot.before) {
                    shots.push_back(std::move(shot));
                    lastShot = now;
                }
            }
            if (s.state != 3 || s.frame == lastFrame || s.joints.size() != static_cast<size_t>(kJoints)) return false;
            lastFrame = s.frame;
            const auto frame = truth.find(static_cast<int>(s.time));
            if (frame == truth.end() || frame->second.size() != static_cast<size_t>(kJoints)) return false;
            ++tracked;
            if (s.maskLit > maskLit) {
                maskLit = s.maskLit;
                tracking = Capture(program, window);
            }
            if (firstTracked < 0) firstTracked = s.time;
            for (int j = 0; j < kJoints && s.time <= firstTracked + kCheckedSpanMs; ++j) {
                const auto [u, v] = s.joints[static_cast<size_t>(j)];
                const TruthJoint& t = frame->second[static_cast<size_t>(j)];
                if (u < 0.0f || v < 0.0f || !t.visible) continue;   // an untracked joint
                ++joints;
                near += std::hypot(u * 640.0f - t.x, v * 480.0f - t.y) <= kTolerancePixels;
            }
            return tracked >= 10;
        },
        status);
    std::printf("tracked probe frames %d (last %d, first at %ld ms), joints checked %zu, within %.0f px %zu, mask lit "
                "%ld\n",
                tracked, lastFrame, firstTracked, joints, kTolerancePixels, near, maskLit);
    ASSERT_GE(tracked, 10) << probe;
    ASSERT_GT(joints, 0u);
    EXPECT_GE(static_cast<double>(near) / static_cast<double>(joints), kRequiredShare)
        << near << " of " << joints << " joints within " << kTolerancePixels << " px";
    EXPECT_GT(maskLit, 1000);

    // The video plays at its recording rate: its time words advance about as fast as the wall
    // clock (unpaced, the whole video passes in a few seconds).
    const double wall = std::chrono::duration<double>(lastSeen - firstSeen).count();
    const double played = static_cast<double>(lastTime - firstTime) / 1000.0;
    std::printf("%.2f s of the video played in %.2f s\n", played, wall);
    EXPECT_LT(played, 1.5 * wall) << "played faster than recorded";
    EXPECT_GE(wall, 2.0);
    EXPECT_GT(played, 0.5 * wall);

    // The board's picture is the video frame: copied into the texture with its rows reversed and
    // shown through a mirrored source rectangle, it appears in the video's own left-right order
    // (the recording holds the camera's mirrored view). The walk-in and the person's details tell
    // the two orders apart; the empty room does not.
    const scenegen::SceneGenerator video(scenegen::PlayerScene());
    std::map<int, std::vector<uint8_t>> frames;
    int shown = 0, tellingApart = 0;
    for (const BoardShot& shot : shots) {
        const double own = BestPictureDifference(shot, window.width, window.height, video, false, frames);
        const double mirrored = BestPictureDifference(shot, window.width, window.height, video, true, frames);
        std::printf("board picture at %ld..%ld ms: difference %.1f in the video's order, %.1f mirrored\n", shot.before,
                    shot.after, own, mirrored);
        ++shown;
        EXPECT_LE(own, 3.0) << "the picture at " << shot.before << " ms is not the video's frame";
        EXPECT_LE(own, mirrored) << shot.before << " ms";
        tellingApart += mirrored - own >= 0.8;
    }
    EXPECT_GE(shown, 1) << "no screenshot of the board's picture";
    EXPECT_GE(tellingApart, 1) << "no screenshot told the picture's order";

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

// Left alone on the main menu after the video's player has calibrated, the game follows the
// player's hand with the menu cursor for the rest of the video and never picks an entry.
TEST(WebcamVideoProcess, TheDefaultVideoMovesTheMenuCursorWithoutPickingAnEntry) {
    ProgramProcess program;
    if (!program.Prepare("brisko_webcam_menu_idle")) GTEST_SKIP() << "Xvfb did not start";
    ASSERT_TRUE(program.Launch());
    int status = 0;
    std::string probe;
    ASSERT_TRUE(program.WaitFor(
        240,
        [&] {
            probe = ReadFile(program.probe);
            return probe.find("flow.state=11\n") != std::string::npos;
        },
        status))
        << "the program ended early, status " << status;
    ASSERT_NE(probe.find("board=CMainMenuQXLBoard ID_MAIN_MENU_QXL_BOARD\n"), std::string::npos) << probe;

    // Until the video's last pose (from 71 s) has been tracked, or a board other than the main menu.
    std::vector<std::string> boards;
    std::vector<std::pair<int, int>> cursor;
    long lastTime = -1;
    program.WaitFor(
        240,
        [&] {
            probe = ReadFile(program.probe);
            const std::string board = ProbeValue(probe, "board");
            if (board.empty()) return false;
            if (boards.empty() || boards.back() != board) boards.push_back(board);
            if (board != "CMainMenuQXLBoard ID_MAIN_MENU_QXL_BOARD") return true;
            int x = -1, y = -1;
            if (ProbeValue(probe, "menu.mouse").find("active=0") != std::string::npos &&
                std::sscanf(ProbeValue(probe, "menu.cursor").c_str(), "%d,%d", &x, &y) == 2 && x >= 0 &&
                (cursor.empty() || cursor.back() != std::pair{x, y}))
                cursor.emplace_back(x, y);
            const ProbeSkeleton s = ParseSkeleton(probe);
            if (s.time >= 0) lastTime = std::max(lastTime, s.time);
            return lastTime >= 70500;
        },
        status);
    std::string seen;
    for (const std::string& board : boards) seen += board + "; ";
    EXPECT_EQ(boards.size(), 1u) << "picked from the main menu: " << seen << "\n" << probe;
    EXPECT_GE(lastTime, 70500) << "the video did not play to its end on the main menu\n" << probe;
    // The hand drove the cursor: it went to many places, across a good part of the window.
    int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
    for (const auto& [x, y] : cursor) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
    }
    std::printf("menu cursor: %zu places within (%d, %d) .. (%d, %d)\n", cursor.size(), left, top, right, bottom);
    EXPECT_GE(cursor.size(), 50u);
    EXPECT_GE(right - left + bottom - top, 300);
    program.Close();
    EXPECT_TRUE(program.exitedCleanly);
}

}  // namespace
}  // namespace brisko::test
