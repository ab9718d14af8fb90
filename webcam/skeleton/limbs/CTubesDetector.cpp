#include "limbs/CTubesDetector.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Vyr3dLogger/Logger.h"
#include "framework/CCalibrationData.h"
#include "framework/CFrameData.h"
#include "infra/TimeMeas.h"

ILoggerPointer CTubesDetector::s_logger = LoggerLauncher::GetInstance().CreateLogger("Vyr3dSkeleton.CTubesDetector");

namespace {

constexpr int kW = kQvgaWidth;
constexpr int kSide = kCellFrameSide;
constexpr float kMaxWidthFactor = 1.4f;
constexpr int kNearLimit = 3;
constexpr int kFarLimit = 25;
constexpr int kHistogramBins = 50;

// Scan frame of each orientation (X, Y, F, B).
constexpr ERotation kRotation[4] = {ROTATION_0, ROTATION_90, ROTATION_45, ROTATION_135};

float DegreesToRadians(float degrees)
{
    return degrees * static_cast<float>(M_PI) / 180.0f;
}

// a(n) = 1 + 9n degrees folded into 0..90.
float FoldedAngle(int n)
{
    int a = (1 + 9 * n) % 180;
    if (a > 90) {
        a = 180 - a;
    }
    return static_cast<float>(a);
}

double PowerBySquaring(double base, int exponent)
{
    unsigned n = static_cast<unsigned>(std::abs(exponent));
    double result = 1.0;
    while (n != 0) {
        if ((n & 1u) != 0) {
            result *= base;
        }
        base *= base;
        n >>= 1;
    }
    return exponent < 0 ? 1.0 / result : result;
}

} // namespace

CTubesDetector::CTubesDetector(std::string description)
    : CCyclicProcessor<CTubesDetectorInput, CTubesDetectorOutput>(std::move(description)),
      m_tables(&GetRotationTables())
{
    // The compact diagonal frames are built with the tables, not on the first frame.
    DiagonalFrames::Get();
}

CTubesDetector::CTubesDetector(const CTubesDetector& other)
    : CCyclicProcessor<CTubesDetectorInput, CTubesDetectorOutput>(other),
      ISuccessfulCalibrationListener(other),
      m_tables(other.m_tables)
{
    *this = other;
}

CTubesDetector& CTubesDetector::operator=(const CTubesDetector& other)
{
    if (this == &other) {
        return *this;
    }
    CCyclicProcessor<CTubesDetectorInput, CTubesDetectorOutput>::operator=(other);
    m_minTubeWidth = other.m_minTubeWidth;
    m_maxTubeWidth = other.m_maxTubeWidth;
    std::memcpy(m_scanWidthFactor, other.m_scanWidthFactor, sizeof(m_scanWidthFactor));
    std::memcpy(m_tubeWidthFactor, other.m_tubeWidthFactor, sizeof(m_tubeWidthFactor));
    m_tables = other.m_tables;
    for (int s = 0; s < 2; ++s) {
        m_edgeLists[s] = other.m_edgeLists[s];
        m_pairLeft[s] = other.m_pairLeft[s];
        m_pairRight[s] = other.m_pairRight[s];
    }
    for (int o = 0; o < 4; ++o) {
        for (int s = 0; s < 2; ++s) {
            m_marks[o][s] = other.m_marks[o][s];
        }
    }
    // Work images are rewritten every frame: a copy gets images of its own with the same pixels.
    for (int o = 0; o < 4; ++o) {
        for (int s = 0; s < 2; ++s) {
            for (auto [to, from] : {std::pair{&m_visited[o][s], &other.m_visited[o][s]},
                                    std::pair{&m_direction[o][s], &other.m_direction[o][s]}}) {
                if (*from) {
                    *to = NewRecordImage(kQvgaWidth, kQvgaHeight, 8);
                    std::memcpy((*to)->m_data, (*from)->m_data, static_cast<size_t>(kQvgaPixels));
                } else {
                    to->reset();
                }
            }
        }
    }
    return *this;
}

CTubesDetector::~CTubesDetector() = default;

EReturnCode CTubesDetector::Init()
{
    const EReturnCode rc = CProcessor::Init();
    if (rc != RC_OK) {
        VYR_WARNING(s_logger, "Error calling CProcessor::Init()");
        return rc;
    }
    for (int n = 0; n < 40; ++n) {
        const float a = DegreesToRadians(FoldedAngle(n));
        m_scanWidthFactor[ORIENT_X][n] = std::min(kMaxWidthFactor, 1.0f / std::cos(a));
        m_scanWidthFactor[ORIENT_Y][n] = std::min(kMaxWidthFactor, 1.0f / std::sin(a));
        m_scanWidthFactor[ORIENT_F][n] = 1.0f;
        m_scanWidthFactor[ORIENT_B][n] = 1.0f;
    }
    for (int n = 0; n < 20; ++n) {
        const float a = DegreesToRadians(FoldedAngle(n));
        m_tubeWidthFactor[ORIENT_X][n] = 1.0f / std::cos(a);
        m_tubeWidthFactor[ORIENT_Y][n] = 1.0f / std::sin(a);
        m_tubeWidthFactor[ORIENT_F][n] = 1.0f;
        m_tubeWidthFactor[ORIENT_B][n] = 1.0f;
    }
    m_minTubeWidth = 6.0f;
    m_maxTubeWidth = 22.0f;
    for (int o = 0; o < 4; ++o) {
        for (int s = 0; s < 2; ++s) {
            m_visited[o][s] = NewRecordImage(kQvgaWidth, kQvgaHeight, 8);
            m_direction[o][s] = NewRecordImage(kQvgaWidth, kQvgaHeight, 8);
            m_marks[o][s].valid = false;
            m_marks[o][s].count = 0;
            m_marks[o][s].pixels.assign(kQvgaPixels, 0);
        }
    }
    return RC_OK;
}

