// Head tracker: construction, configuration and set-up, the per-frame flow and its states.
#include "head/CHeadTracking.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Vyr3dLogger/Logger.h"
#include "framework/CFrameData.h"
#include "head/ConfigRead.h"
#include "head/HeadTrackingTrace.h"
#include "infra/TimeMeas.h"

ILoggerPointer CHeadTracking::s_logger = LoggerLauncher::GetInstance().CreateLogger("HeadDetection.HeadTracking");

// These sizes are in pixels of the full image; InitSetup divides them by the shrink factor before
// the trackers use them.
const int32_t CHeadTracking::m_TrkShrinkFactor[1] = {2};
const int32_t CHeadTracking::m_TrkSearchArea[1] = {60};
const int32_t CHeadTracking::m_TrkRoiWidth[1] = {48};
const int32_t CHeadTracking::m_TrkRoiHeight[1] = {48};
const int32_t CHeadTracking::m_TrkBlockSize[1] = {12};
const float CHeadTracking::m_TrkHorizOffset[1] = {0.0f};
const float CHeadTracking::m_TrkVertOffset[1] = {0.0f};

namespace {
// A size in bytes turned into elements: 311696 / 4 = 77924 integers.
constexpr size_t kMotionBufferInts = 311696 / sizeof(int32_t);
} // namespace

// The track history starts with its two unset records, the length AdvanceTrackingData maintains,
// and the face size history with three entries of (-1, -1).
CHeadTracking::CHeadTracking(std::string description)
    : CCyclicProcessor<CHeadTrackingInput, CHeadTrackingOutput>(std::move(description)),
      m_faceDetector(std::make_unique<CFaceDetectCv>()),
      m_trackHistory(2),
      m_faceSizeHistory(3, CPoint(-1, -1))
{
    if (!s_logger) {
        s_logger = LoggerLauncher::GetInstance().CreateLogger("HeadDetection.HeadTracking");
    }
}

// Defined here because deleting the trace needs the complete HeadTrackingTrace type, which the
// header only declares. The trace was given a pointer to this tracker, so it is released while the
// other members still exist.
CHeadTracking::~CHeadTracking()
{
    m_faceDetector.reset();
    m_trace.reset();
    VYR_DEBUG(s_logger, "Destructor completed successfully");
}

EReturnCode CHeadTracking::Init()
{
    const EReturnCode rc = CProcessor::Init();
    if (rc != RC_OK) {
        VYR_WARNING(s_logger, "Error calling CProcessor::Init()");
        return rc;
    }
    constexpr const char* where = "CHeadTracking::Init";
    if (!ReadConfigKey(s_logger, where, L"/Skeleton/Head/MarginSize", "HEAD_MARGIN_SIZE", m_marginSize) ||
        !ReadConfigKey(s_logger, where, L"/Skeleton/Head/BoundsMaxDescDist", "HEAD_BOUNDS_MAX_DESC_DIST", m_boundsMaxDescDist) ||
        !ReadConfigKey(s_logger, where, L"/Skeleton/Head/BoundsMaxTimeNoVJ", "HEAD_BOUNDS_MAX_TIME_NO_VJ", m_boundsMaxTimeNoVJ) ||
        !ReadConfigKey(s_logger, where, L"/Skeleton/Head/ValidationMaxTime", "HEAD_VALIDATION_MAX_TIME", m_validationMaxTime)) {
        return RC_ERROR;
    }
    if (!ReadSearchBlockCounts(s_logger, where, m_numBlocksX, m_numBlocksY)) {
        return RC_ERROR;
    }
    // Integer steps between neighbouring search windows. With a 4 x 2 grid and the default field,
    // (576 - 64 - 96) / 4 = 104 and (336 - 9 - 96) / 2 = 115. The counts were checked above, so
    // neither divisor is 0.
    m_blockStepX = (m_initFieldRight - m_initFieldLeft - m_blockWidth) / m_numBlocksX;
    m_blockStepY = (m_initFieldBottom - m_initFieldTop - m_blockHeight) / m_numBlocksY;
    // A failed set-up gives RC_FAILED, while an unreadable key gives RC_ERROR.
    return InitSetup(640, 480, "", "") < 0 ? RC_FAILED : RC_OK;
}

