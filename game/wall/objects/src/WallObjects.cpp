/*
 * Scores how well the players' bodies fill the shape cut into a wall, and builds, stretches and
 * draws the wall's mesh. For a score, avatar points are mapped through the shape's box to cells of
 * a grid, the marked cells are counted per category of the shape map, and weighted counts give a
 * fit ratio. The base class does the scoring and effect timing and asks virtual getters for map
 * and box, which the wall body answers from its shape. Update advances the flash and fade ratios
 * that rendering then reads.
 */
#include "wallobjects/WallObjects.h"

#include <algorithm>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
// Compiles the 256-bit path in; whether it runs is still decided on the running processor by
// HasWideVectors.
#define BRISKO_WALL_WIDE_CELLS 1
#endif

#include "core/CObjectIdTable.h"
#include "core/PropertyRegistration.h"
#include "wall/CAvatarManager.h"
#include "wall/CFlashManager.h"
#include "wallobjects/WallObjectHooks.h"

namespace brisko {

// Reads the current value first and writes only when it differs or cannot be read, which avoids
// redundant parameter changes. A missing effect or parameter is passed over silently.
void SetWallEffectFloat(CShaderEffect* effect, const char* name, float value) {
    gfx::Effect* fx = effect ? effect->GetD3DEffect() : nullptr;
    if (!fx) return;
    gfx::D3DXHANDLE handle = fx->GetParameterByName(nullptr, name);
    if (!handle) return;
    float current = 0.0f;
    if (fx->GetFloat(handle, &current) != gfx::S_OK || current != value) fx->SetFloat(handle, value);
}

// An effect without the named technique keeps the one it has.
void SelectWallTechnique(CShaderEffect* effect, const char* name) {
    if (effect && effect->GetTechnique() != name && effect->HasTechnique(name)) effect->SetTechnique(name);
}

// ---- Scored wall

BRISKO_IMPLEMENT_CLASS(CWallBasedObject, CTrackObject, false)

void CWallBasedObject::RegisterProperties(CClassInfo* ci) {
    using C = CWallBasedObject;
    BRISKO_WALL_REGISTER_LINK(CWallShapeGameData, WallShapeGameData);
    BRISKO_WALL_REGISTER_LINK(CGameData, GameData);
    BRISKO_WALL_REGISTER_LINK(CShaderEffect, WallEffect);
    BRISKO_WALL_REGISTER_LINK(CShaderEffect, WallShapeEffect);
    BRISKO_WALL_REGISTER_VALUE(bool, CalcScoreOnlyFromLegsUp, true);
}

CWallBasedObject::~CWallBasedObject() {
    m_WallShapeGameData.Reset();
    m_GameData.Reset();
    m_WallEffect.Reset();
    m_WallShapeEffect.Reset();
}

Result CWallBasedObject::Initialize() {
    if (Failed(CTrackObject::Initialize())) return kGenericFailure;
    LinkPropertyToId(this, "WallShapeGameData", "ID_WALL_SHAPE_GAME_DATA");
    LinkPropertyToId(this, "GameData", "ID_GAME_DATA");
    // With following switched off, the track position drives the transform, even without a parent,
    // and transform changes are not read back into it.
    SetFollowsTransform(false);
    return kOk;
}

// Zero durations stop both timers in Update, and the zero fade ratio sends RenderWallEffects back
// to the flash manager branch.
void CWallBasedObject::ResetScoreMembers() {
    m_scored = m_finished = false;
    m_flashDuration = m_flashElapsed = m_flashRatio = 0.0f;
    m_fadeDuration = m_fadeElapsed = m_fadeRatio = 0.0f;
    m_effectTechnique = 3;
}

void CWallBasedObject::Update(float elapsed) {
    if (m_flashDuration > 0.0f) {
        m_flashElapsed += elapsed;
        m_flashRatio = std::min(m_flashElapsed / m_flashDuration, 1.0f);
    }
    if (m_fadeDuration > 0.0f) {
        m_fadeElapsed += elapsed;
        m_fadeRatio = std::min(m_fadeElapsed / m_fadeDuration, 1.0f);
    }
}

// The base has no shape, and false makes ComputeShapeFit return 0 before it touches the grid.
bool CWallBasedObject::GetShapeMap(const std::vector<int8_t>*& map) const {
    map = nullptr;
    return false;
}

namespace {

// Grid cell of each point, or -1 when the point has no place (a box without extent gives
// infinities or NaN). The division is kept as written so cells match the scalar formula.
#if defined(BRISKO_WALL_WIDE_CELLS)
// Eight points at a time on processors with 256-bit vectors; the same operations as the narrow
// path (no fused multiply-add), so the cells are the same. Returns how many points it did.
__attribute__((target("avx2"))) int32_t WideCellsOfPoints(const SAvatarPoint* points, int32_t count,
                                                           const CVector3& minimum, const CVector3& size, int32_t x,
                                                           int32_t y, int32_t* out) {
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    const __m256 minX = _mm256_set1_ps(minimum.x), minY = _mm256_set1_ps(minimum.y);
    const __m256 sizeX = _mm256_set1_ps(size.x), sizeY = _mm256_set1_ps(size.y);
    const __m256 gridX = _mm256_set1_ps(fx), gridY = _mm256_set1_ps(fy), half = _mm256_set1_ps(0.5f);
    const __m256 lastC = _mm256_set1_ps(fx - 1.0f), lastR = _mm256_set1_ps(fy - 1.0f), zero = _mm256_setzero_ps();
    const __m256i none = _mm256_set1_epi32(-1);
    int32_t i = 0;
    // Only full groups of eight are done; the caller continues from the returned index.
    for (; i + 8 <= count; i += 8) {
        // A point takes up four floats with x and y first, so each load of eight floats holds two
        // points. A change to the layout of SAvatarPoint would break these offsets.
        const float* p = &points[i].x;
        const __m256 p01 = _mm256_loadu_ps(p), p23 = _mm256_loadu_ps(p + 8);
        const __m256 p45 = _mm256_loadu_ps(p + 16), p67 = _mm256_loadu_ps(p + 24);
        // Lanes hold points 0 2 4 6 1 3 5 7; the cells go back in point order.
        const __m256 a = _mm256_unpacklo_ps(p01, p23), b = _mm256_unpacklo_ps(p45, p67);
        // Selector 0x44 joins the low pairs of a and b, which are the x values, and 0xEE the high
        // pairs, which are the y values.
        const __m256 px = _mm256_shuffle_ps(a, b, 0x44), py = _mm256_shuffle_ps(a, b, 0xEE);
        const __m256 u = _mm256_add_ps(_mm256_mul_ps(_mm256_div_ps(_mm256_sub_ps(px, minX), sizeX), gridX), half);
        const __m256 v = _mm256_add_ps(_mm256_mul_ps(_mm256_div_ps(_mm256_sub_ps(py, minY), sizeY), gridY), half);
        // A finite number minus itself is 0, while infinity and NaN give NaN, which compares
        // unequal. The mask is therefore set only where both u and v are finite.
        const __m256 finite = _mm256_and_ps(_mm256_cmp_ps(_mm256_sub_ps(u, u), zero, _CMP_EQ_OQ),
                                            _mm256_cmp_ps(_mm256_sub_ps(v, v), zero, _CMP_EQ_OQ));
        // Clamping comes before the conversion, so that values far off the grid end in an edge
        // cell instead of overflowing the integer.
        const __m256i column = _mm256_cvttps_epi32(_mm256_max_ps(_mm256_min_ps(u, lastC), zero));
        const __m256i row = _mm256_cvttps_epi32(_mm256_max_ps(_mm256_min_ps(v, lastR), zero));
        const __m256 cell = _mm256_add_ps(_mm256_mul_ps(_mm256_cvtepi32_ps(row), gridX), _mm256_cvtepi32_ps(column));
        const __m256i index = _mm256_blendv_epi8(none, _mm256_cvttps_epi32(cell), _mm256_castps_si256(finite));
        // Undoes the lane order: point 1 sits in lane 4, point 2 in lane 1, and so on.
        const __m256i ordered = _mm256_permutevar8x32_epi32(index, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), ordered);
    }
    return i;
}

// Asked once and remembered. The wide function must not be called without this test, since its
// instructions fault on processors that lack AVX2.
bool HasWideVectors() {
    static const bool wide = __builtin_cpu_supports("avx2");
    return wide;
}
#endif

void CellsOfPoints(const SAvatarPoint* points, int32_t count, const CVector3& minimum, const CVector3& size,
                   int32_t x, int32_t y, int32_t* out) {
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    const float lastColumn = fx - 1.0f, lastRow = fy - 1.0f;
    // The index runs through all three loops, each taking over where the last one stopped. With
    // both vector paths, 1023 points split into 1016 by eights, 4 by fours and 3 one at a time.
    int32_t i = 0;
#if defined(BRISKO_WALL_WIDE_CELLS)
    if (HasWideVectors()) i = WideCellsOfPoints(points, count, minimum, size, x, y, out);
#endif
#if defined(__SSE2__)
    const __m128 minX = _mm_set1_ps(minimum.x), minY = _mm_set1_ps(minimum.y);
    const __m128 sizeX = _mm_set1_ps(size.x), sizeY = _mm_set1_ps(size.y);
    const __m128 gridX = _mm_set1_ps(fx), gridY = _mm_set1_ps(fy), half = _mm_set1_ps(0.5f);
    const __m128 lastC = _mm_set1_ps(lastColumn), lastR = _mm_set1_ps(lastRow), zero = _mm_setzero_ps();
    for (; i + 4 <= count; i += 4) {
        // These are aligned loads, so every point must lie on a 16-byte boundary.
        const __m128 p0 = _mm_load_ps(&points[i].x), p1 = _mm_load_ps(&points[i + 1].x);
        const __m128 p2 = _mm_load_ps(&points[i + 2].x), p3 = _mm_load_ps(&points[i + 3].x);
        const __m128 xy01 = _mm_unpacklo_ps(p0, p1), xy23 = _mm_unpacklo_ps(p2, p3);   // x0 x1 y0 y1
        const __m128 px = _mm_movelh_ps(xy01, xy23), py = _mm_movehl_ps(xy23, xy01);
        const __m128 u = _mm_add_ps(_mm_mul_ps(_mm_div_ps(_mm_sub_ps(px, minX), sizeX), gridX), half);
        const __m128 v = _mm_add_ps(_mm_mul_ps(_mm_div_ps(_mm_sub_ps(py, minY), sizeY), gridY), half);
        const __m128 finite = _mm_and_ps(_mm_cmpeq_ps(_mm_sub_ps(u, u), zero), _mm_cmpeq_ps(_mm_sub_ps(v, v), zero));
        const __m128i column = _mm_cvttps_epi32(_mm_max_ps(_mm_min_ps(u, lastC), zero));
        const __m128i row = _mm_cvttps_epi32(_mm_max_ps(_mm_min_ps(v, lastR), zero));
        // SSE2 has no packed low multiply for 32-bit integers, so row times width is done in
        // floats. That is exact for cell numbers up to 2^24.
        const __m128 cell = _mm_add_ps(_mm_mul_ps(_mm_cvtepi32_ps(row), gridX), _mm_cvtepi32_ps(column));
        const __m128i index = _mm_cvttps_epi32(cell);
        const __m128i keep = _mm_castps_si128(finite);
        // Keeps the cell where the mask is set and puts -1 elsewhere; SSE2 has no blend
        // instruction.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                         _mm_or_si128(_mm_and_si128(keep, index), _mm_andnot_si128(keep, _mm_set1_epi32(-1))));
    }
#endif
    for (; i < count; ++i) {
        // For a box starting at -1 with size 2 and a grid 20 wide, x = 0 gives 0.5 * 20 + 0.5 =
        // 10.5, so column 10. The right edge, x = 1, gives 20.5 and is clamped to column 19.
        const float u = (points[i].x - minimum.x) / size.x * fx + 0.5f;
        const float v = (points[i].y - minimum.y) / size.y * fy + 0.5f;
        // The test must precede the clamp: an infinity would otherwise land in an edge cell, and
        // converting NaN to an integer is undefined.
        if (!std::isfinite(u) || !std::isfinite(v)) {
            out[i] = -1;
            continue;
        }
        const int32_t column = static_cast<int32_t>(std::clamp(u, 0.0f, lastColumn));
        const int32_t row = static_cast<int32_t>(std::clamp(v, 0.0f, lastRow));
        out[i] = row * x + column;
    }
}

// Sets each grid cell whose own, previous, upper or upper previous cell (in row-major order)
// holds a mark: the four cells a mark covers.
void StampMarks(const std::vector<uint8_t>& marks, int32_t x, std::vector<uint8_t>& grid) {
    // Works on the flat array: with a width of 4, a mark in cell 5 sets cells 5, 6, 9 and 10. The
    // first row and the first cell of the second are handled apart because some of their
    // neighbours would lie before the start of the array.
    const size_t size = std::min(marks.size(), grid.size());
    const size_t row = static_cast<size_t>(x);
    const uint8_t* m = marks.data();
    uint8_t* g = grid.data();
    if (size == 0) return;
    g[0] |= m[0];
    for (size_t j = 1; j < std::min(size, row); ++j) g[j] |= m[j] | m[j - 1];
    if (size > row && row > 0) g[row] |= m[row] | m[row - 1] | m[0];
    for (size_t j = row + 1; j < size; ++j) g[j] |= m[j] | m[j - 1] | m[j - row] | m[j - row - 1];
}

}  // namespace