EReturnCode CTubesDetector::GetInput()
{
    m_currentFrameData->FillTubesInput(Inputs());
    if (m_previousFrameData) {
        Inputs().m_distanceState = m_previousFrameData->GetCurrDistanceState();
    }
    return RC_OK;
}

EReturnCode CTubesDetector::UpdateWithOutput()
{
    m_currentFrameData->UpdateFromTubesOutput(Outputs());
    return RC_OK;
}

const uint8_t* CTubesDetector::DirectionMap(int orientation, int source) const
{
    const ImagePtr& image = m_direction[orientation][source - 1];
    return image ? image->m_data : nullptr;
}

const uint8_t* CTubesDetector::VisitedMap(int orientation, int source) const
{
    const ImagePtr& image = m_visited[orientation][source - 1];
    return image ? image->m_data : nullptr;
}

float CTubesDetector::DistanceScale(int32_t distanceState)
{
    return static_cast<float>(PowerBySquaring(0.85, 3 - distanceState));
}

void CTubesDetector::HalfLengths(float scale, int& straight, int& diagonal)
{
    straight = static_cast<int>(4.0f * scale);
    diagonal = static_cast<int>(1.0 + 1.4 * straight);
}

int CTubesDetector::calcDegree(float slope)
{
    const float degrees = std::atan(slope) * (180.0f / static_cast<float>(M_PI));
    return (static_cast<int>(degrees + 185.5f) % 180) / 9;
}

int CTubesDetector::MeanBin(int a, int b)
{
    return std::abs(a - b) <= 10 ? (a + b) / 2 : ((a + b + 20) / 2) % 20;
}

