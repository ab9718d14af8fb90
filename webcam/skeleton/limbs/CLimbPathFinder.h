#pragma once
// Finds, per arm, the path shoulder -> elbow -> palm in the 160 x 120 search image: evidence
// images per orientation from the combined arm maps and the tube maps, ranked elbow candidates
// from each shoulder, ranked forearms from each elbow, a ridge test across the chosen forearm,
// and one limb per side out in 640 x 480 coordinates.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Vyr3dLogger/ILoggerPointer.h"
#include "framework/CCyclicProcessor.h"
#include "framework/HysteresisQuantizer.h"
#include "framework/SkeletonExport.h"
#include "framework/records/LimbRecords.h"
#include "limbs/LimbPathTables.h"
#include "limbs/LimbProcessorIndices.h"
#include "osutils/CPoint.h"

// A segment of the path (160 x 120 pixels).
struct Hand_Part {
    virtual ~Hand_Part() = default;
    virtual void Set(CPoint start, CPoint end, int32_t angle, int32_t len, float beta, int32_t score)
    {
        m_start = start;
        m_end = end;
        m_angle = angle;
        m_len = len;
        m_beta = beta;
        m_score = score;
    }
    CPoint m_start;
    CPoint m_end;
    int32_t m_angle = 0;
    int32_t m_len = 0;
    float m_beta = 0.0f;
    int32_t m_score = 0;
};

struct Shoulder_Elbow : Hand_Part {};
struct Elbow_Palm : Hand_Part {};

struct Combined_Hand {
    Shoulder_Elbow m_elbowPart;
    Elbow_Palm m_handPart;
    int32_t m_totalScore = 0;
    int32_t m_elbowIndex = 0;
    int32_t m_heatAtPalm = -1;
    int32_t m_heatMax = -1;
};

class VYR3D_SKELETON_API CLimbPathFinder : public CCyclicProcessor<CLimbPathFinderInput, CLimbPathFinderOutput> {
public:
    static constexpr int32_t kRegistryIndex = kLimbPathFinderIndex;
    static constexpr int kMaxElbows = 30;
    static constexpr int kMaxHands = 15;
    static constexpr int kOrientations = 20;
    // Orientations of modes 0 and 1, which hold their own bin image and tube image.
    static constexpr int kOwnBins = 10;
    // Slots of the input's combined maps.
    enum EMap : int { ARM = 0, SKIN_ARM = 1, OUTER_SHIRT_ARM = 2, SLEEVE_TUBES = 3, SKIN_TUBES = 7 };

    explicit CLimbPathFinder(std::string description = "CLimbPathFinder");
    CLimbPathFinder(const CLimbPathFinder& other);
    CLimbPathFinder& operator=(const CLimbPathFinder& other);
    ~CLimbPathFinder() override;

    EReturnCode Init() override;
    std::string Description() override { return "LimbPathFinder"; }
    EReturnCode GetInput() override;
    EReturnCode UpdateWithOutput() override;
    virtual void ProcessCands();

    CLimbPathFinderInput& Input() { return Inputs(); }
    CLimbPathFinderOutput& Output() { return Outputs(); }

    void UpdateCurrDistanceState(float headWidth);
    void CalcNumOfBins() { m_numBins = m_currDistanceState + 4; }
    static int32_t CalcBinFromDegree(int32_t degrees) { return (degrees + 1) / 9; }
    void SetNumBinsFromUnitTest(int32_t n) { m_numBins = n; }
    void SetWidthHandFromUnitTest(int32_t w) { m_widthHand = w; }
    void SetDistanceStateFromUnitTest(int32_t s) { m_currDistanceState = s; }
    // Strip list with that index and the bin start (bin, lengthIndex).
    static void GetLimbBinPixeslList(int bin, int lengthIndex, int listIndex, const int32_t*& list, int32_t& offset,
                                     int32_t& dx, int32_t& dy);

    int32_t CurrDistanceState() const { return m_currDistanceState; }
    int32_t NumBins() const { return m_numBins; }
    int32_t WidthHand() const { return m_widthHand; }
    const HysteresisQuantizer* Quantizer() const { return m_distanceQuantizer.get(); }
    bool ChildrenMode() const { return m_useChildrenMode; }
    void SetChildrenMode(bool on) { m_useChildrenMode = on; }

