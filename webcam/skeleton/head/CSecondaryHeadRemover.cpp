#include "head/CSecondaryHeadRemover.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Vyr3dLogger/Logger.h"
#include "framework/CCalibrationData.h"
#include "framework/CFrameData.h"
#include "head/CFaceDetectCv.h"
#include "infra/CImage.h"
#include "infra/TimeMeas.h"
#include "osutils/ImageType.h"

ILoggerPointer CSecondaryHeadRemover::s_logger =
    LoggerLauncher::GetInstance().CreateLogger("Vyr3dSkeleton.CSecondaryHeadRemover");

// The dumps' logger, named in log configurations; no dump is written to it.
namespace {
[[maybe_unused]] const ILoggerPointer s_secondaryHeadDumpLogger =
    LoggerLauncher::GetInstance().CreateLogger("Vyr3dSkeleton.CSecondaryHeadRemoverDumper");
}  // namespace

namespace {

constexpr int32_t kScanFirst = 10;
constexpr int32_t kScanLast = 309;
constexpr int32_t kRunLimit = 20;
constexpr int32_t kDrop = 20;
constexpr int32_t kMinWidthCount = 12;
constexpr int32_t kMatchColumns = 30;

// Clears rows y0 .. y1 - 1 and columns x0 .. x1 - 1 of a 320 x 240 map, clipped to the map,
// where the skin mask is 0 (or everywhere without a mask).
void ClearBox(uint8_t* map, const uint8_t* skinMask, int x0, int x1, int y0, int y1)
{
    if (map == nullptr) {
        return;
    }
    x0 = std::clamp(x0, 0, CSecondaryHeadRemover::kWidth);
    x1 = std::clamp(x1, 0, CSecondaryHeadRemover::kWidth);
    y0 = std::clamp(y0, 0, CSecondaryHeadRemover::kHeight);
    y1 = std::clamp(y1, 0, CSecondaryHeadRemover::kHeight);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const int p = y * CSecondaryHeadRemover::kWidth + x;
            if (skinMask == nullptr || skinMask[p] == 0) {
                map[p] = 0;
            }
        }
    }
}

uint8_t* Pixels(const ImagePtr& image)
{
    return image ? image->m_data : nullptr;
}

}  // namespace

CSecondaryHeadRemover::CSecondaryHeadRemover(std::string description) : CCyclicProcessor(std::move(description)) {}

CSecondaryHeadRemover::~CSecondaryHeadRemover() = default;

EReturnCode CSecondaryHeadRemover::Init()
{
    const EReturnCode rc = CProcessor::Init();
    if (rc != RC_OK) {
        VYR_LOG_AS(s_logger, LogLevel::Warning, "CSecondaryHeadRemover::Init", "Error calling CProcessor::Init()");
        return rc;
    }
    m_faceDetector = std::make_shared<CFaceDetectCv>();
    m_faceDetector->LoadCascades(nullptr);
    return RC_OK;
}

EReturnCode CSecondaryHeadRemover::GetInput()
{
    m_currentFrameData->FillSHRInput(Inputs());
    return RC_OK;
}

EReturnCode CSecondaryHeadRemover::UpdateWithOutput()
{
    m_currentFrameData->UpdateFromSHROutput(Outputs());
    return RC_OK;
}

void CSecondaryHeadRemover::CreateOutline(const uint8_t* foreground, int32_t outline[kWidth])
{
    for (int x = 0; x < kWidth; ++x) {
        outline[x] = kNoTop;
        for (int y = 0; y < kHeight; ++y) {
            if (foreground[y * kWidth + x] != 0) {
                outline[x] = y;
                break;
            }
        }
    }
}