namespace {

// One direction (kD) of a straight chain: kTracerSteps steps along, following the lateral offset j.
// The count is kept in a register: the point stores could otherwise alias it.
template <int kAlong, int kLateral, int kNeeded, int kD>
__attribute__((always_inline)) inline void TraceStraightHalf(const uint8_t* seed, TubeChain& chain)
{
    constexpr bool kAlongRows = kAlong == 1;
    int j = 0;
    int misses = 0;
    bool jumped = false;
    int count = chain.count;
    const int first = count;
    int endX = 0;
    int endY = 0;
    const uint8_t* at = seed;   // step k's pixel at lateral offset j
    // The reach count + 18 - k + 1 (points a chain may still have) only falls on a miss, so it is
    // tested there; it starts above kNeeded. A chain stopped by it is dropped anyway.
    constexpr bool kBounded = kNeeded > 0 && kD > 0;
    for (int k = 1; k <= CTubesDetector::kTracerSteps; ++k) {
        at += kD * kAlong;
        if (at[0] == 255) {
        } else if (at[-kLateral] == 255 || at[kLateral] == 255) {
            const int side = at[-kLateral] == 255 ? -1 : 1;
            j += side;
            at += side * kLateral;
            if (std::abs(j) > 16) {
                break;
            }
        } else if (misses == 0 && (at[-2 * kLateral] == 255 || at[2 * kLateral] == 255)) {
            const int side = at[-2 * kLateral] == 255 ? -2 : 2;
            if (jumped || std::abs(j + side) > 16) {
                break;
            }
            j += side;
            at += side * kLateral;
            jumped = true;
        } else {
            if (++misses == 4 || (kBounded && count + CTubesDetector::kTracerSteps - k < kNeeded)) {
                break;
            }
            continue;
        }
        const int along = kD * k;
        endX = kAlongRows ? along : j;
        endY = kAlongRows ? j : along;
        chain.dx[count] = endX;
        chain.dy[count] = endY;
        ++count;
    }
    if (count > first) {
        (kD < 0 ? chain.endAx : chain.endBx) = endX;
        (kD < 0 ? chain.endAy : chain.endBy) = endY;
    }
    chain.count = count;
}

// Straight tracer with the strides fixed at compile time: kAlong between steps, kLateral across.
// With kNeeded > 0 the second direction stops once the chain can no longer reach kNeeded points.
template <int kAlong, int kLateral, int kNeeded = 0>
__attribute__((always_inline)) inline void TraceStraightWith(const uint8_t* edges, int x, int y, TubeChain& chain)
{
    const uint8_t* seed = edges + y * kW + x;
    chain.Restart();
    TraceStraightHalf<kAlong, kLateral, kNeeded, -1>(seed, chain);
    TraceStraightHalf<kAlong, kLateral, kNeeded, 1>(seed, chain);
}

// One direction (kD) of a diagonal chain: a column step when the next column is an edge, else a
// row step when the next row is, else both (a miss unless the corner is an edge).
template <int kColumnSign, int kNeeded, int kD>
__attribute__((always_inline)) inline void TraceDiagonalHalf(const uint8_t* seed, TubeChain& chain)
{
    constexpr int kColumnStep = kColumnSign * kD;
    constexpr int kRowStep = kD * kW;
    int u = 0;
    int v = 0;
    int misses = 0;
    int count = chain.count;
    const uint8_t* at = seed;
    // The reach count + 35 - u - v (points a chain may still have) only falls on a diagonal move,
    // so it is tested there; it starts above kNeeded. A chain stopped by it is dropped anyway.
    // The limits u, v < 18 and |v - u| <= 3 are tested after each move for what it changed.
    constexpr bool kBounded = kNeeded > 0 && kD > 0;
    constexpr int kReach = 2 * CTubesDetector::kTracerSteps - 1;
    constexpr int kSteps = CTubesDetector::kTracerSteps;
    for (;;) {
        if (at[kColumnStep] == 255) {
            ++u;
            at += kColumnStep;
            chain.dx[count] = kColumnStep * u;
            chain.dy[count] = kD * v;
            ++count;
            if (u >= kSteps || u - v > 3) {
                break;
            }
        } else if (at[kRowStep] == 255) {
            ++v;
            at += kRowStep;
            chain.dx[count] = kColumnStep * u;
            chain.dy[count] = kD * v;
            ++count;
            if (v >= kSteps || v - u > 3) {
                break;
            }
        } else {
            const bool corner = at[kRowStep + kColumnStep] == 255;
            ++u;
            ++v;
            at += kRowStep + kColumnStep;
            if (!corner) {
                if (++misses == 4) {
                    break;
                }
            } else {
                chain.dx[count] = kColumnStep * u;
                chain.dy[count] = kD * v;
                ++count;
            }
            // The reach is tested only while a further step may start (at u = v = 18 it would
            // count one point short).
            if (u >= kSteps || v >= kSteps || (kBounded && count + kReach - u - v < kNeeded)) {
                break;
            }
        }
    }
    chain.count = count;
}

// Diagonal tracer: kColumnSign -1 for F chains, +1 for B chains. With kNeeded > 0 the second
// direction stops once the chain can no longer reach kNeeded points: a step starts only with u and
// v both below 18 and adds at least one to u + v, so at most 35 - u - v points are still to come.
template <int kColumnSign, int kNeeded = 0>
__attribute__((always_inline)) inline void TraceDiagonalWith(const uint8_t* edges, int x, int y, TubeChain& chain)
{
    const uint8_t* seed = edges + y * kW + x;
    chain.Restart();
    TraceDiagonalHalf<kColumnSign, kNeeded, -1>(seed, chain);
    TraceDiagonalHalf<kColumnSign, kNeeded, 1>(seed, chain);
}

} // namespace

// Walks kTracerSteps steps each way along the chain (along rows for Y chains, along columns for X
// chains) following the lateral offset j: one-pixel moves freely, a single two-pixel jump before
// the first miss, at most three misses, |j| at most 16.
void CTubesDetector::TraceStraight(const uint8_t* edges, int x, int y, bool alongRows, TubeChain& chain)
{
    if (alongRows) {
        TraceStraightWith<1, kW>(edges, x, y, chain);
    } else {
        TraceStraightWith<kW, 1>(edges, x, y, chain);
    }
}

// F chains (forward) run down-left for d = +1 and up-right for d = -1; B chains down-right and
// up-left. u counts column steps, v row steps; the chain may not stray more than 3.6 from 45 degrees.
void CTubesDetector::TraceDiagonal(const uint8_t* edges, int x, int y, bool forward, TubeChain& chain)
{
    if (forward) {
        TraceDiagonalWith<-1>(edges, x, y, chain);
    } else {
        TraceDiagonalWith<1>(edges, x, y, chain);
    }
}

