/*
 * Remembers, for each block of the search grid, the last head found there, and turns that memory
 * into a short list of distinct heads per frame. Init must run first, because it sizes the four
 * per-block tables that Process indexes by block number. Each Process call updates only the block
 * searched last, then walks the whole grid to rebuild the list and its two counts. GetInput fills
 * the shared input before that, and UpdateWithOutput passes the result on to the frame data. The
 * block tables and the previous counts carry over from frame to frame.
 */
#include "head/CHeadCandidatesFinder.h"

#include <cmath>

#include "Vyr3dLogger/Logger.h"
#include "framework/CFrameData.h"
#include "head/ConfigRead.h"

ILoggerPointer CHeadCandidatesFinder::s_logger =
    LoggerLauncher::GetInstance().CreateLogger("Vyr3dSkeleton.CCalibrationSkeletonState.CHeadCandidatesFinder");

CHeadCandidatesFinder::CHeadCandidatesFinder(std::string description)
    : CProcessor(std::move(description)), m_input(std::make_shared<CHeadCandidatesFinderInput>())
{
    // A finder built during static initialisation of another source file can run before the
    // definition above, so the pointer may still be null here.
    if (!s_logger) {
        s_logger = LoggerLauncher::GetInstance().CreateLogger("Vyr3dSkeleton.CCalibrationSkeletonState.CHeadCandidatesFinder");
    }
}

CHeadCandidatesFinder::~CHeadCandidatesFinder() = default;

EReturnCode CHeadCandidatesFinder::Init()
{
    // Messages carry the name the calibration state gives this class.
    constexpr const char* where = "CCalibrationSkeletonState::CHeadCandidatesFinder::Init";
    // Both reads come before the tables are touched, so a failed read leaves them at their earlier
    // size.
    if (!ReadSearchBlockCounts(s_logger, where, m_numBlocksX, m_numBlocksY)) {
        return RC_ERROR;
    }
    if (!ReadConfigKey(s_logger, where, L"/Skeleton/Initialization/DistanceBetweenHeadsInPixels",
                       "INITIALIZATION_DISTANCE_BETWEEN_HEADS_IN_PIXELS", m_distanceBetweenHeadsInPixels) ||
        !ReadConfigKey(s_logger, where, L"/Skeleton/Initialization/DistanceBetweenHeadsInZ",
                       "INITIALIZATION_DISTANCE_BETWEEN_HEADS_IN_Z", m_distanceBetweenHeadsInZ)) {
        return RC_ERROR;
    }
    m_fullLife = 5;
    const size_t blocks = static_cast<size_t>(m_numBlocksX) * static_cast<size_t>(m_numBlocksY);
    m_blockHasHead.assign(blocks, 0);
    m_blockHadHead.assign(blocks, 0);
    m_blockCandidates.assign(blocks, HeadCandidate{CPointf(0.0f, 0.0f), 0.0f});
    m_blockLife.assign(blocks, 0);
    m_listedCount = 0;
    m_confirmedCount = 0;
    m_previousListedCount = 0;
    m_previousConfirmedCount = 0;
    const EReturnCode rc = CProcessor::Init();
    if (rc != RC_OK) {
        VYR_LOG_AS(s_logger, LogLevel::Warning, where, "Error calling CProcessor::Init()");
        return rc;
    }
    VYR_LOG_AS(s_logger, LogLevel::Info, where, "CCalibrationSkeletonState::CHeadCandidates Init Succeeded");
    return RC_OK;
}

EReturnCode CHeadCandidatesFinder::GetInput()
{
    m_currentFrameData->FillHeadCandidatesFinderInput(m_input);
    return RC_OK;
}

EReturnCode CHeadCandidatesFinder::UpdateWithOutput()
{
    // There is no output until Process has run once.
    if (m_output) {
        m_currentFrameData->UpdateFromHeadCandidatesFinderOutput(m_output);
    }
    return RC_OK;
}

