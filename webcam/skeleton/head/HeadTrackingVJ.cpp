// Head tracker: when and where the face detector runs, how a face becomes the head, the
// initial search blocks and the validation of a tracked head.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Vyr3dLogger/Logger.h"
#include "framework/kernels/ImageOps.h"
#include "head/CHeadTracking.h"
#include "infra/TimeMeas.h"

namespace {

// Takes full width and height, so callers that hold half extents pass them doubled.
CRect Centred(int cx, int cy, int w, int h)
{
    CRect r;
    r.Set(cx, cy, w, h, CRect::kCentreAndSize);
    return r;
}

// Builds a one-channel grey header over the image's own pixels without a copy, so the image has to
// outlive the header's use.
image_type HeaderOf(const CImage& image)
{
    image_type header{};
    header.width = image.m_width;
    header.height = image.m_height;
    header.channels = 1;
    header.step = image.m_stride;
    header.type = IMAGE_TYPE_GRAY;
    header.data = image.m_data;
    return header;
}

} // namespace

void CHeadTracking::SetVJSearchAreaDuringInitialization(int centreX, int centreY, int halfWidth, int halfHeight)
{
    m_initSearchArea[0] = centreX;
    m_initSearchArea[1] = centreY;
    m_initSearchArea[2] = halfWidth;
    m_initSearchArea[3] = halfHeight;
}

// Picks the next initial search window, row by row through the block grid, and starts over after
// the last block.
void CHeadTracking::SetInitializationRoi()
{
    const int k = m_blockIndex;
    const int bx = k % m_numBlocksX;
    const int by = k / m_numBlocksX;
    // The window is one step plus one block wide, so neighbours overlap by a block width and an
    // object no wider than that fits whole into one of them. With step 100 and width 60 the first
    // two windows cover 0 to 160 and 100 to 260 from the field's left edge.
    const int halfWidth = (m_blockStepX + m_blockWidth) / 2;
    const int halfHeight = (m_blockStepY + m_blockHeight) / 2;
    SetVJSearchAreaDuringInitialization(m_initFieldLeft + bx * m_blockStepX + halfWidth,
                                        m_initFieldTop + by * m_blockStepY + halfHeight, halfWidth, halfHeight);
    m_blockIndex = (k + 1) % (m_numBlocksX * m_numBlocksY);
}

bool CHeadTracking::DetectFace(const CRect& region, DetectMultiScaleParams& params, int scale, CRect& face)
{
    return DetectFace(region, params, scale, nullptr, face);
}

// Takes the region in full-resolution pixels and returns the face in the same pixels. Scale 1
// searches the VGA image, 2 the QVGA image, and other values give false. The params are rescaled
// in place, so each call needs fresh ones; face is written only on success.
bool CHeadTracking::DetectFace(const CRect& region, DetectMultiScaleParams& params, int scale,
                               const std::shared_ptr<CImage>& mask, CRect& face)
{
    const CPoint c = region.Center();
    const int hw = region.right - c.x;
    const int hh = region.bottom - c.y;
    const CHeadTrackingInput& in = Inputs();
    ImagePtr image;
    if (scale == 1) {
        image = in.m_colorTransformed ? in.m_origGrayVGA : in.m_grayVGA;
    } else if (scale == 2) {
        image = in.m_yQVGA;
    } else {
        return false;
    }
    if (!image || image->m_data == nullptr) {
        return false;
    }
    // In mode 0 both numbers are pixel widths and shrink with the image: 40 to 200 becomes 20 to
    // 100 at scale 2. In mode 1 the range is a number of scales and stays as it is.
    if (params.m_mode == 0) {
        params.m_size /= scale;
        params.m_range /= scale;
    } else if (params.m_mode == 1) {
        params.m_size /= scale;
    }
    const image_type header = HeaderOf(*image);
    const int frameId = static_cast<int>(m_currentFrameId);
    TimeMeasTic("VJOrig-FaceDetection", frameId);
    const int n = m_faceDetector->Process(&header, c.x / scale, c.y / scale, hw / scale, hh / scale, &params, 1.189f, 5,
                                          false, mask);
    TimeMeasToc("VJOrig-FaceDetection", frameId);
    if (n <= 0) {
        return false;
    }
    // Among several faces the one nearest the current head position is taken. That position is
    // divided by the scale because the detector's faces are still in the searched image's pixels.
    const float point[2] = {m_head.m_pos.x / static_cast<float>(scale), m_head.m_pos.y / static_cast<float>(scale)};
    float box[4] = {0, 0, 0, 0};
    m_faceDetector->GetNearestFace(point, box);
    face.Set(static_cast<int>(box[0]), static_cast<int>(box[2]), static_cast<int>(box[1]), static_cast<int>(box[3]),
             CRect::kCorners);
    face.Scale(scale);
    return true;
}

