#pragma once
// WAIT-state stage: watches a run of frames for mains flicker and switches the input preparator's
// flicker stabilisation on or off at the end of each run.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Vyr3dLogger/ILoggerPointer.h"
#include "framework/CCyclicProcessor.h"
#include "framework/SkeletonExport.h"
#include "framework/records/SegmentationRecords.h"
#include "segmentation/CFlickerDetector.h"

class VYR3D_SKELETON_API CFlickerProcessor : public CCyclicProcessor<CFlickerProcessorInput, CFlickerProcessorOutput> {
public:
    // Returns the engine's processor registered as the input preparator (registry entry 0).
    using PreparatorLookup = std::function<std::shared_ptr<CProcessor>()>;

    explicit CFlickerProcessor(std::string description = "CFlickerProcessor");
    CFlickerProcessor(const CFlickerProcessor&) = default;
    CFlickerProcessor& operator=(const CFlickerProcessor&) = default;
    ~CFlickerProcessor() override;

    EReturnCode Init() override;
    std::string Description() override;
    EReturnCode GetInput() override;
    EReturnCode UpdateWithOutput() override;
    virtual void SetTotalProcessedFramesForDetection(int32_t frames);

    // The registry answers the lookup; without one the decision reaches only the records.
    void SetPreparatorLookup(PreparatorLookup lookup) { m_preparatorLookup = std::move(lookup); }
    const CFlickerDetector& Detector() const { return *m_detector; }
    using CCyclicProcessor::Outputs;

protected:
    EReturnCode DoProcess() override;

private:
    bool DetectFlicker();
    void UpdateFlickerStabilization(bool flicker);

    std::shared_ptr<CFlickerDetector> m_detector;   // shared by copies
    int32_t m_totalProcessedFramesForDetection = 10;
    PreparatorLookup m_preparatorLookup;

    static ILoggerPointer s_logger;
};
