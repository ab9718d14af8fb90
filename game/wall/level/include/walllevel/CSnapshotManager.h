#pragma once
// Pictures of the player taken when marked walls are scored: each copies the webcam image,
// mirrored, into a new texture. Single instance.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/ClassMacros.h"
#include "render/CTexture.h"

namespace brisko {

// An 8-bit RGB frame, rows top first, `stride` bytes apart, `size` bytes in all.
struct SSnapshotFrame {
    const uint8_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t bitsPerPixel = 0;
    int32_t stride = 0;
    size_t size = 0;
};

// The frame is usable: 24 bits, a pointer, and rows that fit inside its size.
bool SnapshotFrameIsValid(const SSnapshotFrame& frame);
// Mirrors the frame left to right into 32-bit texels (alpha 255; first byte red, second green,
// third blue), destination rows `pitch` bytes apart (rounded down to 4).
void CopyMirroredArgb(const SSnapshotFrame& frame, uint8_t* destination, int32_t pitch);
// Next power of two at or above n (n itself for a power of two); 0 for n below 1.
int32_t NextPowerOfTwo(int32_t n);

class CSnapshotManager : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CSnapshotManager, CBaseClass)
public:
    static CSnapshotManager* GetInstance();

    CSnapshotManager();
    ~CSnapshotManager() override;

    Result Uninitialize() override;

    void TakeSnapshot();
    // Takes a snapshot of the given frame; false when no snapshot was made.
    bool TakeSnapshot(const SSnapshotFrame& frame);
    void Clear();

    int32_t GetSnapshotMaxCount() const { return m_maxCount; }
    void SetSnapshotMaxCount(int32_t count);
    bool GetLevelStarted() const { return m_levelStarted; }
    void SetLevelStarted(bool on) { m_levelStarted = on; }
    const std::vector<CTexture*>& GetSnapshots() const { return m_snapshots; }

private:
    int32_t m_maxCount = 5;
    bool m_levelStarted = false;
    std::vector<CTexture*> m_snapshots;
};

}  // namespace brisko
