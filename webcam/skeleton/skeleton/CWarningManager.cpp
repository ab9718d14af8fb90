/*
 * Turns per-frame observations into user warnings, smoothing most of them over time. Each cycle,
 * GetInput fills the inputs, DoProcess evaluates them and UpdateWithOutput hands the result to the
 * frame data. Border, multiple-head and lighting findings feed counters that must exceed a
 * threshold before a warning appears, whereas distance warnings go through a hysteresis quantizer
 * and the environment warning is immediate. Head size, foreground ratio, last face and the
 * static-user flag persist between frames, so the order of steps inside DoProcess matters.
 */
#include "skeleton/CWarningManager.h"

#include <algorithm>
#include <cstring>

#include "Vyr3dLogger/Logger.h"
#include "framework/CCalibrationData.h"
#include "framework/CFrameData.h"
#include "infra/CConfig.h"
#include "infra/TimeMeas.h"

ILoggerPointer CWarningManager::s_logger = LoggerLauncher::GetInstance().CreateLogger("Vyr3dSkeleton.CWarningManager");

namespace {

constexpr int32_t kMaskBytes = kQvgaPixels;
constexpr int32_t kHighestBound = 2147483647;
constexpr uint32_t kStaticUserSpanMs = 750;
// Squared distance, so the limit is a move of 20 pixels.
constexpr int32_t kStaticUserMaxSquaredMove = 400;
constexpr double kStaticUserMinForeground = 0.05;

// Reads one key; false (after the message) when the read failed.
template <class T, class Getter>
bool ReadKey(const ILoggerPointer& logger, const char* where, Getter get, const wchar_t* key, const char* name, T& out)
{
    CConfig& config = CConfig::GetInstance();
    const T value = (config.*get)(key);
    if (config.GetLastRequestError() != CConfig::STATUS_OK) {
        VYR_LOG_AS(logger, LogLevel::Error, where, "Failed reading " << name);
        return false;
    }
    // Written only on success, so a failed read leaves the member with its earlier value.
    out = value;
    return true;
}

} // namespace

// The history starts with kHistoryLength default entries, so front() and back() are valid from the
// first frame on.
CWarningManager::CWarningManager(std::string description)
    : CCyclicProcessor<CWarningManagerInput, CWarningManagerOutput>(std::move(description)),
      m_staticUserHistory(kHistoryLength)
{
}

CWarningManager::~CWarningManager()
{
    VYR_DEBUG(s_logger, "Destructor completed successfully");
}

std::string CWarningManager::Description()
{
    return "WarningManager";
}

