/*
 * Finds one shoulder-elbow-hand path per arm by scoring strips of pixels on 160 x 120 evidence
 * maps. DoProcess first picks a distance level from the head width, which sets strip width and
 * search radii, then halves the input maps and adds tube bonuses to build one map per orientation.
 * The elbow search starts around the shoulders, the hand search starts at the elbows it kept, and
 * ProcessCands turns the best hand into the output limb. The stages share the direction maps, the
 * spread maps and the ranked candidate lists, so their order is fixed. The distance level lives on
 * between frames, while the candidate lists are emptied for each search.
 */
#include "limbs/CLimbPathFinder.h"

#include <immintrin.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <iterator>
#include <utility>

#include "Vyr3dLogger/Logger.h"
#include "framework/CCalibrationData.h"
#include "framework/CFrameData.h"
#include "framework/kernels/ColorKernels.h"
#include "framework/kernels/SimdLevel.h"
#include "infra/CConfig.h"
#include "infra/TimeMeas.h"
#include "limbs/LimbKernels.h"

ILoggerPointer CLimbPathFinder::s_logger = LoggerLauncher::GetInstance().CreateLogger("Vyr3dSkeleton.CLimbPathFinder");

using namespace limbpath;

namespace {

// Modes 0 and 1 have an image per orientation; modes 2 and 3 select the shared diagonal images 0
// and 1. Orientations 3 to 7 therefore all read diagonal 0, and 13 to 17 all read diagonal 1.
constexpr int kBinModes[CLimbPathFinder::kOrientations] = {0, 0, 0, 2, 2, 2, 2, 2, 1, 1,
                                                            1, 1, 1, 3, 3, 3, 3, 3, 0, 0};
// Read by CalcPenaltyFactor: the first three values bound the upper arm direction and its ramp,
// the last two bound the bend towards the forearm.
constexpr int kHandBinLimits[5] = {2, 7, 10, 1, 19};

// Slot of each orientation of modes 0 and 1 among the own bin and tube images; -1 for modes 2 and 3.
constexpr std::array<int, CLimbPathFinder::kOrientations> OwnSlots()
{
    // Slots are handed out in rising order: orientations 0 to 2 get 0 to 2, 8 to 12 get 3 to 7,
    // and 18 and 19 get 8 and 9.
    std::array<int, CLimbPathFinder::kOrientations> slots{};
    int next = 0;
    for (int k = 0; k < CLimbPathFinder::kOrientations; ++k) {
        slots[k] = kBinModes[k] < 2 ? next++ : -1;
    }
    return slots;
}
constexpr std::array<int, CLimbPathFinder::kOrientations> kOwnSlot = OwnSlots();
// The last orientation owns an image, so its slot is also the highest one. A change of the mode
// table that alters the number of own images stops the build here instead of overrunning the image
// arrays.
static_assert(kOwnSlot[CLimbPathFinder::kOrientations - 1] == CLimbPathFinder::kOwnBins - 1);
// Marks a pixel without a tube in the direction maps; 0 cannot serve because it is a real
// direction.
constexpr int kNoTube = 255;

// 0.85^(3 - s) in double, reciprocal above 3, rounded to single precision.
float ComputeDistanceFactor(int s)
{
    // Level 3 gives 1.0, level 2 gives 0.85, level 1 gives 0.7225 and level 0 about 0.614, so a
    // lower level shrinks the lengths that are multiplied by it.
    const int e = 3 - s;
    double f = std::pow(0.85, std::abs(e));
    if (e < 0) {
        f = 1.0 / f;
    }
    return static_cast<float>(f);
}

// The factor of the four distance levels, computed once.
float DistanceFactor(int s)
{
    static const float kLevels[4] = {ComputeDistanceFactor(0), ComputeDistanceFactor(1), ComputeDistanceFactor(2),
                                     ComputeDistanceFactor(3)};
    return s >= 0 && s <= 3 ? kLevels[s] : ComputeDistanceFactor(s);
}

// Stays in integers without a root, so limits compared with it must be squared too: 64 stands for
// a distance of 8 pixels.
int SquaredDistance(CPoint a, CPoint b)
{
    const int dx = a.x - b.x;
    const int dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// Ranked insertion with crowding: a candidate with `limit` close records ranked at or above it is
// dropped; one that reaches `limit` close records in all replaces the lowest-ranked close one.
template <class Record, class Score, class Close>
void InsertRanked(Record** list, int& count, int capacity, const Record& candidate, int limit, Score score,
                  Close close)
{
    // The list runs from highest to lowest score. An empty list is still compared with slot 0, so
    // the caller must have reset that record to a low score. Example with limit 2: scores 90, 70,
    // 50 and a candidate of 80 close to the last two gives 90, 80, 70, because the 50 is the
    // lowest close record.
    int closeCount = 0;
    int pos = 0;
    bool better = false;
    for (; pos < std::max(count, 1); ++pos) {
        if (score(candidate) > score(*list[pos])) {
            better = true;
            break;
        }
        if (close(*list[pos], candidate) && ++closeCount >= limit) {
            return;
        }
    }
    // Nothing ranks below the candidate, ties included, so it can only go to the end, and a full
    // list drops it.
    if (!better) {
        if (count < capacity) {
            *list[count] = candidate;
            ++count;
        }
        return;
    }
    // Walking up from the end makes the first close record found the lowest-ranked one.
    int lowestClose = -1;
    for (int j = count - 1; j >= pos; --j) {
        if (close(*list[j], candidate)) {
            ++closeCount;
            if (lowestClose < 0) {
                lowestClose = j;
            }
        }
    }
    int target;
    // The first loop returns once the limit is reached, so getting here with enough close records
    // means at least one lies at or below pos, and lowestClose is a valid index.
    if (closeCount >= limit) {
        target = lowestClose;
    } else if (count < capacity) {
        target = count++;
    } else {
        target = count - 1;
    }
    *list[target] = candidate;
    // The candidate was written into an existing record, and now only pointers move. Each slot
    // keeps a distinct allocated record, which FreeCandidates relies on when it deletes them one
    // by one.
    Record* moved = list[target];
    for (int j = target; j > pos; --j) {
        list[j] = list[j - 1];
    }
    list[pos] = moved;
}

} // namespace

CLimbPathFinder::CLimbPathFinder(std::string description)
    : CCyclicProcessor<CLimbPathFinderInput, CLimbPathFinderOutput>(std::move(description))
{
}

// The assignment below begins by deleting this object's candidate records, so those pointers must
// already be null when the constructor body runs.
CLimbPathFinder::CLimbPathFinder(const CLimbPathFinder& other)
    : CCyclicProcessor<CLimbPathFinderInput, CLimbPathFinderOutput>(other)
{
    *this = other;
}

CLimbPathFinder& CLimbPathFinder::operator=(const CLimbPathFinder& other)
{
    // Without this test a self-assignment would free the very records it is about to copy.
    if (this == &other) {
        return *this;
    }
    CCyclicProcessor<CLimbPathFinderInput, CLimbPathFinderOutput>::operator=(other);
    // Candidate records and the quantizer are owned: a copy gets its own.
    FreeCandidates();
    // One pointer stands for all of them, since AllocateCandidates and FreeCandidates set the
    // whole group together. A source that was not initialised leaves this object without records.
    if (other.m_elbowCandidates[0][0] != nullptr) {
        AllocateCandidates();
        for (int i = 0; i < kMaxElbows; ++i) {
            *m_elbowCandidates[0][i] = *other.m_elbowCandidates[0][i];
            *m_elbowCandidates[1][i] = *other.m_elbowCandidates[1][i];
        }
        for (int i = 0; i < kMaxHands; ++i) {
            *m_handCandidates[0][i] = *other.m_handCandidates[0][i];
            *m_handCandidates[1][i] = *other.m_handCandidates[1][i];
        }
    }
    std::copy(std::begin(other.m_candidateCounts), std::end(other.m_candidateCounts), m_candidateCounts);
    for (int m = 0; m < 3; ++m) {
        for (int s = 0; s < kOwnBins; ++s) {
            m_binImages.own[m][s] = other.m_binImages.own[m][s];
        }
        m_binImages.diagonal[m][0] = other.m_binImages.diagonal[m][0];
        m_binImages.diagonal[m][1] = other.m_binImages.diagonal[m][1];
        m_workImages.reduced[m] = other.m_workImages.reduced[m];
    }
    // The direction maps are raw pointers into this object's own vectors. Copying the source's
    // pointers would tie this object to foreign memory, and the vector assignments above may have
    // moved the storage.
    BindDirMaps();
    for (int s = 0; s < kOwnBins; ++s) {
        m_workImages.tubesDirMaps[s] = other.m_workImages.tubesDirMaps[s];
    }
    // The pixel list has to travel with the spread maps: the next SpreadTubes clears only listed
    // pixels, so without it the copied bonuses would stay in the maps.
    m_spreadPixels = other.m_spreadPixels;
    m_spreadCount = other.m_spreadCount;
    for (int t = 0; t < 2; ++t) {
        for (int i = 0; i < 2; ++i) {
            m_workImages.tubeCounts[t][i] = other.m_workImages.tubeCounts[t][i];
        }
        for (int i = 0; i < 4; ++i) {
            m_quadImages[t][i] = other.m_quadImages[t][i];
        }
    }
    m_fullImages[0] = other.m_fullImages[0];
    std::copy(std::begin(other.m_binModes), std::end(other.m_binModes), m_binModes);
    m_numBins = other.m_numBins;
    m_widthHand = other.m_widthHand;
    m_nmsSqDistance = other.m_nmsSqDistance;
    m_useChildrenMode = other.m_useChildrenMode;
    m_distanceQuantizer = other.m_distanceQuantizer
                               ? std::make_unique<HysteresisQuantizer>(*other.m_distanceQuantizer)
                               : nullptr;
    m_currDistanceState = other.m_currDistanceState;
    std::copy(std::begin(other.m_handBinLimits), std::end(other.m_handBinLimits), m_handBinLimits);
    m_longSleeve = other.m_longSleeve;
    return *this;
}

CLimbPathFinder::~CLimbPathFinder()
{
    FreeCandidates();
    VYR_DEBUG(s_logger, "Destructor completed successfully");
}

// Gives the searches one table indexed by map and orientation, whether the image is owned or
// shared. It must run again after anything that may move the vectors' storage, as Init and the
// assignment do.
void CLimbPathFinder::BindDirMaps()
{
    for (int m = 0; m < 3; ++m) {
        for (int k = 0; k < kOrientations; ++k) {
            const int slot = kOwnSlot[k];
            m_dirMaps[m][k] =
                slot >= 0 ? m_binImages.own[m][slot].data() : m_binImages.diagonal[m][kBinModes[k] - 2].data();
        }
    }
}

// Returns null for the ten diagonal orientations, which have no spread map, so a caller has to
// test the result.
const uint8_t* CLimbPathFinder::TubesDirMap(int k) const
{
    const int slot = kOwnSlot[k];
    return slot >= 0 ? m_workImages.tubesDirMaps[slot].data() : nullptr;
}

// Can be called repeatedly and before any allocation, because deleting null does nothing and the
// pointers are nulled afterwards.
void CLimbPathFinder::FreeCandidates()
{
    for (int i = 0; i < kMaxElbows; ++i) {
        delete m_elbowCandidates[0][i];
        delete m_elbowCandidates[1][i];
        m_elbowCandidates[0][i] = m_elbowCandidates[1][i] = nullptr;
    }
    for (int i = 0; i < kMaxHands; ++i) {
        delete m_handCandidates[0][i];
        delete m_handCandidates[1][i];
        m_handCandidates[0][i] = m_handCandidates[1][i] = nullptr;
    }
}

// Overwrites the pointers without freeing what they held, so FreeCandidates has to come first, as
// both callers arrange.
void CLimbPathFinder::AllocateCandidates()
{
    for (int i = 0; i < kMaxElbows; ++i) {
        m_elbowCandidates[0][i] = new Shoulder_Elbow();
        m_elbowCandidates[1][i] = new Shoulder_Elbow();
    }
    for (int i = 0; i < kMaxHands; ++i) {
        m_handCandidates[0][i] = new Combined_Hand();
        m_handCandidates[1][i] = new Combined_Hand();
    }
}

EReturnCode CLimbPathFinder::Init()
{
    const EReturnCode rc = CProcessor::Init();
    // Leaving here keeps the buffers and candidate records untouched when the base class refuses
    // to initialise.
    if (rc != RC_OK) {
        VYR_WARNING(s_logger, "Error calling CProcessor::Init()");
        return rc;
    }
    CConfig& config = CConfig::GetInstance();
    if (config.GetLastRequestError() != CConfig::STATUS_OK) {
        VYR_ERROR(s_logger, "Failed reading INITIALIZATION_USE_PSI");
        return RC_ERROR;
    }
    (void)Tables();
    std::copy(std::begin(kBinModes), std::end(kBinModes), m_binModes);
    for (int m = 0; m < 3; ++m) {
        for (auto& image : m_binImages.own[m]) {
            image.assign(kSearchPixels, 0);
        }
        m_binImages.diagonal[m][0].assign(kSearchPixels, 0);
        m_binImages.diagonal[m][1].assign(kSearchPixels, 0);
        m_workImages.reduced[m].assign(kSearchPixels, 0);
    }
    BindDirMaps();
    for (auto& map : m_workImages.tubesDirMaps) {
        map.assign(kSearchPixels, 0);
    }
    // Each of the two axes in SpreadTubes can list every search pixel, hence twice the pixel
    // count.
    m_spreadPixels.assign(2 * kSearchPixels, 0);
    m_spreadCount = 0;
    for (auto& set : m_workImages.tubeCounts) {
        for (auto& map : set) {
            map.assign(kSearchPixels, 0);
        }
    }
    for (auto& set : m_quadImages) {
        for (auto& map : set) {
            map.assign(kSearchPixels, 0);
        }
    }
    FreeCandidates();
    AllocateCandidates();
    InitElbowArray(m_candidateCounts[kLeftElbows], m_elbowCandidates[0]);
    InitElbowArray(m_candidateCounts[kRightElbows], m_elbowCandidates[1]);
    InitHandArray(m_candidateCounts[kLeftHands], m_handCandidates[0]);
    InitHandArray(m_candidateCounts[kRightHands], m_handCandidates[1]);
    m_numBins = 7;
    m_widthHand = 6;
    // Only holds the slot until DoProcess replaces it with the palm map of the frame.
    m_fullImages[0] = NewRecordImage(kQvgaWidth, kQvgaHeight, 8);

    static const struct {
        const wchar_t* key;
        const char* message;
    } kThresholdKeys[3] = {
        {L"/Skeleton/Head/ThresholdHeadWidth0", "Failed reading HEAD_THRESHOLD_HEAD_WIDTH_0"},
        {L"/Skeleton/Head/ThresholdHeadWidth1", "Failed reading HEAD_THRESHOLD_HEAD_WIDTH_1"},
        {L"/Skeleton/Head/ThresholdHeadWidth2", "Failed reading HEAD_THRESHOLD_HEAD_WIDTH_2"},
    };
    std::vector<int32_t> thresholds;
    for (const auto& k : kThresholdKeys) {
        thresholds.push_back(config.GetInteger(k.key));
        if (config.GetLastRequestError() != CConfig::STATUS_OK) {
            VYR_ERROR(s_logger, k.message);
            return RC_ERROR;
        }
    }
    m_useChildrenMode = config.GetBoolean(L"/Skeleton/Modes/UseChildrenMode");
    m_distanceQuantizer = std::make_unique<HysteresisQuantizer>(thresholds, 0, 1000, 2, 5, 2);
    // Level 1 applies until a frame with a head arrives, which gives a hand width of 4 on those
    // first frames.
    m_distanceQuantizer->SetLevel(1);
    m_currDistanceState = 1;
    std::copy(std::begin(kHandBinLimits), std::end(kHandBinLimits), m_handBinLimits);
    return RC_OK;
}

EReturnCode CLimbPathFinder::GetInput()
{
    m_currentFrameData->FillLPFInput(Inputs());
    return RC_OK;
}

EReturnCode CLimbPathFinder::UpdateWithOutput()
{
    CLimbPathFinderOutput& out = Outputs();
    // With no limb, ConvertHandsToOutput writes only the count and the upper arm's first point.
    // The lower arm and the metadata are therefore reset here, before the frame takes the output.
    if (out.m_leftCount <= 0) {
        out.m_leftLimb[0]->ResetLower();
        out.m_leftMetadata[0]->Reset();
    }
    if (out.m_rightCount <= 0) {
        out.m_rightLimb[0]->ResetLower();
        out.m_rightMetadata[0]->Reset();
    }
    m_currentFrameData->UpdateFromLPFOutput(out);
    return RC_OK;
}

// Hands out a pointer into the shared tables, which the caller must not free or change. The
// searches form the list index as 4 * direction + width - 3, four widths per direction. Indices
// are not checked.
void CLimbPathFinder::GetLimbBinPixeslList(int bin, int lengthIndex, int listIndex, const int32_t*& list,
                                           int32_t& offset, int32_t& dx, int32_t& dy)
{
    const LimbPathTables& t = Tables();
    list = t.strips[listIndex].offsets;
    offset = t.lengthOffsets[bin][lengthIndex];
    dx = t.lengthDx[bin][lengthIndex];
    dy = t.lengthDy[bin][lengthIndex];
}

void CLimbPathFinder::UpdateCurrDistanceState(float headWidth)
{
    m_distanceQuantizer->UpdateLevel(headWidth);
    int s = m_distanceQuantizer->GetLevel();
    // The level indexes strip lists and bin counts: keep it in 0..3.
    if (s < 0 || s > 3) {
        // The limited level is written back so that the quantizer's next update starts from a
        // level the tables can index.
        s = std::clamp(s, 0, 3);
        m_distanceQuantizer->SetLevel(s);
    }
    // Levels 3, 2, 1 and 0 become 1, 0, 0 and 0. The shift is applied to the result only; writing
    // it into the quantizer would lower the level again on each frame.
    if (m_useChildrenMode) {
        s = std::max(s - 2, 0);
    }
    m_currDistanceState = s;
}

EReturnCode CLimbPathFinder::DoProcess()
{
    const int id = static_cast<int>(m_currentFrameId);
    TimeMeasTic("CLimbPathFinder::Process", id);
    CLimbPathFinderInput& in = Inputs();
    CLimbPathFinderOutput& out = Outputs();
    out.m_palmCandidates[0] = in.m_palmCandidates[0];
    out.m_palmCandidates[1] = in.m_palmCandidates[1];
    // FindHand reads this as its heat map, so it must be set before the hand search.
    m_fullImages[0] = in.m_palmMap;
    // A frame without a head keeps the previous level.
    if (in.m_head) {
        UpdateCurrDistanceState(2.0f * in.m_head->m_halfWidth);
    }
    const int s = m_currDistanceState;
    // Truncation gives widths 3, 4, 5 and 6 for levels 0 to 3. The searches subtract 3 to choose
    // among four strip lists per direction, so a width outside 3 to 6 would pick another
    // direction's list.
    m_widthHand = static_cast<int>(6.0f * DistanceFactor(s));
    TimeMeasLogValue("CLimbPathFinder::m_widthHand", id, m_widthHand + 1);
    // Two ends count as close when they are less than 8 pixels apart on the 160 x 120 grid.
    m_nmsSqDistance = 64;
    CalcNumOfBins();
    TimeMeasLogValue("CLimbPathFinder::m_numBins", id, m_numBins);
    // Read once so that the reduction and the evidence stage agree on whether the third arm map
    // exists in this frame.
    m_longSleeve = CCalibrationData::GetInstance().IsLongSleeve();
    // All slots are checked up front because InputMap dereferences them without a test. The zero
    // counts make UpdateWithOutput reset both lower arms.
    for (int slot = 0; slot < kNumCombinedMaps; ++slot) {
        if (!in.m_combinedMaps[slot] || in.m_combinedMaps[slot]->m_data == nullptr) {
            // Without the combined maps there is nothing to search.
            out.m_leftCount = 0;
            out.m_rightCount = 0;
            out.m_distanceState = s;
            TimeMeasToc("CLimbPathFinder::Process", id);
            return RC_OK;
        }
    }
    // Each stage consumes the one before: reduced maps feed the orientation maps, those feed the
    // elbow search, and the kept elbows are the starting points of the hand search.
    DecimateInputImages();
    IntegrateImagesBeforeRotation();
    FindElbowCands();
    FindHandCands();
    ProcessCands();
    out.m_distanceState = s;
    TimeMeasToc("CLimbPathFinder::Process", id);
    return RC_OK;
}

// The cast is needed because Inputs() is not const; nothing is modified. The slot must hold an
// image with data, which DoProcess has checked.
const uint8_t* CLimbPathFinder::InputMap(int slot) const
{
    return const_cast<CLimbPathFinder*>(this)->Inputs().m_combinedMaps[slot]->m_data;
}

// ---- map reduction and orientation evidence

void CLimbPathFinder::DecimateGrayscaleImage(const uint8_t* src, uint8_t* dst)
{
    HalveImageData(dst, src, kSearchWidth, kSearchHeight, 1);
}

namespace {

// Sixteen blocks of one row pair in 16-bit lanes: count 4 - sum / 255 (exact for sums below
// 65535), direction the first of the four values that is not kNoTube, kNoTube for a count of 0.
__attribute__((target("avx2"))) void DecimateTubesRowAvx2(const uint8_t* r0, const uint8_t* r1, uint8_t* direction,
                                                          uint8_t* count)
{
    const __m256i lowBytes = _mm256_set1_epi16(0x00FF);
    const __m256i none = _mm256_set1_epi16(kNoTube);
    const __m256i one = _mm256_set1_epi16(1);
    const __m256i four = _mm256_set1_epi16(4);
    for (int x = 0; x + 16 <= kSearchWidth; x += 16) {
        const __m256i top = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r0 + 2 * x));
        const __m256i bottom = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r1 + 2 * x));
        // Masking takes the even bytes and shifting the odd ones, so the four vectors follow the
        // order of the scalar path: top left, top right, bottom left, bottom right.
        const __m256i v[4] = {_mm256_and_si256(top, lowBytes), _mm256_srli_epi16(top, 8),
                              _mm256_and_si256(bottom, lowBytes), _mm256_srli_epi16(bottom, 8)};
        const __m256i sum = _mm256_add_epi16(_mm256_add_epi16(v[0], v[1]), _mm256_add_epi16(v[2], v[3]));
        // Computes sum / 255 without a division: 764 gives 767 >> 8 = 2, 765 gives 768 >> 8 = 3,
        // and the largest sum, 1020, gives 1024 >> 8 = 4.
        const __m256i quotient =
            _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(sum, one), _mm256_srli_epi16(sum, 8)), 8);
        const __m256i n = _mm256_sub_epi16(four, quotient);
        __m256i dir = v[3];
        // Going backwards lets an earlier value replace a later one whenever it is a real
        // direction, so the first real one wins as in the scalar loop.
        for (int k = 2; k >= 0; --k) {
            dir = _mm256_blendv_epi8(v[k], dir, _mm256_cmpeq_epi16(v[k], none));
        }
        dir = _mm256_blendv_epi8(dir, none, _mm256_cmpeq_epi16(n, _mm256_setzero_si256()));
        // The pack works within each 128-bit half, leaving the 16 results in quarters 0 and 2. The
        // permutation brings them together in the low half that is stored.
        const __m256i counts = _mm256_permute4x64_epi64(_mm256_packus_epi16(n, n), 0xD8);
        const __m256i dirs = _mm256_permute4x64_epi64(_mm256_packus_epi16(dir, dir), 0xD8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(count + x), _mm256_castsi256_si128(counts));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(direction + x), _mm256_castsi256_si128(dirs));
    }
}

} // namespace

