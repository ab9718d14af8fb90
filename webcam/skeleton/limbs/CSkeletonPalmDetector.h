#pragma once
// Marks where palms can be for a player in long sleeves: the number of thin edges of the
// skin-on-foreground area in a square window around every pixel of a 320 x 240 heat map, the
// window growing as the player comes nearer. Also carries the operations that turn a labelled map
// of palm blobs into scored candidates.
#include <cstdint>
#include <memory>
#include <string>

#include "Vyr3dLogger/ILoggerPointer.h"
#include "framework/CCyclicProcessor.h"
#include "framework/ISuccessfulCalibrationListener.h"
#include "framework/SkeletonExport.h"
#include "framework/records/LimbRecords.h"
#include "limbs/LimbProcessorIndices.h"
#include "osutils/CPoint.h"
#include "osutils/CPointf.h"

struct PalmCandidate {
    CPoint m_point;
    int32_t m_value = 0;
    int32_t m_field1 = 0;
    int32_t m_field2 = 0;
    int32_t m_carried = 0;
    int32_t m_field4 = 0;
    double m_extra[3] = {};
};

struct ContourPoints {
    static constexpr int kCapacity = 2240;
    CPoint m_points[kCapacity];
};

class VYR3D_SKELETON_API CSkeletonPalmDetector : public CCyclicProcessor<CPalmDetectorInput, CPalmDetectorOutput>,
                                                 public ISuccessfulCalibrationListener {
public:
    static constexpr int32_t kRegistryIndex = kPalmDetectorIndex;
    static constexpr int kMaxFeatureLabels = 9;

    explicit CSkeletonPalmDetector(std::string description = "CSkeletonPalmDetector");
    // Buffers are owned: a copy gets its own.
    CSkeletonPalmDetector(const CSkeletonPalmDetector& other);
    CSkeletonPalmDetector& operator=(const CSkeletonPalmDetector& other);
    ~CSkeletonPalmDetector() override;

    EReturnCode Init() override;
    EReturnCode Terminate() override;
    EReturnCode Reset() override { return RC_OK; }
    EReturnCode GetInput() override;
    EReturnCode UpdateWithOutput() override;
    EReturnCode OnSuccessfulCalibration(std::shared_ptr<CFrameData> calibrationFrame) override;

    CPalmDetectorInput& Input() { return Inputs(); }
    CPalmDetectorOutput& Output() { return Outputs(); }

    // Window half-size for a previous-frame distance state.
    static int WindowHalfSize(int32_t distanceState);
    // The heat map of a 320 x 240 mask into the output slot at the ring cursor.
    void GetEdgesHeatMap(const uint8_t* mask, int w);

    const uint16_t* GradientX() const { return m_sobelBuffers[0]; }
    const uint16_t* GradientY() const { return m_sobelBuffers[1]; }
    const uint8_t* EdgeMap() const { return m_edgeImages[2] ? m_edgeImages[2]->m_data : nullptr; }
    const uint8_t* SkinOnFgdMap() const { return m_skinOnFgdMap ? m_skinOnFgdMap->m_data : nullptr; }
    const uint8_t* DilatedSkinOnFgdMap() const { return m_dilatedSkinOnFgdMap ? m_dilatedSkinOnFgdMap->m_data : nullptr; }
    const int32_t* WindowSums() const { return m_windowSums; }

    // Candidate operations; labels at or above the label count are ignored.
    void ImproveImageForCC(const ImagePtr& src, const ImagePtr& work, const ImagePtr& dst) const;
    static void FindLabelsCenterOfGravity(const uint8_t* labels, int count, int* areas, int capacity, CPointf* centres,
                                          int width, int height);
    static void CreateContourMap(const ImagePtr& labels, const ImagePtr& work, uint8_t* contourMap,
                                 ContourPoints* contours, int* counts, int count, int width, int height);
    static void ComputeFeatures(const ContourPoints* contours, const int* counts, const int* areas, int count,
                                const CPointf* centres, float* circularity, float* radialSpread, float* maxRadius,
                                int scale);
    static void GetLabelsValues(int* values, const uint8_t* valueMap, const uint8_t* labels, int width, int height,
                                int count = 256);
    static void RemoveCloseLocalMax(uint8_t* map, int radius, int width, int height);
    static void FindSeedPoints(const uint8_t* map, const PalmCandidate* candidates, bool* found, int count,
                               CPoint* seeds, int width, int height);
    static int FilterCandsByValue(int count, PalmCandidate* candidates, PalmCandidate* selected, int minDistance,
                                  bool suppress);

protected:
    EReturnCode DoProcess() override;

private:
    void FreeBuffers();
    void AllocateBuffers();

    uint16_t* m_sobelBuffers[2] = {};
    int16_t* m_decimatedBuffers[2] = {};
    ImagePtr m_edgeImages[3];   // thinned x edges, thinned y edges, their combination
    ImagePtr m_skinOnFgdMap;
    ImagePtr m_dilatedSkinOnFgdMap;
    ImagePtr m_palmImages[2];   // kept for the diagnostic variant
    int32_t* m_windowSums = nullptr;
    int32_t* m_windowIntegral = nullptr;

    static ILoggerPointer s_logger;
};
