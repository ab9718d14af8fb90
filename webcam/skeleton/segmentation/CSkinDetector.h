#pragma once
// Marks the player's uncovered skin among the foreground pixels of each frame by its chroma:
// learns the skin chroma from the face while the engine calibrates, fixes it when calibration
// succeeds, and writes a 0/255 skin map, its 5 x 5 dilation and a graded confidence map.
#include <cstdint>
#include <memory>
#include <string>

#include "Vyr3dLogger/ILoggerPointer.h"
#include "framework/CCyclicProcessor.h"
#include "framework/ISuccessfulCalibrationListener.h"
#include "framework/SkeletonExport.h"
#include "framework/records/SegmentationRecords.h"

struct CbCrStatistics {
    int32_t cbCenter;
    int32_t crCenter;
    int32_t cbTolerance;
    int32_t crTolerance;
    int32_t crMinusCb;
};

class VYR3D_SKELETON_API CSkinDetector : public CCyclicProcessor<CSkinDetectorInput, CSkinDetectorOutput>,
                                         public ISuccessfulCalibrationListener {
public:
    static constexpr int kHistorySize = 100;

    explicit CSkinDetector(std::string description = "CSkinDetector");
    ~CSkinDetector() override;

    EReturnCode Init() override;
    std::string Description() override;
    EReturnCode GetInput() override;
    EReturnCode UpdateWithOutput() override;
    EReturnCode OnSuccessfulCalibration(std::shared_ptr<CFrameData> frame) override;

    void calcSkinMapOnForegroundUsingGivenStatistics(uint8_t* skinMap, uint8_t* confidenceMap, const uint8_t* cb,
                                                     const uint8_t* cr, const uint8_t* y,
                                                     const int32_t* foregroundIndexes, int32_t count,
                                                     CbCrStatistics stats);

    // For a caller that fills the input itself.
    CSkinDetectorInput& Input() { return Inputs(); }
    const CSkinDetectorOutput& Output() { return Outputs(); }
    int32_t PeakCb() const { return m_currentCb; }
    int32_t PeakCr() const { return m_currentCr; }
    int32_t LearnedCb() const { return m_learntCb; }
    int32_t LearnedCr() const { return m_learntCr; }
    int32_t HistoryCount() const { return m_numSamples; }
    const std::shared_ptr<CImage>& FakeSilhouette() const { return m_fakeSilhouette; }
    const uint8_t* ConfidenceTable() const { return m_weightTable; }

protected:
    EReturnCode DoProcess() override;

private:
    CSkinDetector(const CSkinDetector&) = delete;
    CSkinDetector& operator=(const CSkinDetector&) = delete;

    std::shared_ptr<CImage> m_fakeSilhouette;
    uint16_t* m_cbCrHist = nullptr;
    int32_t m_currentCb = 0;
    int32_t m_currentCr = 0;
    int32_t m_learntCb = 0;
    int32_t m_learntCr = 0;
    int32_t m_crSamples[kHistorySize] = {};
    int32_t m_cbSamples[kHistorySize] = {};
    int32_t m_numSamples = 0;
    int32_t* m_pixelPositions = nullptr;
    int32_t* m_distanceIndices = nullptr;
    int32_t m_distanceHist[256] = {};
    uint8_t m_weightTable[256] = {};
    uint16_t* m_rawHistogram = nullptr;   // unsmoothed counts behind m_cbCrHist

    static ILoggerPointer s_logger;
};