int CHeadTracking::InitSetup(int width, int height, const char* cascadePath, const char* /*unused*/)
{
    m_width = width;
    m_height = height;
    m_motionDiff = NewRecordImage(kQqvgaWidth, kQqvgaHeight, 8);
    m_motionMask = NewRecordImage(kQqvgaWidth, kQqvgaHeight, 8);
    m_motionHold = NewRecordImage(kQqvgaWidth, kQqvgaHeight, 8);
    // The largest unsigned value marks that no frame has been aged yet.
    m_motionHoldFrame = static_cast<uint32_t>(-1);
    m_prevLumaQVGA = NewRecordImage(kQvgaWidth, kQvgaHeight, 8);
    m_prevLumaQQVGA = NewRecordImage(kQqvgaWidth, kQqvgaHeight, 8);
    m_integralBuffer.assign(kMotionBufferInts, 0);
    m_boxSumBuffer.assign(kMotionBufferInts, 0);
    if (!m_faceDetector) {
        return -1;
    }
    if (m_faceDetector->LoadCascades(cascadePath) < 0) {
        return -1;
    }
    m_searchHalfWindow = m_TrkSearchArea[0] / m_TrkShrinkFactor[0];
    m_maxValidDistance = 150;
    m_penaltyAmplitude = -1200.0f;
    m_penaltyScale = 1600.0f;
    // From here on, sizes are in the shrunken image: 640 x 480 becomes 320 x 240, the 48-pixel
    // window 24, the 12-pixel cell 6 and the search area of 60 a half window of 30. All three
    // trackers get the same geometry, so a window position means the same in each.
    m_trkImageWidth = width / m_TrkShrinkFactor[0];
    m_trkImageHeight = height / m_TrkShrinkFactor[0];
    m_trkRoiWidth = m_TrkRoiWidth[0] / m_TrkShrinkFactor[0];
    m_trkRoiHeight = m_TrkRoiHeight[0] / m_TrkShrinkFactor[0];
    m_trkCellSize = m_TrkBlockSize[0] / m_TrkShrinkFactor[0];
    m_backtrackTracker.Init(m_trkImageWidth, m_trkImageHeight, m_trkRoiWidth, m_trkRoiHeight, m_trkCellSize, true);
    VYR_LOG_AS(s_logger, LogLevel::Info, "CHeadTracking::Init", "SIFT tracker image size shrink factor = " << m_TrkShrinkFactor[0]);
    m_siftTracker[0].Init(m_trkImageWidth, m_trkImageHeight, m_trkRoiWidth, m_trkRoiHeight, m_trkCellSize, true);
    m_descriptorTracker.Init(m_trkImageWidth, m_trkImageHeight, m_trkRoiWidth, m_trkRoiHeight, m_trkCellSize, true);
    m_penalty.assign(static_cast<size_t>(m_trkImageWidth) * static_cast<size_t>(m_trkImageHeight), 0);
    // On a repeated set-up this logs an error and keeps the existing tracer.
    InitTrace(nullptr);
    m_initSearchScale = 1;
    SetVJSearchAreaDuringInitialization(320, 60, 60, 120);
    m_lostSearchArea[0] = width / 2;
    m_lostSearchArea[1] = height / 2;
    m_lostSearchScale = 2;
    // For 640 x 480 the half sizes are 256 and 192, so the area around the image centre covers 80
    // percent of each dimension.
    m_lostSearchArea[2] = static_cast<int32_t>(width * 0.4);
    m_lostSearchArea[3] = static_cast<int32_t>(height * 0.4);
    Reset();
    return 1;
}

void CHeadTracking::InitTrace(const char* clipPath)
{
    if (m_trace) {
        VYR_LOG_AS(s_logger, LogLevel::Error, "CHeadTracking::InitTrace", "Tracer has already been initialized, keeping current tracer");
        return;
    }
    m_trace = std::make_unique<HeadTrackingTrace>(clipPath, this);
}

// Returns to the initial search and forgets head, face and both histories. The frame counter, the
// block index and the stored previous images are left alone, so the window rotation goes on where
// it was.
EReturnCode CHeadTracking::Reset()
{
    m_faceYOffset = -1;
    for (TrackRecord& r : m_trackHistory) {
        r = TrackRecord();
    }
    for (CPoint& p : m_faceSizeHistory) {
        p = CPoint(-1, -1);
    }
    m_trackingState = kInitialSearch;
    m_head.Init();
    m_lastUpdateTime = static_cast<uint32_t>(-1);
    m_alternateSearch = true;
    m_faceCenter = CPointf(0.0f, 0.0f);
    m_faceSize = CPoint(-1, -1);
    m_lastFaceTime = static_cast<uint32_t>(-1);
    return RC_OK;
}