void CLimbPathFinder::DecimateTubesXYImage(const uint8_t* src, uint8_t* direction, uint8_t* count)
{
    static_assert(kSearchWidth % 16 == 0, "whole vectors per row");
    // Both paths must give identical bytes, so a change to the count or to the choice of direction
    // has to be made in the vector and the scalar code alike.
    if (SimdAllows(SimdLevel::Avx2)) {
        for (int y = 0; y < kSearchHeight; ++y) {
            const uint8_t* r0 = src + 2 * y * 320;
            DecimateTubesRowAvx2(r0, r0 + 320, direction + y * kSearchWidth, count + y * kSearchWidth);
        }
        return;
    }
    for (int y = 0; y < kSearchHeight; ++y) {
        const uint8_t* r0 = src + 2 * y * 320;
        const uint8_t* r1 = r0 + 320;
        for (int x = 0; x < kSearchWidth; ++x) {
            const uint8_t v[4] = {r0[2 * x], r0[2 * x + 1], r1[2 * x], r1[2 * x + 1]};
            // Counts the tube pixels of the block, provided the real directions in it add up to
            // less than 255. The block 255, 4, 255, 5 sums to 519, 519 / 255 is 2, so the count is
            // 2 and the direction is 4.
            const int n = 4 - (v[0] + v[1] + v[2] + v[3]) / 255;
            uint8_t dir = kNoTube;
            if (n != 0) {
                for (uint8_t b : v) {
                    if (b != kNoTube) {
                        dir = b;
                        break;
                    }
                }
            }
            count[y * kSearchWidth + x] = static_cast<uint8_t>(n);
            direction[y * kSearchWidth + x] = dir;
        }
    }
}

