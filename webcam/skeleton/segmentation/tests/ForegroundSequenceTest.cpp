// The extractor behind the input preparator on generated sequences: an empty room first, then a
// player walking in and swaying, with a soft cast shadow, lighting drift and sensor noise. The
// silhouette is compared with the true player mask at 160 x 120.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "framework/CFrameData.h"
#include "segmentation/CForegroundExtractor.h"
#include "segmentation/CInputImagesPreparator.h"
#include "tests/ConfigDir.h"
#include "tests/ForegroundScene.h"

namespace {

constexpr int kQq = 160 * 120;

class Extractor : public CForegroundExtractor {
public:
    // Pixels unlearnt in both channels: the readiness count.
    int Unlearnt() const
    {
        int n = 0;
        for (int i = 0; i < kPixels; ++i) {
            n += (m_Y_model.m_learned->m_data[i] | m_Cr_model.m_learned->m_data[i]) == 0 ? 1 : 0;
        }
        return n;
    }
};

// Out of view for 40 frames, walks in to the centre by frame 80, then sways 60 pixels each way.
double WalkInAndSway(int t)
{
    if (t < 40) {
        return -200.0;
    }
    if (t < 80) {
        return -200.0 + 520.0 * (t - 40) / 40.0;
    }
    return 320.0 + 60.0 * std::sin(2.0 * std::numbers::pi * (t - 80) / 60.0);
}

struct FrameStats {
    bool ready;
    int unlearnt;
    double iou;
    double shadowInForeground;   // share of the true shadow core in the silhouette
    int foregroundPixels;
};

// One preparator feeds an extractor per entry of shadowRemoval, all on the same frames.
// The head as the head tracker would report it, and a calibration skeleton with hanging arms.
std::shared_ptr<CHead> HeadAt(double cx)
{
    auto head = std::make_shared<CHead>();
    head->m_pos = CPointf(static_cast<float>(cx), 110.0f);
    head->m_halfWidth = 26.0f;
    head->m_halfHeight = 34.0f;
    return head;
}

std::shared_ptr<CSkeleton> SkeletonAt(double cx)
{
    // Arm centres 63 pixels either side of the body at 640 x 480, given at 320 x 240.
    const auto arm = [](int x) {
        return std::make_shared<CLimb>(0, 0, std::make_shared<CBone>(CPoint(x, 80), CPoint(x, 135)),
                                       std::make_shared<CBone>(CPoint(x, 135), CPoint(x, 190)), 0);
    };
    const int c = static_cast<int>(cx) / 2;
    auto skeleton = std::make_shared<CSkeleton>();
    skeleton->Set(HeadAt(cx), arm(c - 31), arm(c + 31), CPoint(c, 120), CPoint(c, 200));
    return skeleton;
}

constexpr int kNoCalibration = -1;

std::vector<std::vector<FrameStats>> RunSequence(const scene::Options& options, std::vector<bool> shadowRemoval,
                                                 int frames, int calibrateAt = kNoCalibration,
                                                 const std::function<double(int)>& path = WalkInAndSway)
{
    CInputImagesPreparator preparator;
    EXPECT_EQ(preparator.Init(), RC_OK);
    std::vector<std::unique_ptr<Extractor>> extractors;
    for (const bool removal : shadowRemoval) {
        ConfigDir config(ConfigDir::Keys{{"UseShadowRemoval", removal ? "true" : "false"}});
        extractors.push_back(std::make_unique<Extractor>());
        EXPECT_EQ(extractors.back()->Init(), RC_OK);
        EXPECT_EQ(extractors.back()->UsesShadowRemoval(), removal);
    }
    scene::Sequence sequence(options, path);
    std::vector<uint8_t> player;
    std::vector<uint8_t> shadow;
    std::vector<std::vector<FrameStats>> stats(extractors.size());
    for (int t = 0; t < frames; ++t) {
        auto frame = std::make_shared<CFrameData>(t + 1, (t + 1) * 33);
        frame->SetCurrentState(calibrateAt == kNoCalibration || t < calibrateAt ? BACKGROUND : STEADY);
        frame->SetOrigRGBImage(sequence.Frame(t, &player, &shadow));
        if (calibrateAt != kNoCalibration && t >= 80) {
            frame->m_head = HeadAt(path(t));
        }
        EXPECT_EQ(preparator.ProcessFrame(frame), RC_OK);
        for (size_t k = 0; k < extractors.size(); ++k) {
            EXPECT_EQ(extractors[k]->ProcessFrame(frame), RC_OK);
            if (t == calibrateAt) {
                frame->m_skeleton = SkeletonAt(path(t));
                EXPECT_EQ(extractors[k]->OnSuccessfulCalibration(frame), RC_OK);
                // The calibration step counts as a frame of its own.
                EXPECT_EQ(extractors[k]->GetCalibrationFrame(), static_cast<uint32_t>(t + 2));
            }
            const uint8_t* fg = frame->m_fgdMapQQVGA->m_data;
            const int on = static_cast<int>(std::count_if(fg, fg + kQq, [](uint8_t v) { return v != 0; }));
            stats[k].push_back({frame->m_backgroundReady, extractors[k]->Unlearnt(),
                                scene::IoU(fg, player.data(), kQq), scene::Covered(shadow.data(), fg, kQq), on});
        }
    }
    return stats;
}

double Mean(const std::vector<FrameStats>& stats, int from, double FrameStats::*field)
{
    double sum = 0;
    for (size_t t = static_cast<size_t>(from); t < stats.size(); ++t) {
        sum += stats[t].*field;
    }
    return sum / static_cast<double>(stats.size() - static_cast<size_t>(from));
}

double Min(const std::vector<FrameStats>& stats, int from, double FrameStats::*field)
{
    double m = 1.0;
    for (size_t t = static_cast<size_t>(from); t < stats.size(); ++t) {
        m = std::min(m, stats[t].*field);
    }
    return m;
}

constexpr int kFrames = 160;
constexpr int kSettled = 100;   // frames from here on are measured: one sway period
// Thresholds of the overlap with the true player: the silhouette of a moving player carries a
// one-pixel rim (moving components are grown by it), which alone costs about 0.08 at this size.
constexpr double kMinMeanIoU = 0.88;
constexpr double kMinIoU = 0.85;
constexpr double kMinMeanIoUWithShadowRemoval = 0.78;

} // namespace