// Adds the points to whatever the grid already holds, so calls for two players combine. Without
// doubled dots the grid must be longer than x * y, because the spare cell has exactly that index.
void CWallBasedObject::RasterisePoints(const SAvatarPoint* points, int32_t count, std::vector<uint8_t>& grid) const {
    const SShapeTuning tuning(GetWallShapeGameData());
    const int32_t x = tuning.x;
    const CVector3 minimum = GetShapeBoxMin();
    const CVector3 size = GetShapeBoxMax() - minimum;
    // Doubled dots: each point's cell is marked once, then every mark is stamped onto its cell,
    // the next one and the two below in one pass over the grid.
    thread_local std::vector<uint8_t> marks;
    if (tuning.doubleDots) marks.assign(grid.size(), 0);
    uint8_t* cells = tuning.doubleDots ? marks.data() : grid.data();
    // Working in blocks keeps the cell indexes in a fixed 4 KB stack array, however many points
    // come in.
    constexpr int32_t kBlock = 1024;
    int32_t index[kBlock];
    for (int32_t first = 0; first < count; first += kBlock) {
        const int32_t n = std::min(kBlock, count - first);
        CellsOfPoints(points + first, n, minimum, size, x, tuning.y, index);
        if (tuning.doubleDots) {
            for (int32_t k = 0; k < n; ++k)
                if (index[k] >= 0) cells[index[k]] = 1;
        } else {
            // Points without a place go to the spare row, which is never counted.
            const int32_t spare = x * tuning.y;
            for (int32_t k = 0; k < n; ++k) cells[index[k] < 0 ? spare : index[k]] = 1;
        }
    }
    // Stamping waits until all blocks are marked, so the grid is passed over once rather than once
    // per block.
    if (tuning.doubleDots) StampMarks(marks, x, grid);
}