void CLimbPathFinder::DecimateInputImages()
{
    DecimateGrayscaleImage(InputMap(ARM), m_workImages.reduced[0].data());
    DecimateGrayscaleImage(InputMap(SKIN_ARM), m_workImages.reduced[1].data());
    // With short sleeves the third reduced map keeps old content; that does no harm because
    // IntegrateImagesBeforeRotation then builds only two maps.
    if (m_longSleeve) {
        DecimateGrayscaleImage(InputMap(OUTER_SHIRT_ARM), m_workImages.reduced[2].data());
    }
    for (int t = 0; t < 2; ++t) {
        // A tube set occupies four consecutive slots: two direction maps, reduced to direction and
        // count, then two grey maps for the diagonals. The enum order must keep them adjacent.
        const int base = t == 0 ? SLEEVE_TUBES : SKIN_TUBES;
        auto& r = m_quadImages[t];
        auto& n = m_workImages.tubeCounts[t];
        DecimateTubesXYImage(InputMap(base + 0), r[0].data(), n[0].data());
        DecimateTubesXYImage(InputMap(base + 1), r[1].data(), n[1].data());
        DecimateGrayscaleImage(InputMap(base + 2), r[2].data());
        DecimateGrayscaleImage(InputMap(base + 3), r[3].data());
    }
}