// Limits the search by a QQVGA mask of areas that changed since the previous image or surround a
// head candidate. The mask is rebuilt only while the previous images are valid.
bool CHeadTracking::DetectFaceInMotion(const CRect& region, DetectMultiScaleParams& params, int scale, CRect& face,
                                      bool holdMotion)
{
    if (m_prevImagesValid) {
        const int w = kQqvgaWidth;
        const int h = kQqvgaHeight;
        const size_t integralInts = static_cast<size_t>((w + 1) * (h + 1));
        std::fill(m_integralBuffer.begin(), m_integralBuffer.begin() + integralInts, 0);
        std::fill(m_boxSumBuffer.begin(), m_boxSumBuffer.begin() + integralInts, 0);
        uint8_t* diff = m_motionDiff->m_data;
        uint8_t* mask = m_motionMask->m_data;
        std::memset(mask, 0, static_cast<size_t>(m_motionMask->m_size));
        const uint8_t* previous = m_prevLumaQQVGA->m_data;
        const uint8_t* current = Inputs().m_yQQVGA->m_data;
        for (int i = 0; i < w * h; ++i) {
            diff[i] = static_cast<uint8_t>(std::abs(static_cast<int>(previous[i]) - static_cast<int>(current[i])));
        }
        ComputeIntegralImageData(diff, w, h, m_integralBuffer.data());
        const int32_t* integral = m_integralBuffer.data();
        const int step = w + 1;
        for (int y = 5; y < h - 5; ++y) {
            for (int x = 5; x < w - 5; ++x) {
                // The integral has one extra row and column, so these four corners sum the 11 x 11
                // box from x - 5 to x + 5. The loop bounds keep x + 6 within the integral, and the
                // skipped 5-pixel rim keeps the zero written above.
                const int32_t sum = integral[(y + 6) * step + x + 6] - integral[(y - 5) * step + x + 6] -
                                    integral[(y + 6) * step + x - 5] + integral[(y - 5) * step + x - 5];
                m_boxSumBuffer[static_cast<size_t>(y * w + x)] = sum;
            }
        }
        for (int i = 0; i < w * h; ++i) {
            // The box has 121 pixels, so the average change has to exceed one grey level per
            // pixel.
            mask[i] = m_boxSumBuffer[static_cast<size_t>(i)] > 121 ? 255 : 0;
        }
        // Comes before the candidates are drawn, so their rectangles are not carried into later
        // frames as motion.
        if (holdMotion) {
            HoldMotion(mask);
        }
        const CHeadTrackingInput& in = Inputs();
        const int count = std::clamp(in.m_headCandidatesNum, 0, kMaxHeadCandidates);
        for (int k = 0; k < count; ++k) {
            const HeadCandidate& cand = in.m_headCandidates[k];
            const float z = cand.m_distance;
            // The size shrinks with distance and is 24 when the distance is zero. At distance 2 it
            // is 54, with half 27 and margin 18.9; a centre at x = 320 then spans 274.1 to 365.9,
            // which becomes mask columns 68 to 90.
            const int sz = z != 0.0f ? static_cast<int>(109.0f / z) : 24;
            const int half = sz / 2;
            const float margin = 0.35f * static_cast<float>(sz);
            const int c0 = static_cast<int>(std::max(0.0f, (cand.m_pos.x - half - margin) * 0.25f));
            const int c1 = static_cast<int>(std::min((cand.m_pos.x + half + margin) * 0.25f, static_cast<float>(w)));
            const int r0 = static_cast<int>(std::max(0.0f, (cand.m_pos.y - half - margin) * 0.25f));
            const int r1 = static_cast<int>(std::min((cand.m_pos.y + half + margin) * 0.25f, static_cast<float>(h)));
            // Skips rectangles left empty by clipping; a negative c1 - c0 would become a huge
            // length for memset.
            if (c0 < c1 && r0 < r1) {
                for (int y = r0; y < r1; ++y) {
                    std::memset(mask + y * w + c0, 255, static_cast<size_t>(c1 - c0));
                }
            }
        }
    }
    return DetectFace(region, params, scale, m_motionMask, face);
}