namespace {
// The grid cell of a point, clamped onto the grid; false for a point without a place.
bool StampCell(const SAvatarPoint& p, const CVector3& minimum, const CVector3& size, int32_t width, int32_t height,
               int32_t& column, int32_t& row) {
    const float u = (p.x - minimum.x) / size.x * static_cast<float>(width) + 0.5f;
    const float v = (p.y - minimum.y) / size.y * static_cast<float>(height) + 0.5f;
    // Only NaN is refused here. An infinity is clamped to the first or last column or row, unlike
    // in CellsOfPoints, which gives -1 for it.
    if (std::isnan(u) || std::isnan(v)) return false;
    column = static_cast<int32_t>(std::clamp(u, 0.0f, static_cast<float>(width - 1)));
    row = static_cast<int32_t>(std::clamp(v, 0.0f, static_cast<float>(height - 1)));
    return true;
}
}  // namespace

// Writes the given value straight into a caller's grid of any size, without the tuning or the
// spare row. The grid must hold width * height cells.
void CWallBasedObject::StampPoints(const SAvatarPoint* points, int32_t count, uint8_t* grid, uint8_t value,
                                   int32_t width, int32_t height, bool block) const {
    if (!points || !grid || width < 1 || height < 1) return;
    const CVector3 minimum = GetShapeBoxMin();
    const CVector3 size = GetShapeBoxMax() - minimum;
    for (int32_t i = 0; i < count; ++i) {
        int32_t c = 0, r = 0;
        if (!StampCell(points[i], minimum, size, width, height, c, r)) continue;
        grid[r * width + c] = value;
        if (!block) continue;
        // Each neighbour is checked against the grid edge, so a block is cut off there instead of
        // wrapping. With width 4 and height 3, a point in column 3 of row 1 sets only cells 7 and
        // 11.
        if (c + 1 < width) grid[r * width + c + 1] = value;
        if (r + 1 < height) {
            grid[(r + 1) * width + c] = value;
            if (c + 1 < width) grid[(r + 1) * width + c + 1] = value;
        }
    }
}

