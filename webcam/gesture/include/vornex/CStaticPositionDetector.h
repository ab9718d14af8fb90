#pragma once
#include <memory>

#include "Vyr3dLogger/ILoggerPointer.h"
#include "vornex/CDetectorManagerBase.h"

class VornexVer1;
class VornexVer0;
class Vornex;

// Still poses described in the gestures file (one pose per element).
class VORNEX_API CStaticPositionDetector : public CDetectorManagerBase {
public:
    CStaticPositionDetector();
    ~CStaticPositionDetector() override;
    VORNEX_RESULT Init(const std::vector<const xmlTag_type*>& tags) override;
    std::vector<_SBaseGesture*> Detect(uint32_t frameId, uint32_t timeStamp, const VYR3D_Joint_s* joints,
                                       float proximity) override;

protected:
    CStaticPositionDetector(std::unique_ptr<Vornex> recogniser);
    int32_t m_elementCount = 0;
    std::unique_ptr<Vornex> m_recogniser;

private:
    static ILoggerPointer s_logger;
};

// Still poses of the older format: stored skeletons named from the root element.
class VORNEX_API CStaticPositionDetectorVer0 : public CStaticPositionDetector {
public:
    CStaticPositionDetectorVer0();
    ~CStaticPositionDetectorVer0() override;
    VORNEX_RESULT Init(const std::vector<const xmlTag_type*>& tags) override;

private:
    static ILoggerPointer s_logger;
};
