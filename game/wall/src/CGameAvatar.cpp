/*
 * Turns a player mask image into points in world units and answers hit tests against them.
 * UpdateFromMask finds the bounds of the set pixels, then converts those inside into points, pixel
 * offsets and a separate list of weaker pixels. ComputeBoxHitConfidence and IsAnyPointInBox read
 * the result of the latest conversion, so a mask has to be processed before they are asked.
 * Initialize also sets up a one-second value history and a mask extractor, which Uninitialize
 * takes down again.
 */
#include "wall/CGameAvatar.h"

#include <algorithm>
#include <cstring>

#include "core/CObjectIdTable.h"
#include "core/PropertyRegistration.h"
#include "scene/IScenePrimitives.h"
#include "wall/WallLinks.h"

namespace brisko {

namespace {
constexpr float kDefaultMinimumZ = 8.5f;
}

BRISKO_IMPLEMENT_CLASS(CGameAvatar, CSceneFrame, false)

void CGameAvatar::RegisterProperties(CClassInfo* ci) {
    using C = CGameAvatar;
    BRISKO_WALL_REGISTER_LINK(CCameraController, CameraController)->SetSaved(false);
    BRISKO_WALL_REGISTER_LINK(CGameData, GameData);
    RegisterPointerProperty<CBaseClass, C>(ci, "WallShapeGameData", "CWallShapeGameData", &C::m_WallShapeGameData,
                                           &C::GetWallShapeGameData, nullptr, &C::SetWallShapeGameData)
        ->SetSaved(false);
    RegisterPointerProperty<CBaseClass, C>(ci, "SourcePoints", "CUlvoSourcePointsData", &C::m_SourcePoints,
                                           &C::GetSourcePoints, nullptr, &C::SetSourcePoints)
        ->SetSaved(false);
    BRISKO_WALL_REGISTER_VALUE(CVector2, MinPosition, CVector2(-1.5f, 0.0f));
    BRISKO_WALL_REGISTER_VALUE(CVector2, MaxPosition, CVector2(1.5f, 2.5f));
    BRISKO_WALL_REGISTER_VALUE(float, AvatarHeight, 2.0f);
    BRISKO_WALL_REGISTER_VALUE(float, ForwardExtent, 1.5f);
    BRISKO_WALL_REGISTER_VALUE(int32_t, InternalDownScaleResolution, 40);
    BRISKO_WALL_REGISTER_VALUE(int32_t, PlayerPointCount, 0)->SetSaved(false);
    BRISKO_WALL_REGISTER_VALUE(float, MinZDistanceFromMassCenter, 0.25f);
    BRISKO_WALL_REGISTER_VALUE(float, RecomputeHeightDuration, 1.0f);
    BRISKO_WALL_REGISTER_VALUE(bool, DisplayCentroids, false)->SetSaved(false);
    BRISKO_WALL_REGISTER_VALUE(int32_t, PlayerIndex, 0);
    BRISKO_WALL_REGISTER_VALUE(float, VyrWorldFrameHeightMeter, 3.0f);
}

CGameAvatar::~CGameAvatar() {
    m_CameraController.Reset();
    m_GameData.Reset();
    m_WallShapeGameData.Reset();
    m_SourcePoints.Reset();
    m_valueHistory.Reset();
    m_maskExtractor.Reset();
}

Result CGameAvatar::Initialize() {
    if (Failed(CSceneFrame::Initialize())) return kGenericFailure;
    CObjectIdTable& ids = CObjectIdTable::Global();
    const std::pair<const char*, const char*> links[] = {{"CameraController", "ID_CAMERA_CONTROLLER"},
                                                         {"GameData", "ID_GAME_DATA"},
                                                         {"WallShapeGameData", "ID_WALL_SHAPE_GAME_DATA"},
                                                         {"SourcePoints", "ID_ULVO_SOURCE_POINTS_DATA"}};
    for (const auto& [property, id] : links) {
        CPropertyInfo* p = FindProperty(property);
        CBaseClass* current = nullptr;
        if (p) p->GetValueAccessor()->GetValue(this, &current);
        // A link that already holds an object is kept; only empty ones are bound through the id
        // table.
        if (!current) ids.GetEntry(id)->AddReference(this, p);
    }
    auto* history = static_cast<CValueHistory*>(CValueHistory::CreateInstance());
    history->Initialize();
    history->SetHistoryDuration(1.0f);
    // Sixty samples over the one-second duration set above.
    history->SetDurationBetweenSamples(1.0f / 60.0f);
    m_valueHistory.Set(history);
    // An extractor set earlier is kept, so PlayerIndex matters only when a new one is created
    // here.
    if (!m_maskExtractor.Get())
        m_maskExtractor.Set(DepthExtractors().CreatePlayerMaskExtractor(m_PlayerIndex));
    m_massCenter = CVector3(0.0f, 0.0f, 0.0f);
    return kOk;
}

Result CGameAvatar::Uninitialize() {
    m_playerPoints = {};
    m_pointPixelOffsets = {};
    // The count bounds every read of the points, so it has to drop to zero together with them.
    m_PlayerPointCount = 0;
    if (CBaseClass* extractor = m_maskExtractor.Get()) {
        m_maskExtractor.Reset();
        extractor->Uninitialize();
    }
    if (CBaseClass* history = m_valueHistory.Get()) {
        m_valueHistory.Reset();
        history->Uninitialize();
    }
    RemoveAllChildren();
    if (CSceneNode* parent = GetParent()) parent->RemoveChild(this);
    return Failed(CSceneFrame::Uninitialize()) ? kGenericFailure : kOk;
}

void CGameAvatar::UpdateFromWebcamMask() {
    SMaskView mask;
    mask.pixels = WebcamTracker().GameMask(mask.width, mask.height);
    UpdateFromMask(mask);
}

void CGameAvatar::UpdateFromMask(const SMaskView& mask) {
    if (CCameraController* controller = GetCameraController()) {
        CCameraControllerData* data = controller->GetCameraControllerData();
        // Done before the mask is checked, so the camera distance follows the data even in frames
        // without a mask. With no data object PositionZ becomes -8.5.
        controller->SetPositionZ(-(data ? data->GetMinimumZ() : kDefaultMinimumZ));
    }
    m_massCenter = CVector3(0.0f, 0.8f, 0.0f);
    // Without a usable mask the bounds and points of the previous one stay in place.
    if (!mask.pixels || mask.width < 1 || mask.height < 1) return;
    // Must come first: BuildPointsFromMask takes its area from the bounds stored here.
    ComputeMaskBounds(mask);
    BuildPointsFromMask(mask, m_playerPoints, m_PlayerPointCount, m_pointPixelOffsets);
}

namespace {
// Index of the first non-zero byte of a row, or -1; eight bytes at a time.
int32_t FirstSet(const uint8_t* row, int32_t width) {
    int32_t x = 0;
    for (; x + 8 <= width; x += 8) {
        uint64_t word;
        // Copying the bytes avoids an unaligned read. The word is only compared with zero, so byte
        // order does not matter.
        std::memcpy(&word, row + x, sizeof word);
        if (word) break;
    }
    // Pins down the byte inside the block that stopped the loop above, or covers the last width %
    // 8 bytes. With width 20 and the first set byte at 10, the blocks stop at x = 8 and this loop
    // returns 10.
    for (; x < width; ++x)
        if (row[x]) return x;
    return -1;
}
// Mirror of FirstSet, with x as the exclusive end of what is left to search. With width 20 and the
// last set byte at 10, block 12 to 19 is empty, block 4 to 11 stops the loop at x = 12, and the
// byte scan goes from 11 down to 10.
int32_t LastSet(const uint8_t* row, int32_t width) {
    int32_t x = width;
    for (; x - 8 >= 0; x -= 8) {
        uint64_t word;
        std::memcpy(&word, row + x - 8, sizeof word);
        if (word) break;
    }
    for (--x; x >= 0; --x)
        if (row[x]) return x;
    return -1;
}
}  // namespace

void CGameAvatar::ComputeMaskBounds(const SMaskView& mask) {
    // The minima start past the image and the maxima at 0, so a mask without set pixels leaves max
    // below min and the bounds are cleared at the end.
    int32_t minX = mask.width, minY = mask.height, maxX = 0, maxY = 0;
    for (int32_t y = 0; y < mask.height; ++y) {
        const uint8_t* row = mask.pixels + static_cast<size_t>(y) * static_cast<size_t>(mask.width);
        const int32_t first = FirstSet(row, mask.width);
        if (first < 0) continue;
        minX = std::min(minX, first);
        // The row has a set byte by now, so LastSet cannot return -1.
        maxX = std::max(maxX, LastSet(row, mask.width));
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    if (maxX >= minX && maxY >= minY) m_maskBounds = {minX, minY, maxX, maxY};
    else m_maskBounds = {};
}

void CGameAvatar::BuildPointsFromMask(const SMaskView& mask, std::vector<SAvatarPoint>& points, int32_t& count,
                                      std::vector<int32_t>& offsets) {
    const SMaskBounds& b = m_maskBounds;
    // Extents of the loops below, which run from the minimum up to but not including the maximum:
    // minX 10 and maxX 14 give four columns.
    const int32_t w = b.maxX - b.minX;
    const int32_t h = b.maxY - b.minY;
    const size_t size = w > 0 && h > 0 ? static_cast<size_t>(w) * static_cast<size_t>(h) : 0;
    // Sized for the case that every pixel is set. Only the first count entries are valid
    // afterwards, and readers must stop there.
    points.resize(size);
    offsets.resize(size);
    count = 0;
    m_confidencePoints.clear();
    if (w < 1 || h < 1 || !mask.pixels) return;
    // Pixels per world unit, from the height the full image stands for. A mask 480 pixels high
    // with the default 3.0 gives 160.
    const float ppm = static_cast<float>(mask.height) / m_VyrWorldFrameHeightMeter;
    const int32_t half = mask.width / 2;
    // The middle column is x = 0. At 160 pixels per unit and width 640, column 480 lies at x = 1.
    const float x0 = static_cast<float>(b.minX - half) / ppm;
    const float x1 = static_cast<float>(b.maxX - half) / ppm;
    // Rows count downwards and y upwards: row 0 of 480 is at y = 3 and the bottom edge at 0, which
    // makes dy negative.
    const float y0 = static_cast<float>(mask.height - b.minY) / ppm;
    const float y1 = static_cast<float>(mask.height - b.maxY) / ppm;
    const float dx = (x1 - x0) / static_cast<float>(w);
    const float dy = (y1 - y0) / static_cast<float>(h);
    float x = x0, y = y0;
    int32_t offset = 0;
    int32_t n = 0;
    SAvatarPoint* out = points.data();
    int32_t* outOffsets = offsets.data();
    for (int32_t r = b.minY; r < b.maxY; ++r) {
        const uint8_t* row = mask.pixels + static_cast<size_t>(r) * static_cast<size_t>(mask.width);
        for (int32_t c = b.minX; c < b.maxX; ++c) {
            const uint8_t v = row[c];
            if (v) {
                out[n] = {x, y, 0.0f, 0.0f};
                // Counted in mask pixels from the top left corner of the bounds, not of the image.
                outOffsets[n] = offset;
                ++n;
                // Pixels below 255 are also kept with a weight that grows as the value falls: 130
                // gives 0.5 and 5 gives 1.
                if (v < 255) m_confidencePoints.emplace_back(x, y, static_cast<float>(255 - v) / 250.0f);
            }
            x += dx;
            ++offset;
        }
        x -= x1 - x0;
        y += dy;
        // Skips the pixels to the right of the bounds and those to the left on the next row, so
        // the offset keeps the stride of the full mask.
        offset += mask.width - w;
    }
    count = n;
}

// Each box is four floats: minimum x, maximum x, minimum y, maximum y, edges included. The result
// is the largest weight among the weaker pixels inside, 0 if only full pixels are inside, and -1
// if the box holds no point.
void CGameAvatar::ComputeBoxHitConfidence(const float* boxes, int32_t boxCount, float* results) const {
    for (int32_t i = 0; i < boxCount; ++i) {
        const float* box = boxes + 4 * i;
        auto inside = [box](float x, float y) { return box[0] <= x && x <= box[1] && box[2] <= y && y <= box[3]; };
        float best = -1.0f;
        for (const CVector3& p : m_confidencePoints)
            if (inside(p.x, p.y)) best = std::max(best, p.z);
        // The stored weights are all above zero, so one weaker pixel in the box decides the result
        // and the longer point list need not be searched.
        if (best > -1.0f) {
            results[i] = best;
            continue;
        }
        results[i] = -1.0f;
        for (int32_t k = 0; k < m_PlayerPointCount; ++k)
            if (inside(m_playerPoints[static_cast<size_t>(k)].x, m_playerPoints[static_cast<size_t>(k)].y)) {
                results[i] = 0.0f;
                break;
            }
    }
}

// Each coordinate is scaled so that the box runs from 0 to 1, which also works when the two
// corners are swapped. A box with no extent along an axis matches nothing, since the division
// gives no number within that range. Points built from a mask have z = 0, so the box must span
// that depth.
bool CGameAvatar::IsAnyPointInBox(const CVector3& minimum, const CVector3& maximum) const {
    auto within = [](float t) { return t >= 0.0f && t <= 1.0f; };
    for (int32_t k = 0; k < m_PlayerPointCount; ++k) {
        const SAvatarPoint& p = m_playerPoints[static_cast<size_t>(k)];
        float tx = (p.x - minimum.x) / (maximum.x - minimum.x);
        float ty = (p.y - minimum.y) / (maximum.y - minimum.y);
        float tz = (p.z - minimum.z) / (maximum.z - minimum.z);
        if (within(tx) && within(ty) && within(tz)) return true;
    }
    return false;
}

void CGameAvatar::ResetState() {
    // The per-level history starts again from the next sample.
    if (CValueHistory* history = GetValueHistory()) {
        history->SetCurrentValue(0.0f);
        history->RequestRefill();
    }
}

Result CGameAvatar::RenderGizmos() {
    if (!m_DisplayCentroids) return kOk;
    IScenePrimitives* draw = GetScenePrimitives();
    if (!draw) return kOk;
    const CMatrix& world = GetWorldMatrix();
    auto box = [&](const CVector3& centre, float half) {
        CMatrix m;
        m.SetTranslation(centre);
        // The points are relative to the avatar, so the world matrix is applied after the shift to
        // the centre.
        draw->SetWorldMatrix(m * world);
        draw->DrawBox(CVector3(-half, -half, -half), CVector3(half, half, half), 0);
    };
    draw->SetColor(CColor(1.0f, 1.0f, 1.0f, 1.0f));
    // Every fourth point is enough to show the shape and keeps the number of boxes down.
    for (int32_t k = 0; k < m_PlayerPointCount; k += 4) {
        const SAvatarPoint& p = m_playerPoints[static_cast<size_t>(k)];
        box(CVector3(p.x, p.y, p.z), 0.0075f);
    }
    draw->SetColor(CColor(1.0f, 0.0f, 0.0f, 1.0f));
    box(m_massCenter, 0.025f);
    draw->SetColor(CColor(1.0f, 1.0f, 1.0f, 1.0f));
    return kOk;
}

}  // namespace brisko
