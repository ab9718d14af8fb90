#pragma once
// Separates the player from the learnt background (registry entry 2). Every frame it reduces the
// luma and Cr planes to 160 x 120, updates a five-value move-to-front background model per pixel
// and channel, and makes the silhouette: morphology at 320 x 240, connected components, moving
// components grown by their rim, the head's component frozen, over-exposed pixels removed, and
// optionally the player's cast shadows removed. It hands on the silhouette at 160 x 120 and
// 320 x 240, a dilated silhouette, the silhouette's pixel list, the foreground near over-exposed
// areas and the background-ready flag.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "Vyr3dLogger/ILoggerPointer.h"
#include "framework/CCyclicProcessor.h"
#include "framework/SkeletonExport.h"
#include "framework/model/CSkeleton.h"
#include "framework/records/SegmentationRecords.h"
#include "osutils/CArray2D.h"
#include "segmentation/CShadowDetector.h"
#include "segmentation/IDebugDisplay.h"
#include "framework/ISuccessfulCalibrationListener.h"

// The head as the extractor uses it, in 640 x 480 pixels; w and h are half extents.
struct facePose_type {
    bool valid = false;
    float x = -1.0f;
    float y = -1.0f;
    float scale = 1.0f;
    float attitude = 0.0f;   // carried over from the head, not used here
    float w = 0.0f;
    float h = 0.0f;
};

