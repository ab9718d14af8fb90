#pragma once
// Diagnostic variants of the limb processors, for tuning on recordings with ground truth from
// the ground-truth library: the tubes detector fed with tubes drawn from the true arms, and the
// palm detector and limb path finder writing their candidates against the true hands. Nothing
// in the engine creates them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "limbs/CLimbPathFinder.h"
#include "limbs/CSkeletonPalmDetector.h"
#include "limbs/CTubesDetector.h"

class VYR3D_SKELETON_API CTubesDetectorAnalyzer : public CTubesDetector {
public:
    struct Tube {
        float centerX = 0.0f, centerY = 0.0f;
        float width = 0.0f;
        float length = 0.0f;
        float angle = 0.0f;   // radians
    };

    CTubesDetectorAnalyzer();
    EReturnCode Init() override;

    // Four tubes (left and right upper arm, left and right forearm) from the frame's true joints;
    // none when the true left shoulder is missing.
    std::vector<Tube> ProduceSyntheticTubes();
    static Tube TubeBetween(float x1, float y1, float x2, float y2, int32_t distanceState, bool forearm);
    // Direction class (0..3) and direction value (0..20) of a tube angle.
    static void DirectionOf(float angle, int& directionClass, int& value);
    void RasterizeTubes(const std::vector<Tube>& tubes);
    void ResetOutputImages();
    // Debug window hook of the exported interface; nothing is drawn.
    void DrawDetectorTubes() {}

protected:
    EReturnCode DoProcess() override;

private:
    static ILoggerPointer s_logger;
};

class VYR3D_SKELETON_API CPalmDetectorAnalyzer : public CSkeletonPalmDetector {
public:
    static constexpr int32_t kMaxFalsePositives = 200;
    static constexpr int32_t kNearHand = 25;   // candidate to true hand, in 320 x 240 pixels

    CPalmDetectorAnalyzer();
    EReturnCode Init() override;
    EReturnCode Process() override;

    // Compares the candidates and maps of a frame with its true hands; one line each in the
    // compare and ROC files. No engine code calls it.
    void GTCompare(int32_t frame, int32_t count, const PalmCandidate* candidates, const uint8_t* foreground,
                   const uint8_t* skin, const uint8_t* intersection, const uint8_t* improved, const uint8_t* heatMap);
    // Shares of non-zero pixels of four maps in the 9 x 9 window around (x, y), clipped.
    static void CalcPercents(const uint8_t* a, const uint8_t* b, const uint8_t* c, const uint8_t* d, int x, int y,
                             float& pa, float& pb, float& pc, float& pd, int width, int height);

    // The detector's label table (count, heat value and centre of each label, label 0 unused) and
    // local-maxima image as the comparison reads them; the plain detector keeps neither, so a
    // host hands them over. Without a maxima image the heat map's own local maxima are used.
    void SetLabels(std::vector<int32_t> values, std::vector<CPointf> centres);
    void SetLocalMaxima(ImagePtr maxima) { m_localMaxima = std::move(maxima); }

    const std::string& CompareFile() const { return m_files[0]; }
    const std::string& RocFile() const { return m_files[1]; }

private:
    std::string m_folders[5];
    std::string m_files[5];
    std::vector<int32_t> m_falsePositives;
    std::vector<int32_t> m_labelValues;
    std::vector<CPointf> m_labelCentres;
    ImagePtr m_localMaxima;
    bool m_headerWritten = false;
    bool m_writeFailureLogged = false;

    static ILoggerPointer s_logger;
};

class VYR3D_SKELETON_API CLPFedgesMapAnalyzer : public CLimbPathFinder {
public:
    explicit CLPFedgesMapAnalyzer(std::shared_ptr<CSkeletonPalmDetector> palmDetector);
    EReturnCode Init() override;
    EReturnCode Process() override;

    // Writes the sleeve decision once, on the first frame after calibration.
    void PrintSleeveInCalibration();
    // One line per hand candidate against the true hand. No engine code calls it.
    void PrintDistToEdgesMap(const std::shared_ptr<CLimb>* limbs, Combined_Hand* const* hands, const int* indices,
                             bool isLeftHand, int count);

    // The local-maxima image the analysis reads; the palm detector keeps none, so a host hands
    // it over. Without one the edges image's own local maxima are used.
    void SetLocalMaxima(ImagePtr maxima) { m_localMaxima = std::move(maxima); }

    const std::string& AnalysisFile() const { return m_analysisFile; }
    const std::string& SleeveFile() const { return m_sleeveFile; }

private:
    std::string m_analysisFolder;
    std::string m_analysisFile;
    std::string m_sleeveFolder;
    std::string m_sleeveFile;
    bool m_analysisHeaderPending = true;
    bool m_sleevePending = true;
    std::shared_ptr<CSkeletonPalmDetector> m_palmDetector;
    ImagePtr m_localMaxima;
    bool m_writeFailureLogged = false;

    static ILoggerPointer s_logger;
};