    // Steps of the frame, callable alone.
    void DecimateInputImages();
    void IntegrateImagesBeforeRotation();
    void FindElbowCands();
    void FindHandCands();
    static void DecimateGrayscaleImage(const uint8_t* src, uint8_t* dst);
    static void DecimateTubesXYImage(const uint8_t* src, uint8_t* direction, uint8_t* count);
    // Orientation image k of an arm map (0 arm, 1 skin, 2 outer shirt).
    const uint8_t* DirMap(int armMap, int k) const { return m_dirMaps[armMap][k]; }
    // Tube image of orientation k; null for the orientations that read the diagonals.
    const uint8_t* TubesDirMap(int k) const;
    const uint8_t* ReducedMap(int armMap) const { return m_workImages.reduced[armMap].data(); }

    // Scores of one path; see the bin sums, the plain and the partitioned scoring.
    void GetLenScoresBasic(const uint8_t* image, int sums[7], int d, int x, int y, int p, int count,
                           int listIndex) const;
    void GetLenScores(const uint8_t* image, int scores[7], int d, int x, int y, int p, bool favour, int scale,
                      int favourFirst, int favourLast, int count, int listIndex) const;
    void GetLenScoresWithPartition(const uint8_t* a, const uint8_t* b, int scores[7], int d, int x, int y, int p,
                                   bool favour, int scale, int favourFirst, int favourLast, float fLow, float fHigh,
                                   int count, int listIndex) const;
    void CalcPenaltyFactor(int a, int h, bool left, float& factor) const;
    void GetEdgesHeatMapScore(const uint8_t* heat, int x, int y, float& factor, int& heatAtPalm, int& heatMax) const;

    // Ranked lists, best first.
    int NumElbows(bool left) const { return m_candidateCounts[left ? kLeftElbows : kRightElbows]; }
    int NumHands(bool left) const { return m_candidateCounts[left ? kLeftHands : kRightHands]; }
    const Shoulder_Elbow& Elbow(bool left, int i) const { return *m_elbowCandidates[left ? 0 : 1][i]; }
    const Combined_Hand& Hand(bool left, int i) const { return *m_handCandidates[left ? 0 : 1][i]; }
    void SetHandsFromUnitTest(bool left, const std::vector<Combined_Hand>& hands);
    // Ranked insertion: an elbow list (capacity 10 or 30) and a hand list (capacity 15).
    void InsertElbow(Shoulder_Elbow** list, int& count, int capacity, const Shoulder_Elbow& candidate) const;
    void InsertHand(Combined_Hand** list, int& count, const Combined_Hand& candidate) const;

    // Fractions of the path on the first image tried by the partitioned scoring.
    static void CalcPartitionRange(int partition, float& low, float& high);
    static void InitHand(Combined_Hand* hand);
    static void InitHandArray(int& count, Combined_Hand** hands);
    static void InitElbowArray(int& count, Shoulder_Elbow** elbows);

    // The ridge test across a forearm (320 x 240 units).
    void CalcCandsDistinctivity(int count, Combined_Hand** hands, int adjusted[15]);
    float CalcDistinctivity(const Combined_Hand& hand);
    float ProcessLimb(CPoint start, CPoint end, int length, int direction);
    void GetGrid(CPoint start, int direction, int b, int c, int grid[10][15]) const;
    static void SmoothHist(std::vector<int>& row);
    static void SmoothHist(int* row, int n);
    static bool IsCandInLocalMax(const int* row, int n, int index);
    static void FindUniqueCandidates(int count, int& chosen);
    static void ConvertHandsToOutput(Combined_Hand** hands, CPoint shoulder, int count, CLimb& limb,
                                     CLimbMetadata& metadata, int32_t& limbCount);

protected:
    EReturnCode DoProcess() override;

private:
    void FindElbow(int& count, Shoulder_Elbow** elbows, int skipFirst, int skipLast, int sx, int sy, bool left);
    void FindHand(int elbowCount, Shoulder_Elbow** elbows, int& handCount, Combined_Hand** hands, bool left);
    void SpreadTubes(int tubeSet);
    void BuildArmEvidence(int armMap, int weight);
    void BuildDiagonals(int armMap, int tubeSet, int weight);
    void FreeCandidates();
    void BindDirMaps();
    void AllocateCandidates();
    const uint8_t* InputMap(int slot) const;