namespace {

// Frame row and column of a chain point; the straight frames are computed (as their tables hold),
// the diagonal ones come from their compact form when kCompact, else from the table.
template <int kOrientation, bool kCompact>
inline void CellOf(const int32_t* pixelToCell, const DiagonalFrames* diagonal, int x, int y, int& row, int& column)
{
    if constexpr (kOrientation == CTubesDetector::ORIENT_X) {
        row = y + 80;
        column = x + 40;
    } else if constexpr (kOrientation == CTubesDetector::ORIENT_Y) {
        row = 358 - x;
        column = y + 80;
    } else if constexpr (kCompact && kOrientation == CTubesDetector::ORIENT_F) {
        diagonal->Cell45(x, y, row, column);
    } else if constexpr (kCompact) {
        int row45 = 0;
        diagonal->Cell45(x, y, row45, row);
        row = 398 - row;
        column = row45;
    } else {
        const int cell = pixelToCell[y * kW + x];
        row = cell / kSide;
        column = cell % kSide;
    }
}

// Bits of a 64-pixel block at x that lie on seed columns, by (x - kMargin) % kSeedStep.
static_assert(CTubesDetector::kSeedStep == 3, "one mask per residue");
constexpr uint64_t SeedColumnBits(int residue)
{
    uint64_t mask = 0;
    for (int i = 0; i < 64; ++i) {
        if ((residue + i) % CTubesDetector::kSeedStep == 0) {
            mask |= uint64_t{1} << i;
        }
    }
    return mask;
}
constexpr uint64_t kSeedColumnBits[CTubesDetector::kSeedStep] = {SeedColumnBits(0), SeedColumnBits(1),
                                                                 SeedColumnBits(2)};

// Bit i: pixel x + i is an edge not yet in a chain. Reads 64 bytes of both rows from x.
inline uint64_t UnvisitedEdgeBits(const uint8_t* row, const uint8_t* seen, int x)
{
    const __m128i zero = _mm_setzero_si128();
    uint64_t bits = 0;
    for (int i = 0; i < 4; ++i) {
        const __m128i e = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x + 16 * i));
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(seen + x + 16 * i));
        const __m128i seed = _mm_andnot_si128(_mm_cmpeq_epi8(e, zero), _mm_cmpeq_epi8(v, zero));
        bits |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(seed))) << (16 * i);
    }
    return bits;
}

template <int kOrientation, bool kCompact = false>
void CollectChainsFor(const int32_t* pixelToCell, const uint8_t* edges, uint8_t* visited, uint8_t* direction,
                      TubeRowLists& rows, TubeChainMarks* marks, const DiagonalFrames* diagonal = nullptr)
{
    constexpr bool kDiagonal = kOrientation == CTubesDetector::ORIENT_F || kOrientation == CTubesDetector::ORIENT_B;
    constexpr int kMargin = CTubesDetector::kMargin;
    constexpr int kRowStep = kOrientation == CTubesDetector::ORIENT_Y ? 1 : CTubesDetector::kSeedStep;
    constexpr int kColumnStep = kOrientation == CTubesDetector::ORIENT_Y ? CTubesDetector::kSeedStep : 1;
    constexpr int kSeedEnd = kQvgaWidth - kMargin;
    std::fill(rows.counts.begin(), rows.counts.end(), 0);
    if (marks != nullptr && marks->valid) {
        // Diagonal direction maps only ever hold 0: just the visited marks go.
        const int32_t* const last = marks->pixels.data();
        for (int i = 0, n = marks->count; i < n; ++i) {
            const int32_t p = last[i];
            visited[p] = 0;
            if constexpr (!kDiagonal) {
                direction[p] = 255;
            }
        }
    } else {
        std::memset(visited, 0, static_cast<size_t>(kQvgaPixels));
        std::memset(direction, kDiagonal ? 0 : 255, static_cast<size_t>(kQvgaPixels));
    }
    // A pixel is marked once per collection, so the marks fit one entry per pixel.
    int32_t* marked = nullptr;
    int markCount = 0;
    if (marks != nullptr) {
        marks->pixels.resize(kQvgaPixels);
        marks->count = 0;
        marks->valid = true;
        marked = marks->pixels.data();
    }
    // The lists are written through local pointers: byte stores to the maps could alias the vectors.
    int16_t* const listValues = rows.values.data();
    int16_t* const listCounts = rows.counts.data();
    auto append = [listValues, listCounts](int r, int16_t value) {
        const int n = listCounts[r];
        if (n < TubeRowLists::kRowCapacity) {
            listValues[r * TubeRowLists::kRowCapacity + n] = value;
            listCounts[r] = static_cast<int16_t>(n + 1);
        }
    };
    TubeChain chain;
    for (int y = kMargin; y < kQvgaHeight - kMargin; y += kRowStep) {
        const uint8_t* row = edges + y * kW;
        const uint8_t* seen = visited + y * kW;
        // Seeds of the row found 64 pixels at a time. Only a kept chain changes the visited map;
        // the block's later bits are renewed after each.
        for (int x0 = kMargin; x0 < kSeedEnd; x0 += 64) {
            uint64_t allowed = kSeedEnd - x0 >= 64 ? ~uint64_t{0} : (uint64_t{1} << (kSeedEnd - x0)) - 1;
            if constexpr (kColumnStep != 1) {
                allowed &= kSeedColumnBits[(x0 - kMargin) % kColumnStep];
            }
            for (uint64_t bits = UnvisitedEdgeBits(row, seen, x0) & allowed; bits != 0; bits &= bits - 1) {
                const int x = x0 + __builtin_ctzll(bits);
                if constexpr (kDiagonal) {
                    TraceDiagonalWith<kOrientation == CTubesDetector::ORIENT_F ? -1 : 1, kMargin>(edges, x, y, chain);
                } else if constexpr (kOrientation == CTubesDetector::ORIENT_Y) {
                    TraceStraightWith<1, kW, kMargin>(edges, x, y, chain);
                } else {
                    TraceStraightWith<kW, 1, kMargin>(edges, x, y, chain);
                }
                if (chain.count < kMargin) {
                    continue;
                }
                int bin = 0;
                if constexpr (kOrientation == CTubesDetector::ORIENT_X) {
                    bin = CTubesDetector::calcDegree(static_cast<float>(chain.endAx - chain.endBx) /
                                                     static_cast<float>(chain.endBy - chain.endAy));
                } else if constexpr (kOrientation == CTubesDetector::ORIENT_Y) {
                    bin = CTubesDetector::calcDegree(static_cast<float>(chain.endBx - chain.endAx) /
                                                     static_cast<float>(chain.endAy - chain.endBy));
                }
                for (int i = 0; i < chain.count; ++i) {
                    const int px = x + chain.dx[i];
                    const int py = y + chain.dy[i];
                    const int p = py * kW + px;
                    if (marked != nullptr && visited[p] == 0) {
                        marked[markCount++] = p;
                    }
                    visited[p] = 255;
                    if constexpr (!kDiagonal) {
                        direction[p] = static_cast<uint8_t>(bin);
                    } else if (marked == nullptr) {
                        direction[p] = 0;
                    }
                    int cellRow = 0;
                    int cellColumn = 0;
                    CellOf<kOrientation, kCompact>(pixelToCell, diagonal, px, py, cellRow, cellColumn);
                    const auto column = static_cast<int16_t>(cellColumn);
                    if constexpr (kOrientation == CTubesDetector::ORIENT_F) {
                        // F rows are thin: a point also counts for the row above, the seed for the one below.
                        if (cellRow >= 1) {
                            append(cellRow - 1, column);
                        }
                        append(cellRow, column);
                        if (i == 0 && cellRow + 1 < kSide) {
                            append(cellRow + 1, column);
                        }
                    } else {
                        append(cellRow, column);
                    }
                }
                // The chain is in the visited map now: later seeds of the block are renewed.
                bits &= UnvisitedEdgeBits(row, seen, x0) | ((uint64_t{2} << (x - x0)) - 1);
            }
        }
    }
    if (marks != nullptr) {
        marks->count = markCount;
    }
}

} // namespace

