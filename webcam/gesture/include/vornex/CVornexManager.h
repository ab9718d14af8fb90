#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Vyr3dLogger/ILoggerPointer.h"
#include "vornex/CDetectorManagerBase.h"
#include "vornex/CSequenceGestureDetector.h"

// Reads a gestures file, builds one detector manager per gesture class (in class-name
// order) and one sequence detector per sequence, and runs them on every skeleton frame.
class VORNEX_API CVornexManager {
public:
    CVornexManager();
    ~CVornexManager();
    CVornexManager(const CVornexManager&) = delete;
    CVornexManager& operator=(const CVornexManager&) = delete;

    VORNEX_RESULT Init(const char* confFile);
    // `gestures` must be empty; it receives records the caller owns.
    VORNEX_RESULT Detect(uint32_t frameId, uint32_t timeStamp, const VYR3D_Joint_s* joints, float proximity,
                         std::vector<_SBaseGesture*>& gestures) const;
    VORNEX_RESULT Close();

protected:
    const std::vector<std::shared_ptr<CDetectorManagerBase>>* GetDetectors() const { return &m_detectors; }

private:
    VORNEX_RESULT Init(const xmlTag_type* parentTag);
    VORNEX_RESULT AddDetector(std::string typeAsCString, std::vector<const xmlTag_type*>& tags);

    std::vector<std::shared_ptr<CDetectorManagerBase>> m_detectors;
    std::vector<std::shared_ptr<CSequenceGestureDetector>> m_sequenceDetectors;
    mutable std::recursive_mutex m_lock;
    static ILoggerPointer s_logger;
};
