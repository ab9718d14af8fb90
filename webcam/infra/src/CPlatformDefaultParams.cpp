#include "CPlatformDefaultParams.h"

#include "Vyr3dLogger/Logger.h"

ILoggerPointer CPlatformDefaultParams::s_logger =
    LoggerLauncher::GetInstance().CreateLogger("Vyr3dInfra.CPlatformDefaultParams");

CPlatformDefaultParams::CPlatformDefaultParams(std::map<std::wstring, std::wstring>& platformLayer) {
    VYR_DEBUG(s_logger, "Started (Windows)");
    platformLayer[L"/Manager/Warnings/MinEngineFrameRate"] = L"10";
    platformLayer[L"/Manager/Warnings/MinCameraFrameRate"] = L"15";
    VYR_INFO(s_logger, "Completed successfully (Windows)");
}
