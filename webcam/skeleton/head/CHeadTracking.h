#pragma once
// The head tracker: a cascade face detector finds the face, window trackers on the 320 x 240
// luminance image follow the head between detections, and the head is validated against
// time-outs and the image border. Head and face are in 640 x 480 pixels; tracker windows in
// 320 x 240 (a window at p stands for the head centre 2 (p + 12)).
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "Vyr3dLogger/ILoggerPointer.h"
#include "framework/CCyclicProcessor.h"
#include "framework/ISuccessfulCalibrationListener.h"
#include "framework/SkeletonExport.h"
#include "framework/model/CHead.h"
#include "framework/records/LimbRecords.h"
#include "head/CFaceDetectCv.h"
#include "head/SiftTracker.h"
#include "osutils/CPoint.h"
#include "osutils/CPointf.h"
#include "osutils/CRect.h"
#include "osutils/ImageType.h"

class HeadTrackingTrace;

// x, y: head centre (640 x 480); distance: descriptor distance of the accepted position; -1 unset.
struct TrackRecord {
    int32_t x = -1;
    int32_t y = -1;
    int32_t distance = -1;
};

class VYR3D_SKELETON_API CHeadTracking : public CCyclicProcessor<CHeadTrackingInput, CHeadTrackingOutput>,
                                         public ISuccessfulCalibrationListener {
public:
    enum TrackingState : int32_t { kInitialSearch = 0, kTracking = 1, kLost = 2 };
    enum HeadSource : int32_t { kSourceNone = 0, kSourceFaceDetection = 2, kSourceTracker = 3 };

    static const int32_t m_TrkShrinkFactor[1];
    static const int32_t m_TrkSearchArea[1];
    static const int32_t m_TrkRoiWidth[1];
    static const int32_t m_TrkRoiHeight[1];
    static const int32_t m_TrkBlockSize[1];
    static const float m_TrkHorizOffset[1];
    static const float m_TrkVertOffset[1];

    explicit CHeadTracking(std::string description = "CHeadTracking");
    ~CHeadTracking() override;
    CHeadTracking(const CHeadTracking&) = delete;
    CHeadTracking& operator=(const CHeadTracking&) = delete;

    EReturnCode Init() override;
    EReturnCode Reset() override;
    EReturnCode GetInput() override;
    EReturnCode UpdateWithOutput() override;
    EReturnCode OnSuccessfulCalibration(std::shared_ptr<CFrameData> frame) override;

    void SetInitializationRoi();
    void SetVJSearchAreaDuringInitialization(int centreX, int centreY, int halfWidth, int halfHeight);

    // True when no truth is given (gtX, gtY <= 0) or the head lies within 20 pixels of it.
    static bool IsGtValidated(float x, float y, float gtX, float gtY);
    // Debug drawing hooks of the exported interface; the tracker draws nothing.
    void DispMainDebugWindow() {}
    void DebugDrawBkgnd(const ImagePtr& /*image*/) {}
    void DebugDrawMotion(uint8_t* /*a*/, uint8_t* /*b*/, uint8_t* /*c*/, uint8_t* /*d*/, int /*p0*/, int /*p1*/, int /*p2*/,
                         int /*p3*/, int /*p4*/, int /*p5*/)
    {
    }

    int32_t TrackingState() const { return m_trackingState; }
    const CHead& Head() const { return m_head; }
    int32_t FrameCounter() const { return m_frameCounter; }
    int32_t HeadSourceOfFrame() const { return m_headSource; }
    const CHeadTrackingOutput& CurrentOutput() { return Outputs(); }
    CHeadTrackingInput& Input() { return Inputs(); }

protected:
    EReturnCode DoProcess() override;

    // Set-up after the configuration was read: 1, or -1 without a usable face detector.
    int InitSetup(int width, int height, const char* cascadePath, const char* unused);
    void InitTrace(const char* clipPath);

    // Per frame.
    int Process1();
    void AdvanceTrackingData();
    void Panic();

    // Combined tracker.
    bool RunCombinedTracker(bool& validated);
    bool ValidateTracker(SiftTracker& tracker);
    float PeakToSidelobeRatio(SiftTracker& tracker);
    int BacktrackingDistance();
    // Search of the square of side 2 m_searchHalfWindow around the descriptor tracker's target.
    CPoint SearchAroundDescriptorTarget(SiftTracker& tracker, const ImagePtr& image, int& distance);
    void SetCombinedTrackerTarget(const CPoint& position, int distance);
    void CreateDistPenalty(int width, int height, int centreX, int centreY, int32_t* out) const;

    // Face detection scheduling and validation.
    bool RunVJ();
    bool DetectFace(const CRect& region, DetectMultiScaleParams& params, int scale, const std::shared_ptr<CImage>& mask,
                    CRect& face);
    bool DetectFace(const CRect& region, DetectMultiScaleParams& params, int scale, CRect& face);
    // holdMotion: the mask also keeps the areas that moved on the last MotionHoldFrames() frames.
    bool DetectFaceInMotion(const CRect& region, DetectMultiScaleParams& params, int scale, CRect& face,
                            bool holdMotion = false);
    void HoldMotion(uint8_t* mask);
    // Two rotations of the initial search windows: a face that stops moving is still searched
    // for on the next two visits of its window.
    int32_t MotionHoldFrames() const { return 2 * m_numBlocksX * m_numBlocksY; }
    void UpdateVJCyclicBuffer();
    void CalcBestHeadSize();
    void ValidateTracking();

    int32_t m_trackingState = kInitialSearch;
    CHead m_head;
    SiftTracker m_siftTracker[1];
    SiftTracker m_descriptorTracker;
    SiftTracker m_backtrackTracker;
    int32_t m_searchHalfWindow = 30;
    int32_t m_maxValidDistance = 150;
    float m_penaltyAmplitude = -1200.0f;
    float m_penaltyScale = 1600.0f;
    int32_t m_trkImageWidth = 320;
    int32_t m_trkImageHeight = 240;
    int32_t m_trkRoiWidth = 24;
    int32_t m_trkRoiHeight = 24;
    int32_t m_trkCellSize = 6;
    uint32_t m_currentTimestamp = static_cast<uint32_t>(-1);
    int32_t m_width = 640;
    int32_t m_height = 480;
    std::unique_ptr<CFaceDetectCv> m_faceDetector;
    int32_t m_headSource = kSourceNone;
    uint32_t m_lastUpdateTime = static_cast<uint32_t>(-1);
    std::deque<TrackRecord> m_trackHistory;
    ImagePtr m_lumaQVGA;
    ImagePtr m_motionDiff;
    ImagePtr m_motionMask;
    ImagePtr m_motionHold;   // per mask pixel: frames it stays in the initial search's mask
    uint32_t m_motionHoldFrame = static_cast<uint32_t>(-1);   // frame id the hold was last aged to
    std::vector<int32_t> m_integralBuffer;
    std::vector<int32_t> m_boxSumBuffer;
    bool m_alternateSearch = true;
    int32_t m_faceYOffset = -1;
    int32_t m_minFaceSize = 20;
    int32_t m_maxFaceSize = 96;
    CPointf m_faceCenter{0.0f, 0.0f};
    CPoint m_faceSize{-1, -1};
    uint32_t m_lastFaceTime = static_cast<uint32_t>(-1);
    int32_t m_initSearchScale = 1;
    int32_t m_lostSearchScale = 2;
    int32_t m_lostSearchArea[4] = {320, 240, 256, 192};
    int32_t m_validationMaxTime = 0;
    int32_t m_headSearchHalf = 0;
    int32_t m_wideSearchHalf = 64;
    std::deque<CPoint> m_faceSizeHistory;
    int32_t m_initFieldLeft = 64;
    int32_t m_initFieldRight = 576;
    int32_t m_initFieldTop = 9;
    int32_t m_initFieldBottom = 336;
    int32_t m_numBlocksX = 4;
    int32_t m_numBlocksY = 2;
    int32_t m_blockStepX = 0;
    int32_t m_blockStepY = 0;
    int32_t m_blockIndex = 0;
    int32_t m_blockWidth = 96;
    int32_t m_blockHeight = 96;
    int32_t m_marginSize = 0;
    int32_t m_boundsMaxDescDist = 0;
    int32_t m_boundsMaxTimeNoVJ = 0;
    std::unique_ptr<HeadTrackingTrace> m_trace;
    ImagePtr m_prevLumaQVGA;
    ImagePtr m_prevLumaQQVGA;
    bool m_prevImagesValid = false;
    CPoint m_currentTarget{-1, -1};
    CPoint m_previousTarget{-1, -1};
    CPoint m_lastHeadPosition{-1, -1};
    int32_t m_frameCounter = 1;
    int32_t m_initSearchArea[4] = {320, 60, 60, 120};
    std::vector<int32_t> m_penalty;   // work map of the combination, image sized

    friend class HeadTrackingTrace;
    static ILoggerPointer s_logger;
};