void CTubesDetector::CollectChains(int orientation, const int32_t* pixelToCell, const uint8_t* edges, uint8_t* visited,
                                   uint8_t* direction, TubeRowLists& rows, TubeChainMarks* marks)
{
    // The diagonal frames' own tables are read in their compact form.
    const RotationTables& tables = GetRotationTables();
    const DiagonalFrames* diagonal = DiagonalFrames::Get();
    switch (orientation) {
    case ORIENT_X: CollectChainsFor<ORIENT_X>(pixelToCell, edges, visited, direction, rows, marks); break;
    case ORIENT_Y: CollectChainsFor<ORIENT_Y>(pixelToCell, edges, visited, direction, rows, marks); break;
    case ORIENT_F:
        if (diagonal != nullptr && pixelToCell == tables.pixelToCell[ROTATION_45]) {
            CollectChainsFor<ORIENT_F, true>(pixelToCell, edges, visited, direction, rows, marks, diagonal);
        } else {
            CollectChainsFor<ORIENT_F>(pixelToCell, edges, visited, direction, rows, marks);
        }
        break;
    default:
        if (diagonal != nullptr && pixelToCell == tables.pixelToCell[ROTATION_135]) {
            CollectChainsFor<ORIENT_B, true>(pixelToCell, edges, visited, direction, rows, marks, diagonal);
        } else {
            CollectChainsFor<ORIENT_B>(pixelToCell, edges, visited, direction, rows, marks);
        }
        break;
    }
}

