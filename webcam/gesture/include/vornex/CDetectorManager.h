/*
 * Runs a separate detector for each element of one gesture class behind the common manager
 * interface. Init takes the elements and Detect returns the records for a frame. The extern
 * template lines keep including code from instantiating the five listed types itself, so it links
 * to explicit instantiations.
 */
#pragma once
#include <cstdint>
#include <vector>

#include "Vyr3dLogger/ILoggerPointer.h"
#include "vornex/CDetectorManagerBase.h"

// One independent detector of type T per element of its class.
template <typename T>
class VORNEX_API CDetectorManager : public CDetectorManagerBase {
public:
    CDetectorManager();
    ~CDetectorManager() override;
    VORNEX_RESULT Init(const std::vector<const xmlTag_type*>& tags) override;
    std::vector<_SBaseGesture*> Detect(uint32_t frameId, uint32_t timeStamp, const VYR3D_Joint_s* joints,
                                       float proximity) override;

    size_t GetDetectorCount() const { return m_detectors.size(); }
    // The index is not checked; it must be below GetDetectorCount().
    const T* GetDetector(size_t i) const { return m_detectors[i]; }

private:
    int32_t m_elementCount = 0;
    std::vector<T*> m_detectors;
    // Being a static member of a template, this is a separate logger for each T.
    static ILoggerPointer s_logger;
};

class CHeadPositionDetector;
class CSwipeDetector;
class CWingsDetector;
class CUpDetector;
class CDownDetector;
extern template class VORNEX_API CDetectorManager<CHeadPositionDetector>;
extern template class VORNEX_API CDetectorManager<CSwipeDetector>;
extern template class VORNEX_API CDetectorManager<CWingsDetector>;
extern template class VORNEX_API CDetectorManager<CUpDetector>;
extern template class VORNEX_API CDetectorManager<CDownDetector>;