EReturnCode CWarningManager::Init()
{
    const EReturnCode rc = CProcessor::Init();
    if (rc != RC_OK) {
        VYR_WARNING(s_logger, "Error calling CProcessor::Init()");
        return rc;
    }
    const char* where = "CWarningManager::Init";
    const auto getInt = &CConfig::GetInteger;
    const auto getFloat = &CConfig::GetFloat;
    const auto getBool = &CConfig::GetBoolean;
    // The chain stops at the first failed read, leaving the settings after it untouched.
    if (!ReadKey(s_logger, where, getInt, L"/Skeleton/Warnings/MaxFilterLength", "WARNINGS_MAX_FILTER_LENGTH",
                 m_maxFilterLength) ||
        !ReadKey(s_logger, where, getInt, L"/Skeleton/Warnings/ThresholdFilterLength",
                 "WARNINGS_THRESHOLD_FILTER_LENGTH", m_thresholdFilterLength) ||
        !ReadKey(s_logger, where, getBool, L"/Skeleton/Warnings/EnableEnvironmentChangedWarning",
                 "WARNINGS_ENABLE_ENV_CHANGED_WARNING", m_enableEnvironmentChangedWarning) ||
        !ReadKey(s_logger, where, getFloat, L"/Skeleton/Warnings/ThresholdForegroundChanged",
                 "WARNINGS_THRESHOLD_FOREGROUND_CHANGED", m_thresholdForegroundChanged) ||
        !ReadKey(s_logger, where, getFloat, L"/Skeleton/Warnings/ThresholdFOVMargins",
                 "WARNINGS_THRESHOLD_FOV_MARGINS", m_thresholdFOVMargins) ||
        !ReadKey(s_logger, where, getInt, L"/Skeleton/Warnings/HeadTimeOutFactor", "WARNINGS_HEAD_TIME_OUT_FACTOR",
                 m_headTimeOutFactor)) {
        return RC_ERROR;
    }
    const EReturnCode paramsRc = m_headSizeParams.Init();
    if (paramsRc != RC_OK) {
        return paramsRc;
    }
    // Needs the head size parameters loaded just above. This bound is provisional;
    // FineTuneTooCloseThresh replaces the quantizer later.
    m_headSizeQuantizer = NewHeadSizeQuantizer(m_headSizeParams.m_tooCloseHeadSizeBoundBeforeCalib);
    if (!ReadKey(s_logger, where, getInt, L"/Skeleton/Initialization/NumBlocksXField",
                 "INITIALIZATION_NUM_BLOCKS_X_FIELD", m_numBlocksXField) ||
        !ReadKey(s_logger, where, getInt, L"/Skeleton/Initialization/NumBlocksYField",
                 "INITIALIZATION_NUM_BLOCKS_Y_FIELD", m_numBlocksYField)) {
        return RC_ERROR;
    }
    // The results of both lighting checks are not examined, so a failed read there does not stop
    // the manager. The backlighting check stays silent without its work images.
    m_strongBacklighting.Init();
    m_lowLight.Init();
    // Restarts the sampling, so the too-close bound is tuned afresh after each Init.
    m_isTooCloseThreshFineTuned = false;
    m_headSizeSamplesCount = 0;
    return RC_OK;
}

// Two bounds split head sizes into three levels, which DoProcess reads as 0 too far, 1 acceptable
// and 2 too close. Starting at level 1 means a new quantizer raises neither warning by itself.
std::shared_ptr<HysteresisQuantizer> CWarningManager::NewHeadSizeQuantizer(int32_t tooCloseBound) const
{
    auto quantizer = std::make_shared<HysteresisQuantizer>(
        std::vector<int32_t>{m_headSizeParams.m_tooFarHeadSizeBound, tooCloseBound}, 0, kHighestBound,
        m_headSizeParams.m_tooCloseHysteresisMargin, m_headSizeParams.m_numOfUpdatesToChangeTooCloseFar,
        m_headSizeParams.m_numOfOppositeUpdatesTooCloseFar);
    quantizer->SetLevelBounds(0, m_headSizeParams.m_tooFarHysteresisMargin);
    quantizer->SetLevel(1);
    return quantizer;
}

EReturnCode CWarningManager::GetInput()
{
    m_currentFrameData->FillWarningManagerInput(Inputs());
    return RC_OK;
}

EReturnCode CWarningManager::UpdateWithOutput()
{
    m_currentFrameData->UpdateFromWarningManagerOutput(Outputs());
    return RC_OK;
}

int32_t CWarningManager::NumberOfHeadCandidates() const
{
    // A non-negative override takes precedence over the frame data. With neither an override nor a
    // frame, the negative override is raised to 0.
    if (m_headCandidatesOverride >= 0 || !m_currentFrameData) {
        return std::max(m_headCandidatesOverride, 0);
    }
    return m_currentFrameData->GetNumberOfHeadCandidates();
}