namespace {

// How the pair filter and the drawing find the pixel of a cell: computed in the straight frames,
// read from any other table.
enum class CellFrame { kStraight0, kStraight90, kTable };

CellFrame FrameOfCells(const int32_t* cellToPixel)
{
    const RotationTables& tables = GetRotationTables();
    if (cellToPixel == tables.cellToPixel[ROTATION_0]) {
        return CellFrame::kStraight0;
    }
    if (cellToPixel == tables.cellToPixel[ROTATION_90]) {
        return CellFrame::kStraight90;
    }
    return CellFrame::kTable;
}

// The table's entry for a cell: 0 for a cell without a pixel.
template <CellFrame kFrame>
inline int32_t PixelOfCell(const int32_t* cellToPixel, int row, int column)
{
    if constexpr (kFrame == CellFrame::kStraight0) {
        const int x = column - 40;
        const int y = row - 80;
        return static_cast<unsigned>(x) < unsigned{kW} && static_cast<unsigned>(y) < unsigned{kQvgaHeight} ? y * kW + x
                                                                                                          : 0;
    } else if constexpr (kFrame == CellFrame::kStraight90) {
        const int x = 358 - row;
        const int y = column - 80;
        return static_cast<unsigned>(x) < unsigned{kW} && static_cast<unsigned>(y) < unsigned{kQvgaHeight} ? y * kW + x
                                                                                                          : 0;
    } else {
        return cellToPixel[row * kSide + column];
    }
}

// Cells first..last of frame row r: a run of pixels along an image row (0 degrees) or column
// (90 degrees) when they all lie in the image, else cell by cell.
template <CellFrame kFrame>
inline void DrawSegment(const int32_t* cellToPixel, int r, int first, int last, uint8_t value, uint8_t* tubesMask,
                        uint8_t* directionOut)
{
    if constexpr (kFrame == CellFrame::kStraight0) {
        if (static_cast<unsigned>(r - 80) < unsigned{kQvgaHeight} && first >= 40 && last < 40 + kW) {
            for (int p = (r - 80) * kW + first - 40, end = p + last - first + 1; p != end; ++p) {
                tubesMask[p] = 255;
                directionOut[p] = value;
            }
            return;
        }
    } else if constexpr (kFrame == CellFrame::kStraight90) {
        if (static_cast<unsigned>(358 - r) < unsigned{kW} && first >= 80 && last < 80 + kQvgaHeight) {
            for (int p = (first - 80) * kW + 358 - r, end = p + (last - first + 1) * kW; p != end; p += kW) {
                tubesMask[p] = 255;
                directionOut[p] = value;
            }
            return;
        }
    }
    const int32_t* cells = cellToPixel + r * kSide;
    for (int c = first; c <= last; ++c) {
        const int p = kFrame == CellFrame::kTable ? cells[c] : PixelOfCell<kFrame>(cellToPixel, r, c);
        tubesMask[p] = 255;
        directionOut[p] = value;
    }
}

template <CellFrame kFrame>
void PairFilterIn(const int32_t* cellToPixel, TubeRowLists& rows, const uint8_t* direction, const float* factors,
                  int minWidth, int maxWidth, TubeRowLists& left, TubeRowLists& right)
{
    // A repeated column only forms a pair of gap -1 with its twin, which is never kept, so each row
    // is sorted through a bit set of its columns and repeats are dropped.
    constexpr int kWords = (kSide + 63) / 64;
    const float lowest = *std::min_element(factors, factors + 40);
    const float highest = *std::max_element(factors, factors + 40);
    // One factor for every bin: the rule is a range of whole gaps and no direction is looked up.
    const bool uniform = lowest == highest;
    const int lowestGap = static_cast<int>(std::ceil(static_cast<float>(minWidth) * lowest));
    const int gapSpan = std::max(static_cast<int>(std::ceil(static_cast<float>(maxWidth) * lowest)) - lowestGap, 0);
    const auto minWidthF = static_cast<float>(minWidth);
    const auto maxWidthF = static_cast<float>(maxWidth);
    for (int r = 0; r < TubeRowLists::kRows; ++r) {
        left.counts[r] = 0;
        right.counts[r] = 0;
        const int count = rows.counts[r];
        if (count < 2) {
            continue;
        }
        const int16_t* values = rows.Row(r);
        uint64_t bits[kWords] = {};
        for (int i = 0; i < count; ++i) {
            bits[values[i] >> 6] |= uint64_t{1} << (values[i] & 63);
        }
        // Kept pairs are written without a branch on the rule. A row holds at most kRowCapacity
        // columns, so fewer pairs: every write has room.
        int16_t* lefts = left.Row(r);
        int16_t* rights = right.Row(r);
        int kept = 0;
        int previous = -1;
        for (int w = 0; w < kWords; ++w) {
            for (uint64_t word = bits[w]; word != 0; word &= word - 1) {
                const int column = w * 64 + __builtin_ctzll(word);
                if (previous >= 0) {
                    const int gap = column - previous - 1;
                    bool pass = false;
                    if (uniform) {
                        pass = static_cast<unsigned>(gap - lowestGap) < static_cast<unsigned>(gapSpan);
                    } else {
                        const float f = factors[std::min<int>(direction[PixelOfCell<kFrame>(cellToPixel, r, column)], 39)];
                        const auto g = static_cast<float>(gap);
                        pass = (g >= minWidthF * f) & (g < maxWidthF * f);
                    }
                    lefts[kept] = static_cast<int16_t>(previous);
                    rights[kept] = static_cast<int16_t>(column);
                    kept += pass ? 1 : 0;
                }
                previous = column;
            }
        }
        left.counts[r] = static_cast<int16_t>(kept);
        right.counts[r] = static_cast<int16_t>(kept);
    }
}

template <CellFrame kFrame>
void CreateTubesIn(const int32_t* cellToPixel, int halfLength, int minWidth, int maxWidth,
                   const TubeRowLists* left[2], const TubeRowLists* right[2], uint8_t* tubesMask,
                   uint8_t* directionOut, const float* tubeFactors, const uint8_t* direction[2])
{
    std::memset(directionOut, 255, static_cast<size_t>(kQvgaPixels));
    for (int r = 1; r <= kSide - 2; ++r) {
        for (int s = 0; s < 2; ++s) {
            const int16_t* ls = left[s]->Row(r);
            const int16_t* rs = right[s]->Row(r);
            for (int i = 0; i < left[s]->counts[r]; ++i) {
                const int l = ls[i];
                const int rr = rs[i];
                const int a = direction[s] == nullptr ? 0 : direction[s][PixelOfCell<kFrame>(cellToPixel, r, l)];
                const float m = std::min(kMaxWidthFactor, tubeFactors[std::min(a, 19)]);
                const auto lf = static_cast<float>(l);
                if (lf + static_cast<float>(minWidth) * m > static_cast<float>(rr) ||
                    static_cast<float>(rr) >= lf + static_cast<float>(maxWidth) * m) {
                    continue;
                }
                const int b = direction[s] == nullptr ? 0 : direction[s][PixelOfCell<kFrame>(cellToPixel, r, rr)];
                const auto value = static_cast<uint8_t>(CTubesDetector::MeanBin(a, b));
                const int middle = (l + rr) / 2;
                const int first = std::max(middle - halfLength, 0);
                const int last = std::min(middle + halfLength, kSide - 1);
                DrawSegment<kFrame>(cellToPixel, r, first, last, value, tubesMask, directionOut);
            }
        }
    }
}

} // namespace

