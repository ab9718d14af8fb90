// The exported kv functions: thin shells over the process's generator and frame tracker.
#include <exception>

#include "CFramePointersTracker.h"
#include "CKavoraGenerator.h"
#include "Vyr3dLogger/LogMacros.h"
#include "Vyr3dLogger/LoggerLauncher.h"
#include "kavora/Kavora.h"

namespace {
ILoggerPointer s_kavoraApiLogger = LoggerLauncher::GetInstance().CreateLogger("Kavora.KvCAPI");

// Both are created once, also when two threads make the first call together, and live
// until process exit.
CKavoraGenerator& Generator() {
    static CKavoraGenerator generator;
    return generator;
}
CFramePointersTracker& CFramePointersTrackerSingleton() {
    static CFramePointersTracker tracker;
    return tracker;
}

// No exception crosses the C boundary.
template <typename F>
_EKvStatus Guarded(const char* function, F&& body) {
    // Both handlers fall through to the same KV_FAILED, so a caller cannot tell an exception from
    // an ordinary failure; only the log names the cause. The second handler catches what does not
    // derive from std::exception.
    try {
        return body();
    } catch (const std::exception& e) {
        VYR_LOG_AS(s_kavoraApiLogger, LogLevel::Error, function, "exception: " << e.what());
    } catch (...) {
        VYR_LOG_AS(s_kavoraApiLogger, LogLevel::Error, function, "unknown exception");
    }
    return KV_FAILED;
}

// Adds the frame's parts to the tracker and writes their pointers.
_EKvStatus HandOut(const char* function, CFrame& frame, uint32_t* streamFlags, void** frameAddresses,
                   unsigned long requested) {
    // The frame is a local of the calling function and is gone when that returns, so the tracker
    // takes its reference before any raw pointer is written out. If the tracker refuses, the
    // caller's array is left alone.
    _EKvStatus result = CFramePointersTrackerSingleton().AddReference(&frame);
    if (result != KV_OK) {
        VYR_LOG_AS(s_kavoraApiLogger, LogLevel::Error, function,
                   "failed calling CFramePointersTracker::AddReference with streamFlags "
                       << requested << " and frameAddresses " << static_cast<const void*>(frameAddresses));
        return result;
    }
    // streamFlags is a pointer so that a mask can travel both ways; requested holds the flags the
    // caller asked for and is used only in the log text.
    result = frame.ToRawPointers(streamFlags, frameAddresses);
    if (result != KV_OK) {
        VYR_LOG_AS(s_kavoraApiLogger, LogLevel::Error, function,
                   "failed calling CFrame::ToRawPointers with streamFlags "
                       << requested << " and frameAddresses " << static_cast<const void*>(frameAddresses));
    }
    return result;
}

// A lock with a null array is refused before a frame is taken, so no reference is left behind.
bool ArrayGiven(const char* function, void** frameAddresses) {
    if (frameAddresses != nullptr) return true;
    VYR_LOG_AS(s_kavoraApiLogger, LogLevel::Error, function, "pointer " << "frameAddresses" << " is null");
    return false;
}
}  // namespace

