/*
 * Decides for each frame where the background model may learn, and on two particular frames makes
 * it forget pixels. PrepareHistUpdateValidMap rewrites the whole permission mask, and
 * ValidateUnlearned then only opens further pixels in it, so they must run in that order.
 * FillUnlearnedHoles leaves the mask alone and acts on the luma and Cr models directly. The luma
 * stored while calibrating is what later frames are compared with.
 */
#include "segmentation/CUnlearner.h"

#include <algorithm>
#include <cstdlib>

#include "segmentation/ForegroundKernels.h"

namespace foreground {

namespace {

// The silhouette's rim on which the model may learn: one pixel wider than the rim that moving
// components gain, or a moving region that is unlearnt (and so all foreground) never shrinks.
constexpr int kLearningRim = 2;

} // namespace

// Must succeed before anything else is called, since the other methods use these maps without
// checking them.
bool CUnlearner::Allocate()
{
    m_hist_update_valid = NewMap();
    m_Y_at_calibration = NewMap();
    m_work_A = NewMap();
    return m_labeller.Allocate() && m_hist_update_valid && m_Y_at_calibration && m_work_A;
}

void CUnlearner::Reset()
{
    // The permission mask needs no clearing because it is rewritten for each frame.
    Clear(m_Y_at_calibration);
}

void CUnlearner::PrepareHistUpdateValidMap(bool calibrating, const CFakeSilhouette& fake, const ImagePtr& silhouette)
{
    uint8_t* valid = m_hist_update_valid->m_data;
    // Here the body is closed right up to its edge, with no learning rim. Calibrating without a
    // valid fake silhouette falls through to the last real one.
    if (calibrating && fake.m_fake_silhouette_valid) {
        const uint8_t* body = fake.m_fake_silhouette->m_data;
        for (int i = 0; i < kPixels; ++i) {
            valid[i] = body[i] == 0 ? 255 : 0;
        }
        return;
    }
    Complement(silhouette->m_data, m_work_A->m_data, kPixels);
    // Growing the outside with a 5 x 5 square opens the silhouette's outer two pixels: where a row
    // crosses it from column 100 to 199, columns 100, 101, 198 and 199 may learn, and 102 to 197
    // stay closed if the silhouette's top and bottom are far enough away.
    DilateSquare(m_work_A->m_data, valid, m_row, kWidth, kHeight, 2 * kLearningRim + 1);
    // Outside the image counts as outside the silhouette, so the border is rim too: a silhouette
    // over the whole frame (the frame-30 un-learning in a noisy room) still learns inwards.
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (x < kLearningRim || y < kLearningRim || x >= kWidth - kLearningRim || y >= kHeight - kLearningRim) {
                valid[y * kWidth + x] = 255;
            }
        }
    }
}

void CUnlearner::ValidateUnlearned(bool calibrating, uint32_t frame, bool afterCalibration, const ImagePtr& y,
                                   const CBackgroundModel& yModel, const CFakeSilhouette& fake,
                                   const ImagePtr& motionNow)
{
    if (calibrating) {
        // Overwritten on every calibrating frame, so the luma of the last one remains.
        CopyPixels(y, m_Y_at_calibration);
        return;
    }
    if (frame % 3 != 0 || !afterCalibration || !fake.m_fake_silhouette_valid) {
        return;
    }
    const uint8_t* learned = yModel.m_learned->m_data;
    const uint8_t* body = fake.m_fake_silhouette->m_data;
    const uint8_t* luma = y->m_data;
    const uint8_t* atCalibration = m_Y_at_calibration->m_data;
    const uint8_t* motion = motionNow->m_data;
    const int16_t* recentCount = yModel.m_recentCount.get();
    uint8_t* valid = m_hist_update_valid->m_data;
    for (int i = 0; i < kPixels; ++i) {
        // The luma must differ by more than 10: from a stored 90, a value of 101 opens the pixel
        // and 100 does not. A recent count above 200 opens it even without such a change.
        if (learned[i] == 0 && body[i] == 0 && (std::abs(luma[i] - atCalibration[i]) > 10 || recentCount[i] > 200)) {
            valid[i] = 255;
        }
    }
    // Gaps beside the torso: from the first moving pixel outwards while the luma stays unlearnt.
    const int centre = (fake.m_torso_left + fake.m_torso_right) / 2;
    // Skips the upper third of the torso: with top 60 and bottom 120 the rows are 80 to 119.
    for (int row = fake.m_torso_top + (fake.m_torso_bottom - fake.m_torso_top) / 3; row < fake.m_torso_bottom; ++row) {
        if (row < 0 || row >= kHeight) {
            continue;
        }
        const int base = row * kWidth;
        // With the centre at 160, the first motion at 170 and a learnt pixel at 181, columns 171
        // to 180 are opened. Only the first moving pixel on each side counts, hence the break.
        for (int k = centre; k < fake.m_torso_right; ++k) {
            if (motion[base + k] != 0) {
                for (int j = k + 1; j < fake.m_torso_right && learned[base + j] == 0; ++j) {
                    valid[base + j] = 255;
                }
                break;
            }
        }
        for (int k = centre; k > fake.m_torso_left; --k) {
            if (motion[base + k] != 0) {
                for (int j = k - 1; j > fake.m_torso_left && learned[base + j] == 0; --j) {
                    valid[base + j] = 255;
                }
                break;
            }
        }
    }
}

