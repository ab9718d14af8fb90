#pragma once
#include "platform/os/Clock.h"
#include "platform/os/DynLib.h"
#include "platform/os/Event.h"
#include "platform/os/Files.h"
#include "platform/os/Random.h"
#include "platform/os/Settings.h"
#include "platform/os/Thread.h"
