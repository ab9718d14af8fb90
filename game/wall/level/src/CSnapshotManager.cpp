/*
 * Turns camera frames into textures and keeps them in a list owned by a single shared manager.
 * TakeSnapshot wraps the tracker's raw image in a frame description, checks it, and copies it
 * mirrored into a new texture whose sides are powers of two. Clear uninitializes the textures and
 * empties the list.
 */
#include "walllevel/CSnapshotManager.h"

#include <cmath>
#include <cstring>

#include "core/CClassInfo.h"
#include "core/CPropertyInfo.h"
#include "core/PropertyRegistration.h"
#include "wall/WallLinks.h"

namespace brisko {

namespace {
CSnapshotManager* g_snapshots = nullptr;
}

// Accepts 24-bit frames whose buffer covers all the rows. The last row needs only its pixels, not
// a full stride: width 10, stride 32 and height 4 need 32 * 3 + 30 = 126 bytes.
bool SnapshotFrameIsValid(const SSnapshotFrame& f) {
    if (!f.pixels || f.bitsPerPixel != 24 || f.width <= 0 || f.height <= 0 || f.size == 0) return false;
    const size_t row = 3 * static_cast<size_t>(f.width);
    // The sign is tested first, since a negative stride cast to size_t would become a huge number
    // and pass.
    if (f.stride < 0 || static_cast<size_t>(f.stride) < row) return false;
    return f.size >= static_cast<size_t>(f.stride) * static_cast<size_t>(f.height - 1) + row;
}

// Expects a frame that passed SnapshotFrameIsValid and a pitch of at least 4 bytes per frame
// pixel, because nothing is checked here.
void CopyMirroredArgb(const SSnapshotFrame& f, uint8_t* destination, int32_t pitch) {
    const int32_t rowBytes = pitch / 4 * 4;
    for (int32_t y = 0; y < f.height; ++y) {
        const uint8_t* src = f.pixels + static_cast<size_t>(y) * static_cast<size_t>(f.stride);
        auto* dst = reinterpret_cast<uint32_t*>(destination + static_cast<size_t>(y) * static_cast<size_t>(rowBytes));
        for (int32_t x = 0; x < f.width; ++x) {
            // Reads the row from its right end: with width 4, x 0 takes pixel 3. Bytes 0x11, 0x22,
            // 0x33 become 0xFF112233, fully opaque.
            const uint8_t* p = src + 3 * static_cast<size_t>(f.width - 1 - x);
            dst[x] = 0xFF000000u | (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | uint32_t{p[2]};
        }
    }
}

// Rounds the base-2 logarithm up: 640 gives about 9.32, then 10, so 1024. Inputs below 1 have no
// usable logarithm and return 0, which TakeSnapshot treats as a failure.
int32_t NextPowerOfTwo(int32_t n) {
    if (n < 1) return 0;
    static const float ln2 = std::log(2.0f);
    return static_cast<int32_t>(std::pow(2.0f, std::ceil(std::log(static_cast<float>(n)) / ln2)));
}

BRISKO_IMPLEMENT_CLASS_COMMON(CSnapshotManager, CBaseClass, true, &CSnapshotManager::CreateInstance)

CBaseClass* CSnapshotManager::CreateInstance() { return GetInstance(); }

CSnapshotManager* CSnapshotManager::GetInstance() {
    if (!g_snapshots) g_snapshots = static_cast<CSnapshotManager*>(CreateRegisteredObject<CSnapshotManager>());
    return g_snapshots;
}

void CSnapshotManager::RegisterProperties(CClassInfo* ci) {
    using C = CSnapshotManager;
    RegisterValueProperty<int32_t, C>(ci, "SnapshotMaxCount", &C::GetSnapshotMaxCount, &C::SetSnapshotMaxCount,
                                      &C::SetSnapshotMaxCount, 5)
        ->SetSaved(false);
}

CSnapshotManager::CSnapshotManager() {
    BRISKO_CONSTRUCT_CLASS();
    m_snapshots.reserve(static_cast<size_t>(m_maxCount));
}

CSnapshotManager::~CSnapshotManager() {
    // Cleared so that the next GetInstance creates a new manager instead of returning a dangling
    // pointer.
    if (g_snapshots == this) g_snapshots = nullptr;
}

// Only ever grows the reserved room: a lower count drops no snapshots, and one of 0 or less is
// stored without reserving.
void CSnapshotManager::SetSnapshotMaxCount(int32_t count) {
    m_maxCount = count;
    if (count > 0 && m_snapshots.capacity() < static_cast<size_t>(count)) m_snapshots.reserve(static_cast<size_t>(count));
}

Result CSnapshotManager::Uninitialize() {
    if (m_levelStarted) {
        Clear();
        m_levelStarted = false;
    }
    return Failed(CBaseClass::Uninitialize()) ? kGenericFailure : 0;
}

void CSnapshotManager::Clear() {
    for (CTexture*& texture : m_snapshots) {
        if (texture) texture->Uninitialize();
        texture = nullptr;
    }
    m_snapshots.clear();
    SetSnapshotMaxCount(m_maxCount);
}

void CSnapshotManager::TakeSnapshot() {
    SSnapshotFrame frame;
    int32_t bytesPerPixel = 0;
    frame.pixels = WebcamTracker().RawImage(frame.width, frame.height, bytesPerPixel);
    frame.bitsPerPixel = bytesPerPixel * 8;
    frame.stride = frame.width * bytesPerPixel;
    // Without an image the size is 0, and the check in the other overload then refuses the frame.
    frame.size = frame.pixels && frame.height > 0 && frame.stride > 0
                     ? static_cast<size_t>(frame.stride) * static_cast<size_t>(frame.height)
                     : 0;
    TakeSnapshot(frame);
}

bool CSnapshotManager::TakeSnapshot(const SSnapshotFrame& frame) {
    if (!SnapshotFrameIsValid(frame)) return false;
    const int32_t w = NextPowerOfTwo(frame.width);
    const int32_t h = NextPowerOfTwo(frame.height);
    if (w == 0 || h == 0) return false;
    auto* texture = static_cast<CTexture*>(CTexture::CreateInstance());
    // The texture may be larger than the frame, such as 1024 by 512 for 640 by 480; the copy fills
    // only the frame's area, starting at the first row and column.
    texture->StoreWidth(w);
    texture->StoreHeight(h);
    texture->StoreFormat(TEXTURE_FORMAT_A8R8G8B8);
    texture->StoreUsage(TEXTURE_USAGE_Dynamic);
    texture->Initialize();
    texture->LockSurface();
    const gfx::D3DLOCKED_RECT& rect = texture->GetLockedRect();
    // Without a surface to copy into there is no snapshot.
    if (!rect.pBits || rect.Pitch < 4 * frame.width) {
        texture->Uninitialize();
        return false;
    }
    CopyMirroredArgb(frame, static_cast<uint8_t*>(rect.pBits), rect.Pitch);
    texture->UnlockSurface();
    m_snapshots.push_back(texture);
    return true;
}

}  // namespace brisko
