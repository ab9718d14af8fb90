#pragma once
#include <map>
#include <string>

#include "Vyr3dLogger/ILoggerPointer.h"

// Values this platform sets above the in-code defaults.
class CPlatformDefaultParams {
public:
    explicit CPlatformDefaultParams(std::map<std::wstring, std::wstring>& platformLayer);

private:
    static ILoggerPointer s_logger;
};
