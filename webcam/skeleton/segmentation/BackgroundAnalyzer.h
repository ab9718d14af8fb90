#pragma once
// Diagnostic variant of the foreground extractor: after each frame it compares the silhouette
// with the frame's ground-truth foreground from the ground-truth library, and writes the missed
// and extra pixel counts and thicknesses as a tab-separated line plus the two error maps.
// Nothing in the engine creates it; a host puts it in place of the extractor.
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

#include "segmentation/CForegroundExtractor.h"

class VYR3D_SKELETON_API BackgroundAnalyzer : public CForegroundExtractor {
public:
    BackgroundAnalyzer();
    ~BackgroundAnalyzer() override;

    EReturnCode Init() override;
    EReturnCode Process() override;

    // Folder of the "<sequence>_GT.txt" files; empty (the default) means the folder of the
    // ground-truth library's recording path.
    void SetGroundTruthFolder(std::string folder) { m_groundTruthFolder = std::move(folder); }

    std::shared_ptr<CImage> FalseNegativeMap() const { return m_falseNegativeMap; }
    std::shared_ptr<CImage> FalsePositiveMap() const { return m_falsePositiveMap; }

    // Erosions with a 3 x 3 square (the border never erodes) until a 0/1 map of count pixels
    // vanishes; 0 for an empty map.
    static int32_t ErosionsUntilEmpty(const CImage& map, int32_t count);

private:
    void AnalyzeBackground(int32_t frame, const uint8_t* foreground, const uint8_t* groundTruth);
    void AnalyzeErosions(int32_t falseNegatives, int32_t falsePositives, int32_t& fnErosions, int32_t& fpErosions);
    void WriteResults2Log(int32_t frame, int32_t fnPercent, int32_t fpPercent, int32_t falseNegatives,
                          int32_t falsePositives, int32_t fnErosions, int32_t fpErosions);
    std::string SequenceName() const;

    std::ofstream m_resultsFile;
    std::string m_groundTruthName;
    bool m_resultsFileOpen = false;
    bool m_resultsFileFailed = false;   // logged once; the lines are skipped
    std::shared_ptr<CImage> m_falseNegativeMap;
    std::shared_ptr<CImage> m_falsePositiveMap;
    std::string m_groundTruthFolder;

    static ILoggerPointer s_logger;
};
