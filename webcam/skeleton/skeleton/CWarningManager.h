#pragma once
// Tells the user, frame by frame, what stands in the way of good tracking: light, distance,
// position in the picture, a second person, a changed scene. Noisy conditions pass through
// filtering counters; distance goes through a level with hysteresis.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "Vyr3dLogger/ILoggerPointer.h"
#include "framework/CCyclicProcessor.h"
#include "framework/HysteresisQuantizer.h"
#include "framework/SkeletonExport.h"
#include "framework/records/SkeletonRecords.h"
#include "head/CHeadSizeHysteresisParams.h"
#include "webcam/EngineRecords.h"

// Warning codes the engine raises.
enum EEngineWarningCode : int32_t {
    WARNING_LOW_LIGHT = 10,
    WARNING_STRONG_BACKLIGHTING = 12,
    WARNING_TOO_CLOSE = 20,
    WARNING_TOO_FAR = 21,
    WARNING_NEAR_LEFT_BORDER = 23,
    WARNING_NEAR_RIGHT_BORDER = 24,
    WARNING_ENVIRONMENT_CHANGED = 31,
    WARNING_MULTIPLE_HEADS = 32,
};

// 64-bin histogram of an 8-bit block (bin = value / 4).
VYR3D_SKELETON_API void CalcBlockHistogram(const uint8_t* pixels, int32_t stride, int32_t top, int32_t left,
                                           int32_t width, int32_t height, int32_t bins[64]);
// 2 x 2 channel averages of a 640 x 480 24-bit image, then grey with OpenCV's RGB weights.
VYR3D_SKELETON_API void ReduceRgbToGrey(const uint8_t* src, int32_t srcStride, uint8_t* colourWork, uint8_t* dst,
                                        int32_t dstStride);
// The 2 x 2 channel averages alone, row by row for any source row step (the plain form).
VYR3D_SKELETON_API void ReduceRgbRows(const uint8_t* src, int32_t srcStride, uint8_t* colourWork);

class VYR3D_SKELETON_API CWarningManager : public CCyclicProcessor<CWarningManagerInput, CWarningManagerOutput> {
public:
    static constexpr int32_t kNumFiltered = 5;
    static constexpr int32_t kHistoryLength = 30;
    static constexpr uint32_t kNone = 0xFFFFFFFFu;

    // The darkest and brightest occupied bins of a histogram and their masses.
    struct SaturatedBins {
        int32_t dark = 0;
        int32_t darkMass = 0;
        int32_t bright = 63;
        int32_t brightMass = 0;
    };

    class VYR3D_SKELETON_API CLowLight {
    public:
        EReturnCode Init();
        bool CheckIssueWarning(CWarningManager& manager) const;

        int32_t m_thresholdImgAvgPixel = 50;
        int32_t m_thresholdImgStd = 22;
        int32_t m_thresholdLightHigh = 150;
        float m_thresholdLightHighRatio = 0.1f;
    };

    class VYR3D_SKELETON_API CStrongBacklighting {
    public:
        EReturnCode Init();
        bool CheckIssueWarning(CWarningManager& manager);

        static SaturatedBins FindSaturatedBins(const int32_t bins[64], float minBrightness);
        // Best score and its bin over the blocks; score -1 when every block was skipped. With whole,
        // also the 64-bin histogram of the whole luma image.
        void CalcBlackMass(const CImage& luma, const CImage* foreground, float& score, int32_t& bin,
                           int32_t* whole = nullptr) const;
        void CalcWhiteMass(const CImage& luma, float& score, int32_t& bin) const;
        float CalcGlobalSaturationRatio(const CImage& luma) const;
        // The luma image of the white mass for a colour-stabilised frame; null without work images.
        const CImage* ReduceOriginal(const CImage& original);

        float m_fgdThresh = 0.05f;
        float m_globalSatMinBrightness = 0.8f;
        float m_globalSatRatioThresh = 0.1f;
        float m_blackMassThresh = 0.8f;
        float m_whiteMassThresh = 0.4f;
        float m_satMinBrightnessBlack = 0.9f;
        float m_satMinBrightnessWhite = 0.8f;
        int32_t m_blockSize = 40;
        bool m_useFgdMaskForBlackMass = true;
        float m_blockInFgdThresh = 0.25f;
        float m_whiteBlackDiffThresh = 0.85f;
        std::shared_ptr<CImage> m_lumaWork;
        std::shared_ptr<CImage> m_colourWork;
        std::shared_ptr<CImage> m_wideWork;

