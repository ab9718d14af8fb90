#pragma once
// Finds tubes in the eight edge maps: pairs of roughly parallel edge chains whose distance across
// is a limb's width at the player's distance. Each of four scan orientations (X rows, Y columns and
// the diagonals F, B) turns the image into a 400 x 400 cell frame, collects the long edge chains per
// frame row, pairs neighbouring chain cells of plausible width and draws a short segment across
// the middle of every pair into a common tube mask and a direction image of the orientation.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Vyr3dLogger/ILoggerPointer.h"
#include "framework/CCyclicProcessor.h"
#include "framework/ISuccessfulCalibrationListener.h"
#include "framework/SkeletonExport.h"
#include "framework/records/LimbRecords.h"
#include "limbs/LimbProcessorIndices.h"
#include "limbs/RotationTables.h"
#include "osutils/CPoint.h"

// The per-row lists of one source: frame row r holds up to kRowCapacity 16-bit frame columns.
struct TubeRowLists {
    static constexpr int kRows = kCellFrameSide;
    static constexpr int kRowCapacity = 40;
    std::vector<int16_t> values = std::vector<int16_t>(kRows * kRowCapacity);
    std::vector<int16_t> counts = std::vector<int16_t>(kRows);

    int16_t* Row(int r) { return values.data() + r * kRowCapacity; }
    const int16_t* Row(int r) const { return values.data() + r * kRowCapacity; }
    // Further values of a full row are dropped.
    void Append(int r, int16_t value)
    {
        if (counts[r] < kRowCapacity) {
            Row(r)[counts[r]++] = value;
        }
    }
};

// A traced chain: its points as offsets from the seed (seed first, at (0, 0)) and its two ends.
struct TubeChain {
    static constexpr int kMaxPoints = 128;
    int count = 0;
    int dx[kMaxPoints];
    int dy[kMaxPoints];
    int endAx = 0, endAy = 0, endBx = 0, endBy = 0;

    // The seed alone.
    void Restart()
    {
        count = 1;
        dx[0] = 0;
        dy[0] = 0;
        endAx = endAy = endBx = endBy = 0;
    }
};

// Pixels one chain collection marked in its visited and direction maps, so the next collection
// clears only those instead of the whole maps. Invalid until a collection has cleared the maps whole.
struct TubeChainMarks {
    bool valid = false;
    int count = 0;
    std::vector<int32_t> pixels;   // the first count entries are the marked pixels
};

class VYR3D_SKELETON_API CTubesDetector : public CCyclicProcessor<CTubesDetectorInput, CTubesDetectorOutput>,
                                          public ISuccessfulCalibrationListener {
public:
    static constexpr int32_t kRegistryIndex = kTubesDetectorIndex;
    enum EOrientation : int32_t { ORIENT_X = 0, ORIENT_Y = 1, ORIENT_F = 2, ORIENT_B = 3 };
    static constexpr int kMargin = 18;         // seed margin and shortest kept chain
    static constexpr int kSeedStep = 3;
    static constexpr int kTracerSteps = 18;

    explicit CTubesDetector(std::string description = "CTubesDetector");
    // Working lists and images are copied, not shared.
    CTubesDetector(const CTubesDetector& other);
    CTubesDetector& operator=(const CTubesDetector& other);
    ~CTubesDetector() override;

    EReturnCode Init() override;
    std::string Description() override { return "TubesDetector"; }
    EReturnCode GetInput() override;
    EReturnCode UpdateWithOutput() override;
    EReturnCode OnSuccessfulCalibration(std::shared_ptr<CFrameData> calibrationFrame) override;

    CTubesDetectorInput& Input() { return Inputs(); }
    const CTubesDetectorOutput& Output() { return Outputs(); }
    float MinTubeWidth() const { return m_minTubeWidth; }
    float MaxTubeWidth() const { return m_maxTubeWidth; }
    float ScanWidthFactor(int orientation, int bin) const { return m_scanWidthFactor[orientation][bin]; }
    float TubeWidthFactor(int orientation, int bin) const { return m_tubeWidthFactor[orientation][bin]; }
    // Chain direction map of the last frame for an orientation and source (1 or 2).
    const uint8_t* DirectionMap(int orientation, int source) const;
    const uint8_t* VisitedMap(int orientation, int source) const;

    // The frame's whole detection for the given widths in pixels.
    void PrepareTwoSidedEdges(int minWidth, int maxWidth);

    // 0.85^(3 - distanceState) by repeated squaring, rounded to single precision.
    static float DistanceScale(int32_t distanceState);
    // Half lengths of the drawn segments for a scale: X and Y, then F and B.
    static void HalfLengths(float scale, int& straight, int& diagonal);
    // Direction bin 0..19 of a chain whose slope quotient is given: 0 vertical, 10 horizontal.
    static int calcDegree(float slope);
    // Circular mean of two direction bins over 20 bins.
    static int MeanBin(int a, int b);
    // Chain tracers over a 320-wide 0/255 edge map from the seed pixel at (x, y).
    static void TraceStraight(const uint8_t* edges, int x, int y, bool alongColumns, TubeChain& chain);
    static void TraceDiagonal(const uint8_t* edges, int x, int y, bool forward, TubeChain& chain);
    // Chains of one edge map into row lists; direction map cleared to 255 (X, Y) or 0 (F, B) first.
    // The X and Y frames' cells are computed; F and B read the diagonal tables in their compact form
    // (any other table as it is). With valid marks of the last collection into the same maps only
    // those pixels are cleared; the marks are then renewed.
    static void CollectChains(int orientation, const int32_t* pixelToCell, const uint8_t* edges, uint8_t* visited,
                              uint8_t* direction, TubeRowLists& rows, TubeChainMarks* marks = nullptr);
    // Keeps the pairs of consecutive distinct columns of each row whose gap fits the widths. The
    // 0 and 90 degree tables' pixels are computed here and in createTubes; others are read.
    static void PairFilter(const int32_t* cellToPixel, TubeRowLists& rows, const uint8_t* direction,
                           const float* factors, int minWidth, int maxWidth, TubeRowLists& left,
                           TubeRowLists& right);
    // Draws the pairs of both sources into the mask and the orientation's direction image. A null
    // direction map stands for one that is 0 everywhere.
    static void createTubes(const int32_t* cellToPixel, int halfLength, int minWidth, int maxWidth,
                            const TubeRowLists* left[2], const TubeRowLists* right[2], uint8_t* tubesMask,
                            uint8_t* directionOut, const float* tubeFactors, const uint8_t* direction[2]);
    // One width-sampling pass along a forearm (elbow to palm) over a chain direction map.
    static void updateHist(int histogram[50], const uint8_t* direction, int nearLimit, int farLimit, const CPoint& p1,
                           const CPoint& p2, int& samples);

protected:
    EReturnCode DoProcess() override;

private:
    float m_minTubeWidth = 6.0f;
    float m_maxTubeWidth = 22.0f;
    float m_scanWidthFactor[4][40] = {};
    float m_tubeWidthFactor[4][20] = {};
    const RotationTables* m_tables;
    TubeRowLists m_edgeLists[2];
    TubeRowLists m_pairLeft[2];
    TubeRowLists m_pairRight[2];
    ImagePtr m_visited[4][2];
    ImagePtr m_direction[4][2];
    TubeChainMarks m_marks[4][2];

    static ILoggerPointer s_logger;
};