void CLimbPathFinder::SpreadTubes(int tubeSet)
{
    // Only the pixels the previous spread wrote can be non-zero.
    for (int j = 0; j < m_spreadCount; ++j) {
        const int i = m_spreadPixels[j];
        for (auto& map : m_workImages.tubesDirMaps) {
            map[i] = 0;
        }
    }
    m_spreadCount = 0;
    for (int axis = 0; axis < 2; ++axis) {
        const uint8_t* count = m_workImages.tubeCounts[tubeSet][axis].data();
        const uint8_t* direction = m_quadImages[tubeSet][axis].data();
        // The second axis appends after the first, so one list covers both when the next call
        // clears the maps.
        int32_t* pixels = m_spreadPixels.data() + m_spreadCount;
        const int n = FindBytesNotEqual(direction, kSearchPixels, kNoTube, pixels);
        m_spreadCount += n;
        for (int j = 0; j < n; ++j) {
            const int i = pixels[j];
            const int c = direction[i];
            // Turns the 1 to 4 tube pixels of a block into 63, 127, 191 or 255.
            const uint8_t v = static_cast<uint8_t>((count[i] * 255) >> 2);
            for (int s = 0; s < 5; ++s) {
                // Covers the orientations from two below to two above the tube's own, wrapping at
                // 20; direction 0 reaches 18, 19, 0, 1 and 2. Diagonal orientations are left out
                // because they have no spread map. Where both axes hit the same map and pixel, the
                // second axis overwrites the first.
                const int k = (c + 18 + s) % kOrientations;
                if (m_binModes[k] < 2) {
                    m_workImages.tubesDirMaps[kOwnSlot[k]][i] = v;
                }
            }
        }
    }
}

// Uses whatever tube set currently lies in the spread maps, so it has to follow SpreadTubes for
// the set that belongs to this arm map.
void CLimbPathFinder::BuildArmEvidence(int armMap, int weight)
{
    TimeMeasTic("LPF:XYAddWeight", static_cast<int>(m_currentFrameId));
    const uint8_t* reduced = m_workImages.reduced[armMap].data();
    for (int s = 0; s < kOwnBins; ++s) {
        AddTubeBonus(reduced, m_workImages.tubesDirMaps[s].data(), weight, false, m_binImages.own[armMap][s].data(),
                     kSearchPixels);
    }
    TimeMeasToc("LPF:XYAddWeight", static_cast<int>(m_currentFrameId));
}

// Reads the reduced grey maps of the tube set directly and does not depend on the spread maps, so
// it may run after both spreads.
void CLimbPathFinder::BuildDiagonals(int armMap, int tubeSet, int weight)
{
    const uint8_t* reduced = m_workImages.reduced[armMap].data();
    for (int j = 0; j < 2; ++j) {
        AddTubeBonus(reduced, m_quadImages[tubeSet][2 + j].data(), weight, true, m_binImages.diagonal[armMap][j].data(),
                     kSearchPixels);
    }
}

void CLimbPathFinder::IntegrateImagesBeforeRotation()
{
    const CLimbPathFinderInput& in = const_cast<CLimbPathFinder*>(this)->Inputs();
    const int weights[3] = {in.m_partitionValues[0], in.m_partitionValues[1], in.m_partitionValues[2]};
    const int tubeSets[3] = {0, 1, 0};
    // Arm maps 0 and 2 take the sleeve tubes and map 1 the skin tubes. With three maps the order
    // is set 1, then 0; with two maps it is 0, then 1. TubesDirMap exposes the set spread last.
    const int maps = m_longSleeve ? 3 : 2;
    // Each tube set is spread once; the last map's set goes last and stays in the spread maps.
    const int lastSet = tubeSets[maps - 1];
    for (const int set : {1 - lastSet, lastSet}) {
        SpreadTubes(set);
        for (int m = 0; m < maps; ++m) {
            if (tubeSets[m] == set) {
                BuildArmEvidence(m, weights[m]);
            }
        }
    }
    for (int m = 0; m < maps; ++m) {
        BuildDiagonals(m, tubeSets[m], weights[m]);
    }
}

// ---- path scores

void CLimbPathFinder::GetLenScoresBasic(const uint8_t* image, int sums[7], int d, int x, int y, int p, int count,
                                        int listIndex) const
{
    // Sums the strip at successive steps along direction d. Entries start at -1 and the loop stops
    // at the first strip that does not fit, so a -1 means that this length and all longer ones
    // leave the map.
    const Strip& strip = m_limbBinPixelLists[listIndex];
    const int32_t* list = strip.offsets;
    const StripWindows& windows = Tables().windows[listIndex];
    // The windows hold whole strips only.
    const bool whole = count == strip.count;
    const int32_t* startDx = m_limbBinLengthDx[d];
    const int32_t* startDy = m_limbBinLengthDy[d];
    const int32_t* startOffsets = m_limbBinLengthOffsets[d];
    for (int i = 0; i < 7; ++i) {
        sums[i] = -1;
    }
    for (int i = 0; i < m_numBins && i < kBins; ++i) {
        const int bx = x + startDx[i];
        const int by = y + startDy[i];
        const int base = p + startOffsets[i];
        if (bx < 0 || bx >= kSearchWidth || by < 0 || by >= kSearchHeight) {
            break;
        }
        // Testing the first and last offsets is enough only if the strip's offsets are sorted in
        // rising order; the tables must keep them so.
        if (count > 0 && (base + list[0] < 0 || base + list[count - 1] >= kSearchPixels)) {
            break;
        }
        // The windowed sum may touch memory up to the reach, past the strip's last pixel. Strips
        // too near the end of the map use the plain loop, which reads only the listed offsets.
        if (whole && base + windows.reach <= kSearchPixels) {
            sums[i] = StripWindowSum(image, base, windows);
        } else {
            sums[i] = scalar::StripSum(image, base, strip, count);
        }
    }
}

namespace {

// Serves both searches. With favour set (elbows), preferred directions gain 55 percent. Without it
// (hands), the path score is weighted by the elbow score passed as scale: 500000 with an elbow
// score of 5000 gives 2500. Dividing in double first avoids an integer overflow in the product.
void ScaleScores(int scores[7], int n, int d, bool favour, int scale, int first, int last)
{
    if (!favour) {
        for (int i = 0; i < n; ++i) {
            scores[i] = static_cast<int>(static_cast<double>(scores[i]) / 1000000.0 * scale);
        }
    } else if (d >= first && d <= last) {
        for (int i = 0; i < n; ++i) {
            scores[i] = static_cast<int>(static_cast<float>(scores[i]) * 1.55f);
        }
    }
}

} // namespace

