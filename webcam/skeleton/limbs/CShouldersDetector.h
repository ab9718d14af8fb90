#pragma once
// Places the two shoulders (320 x 240 pixels) below the tracked head: a default human shoulder
// from the head's centre, width and the shirt's tilt, then, once tracking is steady, a vertical
// correction carried from frame to frame that follows how the head and the shirt's median row move.
#include <cstdint>
#include <string>

#include "Vyr3dLogger/ILoggerPointer.h"
#include "framework/CCyclicProcessor.h"
#include "framework/SkeletonExport.h"
#include "framework/model/CHead.h"
#include "framework/records/LimbRecords.h"
#include "limbs/LimbProcessorIndices.h"
#include "osutils/CPoint.h"

class VYR3D_SKELETON_API CShouldersDetector
    : public CCyclicProcessor<CShouldersDetectorInput, CShouldersDetectorOutput> {
public:
    static constexpr int32_t kRegistryIndex = kShouldersDetectorIndex;

    explicit CShouldersDetector(std::string description = "CShouldersDetector");
    // Copies own their row histogram.
    CShouldersDetector(const CShouldersDetector& other);
    CShouldersDetector& operator=(const CShouldersDetector& other);
    ~CShouldersDetector() override;

    EReturnCode Init() override;
    EReturnCode GetInput() override;
    EReturnCode UpdateWithOutput() override;

    // The same processor for a caller that fills the input itself.
    CShouldersDetectorInput& Input() { return Inputs(); }
    const CShouldersDetectorOutput& Output() { return Outputs(); }
    void SetChildrenMode(bool on) { m_childrenMode = on; }
    float ShoulderOffset() const { return m_shoulderOffset; }
    int32_t PrevShirtMedianY() const { return m_prevShirtMedianY; }
    int32_t LastCorrectionFrameId() const { return m_lastCorrectionFrameId; }

    // Median row of the shirt pixels (255) of the map in the window below a head centred at
    // (cx, cy) with half sizes hw, hh; the window's middle row when it holds none.
    int32_t CalcShirtMedianY(const CImage& shirtMap, int cx, int cy, int hw, int hh);

protected:
    EReturnCode DoProcess() override;

private:
    void CalcDefaultHumanShoulder(int& x, int& y, bool isLeft);
    EReturnCode CorrectShoulders();
    void EnsureHistogram(int rows);

    CPoint m_leftShoulder;
    CPoint m_rightShoulder;
    float m_shoulderOffset = 0.0f;
    bool m_childrenMode = false;
    int32_t m_lastCorrectionFrameId = -1;
    CPoint m_prevLeftShoulder;
    CPoint m_prevRightShoulder;
    CHead m_prevHead;
    int32_t m_prevShirtMedianY = -1;
    int32_t* m_medianWork = nullptr;   // per-row histogram of the shirt median
    int32_t m_histogramRows = 0;

    static ILoggerPointer s_logger;
};