class VYR3D_SKELETON_API CForegroundExtractor
    : public CCyclicProcessor<CForegroundExtractorInput, CForegroundExtractorOutput>,
      public ISuccessfulCalibrationListener {
public:
    static constexpr int32_t kWidth = 160;
    static constexpr int32_t kHeight = 120;
    static constexpr int32_t kPixels = kWidth * kHeight;
    static constexpr int32_t kHistoryDepth = 5;
    static constexpr int32_t kMaxLabels = 500;
    static constexpr int32_t kYThreshold = 4;
    static constexpr int32_t kCrThreshold = 3;
    // Codes of the fake silhouette.
    static constexpr uint8_t kFakeArm = 255;
    static constexpr uint8_t kFakeHead = 200;
    static constexpr uint8_t kFakeTorso = 100;
    static constexpr uint8_t kFakeInnerTorso = 110;

    explicit CForegroundExtractor(std::string description = "CForegroundExtractor");
    CForegroundExtractor(const CForegroundExtractor&) = delete;
    CForegroundExtractor& operator=(const CForegroundExtractor&) = delete;
    ~CForegroundExtractor() override;

    EReturnCode Init() override;
    EReturnCode OnSuccessfulCalibration(std::shared_ptr<CFrameData> calibrationFrame) override;

    std::shared_ptr<CImage> GetSilhouetteQQVGA() const { return m_silhouette_QQVGA; }
    // Where the shadow detector's debug window goes; the null display unless set.
    void SetDebugDisplay(std::shared_ptr<IDebugDisplay> display);
    const CShadowDetector* GetShadowDetector() const { return m_shadow_detector.get(); }
    bool UsesShadowRemoval() const { return m_use_shadow_removal; }
    int32_t GetNumFramesForBG() const { return m_num_frames_for_bg; }
    uint32_t GetFramesNum() const { return m_frames_num; }
    uint32_t GetCalibrationFrame() const { return m_calibration_frame; }

    // The per-frame entry of every processor; the overload below is one model step.
    using CProcessor::ProcessFrame;
    using CCyclicProcessor::OutputAt;
    using CCyclicProcessor::Outputs;
    using CCyclicProcessor::Inputs;

protected:
    EReturnCode GetInput() override;
    EReturnCode UpdateWithOutput() override;
    EReturnCode DoProcess() override;

    bool AllocateMem();
    void MakeFacePose(facePose_type& pose);

    // ---- background model and silhouette
    EReturnCode ProcessFrame(const std::shared_ptr<CImage>& Y_VGA, const std::shared_ptr<CImage>& Cr_QVGA,
                             facePose_type* pose, bool calibrating, const std::shared_ptr<CSkeleton>& skeleton);
    bool PreProcess(const std::shared_ptr<CImage>& Y_VGA, const std::shared_ptr<CImage>& Cr_QVGA);
    void HandleHistory(const std::shared_ptr<CImage>& current, const std::shared_ptr<CImage>* history,
                       int16_t* bgCount, int16_t* recentCount, int16_t* candidateCount,
                       const std::shared_ptr<CImage>& candidate, const std::shared_ptr<CImage>& learned,
                       int threshold);
    void FindDiffIndices(const uint8_t* current, const uint8_t* h0, const uint8_t* learned, int threshold, int first,
                         int end, int32_t* diffList, int32_t* similarList, int* diffNum, int* similarNum);
    void ProcessSimilarRowPixles(const int32_t* list, int num, const uint8_t* current, uint8_t* h0,
                                 int16_t* bgCount);
    void ProcessDiffRowPixles(const int32_t* list, int num, const uint8_t* current,
                              const std::shared_ptr<CImage>* history, int16_t* bgCount, int16_t* recentCount,
                              int16_t* candidateCount, const std::shared_ptr<CImage>& candidate,
                              const std::shared_ptr<CImage>& learned, int threshold);
    void UpdateCounters();
    bool IsBackgroundReady();
    void PrepareHistUpdateValidMap(bool calibrating);
    int CreateForeground(facePose_type* pose);
    int CreateLabels(const std::shared_ptr<CImage>& map, const std::shared_ptr<CImage>& labels, int32_t* areas,
                     int maxLabels, int width, int height);
    void RemoveSaturatedPixelsFromFgd();
    void CreateBackLightFgdMap();
    static void UpSample(const std::shared_ptr<CImage>& source, const std::shared_ptr<CImage>& target);
    static void DownSample(const std::shared_ptr<CImage>& source, const std::shared_ptr<CImage>& target);

    // ---- motion, fake silhouette, un-learning and components
    int PrepareMotionMap();
    bool PrepareFakeSilhouette(bool calibrating, const std::shared_ptr<CSkeleton>& skeleton, facePose_type* pose);
    void ValidateUnlearned(bool calibrating);
    void FillUnlearnedHoles();
    int FillHoles(const std::shared_ptr<CImage>& map, int maxArea, bool ignoreBottomEdge);
    int ExtendCCWithMotion(const std::shared_ptr<CImage>& silhouette);
    int EliminateCCWithNoMotion(const std::shared_ptr<CImage>& silhouette);
    void MarkHeadLabels(facePose_type* pose);

    // ---- shadows
    void DetectShadows();
    void RemoveShadows(std::shared_ptr<CImage> source, std::shared_ptr<CImage> target);

    // Head box of a pose in 160 x 120 pixels, end-exclusive.
    static void HeadBox(float x, float y, float w, float h, int& left, int& top, int& right, int& bottom);
    // Both channels' model of one pixel back to unlearnt.
    void UnlearnY(int p);
    void UnlearnCr(int p);
    void CountLabelMotion();

    uint32_t m_frames_num = 0;
    uint32_t m_calibration_frame = 0;
    CArray2D<int32_t> m_int_map_QQVGA;
    CArray2D<int32_t> m_int_map_QVGA;
    CArray2D<int32_t> m_label_stack;
    std::shared_ptr<CImage> m_Y_QQVGA;
    std::shared_ptr<CImage> m_Cr_QQVGA;
    std::shared_ptr<CImage> m_Y_history[kHistoryDepth];
    std::shared_ptr<CImage> m_Cr_history[kHistoryDepth];
    std::deque<std::shared_ptr<CImage>> m_recent_Y_frames;   // newest first
    std::shared_ptr<CImage> m_motion_now;
    std::shared_ptr<CImage> m_motion_5_frames;
    std::shared_ptr<CImage> m_hist_update_valid;
    std::shared_ptr<CImage> m_silhouette_QQVGA;
    std::shared_ptr<CImage> m_labels;
    int32_t m_labels_num = 0;
    int32_t m_label_areas[kMaxLabels] = {};
    int32_t m_label_motion[kMaxLabels] = {};
    uint8_t m_label_has_motion[kMaxLabels] = {};
    int32_t m_head_label = -1;
    int16_t* m_Y_bg_count = nullptr;
    int16_t* m_Y_recent_count = nullptr;
    int16_t* m_Y_candidate_count = nullptr;
    int16_t* m_Cr_bg_count = nullptr;
    int16_t* m_Cr_recent_count = nullptr;
    int16_t* m_Cr_candidate_count = nullptr;
    std::shared_ptr<CImage> m_Y_candidate;
    std::shared_ptr<CImage> m_Cr_candidate;
    std::shared_ptr<CImage> m_Y_learned;
    std::shared_ptr<CImage> m_Cr_learned;
    std::shared_ptr<CImage> m_Y_at_calibration;
    std::shared_ptr<CImage> m_fake_silhouette;
    bool m_fake_silhouette_valid = false;
    int32_t m_torso_top = 0;
    int32_t m_torso_bottom = 0;
    int32_t m_torso_left = 0;
    int32_t m_torso_right = 0;
    int32_t m_torso_inner_left = 0;
    int32_t m_torso_inner_right = 0;
    int32_t m_num_frames_for_bg = 0;
    int32_t* m_diff_indices = nullptr;
    int32_t* m_similar_indices = nullptr;
    std::shared_ptr<CImage> m_work_A;
    std::shared_ptr<CImage> m_work_B;
    std::shared_ptr<CImage> m_work_QVGA_A;
    std::shared_ptr<CImage> m_work_QVGA_B;
    std::unique_ptr<CShadowDetector> m_shadow_detector;
    bool m_use_shadow_removal = false;

    // Scratch of the kernels: one QVGA row, the per-pixel classes of the model step, the
    // 160 x 120 colour image of the shadow step and the holes of the shadow removal.
    uint8_t m_row[2 * kWidth] = {};
    uint8_t* m_classes = nullptr;
    std::shared_ptr<CImage> m_rgb_QQVGA;
    std::shared_ptr<CImage> m_holes;
    std::shared_ptr<IDebugDisplay> m_display;

private:
    void FreePlainArrays();
    // False before Init or after a failed allocation: the per-frame work then refuses to run.
    bool HasBuffers() const;

    static ILoggerPointer s_logger;
};