void CTubesDetector::PairFilter(const int32_t* cellToPixel, TubeRowLists& rows, const uint8_t* direction,
                                const float* factors, int minWidth, int maxWidth, TubeRowLists& left,
                                TubeRowLists& right)
{
    switch (FrameOfCells(cellToPixel)) {
    case CellFrame::kStraight0:
        PairFilterIn<CellFrame::kStraight0>(cellToPixel, rows, direction, factors, minWidth, maxWidth, left, right);
        break;
    case CellFrame::kStraight90:
        PairFilterIn<CellFrame::kStraight90>(cellToPixel, rows, direction, factors, minWidth, maxWidth, left, right);
        break;
    default:
        PairFilterIn<CellFrame::kTable>(cellToPixel, rows, direction, factors, minWidth, maxWidth, left, right);
        break;
    }
}

void CTubesDetector::createTubes(const int32_t* cellToPixel, int halfLength, int minWidth, int maxWidth,
                                 const TubeRowLists* left[2], const TubeRowLists* right[2], uint8_t* tubesMask,
                                 uint8_t* directionOut, const float* tubeFactors, const uint8_t* direction[2])
{
    switch (FrameOfCells(cellToPixel)) {
    case CellFrame::kStraight0:
        CreateTubesIn<CellFrame::kStraight0>(cellToPixel, halfLength, minWidth, maxWidth, left, right, tubesMask,
                                             directionOut, tubeFactors, direction);
        break;
    case CellFrame::kStraight90:
        CreateTubesIn<CellFrame::kStraight90>(cellToPixel, halfLength, minWidth, maxWidth, left, right, tubesMask,
                                              directionOut, tubeFactors, direction);
        break;
    default:
        CreateTubesIn<CellFrame::kTable>(cellToPixel, halfLength, minWidth, maxWidth, left, right, tubesMask,
                                         directionOut, tubeFactors, direction);
        break;
    }
}

void CTubesDetector::PrepareTwoSidedEdges(int minWidth, int maxWidth)
{
    CTubesDetectorInput& in = Inputs();
    CTubesDetectorOutput& out = Outputs();
    uint8_t* tubesMask = out.m_tubeMaps[0]->m_data;
    std::memset(tubesMask, 0, static_cast<size_t>(kQvgaPixels));
    const float s = DistanceScale(in.m_distanceState);
    int halfStraight = 0;
    int halfDiagonal = 0;
    HalfLengths(s, halfStraight, halfDiagonal);
    const ImagePtr edges[4][2] = {{in.m_edgeX, in.m_edgeXCr},
                                  {in.m_edgeY, in.m_edgeYCr},
                                  {in.m_edgeF, in.m_edgeFCr},
                                  {in.m_edgeB, in.m_edgeBCr}};
    for (int o = 0; o < 4; ++o) {
        const int32_t* toCell = m_tables->pixelToCell[kRotation[o]];
        const int32_t* toPixel = m_tables->cellToPixel[kRotation[o]];
        for (int src = 0; src < 2; ++src) {
            CollectChains(o, toCell, edges[o][src]->m_data, m_visited[o][src]->m_data, m_direction[o][src]->m_data,
                          m_edgeLists[src], &m_marks[o][src]);
        }
        for (int src = 0; src < 2; ++src) {
            PairFilter(toPixel, m_edgeLists[src], m_direction[o][src]->m_data, m_scanWidthFactor[o], minWidth, maxWidth,
                       m_pairLeft[src], m_pairRight[src]);
        }
        const TubeRowLists* left[2] = {&m_pairLeft[0], &m_pairLeft[1]};
        const TubeRowLists* right[2] = {&m_pairRight[0], &m_pairRight[1]};
        // The diagonal chain maps hold only bin 0: no lookups.
        const bool diagonal = o >= ORIENT_F;
        const uint8_t* direction[2] = {diagonal ? nullptr : m_direction[o][0]->m_data,
                                       diagonal ? nullptr : m_direction[o][1]->m_data};
        createTubes(toPixel, o < ORIENT_F ? halfStraight : halfDiagonal, minWidth, maxWidth, left, right, tubesMask,
                    out.m_tubeMaps[1 + o]->m_data, m_tubeWidthFactor[o], direction);
    }
}

