/*
 * Recognizes a horizontal swipe in a stream of timed points. Each CheckSwipe call stores a point
 * in a ring of N samples and then walks back from it, looking for an earlier point from which the
 * hand crossed far enough, flat enough and steadily enough. A hit clears the ring and starts the
 * waiting times that hold back further swipes. Init must run before the first point, because it
 * allocates the arrays that the other methods index.
 */
#include "vornex/CParticleSwipeDetector.h"

#include <algorithm>
#include <cmath>

#include "Vyr3dLogger/Logger.h"

ILoggerPointer CParticleSwipeDetector::s_logger =
    LoggerLauncher::GetInstance().CreateLogger("Vornex.CParticleSwipeDetector");

namespace {
constexpr int64_t kWindowMs = 1000;
constexpr float kVerticalJump = 0.2f;
constexpr float kStepStart = 0.05f;
constexpr float kHorizontalDistance = 0.8f;
constexpr float kSlopeLimit = 0.8f;
constexpr float kFarSide = 0.75f;
constexpr float kNearSide = 0.2f;
// At most one disturbance per four steady samples is tolerated: one needs a steady count of at
// least 4, two need 8.
constexpr double kCounterRatio = 0.25;
constexpr int32_t kMinSteadySamples = 3;
constexpr int64_t kOppositeCooldownMs = 1000;
constexpr int N = CParticleSwipeDetector::kRingSize;

// Gives the copy its own array of N elements; an object whose arrays are not allocated yet copies
// as null.
template <typename T>
std::unique_ptr<T[]> CopyArray(const std::unique_ptr<T[]>& from) {
    if (!from) {
        return nullptr;
    }
    std::unique_ptr<T[]> to(new T[N]);
    std::copy(from.get(), from.get() + N, to.get());
    return to;
}
}  // namespace

CParticleSwipeDetector::CParticleSwipeDetector() {
    if (!s_logger) {
        s_logger = LoggerLauncher::GetInstance().CreateLogger("Vornex.CParticleSwipeDetector");
    }
}

CParticleSwipeDetector::~CParticleSwipeDetector() = default;

CParticleSwipeDetector::CParticleSwipeDetector(const CParticleSwipeDetector& other) {
    *this = other;
}

CParticleSwipeDetector& CParticleSwipeDetector::operator=(const CParticleSwipeDetector& other) {
    // Without this check a self-assignment would copy and replace all four arrays for nothing.
    if (this == &other) {
        return *this;
    }
    m_positions = CopyArray(other.m_positions);
    m_sampleCount = other.m_sampleCount;
    m_xSteps = CopyArray(other.m_xSteps);
    m_extra = CopyArray(other.m_extra);
    m_lastDirection = other.m_lastDirection;
    m_lastSwipeTime = other.m_lastSwipeTime;
    m_lastStatus = other.m_lastStatus;
    m_times = CopyArray(other.m_times);
    return *this;
}

void CParticleSwipeDetector::Init() {
    // A second Init replaces the arrays; the old ones are released by the smart pointers.
    m_positions.reset(new CPointf[N]);
    m_xSteps.reset(new float[N]);
    m_extra.reset(new float[N]);
    m_times.reset(new int32_t[N]);
    m_lastDirection = 0;
    m_lastSwipeTime = kEmptyTime;
    // Fills the new arrays with empty markers, since new[] leaves the float and int32_t elements
    // uninitialized.
    ClearSwipeHistory();
}

void CParticleSwipeDetector::ClearSwipeHistory() {
    for (int i = 0; i < N; ++i) {
        m_positions[i] = CPointf(kEmpty, kEmpty);
        m_xSteps[i] = 0.0f;
        m_extra[i] = -1.0f;
        m_times[i] = kEmptyTime;
    }
    m_sampleCount = 0;
}

// Keeps the last swipe direction after CheckSwipe has gone back to None, until CheckSwipe meets a
// sample more than kOppositeCooldownMs later than the swipe.
int32_t CParticleSwipeDetector::GetLastSwipeStatus() const { return m_lastStatus; }

bool CParticleSwipeDetector::IsSwipeCooldownFinished(int32_t now) const {
    // Widened to 64 bits so that the difference of two distant int32_t times cannot overflow.
    // Direction 0 means there was no swipe yet, hence nothing to wait for.
    return m_lastDirection == 0 || static_cast<int64_t>(now) - m_lastSwipeTime > 0;
}

bool CParticleSwipeDetector::IsOppositeSwipeCooldownFinished(int32_t now) const {
    return m_lastDirection == 0 || static_cast<int64_t>(now) - m_lastSwipeTime > kOppositeCooldownMs;
}

int32_t CParticleSwipeDetector::NewestTime() const {
    // m_sampleCount names the next slot to write, so the newest sample sits one slot before it;
    // adding N keeps the index from going negative at count 0.
    return m_times[(m_sampleCount + N - 1) % N];
}

bool CParticleSwipeDetector::IsValidSample(int32_t slot) const {
    if (slot < 0 || slot >= N || m_positions[slot].x == kEmpty) {
        return false;
    }
    // Age is measured from the newest sample, not from a clock: 999 ms is still valid, 1000 ms is
    // not.
    return static_cast<int64_t>(NewestTime()) - m_times[slot] < kWindowMs;
}