extern "C" {

_EKvStatus kvInitialize(const _SImageDescriptor* imageDescriptor, unsigned long streamFlags, void* environment) {
    return Guarded("kvInitialize", [&] { return Generator().Initialize(imageDescriptor, streamFlags, environment); });
}

void kvShutdown(void) {
    // The function returns void, so the status from Guarded is dropped and a failure shows up only
    // in the log. The generator goes first, closing the source of frames before the tracker is
    // shut down. The tracker is shut down whatever status the generator returns, though an
    // exception from the generator would skip it.
    Guarded("kvShutdown", [&] {
        Generator().Shutdown();
        if (CFramePointersTrackerSingleton().Shutdown() != KV_OK) {
            VYR_ERROR(s_kavoraApiLogger, "condition " << "Error shutting down CFramePointersTrackerSingleton" << " is false");
        }
        return KV_OK;
    });
}

_EKvStatus kvStartStreams(unsigned long streamFlags) {
    return Guarded("kvStartStreams", [&] { return Generator().StartStreams(streamFlags); });
}

_EKvStatus kvStopStreams(unsigned long streamFlags) {
    return Guarded("kvStopStreams", [&] { return Generator().StopStreams(streamFlags); });
}

_EKvStatus kvSetStreamParam(unsigned long streamFlags, const wchar_t* paramName, const wchar_t* paramValue) {
    return Guarded("kvSetStreamParam",
                   [&] { return Generator().SetStreamParam(streamFlags, paramName, paramValue); });
}

// Takes what the streams hold now, without waiting. The steps are the same in all three lock
// functions: check the array, let the generator fill a local CFrame, then pass it to HandOut. Each
// successful lock is to be matched by kvUnlockFrames.
_EKvStatus kvLockCurrentFrames(unsigned long streamFlags, void** frameAddresses) {
    return Guarded("kvLockCurrentFrames", [&] {
        VYR_TRACE(s_kavoraApiLogger, "started");
        if (!ArrayGiven("kvLockCurrentFrames", frameAddresses)) return KV_INVALID_ARGUMENT;
        CFrame frame;
        _EKvStatus result = Generator().GetCurrentFrame(streamFlags, &frame);
        if (result != KV_OK) {
            VYR_ERROR(s_kavoraApiLogger, "failed calling CKavoraGenerator::GetCurrentFrame with streamFlags "
                                    << streamFlags << "and frameAddresses " << static_cast<const void*>(frameAddresses));
            return result;
        }
        // A separate 32-bit copy is needed because HandOut takes a uint32_t pointer, while
        // unsigned long is 64 bits wide on some platforms. Anything written back to it is not
        // passed on to the caller.
        uint32_t mask = static_cast<uint32_t>(streamFlags);
        result = HandOut("kvLockCurrentFrames", frame, &mask, frameAddresses, streamFlags);
        if (result != KV_OK) return result;
        VYR_TRACE(s_kavoraApiLogger, "ended");
        return KV_OK;
    });
}

_EKvStatus kvWaitForAndLockAllFrames(unsigned long streamFlags, unsigned long timeout, void** frameAddresses) {
    return Guarded("kvWaitForAndLockAllFrames", [&] {
        VYR_TRACE(s_kavoraApiLogger, "started");
        if (!ArrayGiven("kvWaitForAndLockAllFrames", frameAddresses)) return KV_INVALID_ARGUMENT;
        CFrame frame;
        // The timeout goes to the generator unchanged, and only its status is looked at here. On a
        // timeout or an error the function leaves before HandOut, so the tracker gains no
        // reference and there is nothing to unlock.
        _EKvStatus result = Generator().WaitForAndLockAllFrames(streamFlags, timeout, &frame);
        if (result == KV_TIMEOUT) return result;   // the wait's answer, not a failure: the generator logs it
        if (result != KV_OK) {
            VYR_ERROR(s_kavoraApiLogger, "failed calling CKavoraGenerator::WaitForAndLockAllFrames with streamFlags "
                                    << streamFlags << " and frameAddresses "
                                    << static_cast<const void*>(frameAddresses));
            return result;
        }
        uint32_t mask = static_cast<uint32_t>(streamFlags);
        result = HandOut("kvWaitForAndLockAllFrames", frame, &mask, frameAddresses, streamFlags);
        if (result != KV_OK) return result;
        VYR_TRACE(s_kavoraApiLogger, "ended");
        return KV_OK;
    });
}

_EKvStatus kvWaitForAndLockAnyFrame(unsigned long streamFlags, unsigned long timeout,
                                    unsigned long* outputStreamFlags, void** frameAddresses) {
    return Guarded("kvWaitForAndLockAnyFrame", [&] {
        VYR_TRACE(s_kavoraApiLogger, "started");
        if (!ArrayGiven("kvWaitForAndLockAnyFrame", frameAddresses)) return KV_INVALID_ARGUMENT;
        CFrame frame;
        // Differs from the wait for all frames in that the caller cannot know beforehand which
        // streams will answer, so the flags of the result matter as much as the pointers.
        _EKvStatus result = Generator().WaitForAndLockAnyFrame(streamFlags, timeout, outputStreamFlags, &frame);
        if (result == KV_TIMEOUT) return result;   // the wait's answer, not a failure: the generator logs it
        if (result != KV_OK) {
            VYR_ERROR(s_kavoraApiLogger, "failed calling CKavoraGenerator::WaitForAndLockAnyFrame with streamstoWaitOn "
                                    << streamFlags << " and timeout " << timeout);
            return result;
        }
        // Starts at zero rather than at the requested flags, because here the mask is a result: it
        // is handed to ToRawPointers, and its value afterwards tells the caller which streams were
        // locked.
        uint32_t answered = 0;
        result = HandOut("kvWaitForAndLockAnyFrame", frame, &answered, frameAddresses, streamFlags);
        if (result != KV_OK) return result;
        *outputStreamFlags = answered;
        VYR_TRACE(s_kavoraApiLogger, "ended");
        return KV_OK;
    });
}

// The counterpart of the three lock functions. It goes to the tracker alone and never to the
// generator, so releasing frames does not depend on whether their streams still run. The flags and
// the address array should be those of the lock being undone.
_EKvStatus kvUnlockFrames(unsigned long streamFlags, void** frameAddresses) {
    return Guarded("kvUnlockFrames", [&] {
        VYR_TRACE(s_kavoraApiLogger, " started");
        const _EKvStatus result =
            CFramePointersTrackerSingleton().RemoveReference(static_cast<uint32_t>(streamFlags), frameAddresses);
        if (result != KV_OK) {
            VYR_ERROR(s_kavoraApiLogger, "failed calling CFramePointersTracker::RemoveReference with streamFlags "
                                    << streamFlags << "and frameAddresses " << static_cast<const void*>(frameAddresses));
            return result;
        }
        VYR_TRACE(s_kavoraApiLogger, "ended");
        return KV_OK;
    });
}

_EKvStatus kvSetGesturesFile(const char* gesturesFileName) {
    return Guarded("kvSetGesturesFile", [&] {
        VYR_TRACE(s_kavoraApiLogger, " started");
        const _EKvStatus result = Generator().SetGesturesFile(gesturesFileName);
        if (result != KV_OK) {
            // A null name is passed on to the generator, whose status decides the outcome; it is
            // replaced by text only here, because writing a null char pointer to an output stream
            // is undefined.
            VYR_ERROR(s_kavoraApiLogger, "failed calling CKavoraGenerator::SetGesturesFile with gestures file name "
                                    << (gesturesFileName != nullptr ? gesturesFileName : "(null)"));
            return result;
        }
        VYR_TRACE(s_kavoraApiLogger, "ended");
        return KV_OK;
    });
}

}  // extern "C"
