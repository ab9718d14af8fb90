#pragma once
// Diagnostic variant of the skin detector: every frame it appends histograms of the graded skin
// map over the foreground, split by the ground-truth skin map, and the share of true skin in the
// face rectangle; at calibration it appends the calibration skeleton's palms and elbows.
// Nothing in the engine creates it.
#include <memory>
#include <string>

#include "segmentation/CSkinDetector.h"

class VYR3D_SKELETON_API CSkinAnalyzer : public CSkinDetector {
public:
    CSkinAnalyzer();
    ~CSkinAnalyzer() override;

    EReturnCode Init() override;
    EReturnCode Process() override;
    EReturnCode OnSuccessfulCalibration(std::shared_ptr<CFrameData> frame) override;

    const std::string& LogFolder() const { return m_logFolder; }
    const std::string& GroundTruthPrefix() const { return m_groundTruthPrefix; }
    // Debug output hook of the exported interface; it writes nothing.
    void WriteSkinInfo() {}

private:
    void WriteStatistics();
    // Appends to a result file; a file that cannot be written is logged once.
    void Append(const std::string& path, const std::string& text);

    std::string m_logFolder;
    std::string m_calibJointsFile;
    std::string m_groundTruthPrefix;
    std::string m_frameGroundTruthMap;
    std::string m_statisticsFile;
    std::shared_ptr<CImage> m_groundTruthMap;
    bool m_initialized = false;
    bool m_writeFailureLogged = false;

    static ILoggerPointer s_logger;
};