// Readiness: true exactly while 1 to 1000 pixels are unlearnt in both channels. With noise the
// room's pixels learn over a few frames from the 12th on, so the flag comes up then and drops
// again once everything is learnt; a noise-free room learns every pixel on the 12th frame at
// once and is never reported ready.
TEST(ForegroundSequence, ReadinessFollowsTheUnlearntCount)
{
    struct Case {
        int noise;
        bool expectReady;
    };
    for (const Case& c : {Case{4, true}, Case{0, false}}) {
        SCOPED_TRACE(c.noise);
        scene::Options options;
        options.noise = c.noise;
        options.driftAmplitude = c.noise == 0 ? 0.0 : options.driftAmplitude;
        const auto stats = RunSequence(options, {false}, 40)[0];
        int firstReady = -1;
        for (size_t t = 0; t < stats.size(); ++t) {
            EXPECT_EQ(stats[t].ready, stats[t].unlearnt >= 1 && stats[t].unlearnt <= 1000) << t;
            EXPECT_EQ(stats[t].foregroundPixels, 0) << t;   // an empty room has no silhouette
            if (stats[t].ready && firstReady < 0) {
                firstReady = static_cast<int>(t);
            }
        }
        for (int t = 0; t < 11; ++t) {
            EXPECT_EQ(stats[static_cast<size_t>(t)].unlearnt, kQq) << t;
        }
        EXPECT_EQ(firstReady, c.expectReady ? 11 : -1);
        EXPECT_EQ(stats.back().unlearnt, 0);
        EXPECT_FALSE(stats.back().ready);
    }
}

TEST(ForegroundSequence, SilhouetteOverlapsThePlayer)
{
    scene::Options options;
    options.shadow = false;
    const auto stats = RunSequence(options, {false}, kFrames)[0];
    testing::Test::RecordProperty("mean_iou", std::to_string(Mean(stats, kSettled, &FrameStats::iou)));
    testing::Test::RecordProperty("min_iou", std::to_string(Min(stats, kSettled, &FrameStats::iou)));
    EXPECT_GE(Mean(stats, kSettled, &FrameStats::iou), kMinMeanIoU);
    EXPECT_GE(Min(stats, kSettled, &FrameStats::iou), kMinIoU);
}