EReturnCode CTubesDetector::DoProcess()
{
    TimeMeasTic("CTubesDetector::Process", static_cast<int>(m_currentFrameId));
    const CTubesDetectorInput& in = Inputs();
    for (const ImagePtr* map : {&in.m_edgeX, &in.m_edgeXCr, &in.m_edgeY, &in.m_edgeYCr, &in.m_edgeF, &in.m_edgeFCr,
                                &in.m_edgeB, &in.m_edgeBCr}) {
        // Without the edge stage's maps there is nothing to scan.
        if (!*map || (*map)->m_data == nullptr) {
            VYR_ERROR(s_logger, "No edge map in frame " << m_currentFrameId);
            TimeMeasToc("CTubesDetector::Process", static_cast<int>(m_currentFrameId));
            return RC_MISSING_OBJECT;
        }
    }
    const float s = DistanceScale(in.m_distanceState);
    PrepareTwoSidedEdges(static_cast<int>(m_minTubeWidth * s), static_cast<int>(m_maxTubeWidth * s));
    TimeMeasToc("CTubesDetector::Process", static_cast<int>(m_currentFrameId));
    return RC_OK;
}

void CTubesDetector::updateHist(int histogram[50], const uint8_t* direction, int nearLimit, int farLimit,
                                const CPoint& p1, const CPoint& p2, int& samples)
{
    // The forearm points come from the skeleton unchecked: only pixels of the map are read.
    auto value = [&](int x, int y) {
        return (x < 0 || x >= kQvgaWidth) ? 255 : static_cast<int>(direction[y * kW + x]);
    };
    const int x1 = p1.x, y1 = p1.y, x2 = p2.x, y2 = p2.y;
    const int yStart = static_cast<int>(y2 + 0.25 * (y1 - y2));
    const int yEnd = static_cast<int>(y2 + 0.85 * (y1 - y2));
    for (int y = yStart; y < yEnd; ++y) {
        if (y < 0 || y >= kQvgaHeight) {
            continue;
        }
        const int u = static_cast<int>(static_cast<float>(x2) + static_cast<float>((y - y2) * (x1 - x2)) /
                                                                    static_cast<float>(y1 - y2));
        int left = -1;
        for (int x = std::max(u - nearLimit, 0); x > std::max(u - farLimit, 0); --x) {
            if (value(x, y) != 255) {
                left = x;
                break;
            }
        }
        int right = -1;
        for (int x = std::min(u + nearLimit, kQvgaWidth - 1); x < std::min(u + farLimit, kQvgaWidth - 1); ++x) {
            if (value(x, y) != 255) {
                right = x;
                break;
            }
        }
        if (left >= 0 && right >= 0 && right - left >= 0 && right - left < kHistogramBins) {
            ++histogram[right - left];
            ++samples;
        }
    }
}

EReturnCode CTubesDetector::OnSuccessfulCalibration(std::shared_ptr<CFrameData> calibrationFrame)
{
    const std::shared_ptr<CSkeleton> skeleton = calibrationFrame ? calibrationFrame->GetSkeleton() : nullptr;
    if (!skeleton) {
        VYR_ERROR(s_logger, "pointer " << "skeleton" << " is null. " << "failed to retrieve frame data");
        return RC_OK;
    }
    if (!CCalibrationData::GetInstance().IsLongSleeve()) {
        return RC_OK;
    }
    int histogram[kHistogramBins] = {};
    int samples = 0;
    for (int src = 1; src <= 2; ++src) {
        const uint8_t* direction = DirectionMap(ORIENT_X, src);
        if (direction == nullptr) {
            continue;
        }
        for (const std::shared_ptr<CLimb>& limb : {skeleton->m_leftArm, skeleton->m_rightArm}) {
            if (limb && limb->m_lower) {
                updateHist(histogram, direction, kNearLimit, kFarLimit, limb->m_lower->m_first,
                           limb->m_lower->m_second, samples);
            }
        }
    }
    int bestStart = 0;
    int bestSum = -1;
    for (int k = 0; k + 4 < kHistogramBins; ++k) {
        int sum = 0;
        for (int i = k; i < k + 5; ++i) {
            sum += histogram[i];
        }
        if (sum > bestSum) {
            bestSum = sum;
            bestStart = k;
        }
    }
    if (2 * bestSum > samples) {
        const int centre = bestStart + 2;
        const auto g = static_cast<float>(centre * PowerBySquaring(1.0 / 0.85, 3 - Inputs().m_distanceState));
        m_minTubeWidth = 0.4f * g;
        m_maxTubeWidth = g / 0.6f;
    }
    return RC_OK;
}