EReturnCode CHeadTracking::GetInput()
{
    VYR_DEBUG(s_logger, "Updating input from frame data");
    CHeadTrackingInput& in = Inputs();
    m_currentFrameData->FillHeadTrackingInput(in);
    // The candidates come from the previous frame and replace what the current frame filled in; on
    // the first frame there is none and the filled values stay. The clamp keeps the copy inside
    // the arrays, and a negative count copies nothing.
    if (m_previousFrameData) {
        in.m_headCandidatesNum = m_previousFrameData->m_headCandidatesNum;
        const int count = std::clamp(in.m_headCandidatesNum, 0, kMaxHeadCandidates);
        std::copy(m_previousFrameData->m_headCandidates, m_previousFrameData->m_headCandidates + count, in.m_headCandidates);
    }
    return RC_OK;
}

EReturnCode CHeadTracking::UpdateWithOutput()
{
    VYR_DEBUG(s_logger, "Updating frame data with output");
    m_currentFrameData->UpdateFromHeadTrackingOutput(Outputs());
    return RC_OK;
}

EReturnCode CHeadTracking::OnSuccessfulCalibration(std::shared_ptr<CFrameData> /*frame*/)
{
    // This extra step flips the parity that Process1 uses to choose the frames on which the
    // detector runs beside the tracker.
    ++m_frameCounter;
    return RC_OK;
}

bool CHeadTracking::IsGtValidated(float x, float y, float gtX, float gtY)
{
    if (gtX <= 0.0f && gtY <= 0.0f) {
        return true;
    }
    // Coordinates and distance are cut to integers, so an offset of (15, 14), about 20.5 pixels,
    // still passes.
    const float dx = static_cast<float>(static_cast<int>(x) - static_cast<int>(gtX));
    const float dy = static_cast<float>(static_cast<int>(y) - static_cast<int>(gtY));
    return static_cast<int>(std::sqrt(dx * dx + dy * dy)) <= 20;
}

void CHeadTracking::AdvanceTrackingData()
{
    // Dropping the oldest record first keeps the length at two: the front is the current frame,
    // the back the one before.
    if (m_trackHistory.size() == 2) {
        m_trackHistory.pop_back();
    }
    m_trackHistory.push_front(TrackRecord());
}

void CHeadTracking::Panic()
{
    // Gives up the current track: the next frame skips the window tracker and relies on face
    // detection. The face size history survives, unlike in Reset.
    VYR_DEBUG(s_logger, "Starting");
    m_trackingState = kLost;
    m_headSource = kSourceNone;
    m_previousTarget = CPoint(-1, -1);
}