EReturnCode CWarningManager::DoProcess()
{
    const int frameId = static_cast<int>(m_currentFrameId);
    TimeMeasTic("CWarningManager::Process", frameId);
    CWarningManagerInput& in = Inputs();
    CWarnings& warnings = *Outputs().m_warnings;
    // Clears the output so that warnings of the previous frame do not carry over.
    warnings = CWarnings();

    // Runs before any detection, so a detection nets +1 per frame (minus 1, plus 2) and a quiet
    // frame -1. After n detections in a row from an idle counter, it stands at n while below the
    // cap.
    DecreaseWarningFilteringCounters();
    std::fill(std::begin(m_warningThisFrame), std::end(m_warningThisFrame), false);

    const bool haveImages = in.m_yQVGA && in.m_yQVGA->m_data && in.m_fgdMapB && in.m_fgdMapB->m_data;
    if (!haveImages && !m_missingImagesLogged) {
        VYR_WARNING(s_logger, "Frame without luma or foreground image: no image-based warnings");
        m_missingImagesLogged = true;
    }

    // Adds one entry per frame until the user is found static. The position stays -1, meaning not
    // measured, unless UpdateStaticUser fills it.
    if (!m_isStaticUser) {
        AdvanceStaticUserData();
        m_staticUserHistory.front() = StaticUserEntry{in.m_timestamp, m_currentFrameId, -1, -1};
    }
    if (haveImages) {
        UpdateStaticUser();
    }

    const CHead* head = in.m_head.get();
    if (head != nullptr) {
        m_headSize = static_cast<int32_t>(2.0f * head->m_halfWidth);
        VYR_DEBUG(s_logger, "head size = " << m_headSize);
        if (m_headSizeQuantizer) {
            m_headSizeQuantizer->UpdateLevel(static_cast<float>(m_headSize));
        }
        m_framesWithoutHead = 0;
    } else {
        ++m_framesWithoutHead;
        // The last head size stays in force for a while, so distance warnings survive short
        // losses. A factor of 2 with 4 x 3 blocks forgets the size after 24 frames without a head.
        if (m_framesWithoutHead >= m_headTimeOutFactor * m_numBlocksXField * m_numBlocksYField) {
            m_headSize = 0;
        }
    }
    if (m_headSize != 0 && m_headSizeQuantizer) {
        const int32_t level = m_headSizeQuantizer->GetLevel();
        if (level == 0) {
            warnings.AddWarning(WARNING_TOO_FAR);
        } else if (level == 2) {
            warnings.AddWarning(WARNING_TOO_CLOSE);
        }
    }

    // Comes after the level was read, so a quantizer replaced here takes effect from the next
    // frame.
    FineTuneTooCloseThresh();

    if (haveImages) {
        const uint8_t* mask = in.m_fgdMapB->m_data;
        const int32_t bytes = std::min(kMaskBytes, in.m_fgdMapB->m_size);
        int32_t count = 0;
        for (int32_t i = 0; i < bytes; ++i) {
            count += mask[i] != 0 ? 1 : 0;
        }
        // Computed even without a head, because the backlighting check below and UpdateStaticUser
        // in the next frame use it.
        m_foregroundRatio = static_cast<float>(count) / static_cast<float>(kMaskBytes);
        if (m_enableEnvironmentChangedWarning && head != nullptr) {
            VYR_DEBUG(s_logger, "numFgdPixels = " << count);
            if (m_foregroundRatio > m_thresholdForegroundChanged) {
                warnings.AddWarning(WARNING_ENVIRONMENT_CHANGED);
            }
        }
    }

    const float width = haveImages ? static_cast<float>(in.m_yQVGA->m_width) : static_cast<float>(kQvgaWidth);
    const float m = m_thresholdFOVMargins;
    // Head positions are compared on a scale twice the luma width. With width 320 and margin 0.1
    // the bounds are 64 and 576 on a 640-wide field.
    const float leftBound = (2.0f * m) * width;
    const float rightBound = (1.0f - m) * (2.0f * width);
    if (in.m_isCalibrationFrame || in.m_isLearning) {
        if (haveImages && m_strongBacklighting.CheckIssueWarning(*this)) {
            IncreaseWarningFilteringCounter(WARNING_STRONG_BACKLIGHTING);
        }
        if (NumberOfHeadCandidates() >= 2) {
            IncreaseWarningFilteringCounter(WARNING_MULTIPLE_HEADS);
        } else {
            // One frame with fewer than two candidates drops this warning at once instead of
            // letting it fade.
            SetWarningFilteringCounter(WARNING_MULTIPLE_HEADS, 0);
        }
        if (head != nullptr) {
            // Sets the counter directly above the threshold so that one sighting lasts through two
            // search cycles. Threshold 10 with 3 search blocks gives 16, which stays above 10 for
            // six frames including this one.
            const int32_t hold = m_thresholdFilterLength + 2 * in.m_searchBlocksNum;
            if (leftBound > head->m_pos.x) {
                SetWarningFilteringCounter(WARNING_NEAR_LEFT_BORDER, hold);
            }
            if (head->m_pos.x > rightBound) {
                SetWarningFilteringCounter(WARNING_NEAR_RIGHT_BORDER, hold);
            }
        }
    } else if (head != nullptr) {
        VYR_DEBUG(s_logger, "Inputs().m_head->m_pos.x  = " << head->m_pos.x);
        VYR_DEBUG(s_logger, "Inputs().m_head->m_halfWidth  = " << head->m_halfWidth);
        if (leftBound > head->m_pos.x) {
            IncreaseWarningFilteringCounter(WARNING_NEAR_LEFT_BORDER);
        }
        if (head->m_pos.x > rightBound) {
            IncreaseWarningFilteringCounter(WARNING_NEAR_RIGHT_BORDER);
        }
    }

    // Strong backlighting takes precedence: low light is not checked in a frame where it was
    // detected.
    if (haveImages && !IsWarningThisFrame(WARNING_STRONG_BACKLIGHTING) && m_lowLight.CheckIssueWarning(*this)) {
        IncreaseWarningFilteringCounter(WARNING_LOW_LIGHT);
    }

    for (int32_t i = 0; i < kNumFiltered; ++i) {
        // The comparison is strict: with a threshold of 10 the warning appears at 11.
        if (m_thresholdFilterLength < m_filteringCounters[i]) {
            warnings.AddWarning(m_filteredWarnings[i]);
        }
    }

    // Recorded last, so the lighting checks above judge this frame against earlier faces only.
    if (in.m_faceDetected && head != nullptr) {
        m_lastFaceFrameId = m_currentFrameId;
        m_lastFaceTimestamp = in.m_timestamp;
    }
    TimeMeasToc("CWarningManager::Process", frameId);
    return RC_OK;
}