std::vector<CPointf> CParticleSwipeDetector::GetPositionHistoryList() const {
    std::vector<CPointf> list;
    for (int i = 0; i < N; ++i) {
        // Starts at the slot that will be overwritten next, which is the oldest one in a full
        // ring, so the list runs from oldest to newest.
        const int slot = (m_sampleCount + i + N) % N;
        if (IsValidSample(slot)) {
            list.push_back(m_positions[slot]);
        }
    }
    return list;
}

int32_t CParticleSwipeDetector::CheckSwipe(CPointf p, float extra, int32_t t) {
    VYR_TRACE(s_logger, "Started. Particle point: (" << p.x << ", " << p.y << "), timestamp: " << t);
    const int s = m_sampleCount % N;
    const int previous = (m_sampleCount + N - 1) % N;
    // For the first point after a clear, the previous slot is empty and this step is measured from
    // the marker; the walk below skips the samples that would use it.
    m_xSteps[s] = p.x - m_positions[previous].x;
    m_positions[s] = p;
    m_times[s] = t;
    m_extra[s] = extra;
    ++m_sampleCount;
    // The count then stays between N and 2N - 1 until the next clear: reaching 2N sets it back to
    // N, and both mean slot 0.
    if (m_sampleCount >= 2 * N) {
        m_sampleCount -= N;  // same slots, no overflow on long runs
    }

    const int newest = (m_sampleCount + N - 1) % N;
    const float X = m_positions[newest].x;
    const float Y = m_positions[newest].y;
    const int64_t newestTime = m_times[newest];
    int32_t countPlus = 0;
    int32_t countMinus = 0;
    int32_t steadyPlus = 1;
    int32_t steadyMinus = 1;

    for (int k = 1; k < N; ++k) {
        // k = 1 is the sample just before the newest, and k = N - 1 is the oldest slot, so the
        // counters build up backwards in time.
        const int a = (m_sampleCount - k + N - 1 + N) % N;
        const int a1 = (a + N - 1) % N;
        const int a2 = (a + N - 2) % N;
        const CPointf& pa = m_positions[a];
        if (pa.x == kEmpty || newestTime - m_times[a] >= kWindowMs) {
            continue;
        }
        // Both predecessors must be real, since the step of a1 was measured from a2. After a
        // clear, the third point stored is therefore the first that can pass.
        if (pa.y == kEmpty || m_positions[a1].y == kEmpty || m_positions[a2].y == kEmpty) {
            continue;
        }
        // A sudden change in height after a level stretch counts against both directions and is
        // not taken as a starting point.
        if (std::fabs(pa.y - m_positions[a1].y) > kVerticalJump &&
            std::fabs(m_positions[a2].y - m_positions[a1].y) < kVerticalJump) {
            ++countPlus;
            ++countMinus;
            continue;
        }
        // The step rises through the limit here, so a fast move towards larger x begins at this
        // sample. Such starts count against a swipe towards smaller x, and minusStart does the
        // same for the other direction.
        const bool plusStart = m_xSteps[a] > kStepStart && m_xSteps[a1] < kStepStart;
        if (plusStart) {
            ++countPlus;
        } else {
            ++steadyPlus;
        }
        const bool minusStart = m_xSteps[a] < -kStepStart && m_xSteps[a1] > -kStepStart;
        if (minusStart) {
            ++countMinus;
        } else {
            ++steadyMinus;
        }
        const float D = pa.x - X;
        // If D is 0 this is infinite or not a number, but neither branch below can then pass its
        // distance test.
        const float slope = std::fabs(std::fabs(pa.y - Y) / D);

        int32_t candidate = 0;
        // Example: from (0.9, 0.5) to a newest point (0.05, 0.6), D is 0.85 and the slope about
        // 0.12, so with enough steady samples this is a swipe towards smaller x. The second branch
        // mirrors the test.
        if (D > kHorizontalDistance && steadyPlus * kCounterRatio >= countPlus && steadyPlus >= kMinSteadySamples &&
            slope < kSlopeLimit && pa.x > kFarSide && X < kNearSide && !plusStart) {
            candidate = TowardsSmallerX;
        } else if (D < -kHorizontalDistance && steadyMinus * kCounterRatio >= countMinus &&
                   steadyMinus >= kMinSteadySamples && slope < kSlopeLimit && pa.x < kNearSide && X > kFarSide &&
                   !minusStart) {
            candidate = TowardsLargerX;
        }

        // Taken from the start of the movement, not its end. After a swipe at 5000, one in the
        // same direction may start at 5001, but an opposite one must start at 6001 or later.
        const int64_t sinceLast = static_cast<int64_t>(m_times[a]) - m_lastSwipeTime;
        if (candidate != 0) {
            const bool accepted = m_lastDirection == 0 || (candidate == m_lastDirection && sinceLast > 0) ||
                                  (candidate != m_lastDirection && sinceLast > kOppositeCooldownMs);
            if (!accepted) {
                continue;
            }
            m_lastStatus = 0;
            VYR_TRACE(s_logger, "Particle Swipe detected starting at point: (" << pa.x << ", " << pa.y
                                                                             << "), timestamp: " << m_times[a]);
            // Must follow the trace above, because pa refers into the ring and is overwritten
            // here. Clearing also keeps the same movement from being reported again with the next
            // point.
            ClearSwipeHistory();
            m_lastSwipeTime = t;
            m_lastStatus = m_lastDirection = candidate;
            VYR_TRACE(s_logger, "Ended");
            return candidate;
        }
        if (m_lastStatus != 0 && (m_lastDirection == 0 || sinceLast > kOppositeCooldownMs)) {
            m_lastStatus = 0;
        }
    }
    VYR_TRACE(s_logger, "Ended");
    return None;
}
