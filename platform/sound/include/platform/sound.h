#pragma once
#include "platform/sound/Backend.h"
#include "platform/sound/Channel.h"
#include "platform/sound/Dsp.h"
#include "platform/sound/FakeBackend.h"
#include "platform/sound/Sound.h"
#include "platform/sound/System.h"
#include "platform/sound/Types.h"