int32_t CWarningManager::FindFilteredWarningIndex(int32_t code) const
{
    for (int32_t i = 0; i < kNumFiltered; ++i) {
        if (m_filteredWarnings[i] == code) {
            return i;
        }
    }
    return -1;
}

// Returns -1 for a code that is not filtered, but an idle counter can also stand at -1.
int32_t CWarningManager::FilteringCounter(int32_t code) const
{
    const int32_t i = FindFilteredWarningIndex(code);
    return i < 0 ? -1 : m_filteringCounters[i];
}

bool CWarningManager::IsWarningThisFrame(int32_t code) const
{
    const int32_t i = FindFilteredWarningIndex(code);
    return i >= 0 && m_warningThisFrame[i];
}

void CWarningManager::SetWarningFilteringCounter(int32_t code, int32_t value)
{
    const int32_t i = FindFilteredWarningIndex(code);
    if (i < 0) {
        return;
    }
    // A positive value also marks the warning as detected in this frame; setting 0 only clears the
    // counter.
    if (value > 0) {
        m_warningThisFrame[i] = true;
    }
    m_filteringCounters[i] = value;
    VYR_DEBUG(s_logger, "Set warning counter " << code << " to " << value);
}

void CWarningManager::IncreaseWarningFilteringCounter(int32_t code)
{
    const int32_t i = FindFilteredWarningIndex(code);
    if (i < 0) {
        return;
    }
    m_warningThisFrame[i] = true;
    VYR_TRACE(s_logger, "Warning " << code << " detected in current frame (before filtering)");
    // The cap is tested before adding 2, so a counter can end one above m_maxFilterLength. The cap
    // bounds how long a warning lingers after its cause is gone.
    if (m_filteringCounters[i] < m_maxFilterLength) {
        m_filteringCounters[i] += 2;
        VYR_DEBUG(s_logger, "Increased warning counter " << code << " to " << m_filteringCounters[i]);
    }
}

