#pragma once
// Separates the player's shirt from the rest of the foreground on every frame: a colour and
// texture model learnt from the non-skin foreground below the head, the pixels that match it,
// the map of shirt-or-skin pixels without the head for the maps combiner, and the lean of the
// body from the shirt's mass below the head.
#include <cstdint>
#include <memory>
#include <string>

#include "Vyr3dLogger/ILoggerPointer.h"
#include "framework/CCyclicProcessor.h"
#include "framework/ISuccessfulCalibrationListener.h"
#include "framework/SkeletonExport.h"
#include "framework/records/SegmentationRecords.h"
#include "osutils/CRect.h"

class VYR3D_SKELETON_API CShirtDetector : public CCyclicProcessor<CShirtDetectorInput, CShirtDetectorOutput>,
                                          public ISuccessfulCalibrationListener {
public:
    static constexpr int kTextureLevels = 26;
    static constexpr int kChromaBins = 64;
    static constexpr float kNoAngle = -9999.0f;

    explicit CShirtDetector(std::string description = "CShirtDetector");
    ~CShirtDetector() override;

    EReturnCode Init() override;
    EReturnCode Reset() override;
    std::string Description() override;
    EReturnCode GetInput() override;
    EReturnCode UpdateWithOutput() override;
    EReturnCode OnSuccessfulCalibration(std::shared_ptr<CFrameData> frame) override;

    // For a caller that fills the input itself.
    CShirtDetectorInput& Input() { return Inputs(); }
    const CShirtDetectorOutput& Output() { return Outputs(); }
    const CRect& TrainingRect() const { return m_trainingRect; }
    float LastShirtAngle() const { return m_lastShirtAngle; }
    void SetLastShirtAngle(float angle) { m_lastShirtAngle = angle; }
    int32_t ChromaticCount() const { return m_chromaticCount; }
    int32_t AchromaticCount() const { return m_achromaticCount; }
    uint16_t GreyCount(int luma, int texture) const { return m_greyHistogram[luma * kTextureLevels + texture]; }
    uint16_t ColourCount(int texture, int cbBin, int crBin) const
    {
        return m_colourHistogram[(texture * kChromaBins + cbBin) * kChromaBins + crBin];
    }
    const std::shared_ptr<CImage>& RawShirtMap() const { return m_rawShirtMap; }
    const std::shared_ptr<CImage>& EdgeDensity() const { return m_edgeDensity; }
    const std::shared_ptr<CImage>& BlurredY() const { return m_blurredY; }

    // The steps of DoProcess, for callers that run them one by one.
    void PreProcess();
    void EstimateShirtTrainingRect();
    void LearnShirt();
    void SegmentShirt();
    void PrepareShirtForMapsCombiner();
    void CalcShirtAngle(const std::shared_ptr<CImage>& shirtMap);

protected:
    EReturnCode DoProcess() override;

private:
    CShirtDetector(const CShirtDetector&) = delete;
    CShirtDetector& operator=(const CShirtDetector&) = delete;

    // 8 x 8 sums of src at the sample positions shifted right by shift.
    void Blur8x8(const CImage& src, CImage& dst, int shift);
    void FindLargeGaps(const uint8_t* src, uint8_t* dst, int threshold);
    void Saturate(uint8_t* plane, int limit);
    void RemoveHead(uint8_t* map);

    std::shared_ptr<CImage> m_edgeMap;
    std::shared_ptr<CImage> m_blurredY;
    std::shared_ptr<CImage> m_blurredCb;
    std::shared_ptr<CImage> m_blurredCr;
    std::shared_ptr<CImage> m_edgeDensity;
    std::shared_ptr<CImage> m_rawShirtMap;
    uint16_t* m_greyHistogram = nullptr;     // 256 rows of 26
    uint16_t* m_colourHistogram = nullptr;   // 26 x 64 x 64
    int32_t m_chromaticCount = 0;
    int32_t m_achromaticCount = 0;
    float m_lastShirtAngle = kNoAngle;
    CRect m_trainingRect;
    int32_t m_lastLearnTime = -1;
    int32_t* m_integralImage = nullptr;      // 241 x 321
    int16_t* m_sampleRows = nullptr;         // 240 lists of up to 320 columns
    int16_t m_sampleCounts[kQvgaHeight] = {};
    int32_t* m_edgeIndexes = nullptr;
    int32_t m_edgeIndexesNum = 0;

    static ILoggerPointer s_logger;
};