void CWallBasedObject::RasterisePlayerPoints(const CGameAvatar* avatar, std::vector<uint8_t>& grid) const {
    const auto& points = avatar->GetPlayerPoints();
    // The reported count is limited to the points actually stored, so the raw pointer is never
    // read past its end.
    const int32_t count = std::min<int32_t>(avatar->GetPlayerPointCount(), static_cast<int32_t>(points.size()));
    RasterisePoints(points.data(), count, grid);
}

// The answer limits which rows count. Every fallback, such as no joints or a hip outside the grid,
// returns the last row, which makes CountCategoryCells include the whole grid. The first joint of
// the list is taken as the hip.
int32_t CWallBasedObject::ChooseHipRow(int32_t rows) const {
    if (!m_CalcScoreOnlyFromLegsUp) return rows - 1;
    const SShapeTuning tuning(GetWallShapeGameData());
    std::vector<CVector2> points;
    if (!WebcamTracker().JointsScaledTo(tuning.x, rows, points) || points.empty()) return rows - 1;
    const float hip = points.front().y;
    if (hip >= 0.0f && hip < static_cast<float>(rows)) return static_cast<int32_t>(hip);
    return rows - 1;
}

void CWallBasedObject::CountCategoryCells(const std::vector<int8_t>& map, const std::vector<uint8_t>& grid, int32_t x,
                                          int32_t y, int32_t players, int32_t hipRow, SShapeFitCounts& counts) {
    // Each half is counted alone for a single side. With an odd width the right half gets the
    // extra column: for x = 5, left is columns 0 to 1 and right is 2 to 4.
    int32_t firstColumn = 0, endColumn = x;
    if (players == kPlayerLeft) endColumn = x / 2;
    else if (players == kPlayerRight) firstColumn = x / 2;
    // The hip row is counted from the opposite end to the grid rows. With y = 30 and a hip row of
    // 18 counting starts at row 11; a hip row of 29 starts it at 0.
    const int32_t firstRow = std::clamp(y - 1 - hipRow, 0, y - 1);
    for (int32_t r = firstRow; r < y; ++r) {
        const int8_t* categories = map.data() + static_cast<size_t>(r) * x;
        const uint8_t* cells = grid.data() + static_cast<size_t>(r) * x;
        for (int32_t c = firstColumn; c < endColumn; ++c) {
            const int32_t category = categories[c];
            // Cells are 0 or 1, so adding them counts the covered ones. The map value indexes both
            // arrays directly and must be a valid category.
            counts.covered[category] += cells[c];
            counts.totals[category] += 1;
        }
    }
}

