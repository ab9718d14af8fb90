#pragma once
// Runs generated camera sequences through the four skeleton states, the hand-over and the
// second groups, as the engine does, and records each delivered frame's 2D skeleton. A test
// listener moves the states on when they report completion.
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/CBackgroundComputationSkeletonState.h"
#include "engine/CCalibrationSkeletonState.h"
#include "engine/CInitialWaitState.h"
#include "engine/CManagerUpdater.h"
#include "engine/CSkeletonStateUpdater.h"
#include "engine/CStateCommonProcessorsRepo.h"
#include "engine/CSteadySkeletonState.h"
#include "framework/CFrameData.h"
#include "scenegen/SceneGen.h"

namespace enginerun {

// The 2D skeleton a frame was delivered with, in pixels of the 640 x 480 picture.
struct Delivered {
    ESkeletonStateType state = WAIT;
    bool hasSkeleton = false;
    bool calibrating = false;
    float headX = -1.0f, headY = -1.0f;
    CPoint arm[2][3];   // image-left arm, image-right arm: shoulder, elbow, hand
    CPoint shoulderCenter, spine, hipCenter;
};

// The manager updater that also keeps what each frame is delivered with.
class RecordingManagerUpdater : public CManagerUpdater {
public:
    RecordingManagerUpdater() : CManagerUpdater("CManagerUpdater") {}
    EReturnCode Process() override
    {
        Delivered d;
        const CFrameData& frame = *m_currentFrameData;
        d.state = frame.m_currentState;
        d.calibrating = frame.m_calibrating;
        if (const auto skeleton = frame.GetSkeleton(); skeleton && skeleton->m_head) {
            d.hasSkeleton = true;
            d.headX = skeleton->m_head->m_pos.x;
            d.headY = skeleton->m_head->m_pos.y;
            const CLimb* limbs[2] = {skeleton->m_leftArm.get(), skeleton->m_rightArm.get()};
            for (int side = 0; side < 2; ++side) {
                d.arm[side][0] = limbs[side]->m_upper->m_first;
                d.arm[side][1] = limbs[side]->m_lower->m_first;
                d.arm[side][2] = limbs[side]->m_lower->m_second;
            }
            d.shoulderCenter = skeleton->m_shoulderCenter;
            d.spine = skeleton->m_spine;
            d.hipCenter = skeleton->m_hipCenter;
        }
        {
            std::lock_guard<std::mutex> lock(mutex);
            delivered[m_currentFrameId] = d;
        }
        return CManagerUpdater::Process();
    }

    std::mutex mutex;
    std::map<uint32_t, Delivered> delivered;
};

// The engine's rows with the recording manager updater in place of the engine's.
inline CStateCommonProcessorsRepo::RowTable RecordingRows()
{
    CStateCommonProcessorsRepo::RowTable rows = CStateCommonProcessorsRepo::CommonProcessorRows();
    for (SCommonProcessorRow& row : rows) {
        if (row.index == MANAGER_UPDATER) {
            row.create = [] { return std::make_shared<RecordingManagerUpdater>(); };
        }
    }
    return rows;
}

inline std::atomic<int> g_deliveredCount{0};

inline VYR3D_ERROR_e CountDelivery(uint8_t*, int32_t, int32_t, uint8_t*, SEngineWarnings*, void*)
{
    ++g_deliveredCount;
    return VYR3D_SUCCESS;
}

// The four states over the registry; the state moves on when the current one reports completion.
class StatesDriver : public ISkeletonStateListener {
public:
    StatesDriver() { CSkeletonStateUpdater::SetSkeletonStateListener(this); }
    ~StatesDriver() override
    {
        WaitForDeliveries();
        for (auto& state : m_states) {
            if (state) {
                state->Terminate();
            }
        }
        CSkeletonStateUpdater::SetSkeletonStateListener(nullptr);
    }
    StatesDriver(const StatesDriver&) = delete;
    StatesDriver& operator=(const StatesDriver&) = delete;

    // Creates and initialises the states; false when one fails.
    bool Init()
    {
        g_deliveredCount = 0;
        CStateCommonProcessorsRepo* repo = CStateCommonProcessorsRepo::GetInstance();
        if (repo == nullptr) {
            return false;
        }
        updater = std::dynamic_pointer_cast<RecordingManagerUpdater>(repo->GetProcessor(MANAGER_UPDATER));
        if (updater) {
            updater->SetEngineCallback(&CountDelivery, nullptr);
        }
        m_states = {std::make_shared<CInitialWaitState>(), std::make_shared<CBackgroundComputationSkeletonState>(),
                    std::make_shared<CCalibrationSkeletonState>(), std::make_shared<CSteadySkeletonState>()};
        for (auto& state : m_states) {
            if (state->Init() != RC_OK) {
                return false;
            }
        }
        return updater != nullptr;
    }

    void OnSkeletonStateCompleted(ESkeletonStateType state) override
    {
        int expected = static_cast<int>(state);
        if (m_current.compare_exchange_strong(expected, expected + 1)) {
            completedOn[static_cast<size_t>(state)] = m_lastFrameId.load();
        }
    }

    ESkeletonStateType Current() const { return static_cast<ESkeletonStateType>(m_current.load()); }

    // One frame through the current state; the caller's buffers live in a ring of three.
    EReturnCode Run(const std::vector<uint8_t>& rgb, uint32_t frameId, uint32_t timestamp)
    {
        Buffers& buffers = m_buffers[frameId % m_buffers.size()];
        buffers.warnings.count = 256;
        auto image = std::make_shared<CImage>(frameId, timestamp, scenegen::kWidth, scenegen::kHeight, 24, true, false);
        std::memcpy(image->m_data, rgb.data(), rgb.size());
        auto frame = std::make_shared<CFrameData>(frameId, timestamp);
        frame->SetOrigRGBImage(std::move(image));
        frame->SetMetadataParams(buffers.metadata.data(), static_cast<int32_t>(buffers.metadata.size()), timestamp);
        frame->SetSilhoueteImageAddress(buffers.silhouette.data());
        frame->SetEngineWarnings(&buffers.warnings);
        const ESkeletonStateType state = Current();
        frame->SetCurrentState(state);
        m_lastFrameId = frameId;
        ++m_handedOver;
        return m_states[static_cast<size_t>(state)]->ProcessFrame(frame);
    }

    // Waits (at most five seconds) until every frame handed over has been delivered.
    bool WaitForDeliveries() const
    {
        for (int i = 0; i < 5000 && g_deliveredCount.load() < m_handedOver; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return g_deliveredCount.load() >= m_handedOver;
    }

    std::shared_ptr<RecordingManagerUpdater> updater;
    std::array<uint32_t, 4> completedOn{0, 0, 0, 0};   // frame id on which each state completed

private:
    struct Buffers {
        std::vector<uint8_t> metadata = std::vector<uint8_t>(16384);
        std::vector<uint8_t> silhouette = std::vector<uint8_t>(640 * 480);
        SEngineWarnings warnings{};
    };
    std::array<std::shared_ptr<CSkeletonState>, 4> m_states;
    std::array<Buffers, 4> m_buffers;
    std::atomic<int> m_current{WAIT};
    std::atomic<uint32_t> m_lastFrameId{0};
    int m_handedOver = 0;
};

} // namespace enginerun