// The initial search visits one window a frame; motion is kept in the mask for a few frames so
// that a person who stops moving while the windows elsewhere are searched is still found. A
// second search on the same frame (a head candidate's) sees the same kept motion. The hold counts
// frames, not searches: frames without an initial search (tracking, other states, dropped frames)
// age it too, and frame ids that go back start a new run without kept motion.
void CHeadTracking::HoldMotion(uint8_t* mask)
{
    uint8_t* hold = m_motionHold->m_data;
    const int n = m_motionHold->m_size;
    const auto frames = static_cast<uint8_t>(std::clamp(MotionHoldFrames(), 1, 255));
    if (m_motionHoldFrame != m_currentFrameId) {
        const bool newRun = m_motionHoldFrame == static_cast<uint32_t>(-1) || m_currentFrameId < m_motionHoldFrame;
        // A new run counts as a full hold elapsed, which brings the counters to zero. Otherwise,
        // with a hold of 5, motion seen at frame 10 stays in the mask through frame 14 and is gone
        // at frame 15.
        const uint32_t elapsed = newRun ? frames : m_currentFrameId - m_motionHoldFrame;
        m_motionHoldFrame = m_currentFrameId;
        for (int i = 0; i < n; ++i) {
            hold[i] = hold[i] > elapsed ? static_cast<uint8_t>(hold[i] - elapsed) : 0;
        }
    }
    for (int i = 0; i < n; ++i) {
        if (mask[i] != 0) {
            hold[i] = frames;
        } else if (hold[i] > 0) {
            mask[i] = 255;
        }
    }
}

void CHeadTracking::UpdateVJCyclicBuffer()
{
    if (m_faceSizeHistory.size() >= 3) {
        m_faceSizeHistory.pop_back();
    }
    m_faceSizeHistory.push_front(m_faceSize);
}

// Sets the head's half extents from the last three face sizes. With another number of entries, or
// none with a positive width, the head size stays as it was.
void CHeadTracking::CalcBestHeadSize()
{
    if (m_faceSizeHistory.size() != 3) {
        VYR_ERROR(s_logger, "VJ cyclic buffer not at expected size! " << m_faceSizeHistory.size() << " instead of " << 3);
        return;
    }
    int valid = 0;
    for (const CPoint& p : m_faceSizeHistory) {
        valid += p.x > 0 ? 1 : 0;
    }
    if (valid == 0) {
        VYR_ERROR(s_logger, "VJ cyclic buffer contains no valid values! head size not updated.");
        return;
    }
    // Too few sizes for a median, so the newest counts alone; RunVJ pushes it just before this
    // call.
    if (valid < 3) {
        m_head.m_halfWidth = 0.5f * static_cast<float>(m_faceSizeHistory.front().x);
        m_head.m_halfHeight = 0.5f * static_cast<float>(m_faceSizeHistory.front().y);
        return;
    }
    CPoint sum(0, 0);
    CPoint maxE(0, 0);
    CPoint minE(640, 640);
    for (const CPoint& p : m_faceSizeHistory) {
        sum = CPoint(sum.x + p.x, sum.y + p.y);
        if (p.x > maxE.x) {
            maxE = p;
        }
        if (p.x < minE.x) {
            minE = p;
        }
    }
    // Sum less smallest less largest leaves the median by width: 60, 66 and 90 add up to 216,
    // leaving 66 and a half width of 33. The height comes from the same selection by width.
    m_head.m_halfWidth = 0.5f * static_cast<float>(sum.x - minE.x - maxE.x);
    m_head.m_halfHeight = 0.5f * static_cast<float>(sum.y - minE.y - maxE.y);
}