// Returns the fit, never below 0 but possibly above 1. On the early returns for a missing or
// mismatched map, the counts, both score outputs and the stored fill score are left as they were.
float CWallBasedObject::ComputeShapeFit(SShapeFitCounts& counts, std::vector<uint8_t>& grid, int32_t players,
                                        int32_t* maxScore, int32_t* score) {
    const std::vector<int8_t>* map = nullptr;
    if (!GetShapeMap(map) || !map) return 0.0f;
    const SShapeTuning tuning(GetWallShapeGameData());
    const int32_t x = tuning.x, y = tuning.y;
    // A map of another grid would be read out of its bounds.
    if (map->empty() || !tuning.GridValid() || map->size() != static_cast<size_t>(x) * static_cast<size_t>(y))
        return 0.0f;
    const size_t cells = map->size();
    // The extra x + 1 cells take the spare cell and the overrun of doubled dots. With a 4 by 3
    // grid, a mark in the last cell, 11, also stamps 12, 15 and 16, so 17 cells are needed. Only
    // the counted cells are cleared below.
    grid.resize(cells + static_cast<size_t>(x) + 1);
    std::fill(grid.begin(), grid.begin() + static_cast<std::ptrdiff_t>(cells), uint8_t{0});

    CAvatarManager* avatars = CAvatarManager::Get();
    if (avatars) {
        if (players == kPlayerRight) {
            if (CGameAvatar* a = avatars->GetRightAvatar()) RasterisePlayerPoints(a, grid);
        } else if (players == kPlayerLeft) {
            if (CGameAvatar* a = avatars->GetLeftAvatar()) RasterisePlayerPoints(a, grid);
        } else {
            // Both players share one grid, so a cell covered by both counts once.
            if (CGameAvatar* a = avatars->GetPlayerOne()) RasterisePlayerPoints(a, grid);
            if (CGameAvatar* a = avatars->GetPlayerTwo()) RasterisePlayerPoints(a, grid);
        }
    }
    counts = SShapeFitCounts();
    CountCategoryCells(*map, grid, x, y, players, ChooseHipRow(y), counts);

    const int32_t* w = tuning.weights;
    // Suppose the weights are 0, 0, -1, 1, 2, with 10 cells covered in category 2, 40 of 50 in
    // category 3 and 20 of 25 in category 4. The sum is -10 + 40 + 40 = 70, the best is 50 + 50 =
    // 100, and an offset of 0.05 makes the fit 0.75.
    const int32_t sum = w[0] * counts.covered[0] + w[1] * counts.covered[1] + w[2] * counts.covered[2] +
                        w[3] * counts.covered[3] + w[4] * counts.covered[4];
    const int32_t best = w[3] * counts.totals[3] + w[4] * counts.totals[4];
    if (maxScore) *maxScore = best;
    if (score) *score = sum;
    CGameData* gameData = GetGameData();
    const float offset = gameData ? gameData->GetCompletionOffset() : kFallbackCompletionOffset;
    // Without a positive best score there is nothing to divide by, and the offset alone is the
    // fit.
    float fit = best > 0 ? static_cast<float>(sum) / static_cast<float>(best) + offset : offset;
    if (fit < 0.0f) fit = 0.0f;
    if (gameData) gameData->SetFillScore(fit);
    return fit;
}

