#pragma once
// Which engine wrapper the service's initialisation creates: the skeleton engine's unless a
// factory is set (an empty factory restores it). For embedding other engines and for tests.
#include <functional>

#include "manager/IEngineWrapper.h"

VYR3D_MANAGER_API void SetServiceEngineFactory(std::function<IEngineWrapper*()> factory);