// Runs the face search for the current state. A hit becomes the new head and restarts the
// descriptor tracker on it; without one the head, the size history and the timestamps stay
// untouched.
bool CHeadTracking::RunVJ()
{
    if (m_trackingState == kLost && m_frameCounter % 4 != 0) {
        return false;
    }
    bool found = false;
    CRect face;
    if (m_trackingState == kInitialSearch) {
        DetectMultiScaleParams params{0, m_minFaceSize, m_maxFaceSize};
        found = DetectFaceInMotion(Centred(m_initSearchArea[0], m_initSearchArea[1], 2 * m_initSearchArea[2], 2 * m_initSearchArea[3]),
                                   params, m_initSearchScale, face, true);
    } else if (m_trackingState == kLost) {
        DetectMultiScaleParams params{0, m_minFaceSize, m_maxFaceSize};
        found = DetectFace(Centred(m_lostSearchArea[0], m_lostSearchArea[1], 2 * m_lostSearchArea[2], 2 * m_lostSearchArea[3]),
                           params, m_lostSearchScale, face);
    } else if (m_trackingState == kTracking) {
        const float s = 2.0f * m_head.m_halfHeight;
        const int si = static_cast<int>(s);
        // The head position lies m_faceYOffset above the face centre, so the offset is added back
        // to centre the search on the face.
        const CPoint expected(static_cast<int>(m_head.m_pos.x), static_cast<int>(m_head.m_pos.y + static_cast<float>(m_faceYOffset)));
        const CRect a = Centred(expected.x, expected.y, 2 * m_headSearchHalf, 2 * m_headSearchHalf);
        DetectMultiScaleParams params{1, si, 2};
        found = DetectFace(a, params, 1, face);
        if (found) {
            int lo = 0, hi = 0;
            const DetectMultiScaleParams range{1, si, 2};
            CFaceDetectCv::GetWindowSizeRange(&range, 1.189f, &lo, &hi);
            // Places the face width between the smallest and largest window tried. Near either end
            // the true size may lie beyond, so the search repeats around that end: with 60 to 72,
            // a width of 70 gives 0.83 and a repeat at 72. A repeat that finds nothing clears
            // found and leads on to the fallbacks below.
            const float ratio = static_cast<float>(face.width - lo) / static_cast<float>(hi - lo);
            if (ratio >= 0.75f) {
                DetectMultiScaleParams again{1, hi, 2};
                found = DetectFace(a, again, 1, face);
            } else if (ratio <= 0.25f) {
                DetectMultiScaleParams again{1, lo, 2};
                found = DetectFace(a, again, 1, face);
            }
        }
        // Size limits for the fallbacks, clipped to the configured face sizes. A head height of 80
        // gives 61 to 104 for factor 1.3 and 53 to 120 for factor 1.5.
        const int lo13 = std::max(m_minFaceSize, static_cast<int>(std::floor(static_cast<double>(s) / 1.3)));
        const int hi13 = std::min(m_maxFaceSize, static_cast<int>(std::floor(static_cast<double>(s) * 1.3)));
        const int lo15 = std::max(m_minFaceSize, static_cast<int>(std::floor(static_cast<double>(s) / 1.5)));
        const int hi15 = std::min(m_maxFaceSize, static_cast<int>(std::floor(static_cast<double>(s) * 1.5)));
        if (!found) {
            DetectMultiScaleParams p13{0, lo13, hi13};
            found = DetectFace(a, p13, 1, face);
        }
        CRect c;
        bool wide = false;
        if (!found && m_alternateSearch) {
            const CPoint last(m_lastHeadPosition.x, m_lastHeadPosition.y + m_faceYOffset);
            const CRect b = Centred(last.x, last.y, 2 * m_headSearchHalf, 2 * m_headSearchHalf);
            // Region a was just searched with these sizes, so a region overlapping it by more than
            // 0.9 would mostly repeat the work.
            if (IntersectionOverUnion(b, a) <= 0.9f) {
                DetectMultiScaleParams p13{0, lo13, hi13};
                found = DetectFace(b, p13, 1, face);
            }
            if (!found) {
                c = Centred(last.x, last.y, 2 * m_wideSearchHalf, 2 * m_wideSearchHalf);
                wide = true;
            }
        } else if (!found) {
            c = Centred(expected.x, expected.y, 2 * m_wideSearchHalf, 2 * m_wideSearchHalf);
            wide = true;
        }
        if (wide) {
            DetectMultiScaleParams p15{0, lo15, hi15};
            const double dx = m_previousTarget.x - m_currentTarget.x;
            const double dy = m_previousTarget.y - m_currentTarget.y;
            // The motion mask is used only if the target moved by at least one pixel, since a
            // still head leaves little motion to find.
            if (static_cast<int>(std::sqrt(dx * dx + dy * dy)) >= 1) {
                found = DetectFaceInMotion(c, p15, 1, face);
            } else {
                found = DetectFace(c, p15, 1, face);
            }
        }
    }
    if (!found) {
        return false;
    }
    m_faceCenter = CPointf(static_cast<float>(face.left + face.right) * 0.5f, static_cast<float>(face.top + face.bottom) * 0.5f);
    m_faceSize = CPoint(face.width, face.height);
    m_lastFaceTime = m_currentTimestamp;
    m_faceYOffset = static_cast<int>(static_cast<float>(face.height) * 0.1875f);
    // The order matters: the history must hold this face before the median is taken, and the
    // search half width is derived from the resulting head size.
    UpdateVJCyclicBuffer();
    CalcBestHeadSize();
    m_headSearchHalf = static_cast<int>(m_head.m_halfWidth + 10.0f);
    VYR_LOG_AS(s_logger, LogLevel::Debug, "CHeadTracking::RunVJ", "VJ found a face");
    m_head.m_pos = CPointf(m_faceCenter.x, m_faceCenter.y - static_cast<float>(m_faceYOffset));
    m_lastUpdateTime = m_currentTimestamp;
    // Top left corner of the template window in QVGA pixels: a centre of x = 320 with a window
    // width of 32 gives 144, so the window spans 144 to 175. The vertical part needs the head
    // position set above.
    m_previousTarget = CPoint(static_cast<int>((m_faceCenter.x - static_cast<float>(m_trkRoiWidth)) * 0.5f),
                              static_cast<int>((m_head.m_pos.y - static_cast<float>(m_trkRoiHeight)) * 0.5f));
    m_headSource = kSourceFaceDetection;
    m_descriptorTracker.SetTarget(m_lumaQVGA, m_previousTarget);
    return true;
}