// Fills one score per path length, each building on the shorter one. With 7 bins the first sum
// weighs 1.875 and later ones 1.75; the running total is multiplied by 0.95 at each step. Sums of
// 1000 and 1000 give 1875, then (1875 + 1750) * 0.95 = 3443. Lengths after the first that leave
// the map stay 0, which callers skip.
void CLimbPathFinder::GetLenScores(const uint8_t* image, int scores[7], int d, int x, int y, int p, bool favour,
                                   int scale, int favourFirst, int favourLast, int count, int listIndex) const
{
    const int n = m_numBins;
    int sums[7];
    std::fill(scores, scores + 7, 0);
    GetLenScoresBasic(image, sums, d, x, y, p, count, listIndex);
    scores[0] = static_cast<int>(static_cast<float>(sums[0]) * (1.0f + n / 8.0f));
    const float later = 1.0f + (n - 1) / 8.0f;
    for (int i = 1; i < n && i < kBins; ++i) {
        if (sums[i] == -1) {
            break;
        }
        scores[i] = static_cast<int>((static_cast<float>(scores[i - 1]) + static_cast<float>(sums[i]) * later) * 0.95f);
    }
    ScaleScores(scores, std::min(n, kBins), d, favour, scale, favourFirst, favourLast);
}

void CLimbPathFinder::GetLenScoresWithPartition(const uint8_t* a, const uint8_t* b, int scores[7], int d, int x,
                                                int y, int p, bool favour, int scale, int favourFirst,
                                                int favourLast, float fLow, float fHigh, int count,
                                                int listIndex) const
{
    const int n = std::min(m_numBins, kBins);
    int sumsA[7];
    int sumsB[7];
    std::fill(scores, scores + 7, 0);
    GetLenScoresBasic(a, sumsA, d, x, y, p, count, listIndex);
    GetLenScoresBasic(b, sumsB, d, x, y, p, count, listIndex);
    for (int e = 0; e < n; ++e) {
        int best = 0;
        if (fHigh >= fLow) {
            // The range spans at most a quarter, so up to three fractions are tried. Eighths are
            // exact in binary, so the upper end is reached without rounding trouble.
            for (float f = fLow; f <= fHigh; f += 0.125f) {
                // Rounds f * (e + 1) to the number of steps taken from the first map. For e = 3
                // and f = 0.5 the bracket gives 2.5, cut to 2, so steps 0 and 1 use a and steps 2
                // and 3 use b; f = 1 takes all four from a.
                const int split =
                    (e + 1) - static_cast<int>((1.0f + 1.0f / static_cast<float>(2 * e + 2) - f) * static_cast<float>(e + 1));
                int total = 0;
                bool stopped = false;
                for (int j = 0; j <= e; ++j) {
                    const int v = j < split ? sumsA[j] : sumsB[j];
                    if (v == -1) {
                        stopped = true;
                        break;
                    }
                    if (j == 0) {
                        total = static_cast<int>(static_cast<float>(v) * (1.0f + m_numBins / 8.0f));
                    } else {
                        // The weight falls with each step here (1.875, 1.75, 1.625 with 7 bins),
                        // whereas GetLenScores keeps one weight for all steps after the first.
                        total = static_cast<int>(
                            (static_cast<float>(total) + static_cast<float>(v) * (1.0f + (m_numBins - j) / 8.0f)) * 0.95f);
                    }
                }
                // Whether a strip fits depends on position alone, so both sum arrays hold -1 at
                // the same steps. Another split would stop as well, and the score of this length
                // stays 0.
                if (stopped) {
                    break;
                }
                best = std::max(best, total);
            }
        }
        scores[e] = best;
    }
    ScaleScores(scores, n, d, favour, scale, favourFirst, favourLast);
}

// ---- elbow search

void CLimbPathFinder::InitElbowArray(int& count, Shoulder_Elbow** elbows)
{
    // A zero count empties the list, but the records must be reset too, because InsertRanked
    // compares the first candidate with slot 0.
    count = 0;
    for (int i = 0; i < kMaxElbows; ++i) {
        elbows[i]->Set(CPoint(0, 0), CPoint(0, 0), 0, 0, 0.0f, 0);
    }
}

void CLimbPathFinder::InitHand(Combined_Hand* hand)
{
    // A point of (-1, -1) means unset, and ConvertHandsToOutput passes it on unscaled. The total
    // of -1 lets a candidate with a total of 0 still rank above an empty slot.
    hand->m_elbowPart.Set(CPoint(-1, -1), CPoint(-1, -1), -1, -1, -1.0f, -1);
    const float beta = hand->m_handPart.m_beta;
    hand->m_handPart.Set(CPoint(-1, -1), CPoint(-1, -1), -1, -1, beta, -1);
    hand->m_totalScore = -1;
    hand->m_elbowIndex = -1;
    hand->m_heatAtPalm = -1;
    hand->m_heatMax = -1;
}

void CLimbPathFinder::InitHandArray(int& count, Combined_Hand** hands)
{
    count = 0;
    for (int i = 0; i < kMaxHands; ++i) {
        InitHand(hands[i]);
    }
}

void CLimbPathFinder::InsertElbow(Shoulder_Elbow** list, int& count, int capacity,
                                  const Shoulder_Elbow& candidate) const
{
    // Only the elbow ends are compared, so paths from different start points or directions to the
    // same spot compete. Once three kept elbows are close to a candidate, it can enter only by
    // replacing the weakest of them.
    const int limit = m_nmsSqDistance;
    InsertRanked(
        list, count, capacity, candidate, 3, [](const Shoulder_Elbow& e) { return e.m_score; },
        [limit](const Shoulder_Elbow& r, const Shoulder_Elbow& c) { return SquaredDistance(r.m_end, c.m_end) < limit; });
}

void CLimbPathFinder::InsertHand(Combined_Hand** list, int& count, const Combined_Hand& candidate) const
{
    // Both the elbow and the hand must be near for two candidates to compete, so the same hand
    // reached through distant elbows can be kept twice.
    const int limit = m_nmsSqDistance;
    InsertRanked(
        list, count, kMaxHands, candidate, 2, [](const Combined_Hand& h) { return h.m_totalScore; },
        [limit](const Combined_Hand& r, const Combined_Hand& c) {
            return SquaredDistance(r.m_elbowPart.m_end, c.m_elbowPart.m_end) < limit &&
                   SquaredDistance(r.m_handPart.m_end, c.m_handPart.m_end) < limit;
        });
}

namespace {

// The range of fractions along the limb where the material may change; low and high are used only
// while on is set.
struct Partition {
    bool on = false;
    float low = 0.0f;
    float high = 0.0f;
};

Partition PartitionRange(bool on)
{
    Partition part;
    part.on = on;
    CLimbPathFinder::CalcPartitionRange(CCalibrationData::GetInstance().PartitionShirtSkinInd(), part.low, part.high);
    return part;
}

} // namespace

// The partition index counts eighths of the limb, widened by one eighth to both sides and held to
// 0..1: 4 gives 0.375 to 0.625, 0 gives 0 to 0.125, and 8 gives 0.875 to 1.
void CLimbPathFinder::CalcPartitionRange(int partition, float& low, float& high)
{
    const float p = static_cast<float>(partition);
    low = std::max(0.0f, p / 8.0f - 0.125f);
    high = std::min(p / 8.0f + 0.125f, 1.0f);
}