    private:
        // Blocks of an even side 2h are summed from the h x h cells of two cell rows.
        struct CellRows {
            std::vector<int32_t> bins[2];      // cell histograms, 64 per cell
            std::vector<int32_t> covered[2];   // foreground pixels per cell
        };
        template <class F>
        void ForEachBlockHistogram(const CImage& luma, const CImage* foreground, int32_t* whole, F&& f) const;
        float GlobalSaturationRatio(const int32_t whole[64]) const;

        mutable CellRows m_cells;
    };

    struct StaticUserEntry {
        uint32_t timestamp = kNone;
        uint32_t frameId = kNone;
        int32_t x = -1;
        int32_t y = -1;
    };

    explicit CWarningManager(std::string description = "CWarningManager");
    CWarningManager(const CWarningManager&) = default;
    CWarningManager& operator=(const CWarningManager&) = default;
    ~CWarningManager() override;

    EReturnCode Init() override;
    std::string Description() override;
    EReturnCode GetInput() override;
    EReturnCode UpdateWithOutput() override;

    // For callers and tests that fill the input themselves.
    CWarningManagerInput& Input() { return Inputs(); }
    const CWarningManagerOutput& Output() { return Outputs(); }
    void SetFrameId(uint32_t frameId) { m_currentFrameId = frameId; }
    void SetHeadCandidatesCount(int32_t count) { m_headCandidatesOverride = count; }

    bool IsStaticUser() const { return m_isStaticUser; }
    float ForegroundRatio() const { return m_foregroundRatio; }
    int32_t HeadSize() const { return m_headSize; }
    int32_t FilteringCounter(int32_t code) const;
    uint32_t LastFaceFrameId() const { return m_lastFaceFrameId; }
    uint32_t LastFaceTimestamp() const { return m_lastFaceTimestamp; }
    const std::shared_ptr<HysteresisQuantizer>& HeadSizeQuantizer() const { return m_headSizeQuantizer; }
    const std::deque<StaticUserEntry>& StaticUserHistory() const { return m_staticUserHistory; }
    CLowLight& LowLight() { return m_lowLight; }
    CStrongBacklighting& StrongBacklighting() { return m_strongBacklighting; }
    const CHeadSizeHysteresisParams& HeadSizeParams() const { return m_headSizeParams; }

    // The column and row at which the count of 255 pixels first reaches half their total.
    static void ForegroundMedianPoint(const CImage& mask, int32_t& x, int32_t& y);

protected:
    EReturnCode DoProcess() override;
    bool IsWarningThisFrame(int32_t code) const;

private:
    void SetWarningFilteringCounter(int32_t code, int32_t value);
    void IncreaseWarningFilteringCounter(int32_t code);
    void DecreaseWarningFilteringCounters();
    int32_t FindFilteredWarningIndex(int32_t code) const;
    void UpdateStaticUser();
    void AdvanceStaticUserData();
    void FineTuneTooCloseThresh();
    std::shared_ptr<HysteresisQuantizer> NewHeadSizeQuantizer(int32_t tooCloseBound) const;
    int32_t NumberOfHeadCandidates() const;

    CStrongBacklighting m_strongBacklighting;
    CLowLight m_lowLight;
    bool m_enableEnvironmentChangedWarning = false;
    float m_thresholdForegroundChanged = 0.75f;
    float m_thresholdFOVMargins = 0.2f;
    int32_t m_headTimeOutFactor = 2;
    std::deque<StaticUserEntry> m_staticUserHistory;
    bool m_isStaticUser = false;
    float m_foregroundRatio = -1.0f;
    int32_t m_numBlocksXField = -1;
    int32_t m_numBlocksYField = -1;
    int32_t m_headSize = 0;
    int32_t m_framesWithoutHead = 0;
    uint32_t m_lastFaceFrameId = kNone;
    uint32_t m_lastFaceTimestamp = kNone;
    CHeadSizeHysteresisParams m_headSizeParams;
    std::shared_ptr<HysteresisQuantizer> m_headSizeQuantizer;
    int32_t m_maxFilterLength = 20;
    int32_t m_thresholdFilterLength = 10;
    int32_t m_filteredWarnings[kNumFiltered] = {WARNING_STRONG_BACKLIGHTING, WARNING_LOW_LIGHT,
                                                WARNING_NEAR_LEFT_BORDER, WARNING_NEAR_RIGHT_BORDER,
                                                WARNING_MULTIPLE_HEADS};
    bool m_warningThisFrame[kNumFiltered] = {};
    int32_t m_filteringCounters[kNumFiltered] = {-1, -1, -1, -1, -1};
    bool m_isTooCloseThreshFineTuned = false;
    int32_t m_headSizeSamplesCount = 0;
    int32_t m_headSizeSamples[3] = {};
    bool m_missingImagesLogged = false;
    int32_t m_headCandidatesOverride = -1;   // -1: the frame data's count

    static ILoggerPointer s_logger;
};
