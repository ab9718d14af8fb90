#pragma once
// Umbrella header of the logger library.
#include "Vyr3dLogger/ILogger.h"
#include "Vyr3dLogger/ILoggerPointer.h"
#include "Vyr3dLogger/LogLevel.h"
#include "Vyr3dLogger/LogMacros.h"
#include "Vyr3dLogger/LoggerLauncher.h"