void CWarningManager::DecreaseWarningFilteringCounters()
{
    for (int32_t i = 0; i < kNumFiltered; ++i) {
        // Counters stop at -1. A first detection then gives 1, the same as from 0, since 0 is
        // first lowered to -1.
        if (m_filteringCounters[i] >= 0) {
            --m_filteringCounters[i];
            VYR_DEBUG(s_logger, "Decreased warning counter " << m_filteredWarnings[i] << " to " << m_filteringCounters[i]);
        }
    }
}

void CWarningManager::AdvanceStaticUserData()
{
    // Drops the oldest entry before adding one, which keeps the length within kHistoryLength and
    // the newest entry at index 0.
    if (m_staticUserHistory.size() > kHistoryLength - 1) {
        m_staticUserHistory.pop_back();
    }
    m_staticUserHistory.push_front(StaticUserEntry{});
}

// Takes the median column and the median row separately from pixel counts, so stray foreground
// pixels move the point little. The point itself need not lie on the foreground.
void CWarningManager::ForegroundMedianPoint(const CImage& mask, int32_t& x, int32_t& y)
{
    const int32_t w = mask.m_width;
    const int32_t h = mask.m_height;
    std::vector<int32_t> columns(static_cast<size_t>(w), 0);
    std::vector<int32_t> rows(static_cast<size_t>(h), 0);
    int32_t total = 0;
    for (int32_t r = 0; r < h; ++r) {
        const uint8_t* row = mask.m_data + static_cast<ptrdiff_t>(r) * mask.m_stride;
        int32_t inRow = 0;
        for (int32_t c = 0; c < w; ++c) {
            // Only full-value mask pixels count here, whereas the foreground ratio counts every
            // nonzero one.
            if (row[c] == 255) {
                ++columns[static_cast<size_t>(c)];
                ++inRow;
            }
        }
        rows[static_cast<size_t>(r)] = inRow;
        total += inRow;
    }
    // An empty mask yields the image centre, for instance 159 for a width of 320.
    x = (w - 1) / 2;
    y = (h - 1) / 2;
    if (total == 0) {
        return;
    }
    // Rounded up, so 5 pixels need a running count of 3 and 4 pixels need 2, the lower of the two
    // middle ones.
    const int32_t half = (total + 1) / 2;
    for (int32_t c = 0, run = 0; c < w; ++c) {
        run += columns[static_cast<size_t>(c)];
        if (run >= half) {
            x = c;
            break;
        }
    }
    for (int32_t r = 0, run = 0; r < h; ++r) {
        run += rows[static_cast<size_t>(r)];
        if (run >= half) {
            y = r;
            break;
        }
    }
}

