#pragma once
// Where failures go that no caller waits for: the installed services when there are any,
// otherwise the error log of the installed system (or standard error before it exists).
#include "mv/Return.h"
#include "mv/String.h"

namespace MV {

void reportToErrorPath(const Return<void>& error, bool fatal, const String& context);

}  // namespace MV

// An exception that escaped the body of an SDK thread.
void reportThreadFailure(const char* threadName, const char* what);