void CLimbPathFinder::FindElbow(int& count, Shoulder_Elbow** elbows, int skipFirst, int skipLast, int sx, int sy,
                                bool left)
{
    const CCalibrationData& calibration = CCalibrationData::GetInstance();
    // With short sleeves the change from shirt to skin is looked for on the upper arm; FindHand
    // looks for it on the forearm with long sleeves. An index of -1 means no partition.
    const Partition part = PartitionRange(calibration.PartitionShirtSkinInd() != -1 && !calibration.IsLongSleeve());
    TimeMeasLogValue("CLimbPathFinder::Elbow_usePartition", static_cast<int>(m_currentFrameId), part.on ? 1 : 0);
    const int capacity = part.on ? 30 : 10;
    const int favourFirst = left ? 1 : 21;
    const int favourLast = left ? 19 : 39;
    const int w = m_widthHand;
    // A strip is 5 pixels long and w + 1 wide, which is 35 pixels at width 6.
    const int pixels = 5 * w + 5;
    const int n = std::min(m_numBins, kBins);
    for (int d = 0; d < kDirections; ++d) {
        if (d >= skipFirst && d <= skipLast) {
            continue;
        }
        // A direction and its opposite, 20 further on, lie on the same line and share one
        // orientation map.
        const int o = d % kOrientations;
        const int list = 4 * d + w - 3;
        for (int j = -1; j <= 1; ++j) {
            for (int k = -1; k <= 1; ++k) {
                // Nine start points, 4 pixels apart, allow for an inexact shoulder. Clamping keeps
                // them on the map, so points near a border may coincide.
                const int x = std::clamp(sx + 4 * j, 1, 159);
                const int y = std::clamp(sy + 4 * k, 1, 119);
                const int p = 160 * y + x;
                int scores[7];
                if (part.on) {
                    GetLenScoresWithPartition(m_dirMaps[0][o], m_dirMaps[1][o], scores, d, x, y, p, true, 0,
                                              favourFirst, favourLast, part.low, part.high, pixels, list);
                } else {
                    GetLenScores(m_dirMaps[0][o], scores, d, x, y, p, true, 0, favourFirst, favourLast, pixels, list);
                }
                for (int i = 0; i < n; ++i) {
                    const int s = scores[i];
                    // A zero score is a length that found nothing or left the map. A full list
                    // would refuse a score that does not beat its last entry, so the test saves
                    // the insertion without changing the result.
                    if (s == 0 || (count == capacity && s <= elbows[count - 1]->m_score)) {
                        continue;
                    }
                    // The end point lies near the middle of the last strip while the stored length
                    // reaches its end: for i = 2 the point is 13 pixels out and the length is 15.
                    const int ex = x + static_cast<int>(m_binSin[d] * static_cast<float>(5 * i + 3));
                    const int ey = y + static_cast<int>(m_binCos[d] * static_cast<float>(5 * i + 3));
                    if (ex < 0 || ex >= kSearchWidth || ey < 0 || ey >= kSearchHeight) {
                        continue;
                    }
                    Shoulder_Elbow candidate;
                    candidate.Set(CPoint(x, y), CPoint(ex, ey), d, 5 * i + 5, m_binAngle[d], s);
                    InsertElbow(elbows, count, capacity, candidate);
                }
            }
        }
    }
}

void CLimbPathFinder::FindElbowCands()
{
    const int id = static_cast<int>(m_currentFrameId);
    InitElbowArray(m_candidateCounts[kLeftElbows], m_elbowCandidates[0]);
    InitElbowArray(m_candidateCounts[kRightElbows], m_elbowCandidates[1]);
    const CLimbPathFinderInput& in = Inputs();
    TimeMeasTic("LPF:FindElbow", id);
    // Shoulders arrive in 320 x 240 coordinates and are halved for the search grid. Directions 20
    // to 32 are skipped for the left arm and the mirrored 8 to 20 for the right.
    FindElbow(m_candidateCounts[kLeftElbows], m_elbowCandidates[0], 20, 32, in.m_leftShoulder.x / 2,
              in.m_leftShoulder.y / 2, true);
    FindElbow(m_candidateCounts[kRightElbows], m_elbowCandidates[1], 8, 20, in.m_rightShoulder.x / 2,
              in.m_rightShoulder.y / 2, false);
    TimeMeasToc("LPF:FindElbow", id);
    // Checked before the loops so that no candidate is visited when debug output is off.
    if (s_logger.get() != nullptr && s_logger.get()->IsEnabled(LogLevel::Debug)) {
        for (int side = 0; side < 2; ++side) {
            const bool left = side == 0;
            for (int i = 0; i < NumElbows(left); ++i) {
                const Shoulder_Elbow& e = Elbow(left, i);
                VYR_DEBUG(s_logger, (left ? "Left elbow #" : "Right elbow #")
                                        << i << ": " << " shoulder=(" << e.m_start.x << "," << e.m_start.y << ")"
                                        << ", elbow=(" << e.m_end.x << "," << e.m_end.y << ")"
                                        << ", angle=" << e.m_angle << ", len=" << e.m_len << ", beta=" << e.m_beta
                                        << ", score=" << e.m_score << "\n");
            }
        }
    }
}

// ---- hand search

void CLimbPathFinder::CalcPenaltyFactor(int a, int h, bool left, float& factor) const
{
    float f = 1.0f;
    const int m = std::abs(h - a);
    // A forearm folded back along the upper arm costs most: a difference of 20 gives 0.4, and 15
    // or 25 gives 0.9. Because m is a plain difference of indices from 0 to 39, 20 is exactly the
    // opposite direction.
    if (m >= 15 && m <= 25) {
        f = static_cast<float>(1.0 - 0.1 * (6 - std::abs(m - 20)));
    }
    // Adding 40 keeps the remainder from going negative, as a - h can be as low as -39.
    const int rel = (a - h + 40) % 40;
    // Two ramps multiply, each taking off up to 20 percent: a = 19 with rel = 20 leaves 0.8 * 0.8
    // = 0.64. The branch below is the mirror image for the right arm, with a and rel replaced by
    // 40 minus their value.
    if (left && a >= 9 && a <= 19 && rel >= 5 && rel <= 20) {
        f = static_cast<float>(f * (1.0 - 0.2 * static_cast<float>(a - 9) / 10.0f));
        f = static_cast<float>(f * (1.0 - 0.2 * static_cast<float>(rel - 5) / 15.0f));
    } else if (!left && a >= 21 && a <= 31 && rel >= 20 && rel <= 35) {
        f = static_cast<float>(f * (1.0 - 0.2 * static_cast<float>(31 - a) / 10.0f));
        f = static_cast<float>(f * (1.0 - 0.2 * static_cast<float>(35 - rel) / 15.0f));
    }
    const int* L = m_handBinLimits;
    // Mirrors the left arm into the right arm's directions so that one set of limits serves both.
    const int ap = left ? 40 - a : a;
    if (ap >= L[0] && ap <= L[2]) {
        const int hp = left ? 40 - h : h;
        const int q = 20 - ((ap - hp + 40) % 40);
        if (q >= L[3] && q <= L[4]) {
            // The factor falls from 1 at direction 2 to 0 at 7: direction 4 gives 0.6, and 7 to 10
            // are clamped to 0. FindHand then skips that forearm direction altogether.
            const float ramp = static_cast<float>(ap - L[0]) / static_cast<float>(L[0] - L[1]) + 1.0f;
            f *= std::clamp(ramp, 0.0f, 1.0f);
        }
    }
    factor = f;
}

void CLimbPathFinder::GetEdgesHeatMapScore(const uint8_t* heat, int x, int y, float& factor, int& heatAtPalm,
                                           int& heatMax) const
{
    const int px = 2 * x;
    const int py = 2 * y;
    heatAtPalm = heat[py * 320 + px];
    const float g = DistanceFactor(m_currDistanceState);
    // The window shrinks with distance: the radius is 4, 5, 6 or 8 pixels for levels 0 to 3. It is
    // sampled at every fourth pixel and clipped to the 320 x 240 map.
    const int r = static_cast<int>(8.0f * g);
    heatMax = -1;
    const int rowEnd = std::min(py + r, 240);
    const int colEnd = std::min(px + r, 320);
    const int col0 = std::max(px - r, 0);
    for (int row = std::max(py - r, 0); row < rowEnd; row += 4) {
        for (int col = col0; col < colEnd; col += 4) {
            heatMax = std::max(heatMax, static_cast<int>(heat[row * 320 + col]));
        }
    }
    // The heat needed for full marks scales with area. At level 3 A is 65, so a maximum of 65 or
    // less gives 0.6 and 130 or more gives 1.0. Weak heat thus lowers a candidate but does not
    // remove it.
    const float A = 65.0f * g * g;
    if (g == 0.0f) {
        factor = 0.0f;
        return;
    }
    factor = std::min(0.6f + (static_cast<float>(heatMax) - A) * (0.4f / A), 1.0f);
    factor = std::max(factor, 0.6f);
}

