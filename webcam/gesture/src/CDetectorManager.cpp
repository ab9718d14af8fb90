/*
 * Builds and runs all detectors of one gesture class. Init turns each XML tag into a detector and
 * keeps those that accept their tag; Detect then passes every frame to them in tag order and
 * gathers the records they return. The manager owns its detectors and deletes them in its
 * destructor, while the records go to the caller. Because records point into a detector's name
 * buffer, they must not be used after the manager is gone.
 */
#include "vornex/CDetectorManager.h"

#include <new>
#include <string>

#include "Vyr3dLogger/Logger.h"
#include "vornex/CDownDetector.h"
#include "vornex/CHeadPositionDetector.h"
#include "vornex/CSwipeDetector.h"
#include "vornex/CUpDetector.h"
#include "vornex/CWingsDetector.h"

namespace {
// The general template has no body, so a detector class without its own specialization fails at
// link time instead of logging a wrong name.
template <typename T>
const char* DetectorClassName();
template <>
const char* DetectorClassName<CHeadPositionDetector>() { return "CHeadPositionDetector"; }
template <>
const char* DetectorClassName<CSwipeDetector>() { return "CSwipeDetector"; }
template <>
const char* DetectorClassName<CWingsDetector>() { return "CWingsDetector"; }
template <>
const char* DetectorClassName<CUpDetector>() { return "CUpDetector"; }
template <>
const char* DetectorClassName<CDownDetector>() { return "CDownDetector"; }

// Builds the method name for the log by hand, for example "CDetectorManager<class
// CSwipeDetector>::Init", since the one template serves several classes.
template <typename T>
std::string Where(const char* method) {
    return std::string("CDetectorManager<class ") + DetectorClassName<T>() + ">::" + method;
}
}  // namespace

template <typename T>
ILoggerPointer CDetectorManager<T>::s_logger = LoggerLauncher::GetInstance().CreateLogger("Vornex.CDetectorManager");

template <typename T>
CDetectorManager<T>::CDetectorManager() {
    // Covers a manager constructed before this static logger was initialized, as the order between
    // translation units is not fixed.
    if (!s_logger) {
        s_logger = LoggerLauncher::GetInstance().CreateLogger("Vornex.CDetectorManager");
    }
}

template <typename T>
CDetectorManager<T>::~CDetectorManager() {
    for (T* detector : m_detectors) {
        delete detector;
    }
}

template <typename T>
VORNEX_RESULT CDetectorManager<T>::Init(const std::vector<const xmlTag_type*>& tags) {
    // Counts the tags, not the working detectors: with three tags of which one is refused, this is
    // 3 while m_detectors holds 2.
    m_elementCount = static_cast<int32_t>(tags.size());
    if (tags.empty()) {
        VYR_LOG_AS(s_logger, LogLevel::Error, Where<T>("Init"), "Init called without any XML tags!");
        return VORNEX_ERROR_NO_ELEMENTS;
    }
    for (const xmlTag_type* tag : tags) {
        T* detector = new (std::nothrow) T();
        if (detector == nullptr) {
            VYR_LOG_AS(s_logger, LogLevel::Error, Where<T>("Init"), "pointer detector is null");
            // Detectors built from earlier tags stay in m_detectors and are freed by the
            // destructor.
            return VORNEX_ERROR_NULL_ARGUMENT;
        }
        VORNEX_RESULT r = detector->Init(tag);
        if (r != VORNEX_OK) {
            // The failed detector was not yet stored, so nothing else would free it.
            delete detector;
            VYR_LOG_AS(s_logger, LogLevel::Error, Where<T>("Init"),
                       "Received error " << r << " while trying to parse independent detector XML tag");
            continue;
        }
        m_detectors.push_back(detector);
    }
    // A failing element costs only its own detector, even when none is left: the other classes run.
    return VORNEX_OK;
}

template <typename T>
std::vector<_SBaseGesture*> CDetectorManager<T>::Detect(uint32_t frameId, uint32_t timeStamp,
                                                        const VYR3D_Joint_s* joints, float proximity) {
    VYR_LOG_AS(s_logger, LogLevel::Trace, Where<T>("Detect"), "Started");
    std::vector<_SBaseGesture*> found;
    for (T* detector : m_detectors) {
        // A null result means that this detector found nothing in the frame, so the list holds no
        // null entries.
        if (_SBaseGesture* record = detector->Detect(frameId, timeStamp, joints, proximity)) {
            found.push_back(record);
        }
    }
    VYR_LOG_AS(s_logger, LogLevel::Trace, Where<T>("Detect"), "Ended");
    return found;
}

// The method bodies live in this source file, so other files can link only against the classes
// instantiated here. A new detector class needs a line here and a DetectorClassName
// specialization.
template class CDetectorManager<CHeadPositionDetector>;
template class CDetectorManager<CSwipeDetector>;
template class CDetectorManager<CWingsDetector>;
template class CDetectorManager<CUpDetector>;
template class CDetectorManager<CDownDetector>;