// ---- Wall body

BRISKO_IMPLEMENT_CLASS(CWallObject, CWallBasedObject, false)

void CWallObject::RegisterProperties(CClassInfo* ci) {
    using C = CWallObject;
    RegisterPointerProperty<CMeshAsset, C>(ci, "MeshAsset", "CMeshAsset", &C::m_meshAsset, &C::GetMeshAsset,
                                           &C::StoreMeshAsset, &C::SetMeshAsset);
    BRISKO_WALL_REGISTER_LINK(CMeshInstance, MeshInstance);
    BRISKO_WALL_REGISTER_LINK(CShaderGroup, ShaderGroup);
    BRISKO_WALL_REGISTER_VALUE(float, Length, 0.0f);
    BRISKO_WALL_REGISTER_VALUE(bool, Snapshot, false);
}

CWallObject::CWallObject() {
    BRISKO_CONSTRUCT_CLASS();
    ResetScoreMembers();
}

CWallObject::~CWallObject() {
    m_meshAsset.Reset();
    m_MeshInstance.Reset();
    m_ShaderGroup.Reset();
    m_shape.Reset();
}

Result CWallObject::Initialize() {
    if (Failed(CWallBasedObject::Initialize())) return kGenericFailure;
    LinkPropertyToId(this, "ShaderGroup", "ID_SHADER_GROUP_WALL");
    LinkPropertyToId(this, "WallShapeEffect", "ID_SHADER_EFFECT_WALL_SHAPE");
    LinkPropertyToId(this, "WallEffect", "ID_SHADER_EFFECT_WALL");
    return kOk;
}

// The pointer is fetched before the link is reset, because Uninitialize still needs it afterwards.
void CWallObject::ReleaseMeshInstance() {
    if (CMeshInstance* instance = GetMeshInstance()) {
        m_MeshInstance.Reset();
        instance->Uninitialize();
    }
}