std::vector<CSecondaryHeadRemover::Candidate> CSecondaryHeadRemover::FindMaxima(const int32_t outline[kWidth])
{
    std::vector<Candidate> candidates;
    int32_t best = 240;
    int32_t run = 0;
    bool open = false;
    Candidate current;
    const auto close = [&] {
        if (open && current.x >= 0) {
            candidates.push_back(current);
        }
        open = false;
        current = Candidate();
    };
    for (int x = kScanFirst; x <= kScanLast; ++x) {
        if (outline[x] == kNoTop) {
            continue;
        }
        ++run;
        if (run > kRunLimit) {
            close();
            best = kNoTop;
            run = 0;
        }
        if (!open && outline[x - 1] != kNoTop && outline[x] > outline[x + 1]) {
            open = true;
        }
        if (open && outline[x] < best) {
            current = Candidate{x, outline[x]};
            best = outline[x];
            run = 0;
        }
    }
    close();
    return candidates;
}

bool CSecondaryHeadRemover::IsHeadShaped(const int32_t outline[kWidth], const Candidate& c)
{
    int count = 0;
    const auto walk = [&](int step) {
        for (int x = c.x; step > 0 ? x <= kWidth - 10 : x >= 10; x += step) {
            const int o = outline[x];
            if (o == kNoTop || o < c.y) {
                return false;
            }
            if (o > c.y + kDrop) {
                const int back = x - 3 * step;
                const int drop = back >= 0 && back < kWidth ? std::abs(o - outline[back]) : 0;
                // The edge must fall by at least 6 rows over 3 columns.
                return drop != 0 && 3.0 / drop <= 0.5;
            }
            ++count;
        }
        return true;
    };
    const bool right = walk(1);
    const bool left = right && walk(-1);
    return right && left && count > kMinWidthCount;
}

void CSecondaryHeadRemover::AgeTrackedFaces()
{
    int32_t kept = 0;
    for (int32_t i = 0; i < m_trackedCount; ++i) {
        TrackedFace face = m_tracked[i];
        ++face.age;
        if (face.age < kMaxAge) {
            m_tracked[kept++] = face;
        }
    }
    m_trackedCount = kept;
}

void CSecondaryHeadRemover::TrackFace(const TrackedFace& face)
{
    for (int32_t i = 0; i < m_trackedCount; ++i) {
        if (std::abs(m_tracked[i].left - face.left) < kMatchColumns && std::abs(m_tracked[i].right - face.right) < kMatchColumns) {
            m_tracked[i] = face;
            m_tracked[i].age = 0;
            return;
        }
    }
    if (m_trackedCount < kMaxFaces) {
        m_tracked[m_trackedCount] = face;
        m_tracked[m_trackedCount++].age = 0;
        return;
    }
    // A full list: the face longest unseen makes room.
    int32_t oldest = 0;
    for (int32_t i = 1; i < m_trackedCount; ++i) {
        if (m_tracked[i].age > m_tracked[oldest].age) {
            oldest = i;
        }
    }
    m_tracked[oldest] = face;
    m_tracked[oldest].age = 0;
}