EReturnCode CHeadCandidatesFinder::Process()
{
    // A new object on each call, so a pointer taken earlier through Output() keeps its old
    // contents.
    m_output = std::make_shared<CHeadCandidatesFinderOutput>();
    CHeadCandidatesFinderOutput& out = *m_output;
    const int b = m_input->m_lastSearchBlock;
    const int blocks = static_cast<int>(m_blockHasHead.size());
    // An index outside the grid (or a finder without Init) would write past the block tables.
    const bool validBlock = b >= 0 && b < blocks;
    if (!validBlock) {
        VYR_ERROR(s_logger, "Search block " << b << " is outside the grid of " << blocks << " blocks, ignored");
    } else if (m_input->m_head) {
        const CHead& head = *m_input->m_head;
        m_blockHasHead[static_cast<size_t>(b)] = 1;
        m_blockCandidates[static_cast<size_t>(b)].m_pos = head.m_pos;
        // Inverse of the head's full width: a half width of 54.5 gives 1.0, and a head twice as
        // wide gives 0.5.
        m_blockCandidates[static_cast<size_t>(b)].m_distance = 109.0f / (head.m_halfWidth + head.m_halfWidth);
        m_blockLife[static_cast<size_t>(b)] = m_fullLife;
    } else if (m_blockHasHead[static_cast<size_t>(b)] == 1) {
        // Only a visit to the block itself ages its head. With a full life of 5, four misses leave
        // 1 and the fifth clears the flag; a head found in between restores 5.
        if (--m_blockLife[static_cast<size_t>(b)] == 0) {
            m_blockHasHead[static_cast<size_t>(b)] = 0;
        }
    }

    m_listedCount = 0;
    m_confirmedCount = 0;
    for (int i = 0; i < blocks; ++i) {
        if (m_blockHasHead[static_cast<size_t>(i)] != 1) {
            continue;
        }
        const HeadCandidate& ci = m_blockCandidates[static_cast<size_t>(i)];
        bool duplicate = false;
        // A candidate is compared only with heads already listed, so of two duplicates the one in
        // the lower block stays. Both limits must hold: heads close in the image but far apart in
        // m_distance are both listed. Coordinates and result are cut to whole pixels, so an offset
        // of (3, 4) gives 5.
        for (int n = 0; n < m_listedCount && !duplicate; ++n) {
            const HeadCandidate& cj = m_blockCandidates[static_cast<size_t>(m_selectedBlocks[n])];
            const double dx = static_cast<int>(ci.m_pos.x) - static_cast<int>(cj.m_pos.x);
            const double dy = static_cast<int>(ci.m_pos.y) - static_cast<int>(cj.m_pos.y);
            const int d = static_cast<int>(std::sqrt(dx * dx + dy * dy));
            duplicate = d < m_distanceBetweenHeadsInPixels &&
                        std::fabs(ci.m_distance - cj.m_distance) < m_distanceBetweenHeadsInZ;
        }
        if (duplicate) {
            continue;
        }
        if (m_listedCount == kMaxHeadCandidates) {
            break;
        }
        m_selectedBlocks[m_listedCount] = i;
        out.m_headCandidates[m_listedCount] = ci;
        out.m_headCandidateFlags[m_listedCount] = m_blockHasHead[static_cast<size_t>(i)] != 0;
        ++m_listedCount;
        // Full life means that the latest visit to this block found the head; after a miss it is
        // still listed but no longer confirmed.
        if (m_blockLife[static_cast<size_t>(i)] == m_fullLife) {
            ++m_confirmedCount;
        }
    }
    out.m_headCandidatesNum = m_listedCount;
    out.m_numberOfHeadCandidates = m_confirmedCount;

    if (validBlock) {
        const uint8_t before = m_blockHadHead[static_cast<size_t>(b)];
        const uint8_t now = m_blockHasHead[static_cast<size_t>(b)];
        // Delays a change of the counts by one frame when the visited block loses or gains its
        // head. With one head before and a second just found, min(2, 1) reports 1 now and 2 in the
        // next frame if nothing else changes. Only the counts are altered, not the lists.
        if (before == 1 && now == 0) {
            out.m_headCandidatesNum = std::max(out.m_headCandidatesNum, m_previousListedCount);
            out.m_numberOfHeadCandidates = std::max(out.m_numberOfHeadCandidates, m_previousConfirmedCount);
        } else if (before == 0 && now == 1) {
            out.m_headCandidatesNum = std::min(out.m_headCandidatesNum, m_previousListedCount);
            out.m_numberOfHeadCandidates = std::min(out.m_numberOfHeadCandidates, m_previousConfirmedCount);
        }
        m_blockHadHead[static_cast<size_t>(b)] = now;
    }
    // The adjusted counts are stored, not the raw ones, so heads gained in successive frames keep
    // holding the count down.
    m_previousListedCount = out.m_headCandidatesNum;
    m_previousConfirmedCount = out.m_numberOfHeadCandidates;
    return RC_OK;
}