TEST(ForegroundSequence, ShadowRemovalClearsTheCastShadow)
{
    const auto runs = RunSequence(scene::Options{}, {false, true}, kFrames);
    const auto& kept = runs[0];
    const auto& removed = runs[1];
    // Without removal the shadow is foreground; with it most of it is gone and the overlap with
    // the player rises.
    EXPECT_GE(Mean(kept, kSettled, &FrameStats::shadowInForeground), 0.95);
    EXPECT_LE(Mean(removed, kSettled, &FrameStats::shadowInForeground), 0.35);
    const double iouKept = Mean(kept, kSettled, &FrameStats::iou);
    const double iouRemoved = Mean(removed, kSettled, &FrameStats::iou);
    testing::Test::RecordProperty("mean_iou_shadows_kept", std::to_string(iouKept));
    testing::Test::RecordProperty("mean_iou_shadows_removed", std::to_string(iouRemoved));
    testing::Test::RecordProperty("shadow_in_fg_kept",
                                  std::to_string(Mean(kept, kSettled, &FrameStats::shadowInForeground)));
    testing::Test::RecordProperty("shadow_in_fg_removed",
                                  std::to_string(Mean(removed, kSettled, &FrameStats::shadowInForeground)));
    EXPECT_GE(iouRemoved, kMinMeanIoUWithShadowRemoval);
    EXPECT_GE(iouRemoved, iouKept + 0.1);
    // Before the player walks in both runs are the same: nothing.
    for (int t = 0; t < 40; ++t) {
        EXPECT_EQ(kept[static_cast<size_t>(t)].foregroundPixels, 0);
        EXPECT_EQ(removed[static_cast<size_t>(t)].foregroundPixels, 0);
    }
}

// After calibration the fake silhouette follows the tracked head: the model does not learn inside
// the head box and the inner torso strip, and the silhouette keeps its overlap.
TEST(ForegroundSequence, CalibratedPlayerKeepsItsSilhouette)
{
    scene::Options options;
    options.shadow = false;
    const auto runs = RunSequence(options, {false}, kFrames, 90);
    const auto& stats = runs[0];
    testing::Test::RecordProperty("mean_iou_calibrated", std::to_string(Mean(stats, kSettled, &FrameStats::iou)));
    EXPECT_GE(Mean(stats, kSettled, &FrameStats::iou), kMinMeanIoU);
    EXPECT_GE(Min(stats, kSettled, &FrameStats::iou), kMinIoU);
}

// A dimmer room: noise of sigma 3 to 6 per channel, and the player walks in after about a second,
// before the room is learnt. The frame-30 un-learning then leaves a silhouette over most of the
// frame; it must shrink back to the player.
double EarlyWalkIn(int t)
{
    if (t < 25) {
        return -200.0;
    }
    if (t < 45) {
        return -200.0 + 520.0 * (t - 25) / 20.0;
    }
    return 320.0 + 60.0 * std::sin(2.0 * std::numbers::pi * (t - 45) / 60.0);
}

TEST(ForegroundSequence, NoisyRoomWithAnEarlyPlayerRecovers)
{
    constexpr int kLong = 400;
    struct Case {
        int noise;               // sigma sqrt(n (n + 2) / 6) per channel
        double minMeanIoU;       // over the last 40 frames; 0: only shrinking is asked
        double maxUnlearntShare; // of the frame, at the end
    };
    for (const Case& c : {Case{7, 0.8, 0.05}, Case{9, 0.8, 0.07}, Case{14, 0.0, 0.85}}) {
        SCOPED_TRACE(c.noise);
        scene::Options options;
        options.shadow = false;
        options.noise = c.noise;
        const auto stats = RunSequence(options, {false}, kLong, kNoCalibration, EarlyWalkIn)[0];
        // The un-learning on frame 30 leaves everything unlearnt and in the silhouette.
        EXPECT_EQ(stats[35].foregroundPixels, kQq);
        const double unlearntShare = static_cast<double>(stats.back().unlearnt) / kQq;
        testing::Test::RecordProperty("noise_" + std::to_string(c.noise) + "_unlearnt_share",
                                      std::to_string(unlearntShare));
        EXPECT_LE(unlearntShare, c.maxUnlearntShare);
        EXPECT_LT(stats.back().foregroundPixels, kQq * 9 / 10);
        if (c.minMeanIoU > 0) {
            EXPECT_GE(Mean(stats, kLong - 40, &FrameStats::iou), c.minMeanIoU);
        }
    }
}