EReturnCode CSecondaryHeadRemover::DoProcess()
{
    const int frameId = static_cast<int>(m_currentFrameId);
    TimeMeasTic("CSecondaryHeadRemover::Process", frameId);
    CSHRInput& in = Inputs();
    CSHROutput& out = Outputs();
    out.m_shirtOrSkinMap = in.m_shirtOrSkinMap;
    out.m_skinConfidenceMap = in.m_skinConfidenceMap;
    uint8_t* shirt = Pixels(in.m_shirtOrSkinMap);
    uint8_t* skinLikelihood = Pixels(in.m_skinConfidenceMap);
    const uint8_t* skinMask = Pixels(in.m_skinMap);
    const bool hasHead = static_cast<bool>(in.m_head);
    const float hx = hasHead ? in.m_head->m_pos.x * 0.5f : -1000.0f;

    std::vector<Candidate> candidates;
    int32_t outline[kWidth];
    if (in.m_fgdMapB && in.m_fgdMapB->m_data != nullptr) {
        TimeMeasTic("SHR:CreateOutline", frameId);
        CreateOutline(in.m_fgdMapB->m_data, outline);
        TimeMeasToc("SHR:CreateOutline", frameId);
        TimeMeasTic("SHR:FindMaxima", frameId);
        candidates = FindMaxima(outline);
        TimeMeasToc("SHR:FindMaxima", frameId);
    }
    AgeTrackedFaces();

    TimeMeasTic("SHR:SearchFaces", frameId);
    for (const Candidate& c : candidates) {
        if (!IsHeadShaped(outline, c) || std::fabs(c.x - hx) < kOwnHeadMargin || !m_faceDetector || !in.m_yQVGA) {
            continue;
        }
        TimeMeasTic("SHR:SearchFaces_Iter", frameId);
        image_type view{};
        view.width = kWidth;
        view.height = kHeight;
        view.channels = 1;
        view.step = kWidth;
        view.type = IMAGE_TYPE_GRAY;
        view.data = in.m_yQVGA->m_data;
        const DetectMultiScaleParams sizes{0, 15, 30};
        const int found = m_faceDetector->Process(&view, c.x, c.y + 20, 25, 25, &sizes, 1.189f, 2, false, nullptr);
        TimeMeasToc("SHR:SearchFaces_Iter", frameId);
        if (found <= 0 || m_faceDetector->FaceCount() <= 0) {
            continue;
        }
        const FaceBox& f = m_faceDetector->Face(0);
        TrackFace(TrackedFace{f.left, f.right, f.top, f.bottom, 0});
        const int top = std::max(0, f.top - (f.bottom - f.top) / 2);
        ClearBox(shirt, nullptr, f.left, f.right, top, f.bottom);
        ClearBox(skinLikelihood, nullptr, f.left, f.right, top, f.bottom);
    }
    TimeMeasToc("SHR:SearchFaces", frameId);

    if (hasHead && !CCalibrationData::GetInstance().IsLongSleeve() && m_trackedCount > 0) {
        for (int32_t i = 0; i < m_trackedCount; ++i) {
            const TrackedFace& face = m_tracked[i];
            int a0, a1, b0, b1;
            if (hx > face.left) {
                const int e = static_cast<int>(std::min(hx - 65.0f, static_cast<float>(face.right)));
                a0 = 0;
                a1 = e;
                b0 = e;
                b1 = static_cast<int>(std::min(hx - 45.0f, static_cast<float>(e + 30)));
            } else {
                const int s = static_cast<int>(std::max(static_cast<float>(face.left), hx + 65.0f));
                a0 = s;
                a1 = kWidth;
                b0 = static_cast<int>(std::max(static_cast<float>(s - 30), hx + 45.0f));
                b1 = s;
            }
            // Bands are clipped to the map's columns.
            ClearBox(shirt, skinMask, a0, a1, 0, kHeight);
            ClearBox(skinLikelihood, skinMask, a0, a1, 0, kHeight);
            ClearBox(shirt, skinMask, b0, b1, 150, kHeight);
            ClearBox(skinLikelihood, skinMask, b0, b1, 150, kHeight);
        }
    }

    TimeMeasTic("SHR:UpdateSkin", frameId);
    if (skinLikelihood != nullptr && skinMask != nullptr) {
        for (int p = 0; p < kWidth * kHeight; ++p) {
            if (skinMask[p] == 0) {
                skinLikelihood[p] = 0;
            }
        }
    }
    TimeMeasToc("SHR:UpdateSkin", frameId);

    out.m_facesNum = m_trackedCount;
    std::memset(out.m_faces, 0, sizeof out.m_faces);
    for (int32_t i = 0; i < m_trackedCount; ++i) {
        const TrackedFace& f = m_tracked[i];
        out.m_faces[i][0] = f.left;
        out.m_faces[i][1] = f.right;
        out.m_faces[i][2] = f.top;
        out.m_faces[i][3] = f.bottom;
        out.m_faces[i][4] = f.age;
    }
    TimeMeasToc("CSecondaryHeadRemover::Process", frameId);
    return RC_OK;
}
