#pragma once
// Separates the player from the learnt background (registry entry 2). Every frame it reduces the
// luma and Cr planes to 160 x 120 and runs its stages in order: motion (CMotionMaps), the fake
// silhouette (CFakeSilhouette), where the model may learn and what it forgets (CUnlearner), the
// background model per channel (CBackgroundModel), the silhouette (CSilhouette) and optionally
// the removal of the player's cast shadows (CShadowRemoval). It hands on the silhouette at
// 160 x 120 and 320 x 240, a dilated silhouette, the silhouette's pixel list, the foreground near
// over-exposed areas and the background-ready flag.
#include <cstdint>
#include <memory>
#include <string>

#include "Vyr3dLogger/ILoggerPointer.h"
#include "framework/CCyclicProcessor.h"
#include "framework/ISuccessfulCalibrationListener.h"
#include "framework/SkeletonExport.h"
#include "framework/model/CSkeleton.h"
#include "framework/records/SegmentationRecords.h"
#include "segmentation/CBackgroundModel.h"
#include "segmentation/CFakeSilhouette.h"
#include "segmentation/CMotionMaps.h"
#include "segmentation/CShadowDetector.h"
#include "segmentation/CShadowRemoval.h"
#include "segmentation/CSilhouette.h"
#include "segmentation/CUnlearner.h"
#include "segmentation/FacePose.h"
#include "segmentation/IDebugDisplay.h"

class VYR3D_SKELETON_API CForegroundExtractor
    : public CCyclicProcessor<CForegroundExtractorInput, CForegroundExtractorOutput>,
      public ISuccessfulCalibrationListener {
public:
    static constexpr int32_t kWidth = foreground::kWidth;
    static constexpr int32_t kHeight = foreground::kHeight;
    static constexpr int32_t kPixels = foreground::kPixels;
    static constexpr int32_t kHistoryDepth = foreground::CBackgroundModel::kHistoryDepth;
    static constexpr int32_t kMaxLabels = foreground::CSilhouette::kMaxLabels;
    static constexpr int32_t kYThreshold = 4;
    static constexpr int32_t kCrThreshold = 3;
    // Codes of the fake silhouette.
    static constexpr uint8_t kFakeArm = foreground::CFakeSilhouette::kArm;
    static constexpr uint8_t kFakeHead = foreground::CFakeSilhouette::kHead;
    static constexpr uint8_t kFakeTorso = foreground::CFakeSilhouette::kTorso;
    static constexpr uint8_t kFakeInnerTorso = foreground::CFakeSilhouette::kInnerTorso;

    explicit CForegroundExtractor(std::string description = "CForegroundExtractor");
    CForegroundExtractor(const CForegroundExtractor&) = delete;
    CForegroundExtractor& operator=(const CForegroundExtractor&) = delete;
    ~CForegroundExtractor() override;

    EReturnCode Init() override;
    EReturnCode OnSuccessfulCalibration(std::shared_ptr<CFrameData> calibrationFrame) override;

    std::shared_ptr<CImage> GetSilhouetteQQVGA() const { return m_silhouette.m_silhouette_QQVGA; }
    // Where the shadow detector's debug window goes; the null display unless set.
    void SetDebugDisplay(std::shared_ptr<IDebugDisplay> display);
    const CShadowDetector* GetShadowDetector() const { return m_shadow_removal.Detector(); }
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

    // One model step: the planes reduced, then every stage in order.
    EReturnCode ProcessFrame(const std::shared_ptr<CImage>& Y_VGA, const std::shared_ptr<CImage>& Cr_QVGA,
                             facePose_type* pose, bool calibrating, const std::shared_ptr<CSkeleton>& skeleton);
    bool PreProcess(const std::shared_ptr<CImage>& Y_VGA, const std::shared_ptr<CImage>& Cr_QVGA);
    bool IsBackgroundReady() const;
    // Both channels' counts held at 10000.
    void UpdateCounters();
    // A calibration has happened on an earlier frame.
    bool AfterCalibration() const { return m_calibration_frame > 0 && m_calibration_frame < m_frames_num; }

    uint32_t m_frames_num = 0;
    uint32_t m_calibration_frame = 0;
    std::shared_ptr<CImage> m_Y_QQVGA;
    std::shared_ptr<CImage> m_Cr_QQVGA;
    foreground::CBackgroundModel m_Y_model{kYThreshold};
    foreground::CBackgroundModel m_Cr_model{kCrThreshold};
    foreground::CMotionMaps m_motion;
    foreground::CFakeSilhouette m_fake;
    foreground::CUnlearner m_unlearner;
    foreground::CSilhouette m_silhouette;
    foreground::CShadowRemoval m_shadow_removal;
    int32_t m_num_frames_for_bg = 0;
    bool m_use_shadow_removal = false;

    // Scratch of the outputs: the dilated silhouette and one row of the dilation.
    std::shared_ptr<CImage> m_dilated;
    uint8_t m_row[kWidth] = {};
    std::shared_ptr<IDebugDisplay> m_display;

private:
    // False before Init or after a failed allocation: the per-frame work then refuses to run.
    bool HasBuffers() const { return m_allocated; }

    bool m_allocated = false;

    static ILoggerPointer s_logger;
};