// Declares the user static once the foreground's median point has barely moved over at least 750
// ms. The flag is only ever set here, and later calls return at once.
void CWarningManager::UpdateStaticUser()
{
    if (m_isStaticUser) {
        return;
    }
    if (!Inputs().m_isLearning) {
        m_isStaticUser = true;
        return;
    }
    // DoProcess updates the ratio after this call, so this is the value from the previous frame
    // that had images.
    if (!(static_cast<double>(m_foregroundRatio) > kStaticUserMinForeground)) {
        return;
    }
    StaticUserEntry& newest = m_staticUserHistory.front();
    ForegroundMedianPoint(*Inputs().m_fgdMapB, newest.x, newest.y);
    const StaticUserEntry* reference = nullptr;
    for (size_t i = 1; i < m_staticUserHistory.size(); ++i) {
        const StaticUserEntry& entry = m_staticUserHistory[i];
        // A gap in the measurements before the required age ends the attempt, so the foreground
        // must be seen without interruption throughout the span.
        if (entry.timestamp == kNone || (entry.x == -1 && entry.y == -1)) {
            return;
        }
        // Searches from newest to oldest for the first entry old enough: at 100 ms per frame that
        // is index 8, 800 ms back. Widening to 64 bits keeps the difference from wrapping.
        if (static_cast<int64_t>(newest.timestamp) - static_cast<int64_t>(entry.timestamp) >= kStaticUserSpanMs) {
            reference = &entry;
            break;
        }
    }
    // All entries are measured but span too little time, so the oldest one serves as the
    // reference.
    if (reference == nullptr) {
        VYR_WARNING(s_logger, "history buffer of static user in Warning Manager is not long enough!");
        reference = &m_staticUserHistory.back();
    }
    const int64_t dx = newest.x - reference->x;
    const int64_t dy = newest.y - reference->y;
    // A move of 12 by 16 pixels gives exactly 400 and still counts as static.
    if (dx * dx + dy * dy <= kStaticUserMaxSquaredMove) {
        m_isStaticUser = true;
    }
}

// Collects the head size of the first three frames outside learning, then sets the too-close bound
// once from the calibrated body measurements.
void CWarningManager::FineTuneTooCloseThresh()
{
    VYR_TRACE(s_logger, "Starting");
    if (!Inputs().m_isLearning && !m_isTooCloseThreshFineTuned) {
        m_headSizeSamples[m_headSizeSamplesCount++] = m_headSize;
        if (m_headSizeSamplesCount == 3) {
            m_isTooCloseThreshFineTuned = true;
            const float a = static_cast<float>(m_headSizeParams.m_tooCloseHeadSizeBoundAfterCalib);
            float b = a;
            const auto [lo, hi] = std::minmax_element(std::begin(m_headSizeSamples), std::end(m_headSizeSamples));
            // The measurements are used only if the three sizes agree within 5 pixels; otherwise b
            // stays equal to a and the configured bound applies.
            if (*hi - *lo <= 5) {
                const CCalibrationData& calibration = CCalibrationData::GetInstance();
                const double denominator = 2.0 * static_cast<double>(calibration.UpperArmLength()) +
                                           0.5 * static_cast<double>(calibration.ShoulderWidth());
                // Nothing measured: keep the bound after calibration.
                if (denominator != 0.0) {
                    const float scale = 640.0f * m_headSizeParams.m_handSizeFactor;
                    // Scales the calibrated head width against arm and shoulder lengths. With
                    // factor 1, head 16, upper arm 30 and shoulders 40 this gives 640 * 0.5 * 16 /
                    // 80 = 64.
                    b = static_cast<float>(static_cast<double>(scale) * 0.5 *
                                           static_cast<double>(calibration.HeadWidth()) / denominator);
                }
            }
            // Keeps the tuned bound within about a third of the configured one: 200 allows 134 to
            // 266.
            const float value = std::min(std::max(0.67f * a, b), 1.33f * a);
            // The new quantizer starts again at level 1, dropping any too-far or too-close state
            // reached so far.
            m_headSizeQuantizer = NewHeadSizeQuantizer(
                static_cast<int32_t>(value - static_cast<float>(m_headSizeParams.m_tooCloseHysteresisMargin)));
            VYR_DEBUG(s_logger, "Setting too close warning head size threshold to " << value);
        }
    }
    VYR_TRACE(s_logger, "Completed successfully");
}