void CLimbPathFinder::FindHand(int elbowCount, Shoulder_Elbow** elbows, int& handCount, Combined_Hand** hands,
                               bool left)
{
    if (elbowCount <= 0) {
        return;
    }
    const CCalibrationData& calibration = CCalibrationData::GetInstance();
    const Partition part = PartitionRange(calibration.PartitionShirtSkinInd() != -1 && calibration.IsLongSleeve());
    const int favourFirst = left ? 1 : 21;
    const int favourLast = left ? 19 : 39;
    const int w = m_widthHand;
    const int pixels = 5 * w + 5;
    const int n = std::min(m_numBins, kBins);
    const ImagePtr& heatImage = m_fullImages[0];
    // The heat map counts only with long sleeves; otherwise the factor stays 1 and both heat
    // values stay -1.
    const uint8_t* heat = m_longSleeve && heatImage ? heatImage->m_data : nullptr;
    for (int e = 0; e < elbowCount; ++e) {
        const Shoulder_Elbow& elbow = *elbows[e];
        const int ex = elbow.m_end.x;
        const int ey = elbow.m_end.y;
        const int a = elbow.m_angle;
        const int p = 160 * ey + ex;
        for (int h = 0; h < kDirections; ++h) {
            float f = 0.0f;
            CalcPenaltyFactor(a, h, left, f);
            if (f == 0.0f) {
                continue;
            }
            const int o = h % kOrientations;
            const int list = 4 * h + w - 3;
            int S[7];
            // The partitioned score starts on map 2 and ends on map 1. Map 2 is built only with
            // long sleeves, which is why the partition is tied to them here.
            if (part.on) {
                GetLenScoresWithPartition(m_dirMaps[2][o], m_dirMaps[1][o], S, h, ex, ey, p, false, elbow.m_score,
                                          favourFirst, favourLast, part.low, part.high, pixels, list);
            } else {
                GetLenScores(m_dirMaps[1][o], S, h, ex, ey, p, false, elbow.m_score, favourFirst, favourLast, pixels,
                             list);
            }
            for (int i = 0; i < n; ++i) {
                const int v = static_cast<int>(static_cast<float>(S[i]) * f);
                if (v == 0) {
                    continue;
                }
                const int hx = ex + static_cast<int>(m_binSin[h] * static_cast<float>(5 * i + 3));
                const int hy = ey + static_cast<int>(m_binCos[h] * static_cast<float>(5 * i + 3));
                if (hx < 0 || hx >= kSearchWidth || hy < 0 || hy >= kSearchHeight) {
                    continue;
                }
                // The heat factor is 0..1, so a positive v that cannot enter a full list skips the
                // heat map (v below 2^24 converts to float exactly); a negative v can only rise.
                if (handCount == kMaxHands && v > 0 && v <= hands[kMaxHands - 1]->m_totalScore && v < (1 << 24)) {
                    continue;
                }
                float factor = 1.0f;
                int heatAtPalm = -1;
                int heatMax = -1;
                if (m_longSleeve && heat != nullptr) {
                    GetEdgesHeatMapScore(heat, hx, hy, factor, heatAtPalm, heatMax);
                }
                const int total = static_cast<int>(static_cast<float>(v) * factor);
                if (handCount == kMaxHands && total <= hands[kMaxHands - 1]->m_totalScore) {
                    continue;
                }
                Combined_Hand candidate;
                candidate.m_elbowPart = elbow;
                // Undoes the weighting by the elbow score so that the hand part stores its own
                // path score: 2500 over 5000 gives 500000. The division needs a non-zero elbow
                // score, which holds because FindElbow skips zero scores.
                const float ratio = static_cast<float>(S[i]) / static_cast<float>(elbow.m_score);
                candidate.m_handPart.Set(CPoint(ex, ey), CPoint(hx, hy), h, 5 * i + 5, m_binAngle[h],
                                         static_cast<int>(static_cast<double>(ratio) * 1000000.0));
                candidate.m_totalScore = total;
                candidate.m_elbowIndex = e;
                candidate.m_heatAtPalm = heatAtPalm;
                candidate.m_heatMax = heatMax;
                InsertHand(hands, handCount, candidate);
            }
        }
    }
}

void CLimbPathFinder::FindHandCands()
{
    const int id = static_cast<int>(m_currentFrameId);
    InitHandArray(m_candidateCounts[kLeftHands], m_handCandidates[0]);
    InitHandArray(m_candidateCounts[kRightHands], m_handCandidates[1]);
    const CCalibrationData& calibration = CCalibrationData::GetInstance();
    TimeMeasLogValue("CLimbPathFinder::Hand_usePartition", id,
                     calibration.PartitionShirtSkinInd() != -1 && calibration.IsLongSleeve() ? 1 : 0);
    TimeMeasTic("LPF:FindHand", id);
    FindHand(m_candidateCounts[kLeftElbows], m_elbowCandidates[0], m_candidateCounts[kLeftHands], m_handCandidates[0],
             true);
    FindHand(m_candidateCounts[kRightElbows], m_elbowCandidates[1], m_candidateCounts[kRightHands],
             m_handCandidates[1], false);
    TimeMeasToc("LPF:FindHand", id);
    if (s_logger.get() != nullptr && s_logger.get()->IsEnabled(LogLevel::Debug)) {
        for (int side = 0; side < 2; ++side) {
            const bool left = side == 0;
            for (int i = 0; i < NumHands(left); ++i) {
                const Combined_Hand& c = Hand(left, i);
                const Shoulder_Elbow& e = c.m_elbowPart;
                VYR_DEBUG(s_logger, (left ? "Left hand #" : "Right hand #")
                                        << i << ": " << " shoulder=(" << e.m_start.x << "," << e.m_start.y << ")"
                                        << ", elbow=(" << e.m_end.x << "," << e.m_end.y << ")"
                                        << ", angle=" << e.m_angle << ", len=" << e.m_len << ", beta=" << e.m_beta
                                        << ", score=" << e.m_score << "\n"
                                        << "score=" << c.m_handPart.m_score << " length=" << c.m_handPart.m_len
                                        << "\n");
            }
        }
    }
}

void CLimbPathFinder::SetHandsFromUnitTest(bool left, const std::vector<Combined_Hand>& hands)
{
    // Stores the hands in the given order without ranking them, so the caller must put the best
    // first. Hands beyond the capacity are dropped.
    Combined_Hand** list = m_handCandidates[left ? 0 : 1];
    int& count = m_candidateCounts[left ? kLeftHands : kRightHands];
    InitHandArray(count, list);
    for (const Combined_Hand& h : hands) {
        if (count < kMaxHands) {
            *list[count++] = h;
        }
    }
}

// ---- choice of the hand and output

void CLimbPathFinder::GetGrid(CPoint start, int direction, int b, int c, int grid[10][15]) const
{
    // Fills each grid entry with the mean of b * c skin map pixels around a position offset from
    // start along the limb's table. When the sizes are refused the grid is left as it was, so the
    // caller must have set it to zero beforehand.
    const int n = b * c;
    if (n > kGridCells) {
        VYR_FATAL(s_logger, "got numOfPixels more than max pixels (=35)");
        return;
    }
    if (b < 2 || b > 5 || c < 1 || c > 7 || direction < 0 || direction >= kDirections) {
        return;
    }
    const ImagePtr& skin = const_cast<CLimbPathFinder*>(this)->Inputs().m_combinedMaps[SKIN_ARM];
    const uint8_t* map = skin->m_data;
    const GridRecord& g = Tables().Grid(b, c, direction);
    const int p0 = start.y * 320 + start.x;
    for (int r = 0; r < kGridRows; ++r) {
        for (int q = 0; q < kGridColumns; ++q) {
            const int x = start.x + g.rowDx[r] + g.columnDx[q];
            const int y = start.y + g.rowDy[r] + g.columnDy[q];
            // The margin of b + c keeps the whole cell block inside the 320 x 240 map. Entries
            // nearer the border keep the caller's value.
            if (x < b + c || x > 320 - b - c || y < b + c || y > 240 - b - c) {
                continue;
            }
            const int base = p0 + g.rowOffset[r] + g.columnOffset[q];
            int sum = 0;
            for (int k = 0; k < n; ++k) {
                sum += map[base + g.cells[k]];
            }
            grid[r][q] = sum / n;
        }
    }
}