// Calls Panic when the head has gone too long without an update or its core comes too near the
// image edge. The track history must not be empty here.
void CHeadTracking::ValidateTracking()
{
    // Unsigned differences: a wrap of the 32-bit millisecond clock is an ordinary step.
    const uint32_t sinceUpdate = m_currentTimestamp - m_lastUpdateTime;
    if (sinceUpdate > static_cast<uint32_t>(m_validationMaxTime)) {
        Panic();
        return;
    }
    // Only a recent update together with a small descriptor distance excuses a bounds violation.
    const bool tolerated = sinceUpdate <= static_cast<uint32_t>(m_boundsMaxTimeNoVJ) &&
                           m_trackHistory.front().distance <= m_boundsMaxDescDist;
    // Only the middle half of the head is tested: at y = 200 with half height 40 the limits are
    // 180 and 220, not 160 and 240.
    const int top = static_cast<int>(m_head.m_pos.y - 0.5f * m_head.m_halfHeight);
    const int bottom = static_cast<int>(m_head.m_pos.y + 0.5f * m_head.m_halfHeight);
    if (!(top >= m_marginSize && bottom <= 480 - m_marginSize) && !tolerated) {
        VYR_LOG_AS(s_logger, LogLevel::Debug, "CHeadTracking::ValidateTracking", "Invalidating tracker due to vertical image bound violation");
        Panic();
        return;
    }
    const int left = static_cast<int>(m_head.m_pos.x - 0.5f * m_head.m_halfWidth);
    const int right = static_cast<int>(m_head.m_pos.x + 0.5f * m_head.m_halfWidth);
    if (!(left >= m_marginSize && right < 640 - m_marginSize) && !tolerated) {
        VYR_LOG_AS(s_logger, LogLevel::Debug, "CHeadTracking::ValidateTracking", "Invalidating tracker due to horizontal image bound violation");
        Panic();
    }
}