Result CWallObject::Uninitialize() {
    // The mesh instance goes first, before the track object's teardown calls the removal handler
    // and removes the children.
    ReleaseMeshInstance();
    return CTrackObject::Uninitialize();
}

void CWallObject::ResetScoreState() { ResetScoreMembers(); }

// Setting null clears the asset but leaves the present mesh instance in place; only a real asset
// triggers a rebuild.
void CWallObject::SetMeshAsset(CMeshAsset* asset) {
    m_meshAsset.Set(asset);
    if (asset) BuildMeshInstance();
}

// Replaces any earlier instance, so the old one is released before the new one is created. The
// shader group is read at this moment, so it should be linked before the asset is set. An asset
// without a mesh still gets an instance, with a null mesh.
void CWallObject::BuildMeshInstance() {
    CMeshAsset* asset = GetMeshAsset();
    CMesh* mesh = asset ? asset->GetMesh() : nullptr;
    ReleaseMeshInstance();
    auto* instance = static_cast<CMeshInstance*>(CMeshInstance::CreateInstance());
    SetMeshInstance(instance);
    instance->SetMesh(mesh);
    instance->Initialize();
    instance->SetShaderGroup(GetShaderGroup());
    instance->SetPickMaster(this);
    instance->SetLocalMatrix(CMatrix::Identity());
    instance->InvalidateTransform();
    // Remembered before any stretch, as the base that StretchToDepth scales from.
    m_unstretchedMatrix = instance->GetLocalMatrix();
    if (instance->GetParent() != this) {
        AddChild(instance);
        instance->InvalidateTransform();
    }
}

// Scales only z, by depth over kModelDepth, so a depth equal to kModelDepth restores the
// unstretched length. Zero is ignored, as it would flatten the mesh, and without an instance
// nothing happens.
void CWallObject::StretchToDepth(float depth) {
    CMeshInstance* instance = GetMeshInstance();
    if (!instance || depth == 0.0f) return;
    instance->InvalidateTransform();
    CMatrix scale;
    scale.SetScale(1.0f, 1.0f, depth / kModelDepth);
    // From the unstretched matrix, so that a second stretch replaces the first: the long-wall
    // entry stretches twice, and scaling the current matrix would square its length.
    instance->SetLocalMatrix(scale * m_unstretchedMatrix);
}

bool CWallObject::GetShapeMap(const std::vector<int8_t>*& map) const {
    const CWallShapeData* shape = GetShape();
    map = shape ? &shape->GetMap() : nullptr;
    return shape != nullptr;
}

// Without a shape both corners are zero, so the box has no extent and the cell formula yields
// infinities or NaN.
CVector3 CWallObject::GetShapeBoxMin() const {
    const CWallShapeData* shape = GetShape();
    return shape ? shape->GetBoxMin() : CVector3(0, 0, 0);
}

CVector3 CWallObject::GetShapeBoxMax() const {
    const CWallShapeData* shape = GetShape();
    return shape ? shape->GetBoxMax() : CVector3(0, 0, 0);
}

// Needs both effects, otherwise it draws no effect and still reports success. Until a fade has
// begun the flash manager controls the shader group; from then on both effects use the wall
// technique, one driven by the fade ratio and the other by the flash ratio. The caller names the
// flash parameter, so different walls can share this code.
Result CWallBasedObject::RenderWallEffects(CShaderGroup* group, const char* shapeFlashParameter) {
    CShaderEffect* wall = GetWallEffect();
    CShaderEffect* shape = GetWallShapeEffect();
    if (!wall || !shape) return kOk;
    // Written as a negated comparison so that a NaN ratio also takes the flash branch.
    if (!(m_fadeRatio > 0.0f)) {
        CFlashManager::ApplyFlashToShaderGroup(group, m_effectTechnique);
        return kOk;
    }
    SelectWallTechnique(wall, "WallEffect");
    SelectWallTechnique(shape, "WallEffect");
    SetWallEffectFloat(wall, "Lerper", m_fadeRatio);
    SetWallEffectFloat(shape, shapeFlashParameter, m_flashRatio);
    return kOk;
}

Result CWallObject::Render() { return RenderWallEffects(GetShaderGroup(), "FlashLerper"); }

}  // namespace brisko

#undef BRISKO_WALL_WIDE_CELLS
