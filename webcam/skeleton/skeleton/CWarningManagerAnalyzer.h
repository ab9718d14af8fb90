#pragma once
// Diagnostic variant of the warning manager for recorded sequences: besides the warnings it
// writes the foreground's luma statistics, the head box and the strong-backlighting decision of
// every frame to a text table, and every 50th frame the images the checks read as bitmaps.
// Nothing in the engine creates it.
#include <fstream>
#include <string>

#include "CWarningManager.h"

class VYR3D_SKELETON_API CWarningManagerAnalyzer : public CWarningManager {
public:
    CWarningManagerAnalyzer();
    ~CWarningManagerAnalyzer() override;

    EReturnCode Init() override;

    const std::string& OutputFolder() const { return m_outputFolder; }
    const std::string& BaseName() const { return m_baseName; }

    // Mean and sample deviation of the luma over the foreground; 0 and 0 without foreground,
    // deviation 0 for a single pixel.
    static void CalcFgdStats(const CImage& luma, const CImage& foreground, float& mean, float& deviation);

protected:
    EReturnCode DoProcess() override;

private:
    void WriteBitmaps();

    std::ofstream m_analysisFile;
    std::string m_baseName;
    std::string m_outputFolder;

    static ILoggerPointer s_logger;
};
