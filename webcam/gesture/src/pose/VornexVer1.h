#pragma once
#include "pose/Vornex.h"

// Recogniser of poses described by limb directions, one `Gesture` element per pose.
class VornexVer1 : public Vornex {
public:
    VornexVer1();
    VORNEX_RESULT ReadTag(const xmlTag_type* tag) override;

private:
    static ILoggerPointer s_logger;
};