void CLimbPathFinder::SmoothHist(int* row, int n)
{
    if (n < 3) {
        return;
    }
    // Averages with the right neighbour and leaves both ends alone: 10, 20, 40, 80 becomes 10, 30,
    // 60, 80. Going left to right is needed, since row[m + 1] must still hold its unsmoothed
    // value.
    for (int m = 1; m <= n - 2; ++m) {
        row[m] = static_cast<int>(0.5f * static_cast<float>(row[m]) + 0.5f * static_cast<float>(row[m + 1]));
    }
}

void CLimbPathFinder::SmoothHist(std::vector<int>& row)
{
    SmoothHist(row.data(), static_cast<int>(row.size()));
}

// Tells whether a distinct peak lies within two columns of i. The centre is tried first, so it
// wins ties. From the peak P each side is followed until it has dropped by 30; meeting a value of
// P + 30 or more before that means the peak is only a shoulder of a higher one.
bool CLimbPathFinder::IsCandInLocalMax(const int* row, int n, int i)
{
    static const int kOrder[5] = {0, -2, -1, 1, 2};
    int p = -1;
    int P = 0;
    for (int d : kOrder) {
        const int j = i + d;
        if (j < 0 || j >= n) {
            continue;
        }
        if (p < 0 || row[j] > P) {
            P = row[j];
            p = j;
        }
    }
    if (p < 0) {
        return false;
    }
    const int lo = P - 30;
    const int hi = P + 30;
    int ml = P;
    for (int j = p - 1; j >= 0; --j) {
        ml = std::min(ml, row[j]);
        if (ml <= lo) {
            break;
        }
        if (row[j] >= hi) {
            return false;
        }
    }
    int mr = P;
    for (int j = p + 1; j < n; ++j) {
        mr = std::min(mr, row[j]);
        if (mr <= lo) {
            break;
        }
        if (row[j] >= hi) {
            return false;
        }
    }
    // The weaker side decides. Low peaks cannot drop by 30, so five times the higher of the two
    // minima also suffices: P = 25 with minima 5 and 3 passes. A peak on the row's edge has no
    // drop on one side and fails, and the floor of 1 avoids a division by zero.
    const int m = std::max(ml, mr);
    return m <= lo || static_cast<float>(P) / static_cast<float>(std::max(m, 1)) >= 5.0f;
}

// Returns the share of the ten grid rows with a peak near the middle column, from 0 to 1. Levels 0
// to 3 give block sizes 2 to 5, and the doubled length of 10 to 70 gives 1 to 7, which stays
// within the ranges GetGrid accepts.
float CLimbPathFinder::ProcessLimb(CPoint start, CPoint end, int length, int direction)
{
    (void)end;
    int grid[10][15] = {};
    GetGrid(start, direction, m_currDistanceState + 2, length / 10, grid);
    int count = 0;
    for (auto& row : grid) {
        SmoothHist(row, kGridColumns);
        if (IsCandInLocalMax(row, kGridColumns, 7)) {
            ++count;
        }
    }
    return static_cast<float>(count) / 10.0f;
}

float CLimbPathFinder::CalcDistinctivity(const Combined_Hand& hand)
{
    const Elbow_Palm& part = hand.m_handPart;
    // Points and length are doubled because the search works at 160 x 120 while GetGrid reads the
    // 320 x 240 skin map.
    return ProcessLimb(CPoint(2 * part.m_start.x, 2 * part.m_start.y), CPoint(2 * part.m_end.x, 2 * part.m_end.y),
                       2 * part.m_len, part.m_angle);
}

void CLimbPathFinder::CalcCandsDistinctivity(int count, Combined_Hand** hands, int adjusted[15])
{
    // The factor is at most 1 and the list is sorted, so the loop can stop once the best adjusted
    // score is not below the next raw one. Totals 1000, 900, 850 with shares 0.2 and 1.0 give 500
    // and 900; the second moves to the front and the third is not examined.
    for (int c = 0; c < count && adjusted[0] < hands[c]->m_totalScore; ++c) {
        const float v = CalcDistinctivity(*hands[c]);
        adjusted[c] = static_cast<int>(static_cast<float>(hands[c]->m_totalScore) * std::max(std::sqrt(v), 0.5f));
        if (adjusted[c] > adjusted[0]) {
            std::swap(hands[0], hands[c]);
            std::swap(adjusted[0], adjusted[c]);
        }
    }
}

void CLimbPathFinder::FindUniqueCandidates(int count, int& chosen)
{
    // A limb is reported only when at least two hand candidates were found; a single one counts as
    // none.
    chosen = count >= 2 ? 1 : 0;
}

void CLimbPathFinder::ConvertHandsToOutput(Combined_Hand** hands, CPoint shoulder, int count, CLimb& limb,
                                           CLimbMetadata& metadata, int32_t& limbCount)
{
    const CPoint doubled(2 * shoulder.x, 2 * shoulder.y);
    if (count <= 0) {
        limbCount = 0;
        limb.m_upper->m_first = doubled;
        return;
    }
    limbCount = 1;
    const Combined_Hand& c = *hands[0];
    metadata.m_upperDirection = c.m_elbowPart.m_angle;
    metadata.m_lowerDirection = c.m_handPart.m_angle;
    metadata.m_upperLength = c.m_elbowPart.m_len;
    metadata.m_lowerLength = c.m_handPart.m_len;
    metadata.m_score = c.m_totalScore;
    // Search points go from 160 x 120 to 640 x 480, a factor of 4, while the shoulder comes in at
    // 320 x 240 and is only doubled. The unset mark (-1, -1) must not be scaled, or it would look
    // like a real point.
    const auto times4 = [](CPoint p) { return p.x == -1 && p.y == -1 ? p : CPoint(4 * p.x, 4 * p.y); };
    limb.m_upper->m_first = shoulder.x == -1 && shoulder.y == -1 ? shoulder : doubled;
    limb.m_upper->m_second = times4(c.m_elbowPart.m_end);
    limb.m_lower->m_first = times4(c.m_handPart.m_start);
    limb.m_lower->m_second = times4(c.m_handPart.m_end);
    limb.m_score = c.m_totalScore;
}

void CLimbPathFinder::ProcessCands()
{
    const int id = static_cast<int>(m_currentFrameId);
    TimeMeasTic("CLimbPathFinder::ProcessCands", id);
    CLimbPathFinderInput& in = Inputs();
    CLimbPathFinderOutput& out = Outputs();
    // Distinctivity is measured on the skin map, so it is used only with short sleeves, and not
    // while learning.
    const bool distinctivity = !in.m_isLearning && !CCalibrationData::GetInstance().IsLongSleeve();
    int chosen[2] = {0, 0};
    for (int side = 0; side < 2; ++side) {
        Combined_Hand** hands = m_handCandidates[side];
        // Relies on the right hand count directly following the left one in the count array.
        const int n = m_candidateCounts[kLeftHands + side];
        int adjusted[kMaxHands] = {};
        if (distinctivity && n > 0) {
            CalcCandsDistinctivity(n, hands, adjusted);
        }
        FindUniqueCandidates(n, chosen[side]);
        if (chosen[side] > 0 && distinctivity) {
            TimeMeasTic("CLimbPathFinder::ProcessCands::CalcDistinctivity", id);
            // CalcCandsDistinctivity changes the order but not the stored totals, so the adjusted
            // score of the winner is written here. It is 0 when the total was not positive or was
            // cut to 0, and then the factor is applied directly.
            if (adjusted[0] > 0) {
                hands[0]->m_totalScore = adjusted[0];
            } else {
                hands[0]->m_totalScore = static_cast<int>(static_cast<float>(hands[0]->m_totalScore) *
                                                          std::max(std::sqrt(CalcDistinctivity(*hands[0])), 0.5f));
            }
            TimeMeasToc("CLimbPathFinder::ProcessCands::CalcDistinctivity", id);
        }
    }
    ConvertHandsToOutput(m_handCandidates[0], in.m_leftShoulder, chosen[0], *out.m_leftLimb[0], *out.m_leftMetadata[0],
                         out.m_leftCount);
    ConvertHandsToOutput(m_handCandidates[1], in.m_rightShoulder, chosen[1], *out.m_rightLimb[0], *out.m_rightMetadata[0],
                         out.m_rightCount);
    TimeMeasToc("CLimbPathFinder::ProcessCands", id);
}
