#pragma once
// Thin edge maps of the 320 x 240 luma and Cr planes: a 3 x 3 binomial low-pass, absolute Sobel
// responses in four directions (X, Y and the diagonals F, B) and non-maximum suppression along
// each direction, giving eight 0/255 maps. The suppression window grows with the player's nearness.
#include <cstdint>
#include <string>

#include "Vyr3dLogger/ILoggerPointer.h"
#include "framework/CCyclicProcessor.h"
#include "framework/SkeletonExport.h"
#include "framework/records/LimbRecords.h"
#include "limbs/LimbProcessorIndices.h"

class VYR3D_SKELETON_API CSobelNMS : public CCyclicProcessor<CSobelNMSInput, CSobelNMSOutput> {
public:
    static constexpr int32_t kRegistryIndex = kSobelNMSIndex;

    explicit CSobelNMS(std::string description = "SobelNMS");
    // Copies own their planes; the source keeps its own.
    CSobelNMS(const CSobelNMS& other);
    CSobelNMS& operator=(const CSobelNMS& other);
    ~CSobelNMS() override;

    EReturnCode Init() override;
    std::string Description() override { return "SobelNMS"; }
    EReturnCode GetInput() override;
    EReturnCode UpdateWithOutput() override;

    // The same processor for a caller that fills the input itself.
    CSobelNMSInput& Input() { return Inputs(); }
    const CSobelNMSOutput& Output() { return Outputs(); }

    // 3, 5 or 7 for distance states 0, below 3 (other than 0) and from 3 on.
    static int32_t MaskSize(int32_t distanceState);
    // The int16 response plane of a map index 0..7 (X1, X2, Y1, Y2, F1, F2, B1, B2); null before Init.
    const int16_t* Response(int index) const { return m_sobel[index]; }
    const uint8_t* Smoothed(int source) const;

protected:
    EReturnCode DoProcess() override;
    void nonMaximalSuppressionWithMask(int32_t maskSize);
    // Responses and suppression of the smoothed planes, without the low-pass.
    void PrepareNonMaximalSuppression();

private:
    void Responses();
    void SobelThinInOnePass(int32_t maskSize);
    uint8_t* MapData(int index);
    void FreePlanes();
    void CopyPlanesFrom(const CSobelNMS& other);

    ImagePtr m_smoothedSource1;
    ImagePtr m_smoothedSource2;
    // X1, X2, Y1, Y2, F1, F2, B1, B2: 320 x 240 absolute responses.
    int16_t* m_sobel[kNumEdgeMaps] = {};

    static ILoggerPointer s_logger;
};