void CUnlearner::FillUnlearnedHoles(uint32_t frame, uint32_t calibrationFrame, const ImagePtr& y,
                                    CBackgroundModel& yModel, CBackgroundModel& crModel, const CFakeSilhouette& fake)
{
    // Both tests are for equality, so each kind of forgetting happens on one frame number; should
    // they coincide, the enclosed pixels go first.
    if (frame == kEnclosedFrame) {
        ForgetEnclosed(yModel, crModel);
    }
    if (frame == calibrationFrame && fake.m_fake_silhouette_valid) {
        ForgetDarkBody(y, yModel, crModel, fake);
    }
}

// Closes the unlearnt luma pixels into a solid shape and forgets what lies inside it. The ring
// comes from luma alone, but both models forget.
void CUnlearner::ForgetEnclosed(CBackgroundModel& yModel, CBackgroundModel& crModel)
{
    ImagePtr unlearnt = NewMap();
    ImagePtr ring = NewMap();
    ImagePtr closed = NewMap();
    Complement(yModel.m_learned->m_data, unlearnt->m_data, kPixels);
    CopyPixels(unlearnt, ring);
    // Isolated unlearnt pixels are dropped.
    const uint8_t* u = unlearnt->m_data;
    // Tests the untouched copy while clearing in the other, so one removal cannot make a neighbour
    // look isolated. The image border is left out because its pixels lack some of the eight
    // neighbours.
    for (int y = 1; y < kHeight - 1; ++y) {
        for (int x = 1; x < kWidth - 1; ++x) {
            const int i = y * kWidth + x;
            if (u[i] != 0 && (u[i - kWidth - 1] | u[i - kWidth] | u[i - kWidth + 1] | u[i - 1] | u[i + 1] |
                              u[i + kWidth - 1] | u[i + kWidth] | u[i + kWidth + 1]) == 0) {
                ring->m_data[i] = 0;
            }
        }
    }
    // Growing by four pixels on each side bridges gaps of up to eight in the ring, without which
    // its inside would not count as a hole. The erosion after the filling takes the outer growth
    // back but leaves the filled inside.
    DilateSquare(ring->m_data, closed->m_data, m_row, kWidth, kHeight, 9);
    FillHoles(closed, 250000000, true);
    ErodeSquare(closed->m_data, ring->m_data, m_row, kWidth, kHeight, 9);
    // Zero inside the closed ring: those pixels are forgotten.
    Complement(ring->m_data, closed->m_data, kPixels);
    const uint8_t* outside = closed->m_data;
    for (int i = 0; i < kPixels; ++i) {
        if (outside[i] != 0) {
            continue;
        }
        // Each model is asked separately, as a pixel may be learnt in one and not in the other.
        if (yModel.m_learned->m_data[i] != 0) {
            yModel.Unlearn(i);
        }
        if (crModel.m_learned->m_data[i] != 0) {
            crModel.Unlearn(i);
        }
    }
}

// Forgets a dark body colour only if three conditions hold: enough of the square is unlearnt, its
// commonest luma is below 50, and values near that luma are frequent enough.
void CUnlearner::ForgetDarkBody(const ImagePtr& y, CBackgroundModel& yModel, CBackgroundModel& crModel,
                                const CFakeSilhouette& fake)
{
    // Dark body colour at calibration: the square under the head.
    const int w = fake.m_torso_right - fake.m_torso_left;
    const int rowEnd = std::min(kHeight, fake.m_torso_top + w);
    int32_t histogram[256] = {};
    int unlearnt = 0;
    const uint8_t* luma = y->m_data;
    for (int row = std::max(0, fake.m_torso_top); row < rowEnd; ++row) {
        for (int col = std::max(0, fake.m_torso_left); col < std::min(kWidth, fake.m_torso_right); ++col) {
            const int i = row * kWidth + col;
            unlearnt += yModel.m_learned->m_data[i] == 0 ? 1 : 0;
            ++histogram[luma[i]];
        }
    }
    const double area = static_cast<double>(w) * static_cast<double>(w);
    // For a width of 60 the area is 3600, so more than 360 pixels must be unlearnt. A torso of
    // zero width ends here as well.
    if (!(static_cast<double>(unlearnt) > 0.1 * area)) {
        return;
    }
    int mode = 0;
    // On equal counts the darker value wins.
    for (int v = 1; v < 255; ++v) {
        if (histogram[v] > histogram[mode]) {
            mode = v;
        }
    }
    int32_t share = 0;
    for (int v = std::max(0, mode - 3); v <= std::min(255, mode + 2); ++v) {
        share += histogram[v];
    }
    // With 600 of 3600 pixels unlearnt, the share must exceed 0.6 * 3000 = 1800.
    if (!(mode < 50 && static_cast<double>(share) > 0.6 * (area - unlearnt))) {
        return;
    }
    const uint8_t* body = fake.m_fake_silhouette->m_data;
    // Covers the whole fake silhouette, not only the square that was measured; for a mode of 20 it
    // forgets luma 17 to 23.
    for (int i = 0; i < kPixels; ++i) {
        if (body[i] != 0 && std::abs(luma[i] - mode) <= 3) {
            yModel.Unlearn(i);
            crModel.Unlearn(i);
        }
    }
}

} // namespace foreground
