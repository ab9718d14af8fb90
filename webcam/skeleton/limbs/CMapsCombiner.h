#pragma once
// Turns the frame's segmentation maps into the maps the limb search works on: cleans the tube
// maps (tubes off the body, on the torso below the head and on the head go), keeps the back-light
// foreground only off skin and shirt, and adds foreground, shirt, skin and back-light into two or
// three graded arm maps with weights that depend on the sleeves learnt at calibration.
#include <cstdint>
#include <string>
#include <vector>

#include "Vyr3dLogger/ILoggerPointer.h"
#include "framework/CCyclicProcessor.h"
#include "framework/SkeletonExport.h"
#include "framework/records/LimbRecords.h"
#include "limbs/LimbProcessorIndices.h"

class VYR3D_SKELETON_API CMapsCombiner : public CCyclicProcessor<CMapsCombinerInput, CMapsCombinerOutput> {
public:
    static constexpr int32_t kRegistryIndex = kMapsCombinerIndex;
    // Output slots.
    enum EMap : int { ARM = 0, SKIN_ARM = 1, OUTER_SHIRT_ARM = 2, SLEEVE_TUBES = 3, SKIN_TUBES = 7 };

    explicit CMapsCombiner(std::string description = "CMapsCombiner");
    CMapsCombiner(const CMapsCombiner& other) = default;
    CMapsCombiner& operator=(const CMapsCombiner& other) = default;
    ~CMapsCombiner() override;

    EReturnCode Init() override;
    std::string Description() override { return "MapsCombiner"; }
    EReturnCode GetInput() override;
    EReturnCode UpdateWithOutput() override;

    CMapsCombinerInput& Input() { return Inputs(); }
    CMapsCombinerOutput& Output() { return Outputs(); }
    const ImagePtr& OuterShirtMap() const { return m_outerShirtMap; }

    void FilterTubes();
    void CombineMaps();
    void CombineMapsWithPartition();
    void RemoveSkinAndShirtFromBackLightFgd();
    void PreFilterTubes(int left, int right);
    void CalcOuterShirtMap(int defaultLeft, int defaultRight, const uint8_t* src, uint8_t* dst);

protected:
    EReturnCode DoProcess() override;

private:
    int32_t m_tubeCount = 0;
    std::vector<int32_t> m_positions = std::vector<int32_t>(kQvgaPixels);
    ImagePtr m_outerShirtMap;

    static ILoggerPointer s_logger;
};
