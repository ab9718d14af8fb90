#pragma once
// Diagnostic variant of the head tracker for offline runs: it tracks as the tracker does and
// writes the id of every processed frame to "<recording>_HeadTrackingAnalysis.txt" under the
// ground-truth library's log root. Nothing in the engine creates it.
#include <fstream>
#include <string>

#include "head/CHeadTracking.h"

class VYR3D_SKELETON_API CHeadTrackingAnalyzer : public CHeadTracking {
public:
    CHeadTrackingAnalyzer();
    ~CHeadTrackingAnalyzer() override;

    EReturnCode Init() override;
    EReturnCode Process() override;

    const std::string& ClipName() const { return m_clipName; }
    const std::string& OutputDir() const { return m_outputDir; }

private:
    std::ofstream m_output;
    std::string m_clipName;
    std::string m_outputDir;

    static ILoggerPointer s_logger;
};