    // The constant tables of the search, shared by every finder (LimbPathTables): the angle of
    // each direction bin with its sine and cosine, the stencil lists (4 * bin + width - 4) and
    // the length samples (bin starts) of each bin.
    const float (&m_binAngle)[limbpath::kDirections] = limbpath::Tables().angle;
    const float (&m_binSin)[limbpath::kDirections] = limbpath::Tables().sin;
    const float (&m_binCos)[limbpath::kDirections] = limbpath::Tables().cos;
    const limbpath::Strip (&m_limbBinPixelLists)[limbpath::kDirections * limbpath::kStripWidths] =
        limbpath::Tables().strips;
    const int32_t (&m_limbBinLengthOffsets)[limbpath::kDirections][limbpath::kBins] = limbpath::Tables().lengthOffsets;
    const int32_t (&m_limbBinLengthDx)[limbpath::kDirections][limbpath::kBins] = limbpath::Tables().lengthDx;
    const int32_t (&m_limbBinLengthDy)[limbpath::kDirections][limbpath::kBins] = limbpath::Tables().lengthDy;

    // Per side (0 left, 1 right).
    Shoulder_Elbow* m_elbowCandidates[2][kMaxElbows] = {};
    Combined_Hand* m_handCandidates[2][kMaxHands] = {};
    // Entries of m_candidateCounts: elbows per side, then hands per side.
    static constexpr int kLeftElbows = 0;
    static constexpr int kRightElbows = 1;
    static constexpr int kLeftHands = 2;
    static constexpr int kRightHands = 3;
    int32_t m_candidateCounts[4] = {};

    // The 160 x 120 evidence of the 20 orientations of each arm map: 36 images serve the 60 bins.
    // The 10 orientations of modes 0 and 1 hold their own image each; the 5 of mode 2 all read the
    // map's diagonal image F and the 5 of mode 3 its image B, which one spread builds for all of
    // them. m_dirMaps gives each orientation's image.
    struct BinImages {
        std::vector<uint8_t> own[3][kOwnBins];
        std::vector<uint8_t> diagonal[3][2];
    } m_binImages;
    const uint8_t* m_dirMaps[3][kOrientations] = {};
    // The 17 other 160 x 120 work images: the decimated arm maps, per tube set (0 sleeve, 1 skin)
    // the tube counts of the decimated X and Y tube maps, and the tube images of the orientations
    // of modes 0 and 1.
    struct WorkImages {
        std::vector<uint8_t> reduced[3];
        std::vector<uint8_t> tubeCounts[2][2];
        std::vector<uint8_t> tubesDirMaps[kOwnBins];
    } m_workImages;
    // Per tube set (0 sleeve, 1 skin), the decimated tube images by direction: X, Y, F, B.
    std::vector<uint8_t> m_quadImages[2][4];
    // 320 x 240: the edges heat map the hand search reads, the input's (shared each frame, not
    // copied). One image: the search has no second one to keep.
    ImagePtr m_fullImages[1];
    // Pixels the last spread wrote into the tube orientation images.
    std::vector<int32_t> m_spreadPixels;
    int32_t m_spreadCount = 0;
    // Per orientation: 0 and 1 own bin image, 2 the diagonal image F, 3 the diagonal image B.
    int32_t m_binModes[kOrientations] = {};

    int32_t m_numBins = 0;
    int32_t m_widthHand = 0;
    int32_t m_nmsSqDistance = 64;
    bool m_useChildrenMode = false;
    std::unique_ptr<HysteresisQuantizer> m_distanceQuantizer;
    int32_t m_currDistanceState = 3;
    int32_t m_handBinLimits[5] = {};
    bool m_longSleeve = false;

    static ILoggerPointer s_logger;
};