EReturnCode CHeadTracking::DoProcess()
{
    const int frameId = static_cast<int>(m_currentFrameId);
    TimeMeasTic("CHeadTracking::Process", frameId);
    CHeadTrackingOutput& out = Outputs();
    // Cleared before the input check, so the early return also reports no head.
    out.m_head.reset();
    out.m_faceDetected = false;
    out.m_headState = HEAD_STATE_NO_HEAD;
    ++m_frameCounter;
    VYR_DEBUG(s_logger, "Process");
    const int n = m_numBlocksX * m_numBlocksY;
    out.m_searchBlocksNum = n;
    // The block before m_blockIndex in the rotation, taken before Process1 runs. With 8 blocks,
    // index 3 gives 2 and index 0 wraps to 7.
    out.m_lastSearchBlock = n > 0 ? (m_blockIndex + n - 1) % n : 0;
    const CHeadTrackingInput& in = Inputs();
    m_currentTimestamp = in.m_timestamp;
    // The tracker reads three luminance planes and a grey image; without them it has no frame.
    const ImagePtr& grey = in.m_colorTransformed ? in.m_origGrayVGA : in.m_grayVGA;
    // The null tests must stay ahead of the size tests, which dereference the images. Equal sizes
    // are required because the copies at the end use the stored images' byte counts. The stored
    // images exist only after Init.
    if (!in.m_yQVGA || !in.m_yQQVGA || !grey || in.m_yQVGA->m_size != m_prevLumaQVGA->m_size ||
        in.m_yQQVGA->m_size != m_prevLumaQQVGA->m_size) {
        VYR_ERROR(s_logger, "Missing or malformed input images in frame " << m_currentFrameId);
        TimeMeasToc("CHeadTracking::Process", frameId);
        return RC_MISSING_OBJECT;
    }
    AdvanceTrackingData();
    m_lumaQVGA = in.m_yQVGA;
    int r = Process1();
    if (r == 0) {
        // Validation can still take the state out of tracking; the frame then counts as failed and
        // no head is published.
        ValidateTracking();
        if (m_trackingState == kTracking) {
            out.m_head = std::make_shared<CHead>(m_head);
            out.m_headState = HEAD_STATE_HEAD;
        } else {
            r = -1;
        }
    }
    if (m_trace && m_trackingState == kTracking) {
        m_trace->PrintData(m_lastFaceTime == m_currentTimestamp);
    }
    // Must stay after Process1, which would otherwise find the current frame in the previous
    // images. It also runs when no head was found, but not after missing input.
    std::memcpy(m_prevLumaQVGA->m_data, in.m_yQVGA->m_data, static_cast<size_t>(m_prevLumaQVGA->m_size));
    std::memcpy(m_prevLumaQQVGA->m_data, in.m_yQQVGA->m_data, static_cast<size_t>(m_prevLumaQQVGA->m_size));
    m_prevImagesValid = true;
    TimeMeasToc("CHeadTracking::Process", frameId);
    return r == 0 ? RC_OK : RC_FAILED;
}

int CHeadTracking::Process1()
{
    // While tracking, even frame counts run the detector as well, even if the tracker succeeded;
    // on odd counts a successful tracker ends the frame early. In the other states the detector
    // runs on every frame.
    const bool alternate = m_trackingState == kTracking && m_frameCounter % 2 == 0;
    if (alternate) {
        m_alternateSearch = !m_alternateSearch;
    }
    bool ok = false;
    if (m_trackingState == kTracking) {
        m_headSource = kSourceTracker;
        bool validated = false;
        ok = RunCombinedTracker(validated);
        if (validated) {
            m_lastHeadPosition = CPoint(static_cast<int>(m_head.m_pos.x), static_cast<int>(m_head.m_pos.y));
        }
        if (ok && !alternate) {
            return 0;
        }
    } else {
        m_headSource = kSourceNone;
    }
    const bool found = RunVJ();
    // A detected face overrides the tracker's result of the same frame and restarts the window
    // tracker at the head.
    if (found) {
        Outputs().m_faceDetected = true;
        m_lastHeadPosition = CPoint(static_cast<int>(m_faceCenter.x), static_cast<int>(m_faceCenter.y - static_cast<float>(m_faceYOffset)));
        const int w = m_siftTracker[0].m_roiWidth;
        const int h = m_siftTracker[0].m_roiHeight;
        // Converts the head centre to the top left corner of a window at half resolution, held at
        // 0 on the left and top. For a 24-pixel window, x = 321 gives 161 - 12 = 149, and x = 5
        // gives -9, raised to 0.
        const int x0 = static_cast<int>(std::max(0.0f, (m_head.m_pos.x + 1.0f) * 0.5f - static_cast<float>(w / 2)));
        const int y0 = static_cast<int>(std::max(0.0f, (m_head.m_pos.y + 1.0f) * 0.5f - static_cast<float>(h / 2)));
        m_headSource = kSourceFaceDetection;
        m_siftTracker[0].SetTarget(m_lumaQVGA, CPoint(x0, y0));
        // Records the centre of the window actually used, back in full pixels: corner 149 gives
        // (12 + 149) * 2 = 322, and a corner held at 0 gives 24.
        m_trackHistory.front().x = (w / 2 + x0) * 2;
        m_trackHistory.front().y = (h / 2 + y0) * 2;
        m_trackingState = kTracking;
    }
    // When the detector ran beside the tracker and found nothing, the tracker's success alone
    // keeps the head.
    if (ok || found) {
        return 0;
    }
    // Reached only when both methods failed. An initial search that finds nothing stays in its
    // state instead of becoming lost.
    if (m_trackingState == kTracking) {
        Panic();
    }
    return -1;
}
