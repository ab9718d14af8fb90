/*
 * Exposes gesture recognition as C functions around a single manager object shared by all calls.
 * Initialisation hands the gesture file to the manager, detection passes one frame on and fills
 * arrays supplied by the caller, and closing shuts the manager down; these three run inside
 * Guarded and report result codes. Records returned by detection belong to the caller, who gives
 * them back through VORNEX_ReleaseGestures.
 */
#include "vornex/VornexApi.h"

#include <exception>
#include <vector>

#include "Vyr3dLogger/Logger.h"
#include "vornex/CVornexManager.h"

namespace {
ILoggerPointer s_vornexApiLogger = LoggerLauncher::GetInstance().CreateLogger("Vornex.VornexApi");

CVornexManager& Instance() {
    // Created on first use, destroyed when the library unloads.
    static CVornexManager instance;
    return instance;
}

// Runs at the start of both VORNEX_Init and VORNEX_Close, before their first log line, so closing
// without an earlier initialisation can still log.
void PrepareLogging() {
    InitLogger("Vyr3dManagerLoggerConfig.xml");
    if (!s_vornexApiLogger) {
        s_vornexApiLogger = LoggerLauncher::GetInstance().CreateLogger("Vornex.VornexApi");
    }
}

// No exception crosses the C boundary: anything thrown becomes a general failure.
template <typename F>
int32_t Guarded(const char* where, F f) {
    try {
        return f();
    } catch (const std::exception& e) {
        VYR_LOG_AS(s_vornexApiLogger, LogLevel::Error, where, "Unexpected failure: " << e.what());
    } catch (...) {
        VYR_LOG_AS(s_vornexApiLogger, LogLevel::Error, where, "Unexpected failure");
    }
    return VORNEX_ERROR_GENERAL;
}
}  // namespace

extern "C" {

int32_t VORNEX_Init(const char* gesturesFile) {
    return Guarded("VORNEX_Init", [&]() -> int32_t {
        PrepareLogging();
        const int32_t r = Instance().Init(gesturesFile);
        // The manager's own code goes back to the C caller unchanged. The test on gesturesFile
        // keeps a null pointer from being streamed into the log.
        if (r != VORNEX_OK) {
            VYR_LOG_AS(s_vornexApiLogger, LogLevel::Error, "VORNEX_Init",
                       "Error " << r << " when initializing gesture recognition with gesture file: "
                                << (gesturesFile != nullptr ? gesturesFile : "(null)"));
            return r;
        }
        VYR_LOG_AS(s_vornexApiLogger, LogLevel::Info, "VORNEX_Init", "Completed successfully");
        return VORNEX_OK;
    });
}

int32_t VORNEX_DetectGestures(uint32_t frameId, uint32_t timeStamp, const VYR3D_Joint_s* joints, float proximity,
                              _SBaseGesture** returnedGestures, int32_t* returnedTypes, int32_t maxGesturesToReturn,
                              int32_t* returnedGesturesArrayLength) {
    return Guarded("VORNEX_DetectGestures", [&]() -> int32_t {
        constexpr const char* where = "VORNEX_DetectGestures";
        // Arguments are checked before the manager sees the frame. A refused call writes nothing
        // to the caller's outputs, so the length must not be read after one of these errors.
        if (returnedGesturesArrayLength == nullptr) {
            VYR_LOG_AS(s_vornexApiLogger, LogLevel::Error, where, "pointer returnedGesturesArrayLength is null");
            return VORNEX_ERROR_NULL_ARGUMENT;
        }
        if (maxGesturesToReturn <= 0) {
            VYR_LOG_AS(s_vornexApiLogger, LogLevel::Error, where,
                       "maxGesturesToReturn (" << maxGesturesToReturn << ") must be a natural number!");
            return VORNEX_ERROR_GENERAL;
        }
        if (returnedTypes == nullptr) {
            VYR_LOG_AS(s_vornexApiLogger, LogLevel::Error, where, "pointer returnedTypes is null");
            return VORNEX_ERROR_NULL_ARGUMENT;
        }
        if (returnedGestures == nullptr) {
            VYR_LOG_AS(s_vornexApiLogger, LogLevel::Error, where, "pointer returnedGestures is null");
            return VORNEX_ERROR_NULL_ARGUMENT;
        }
        if (joints == nullptr) {
            VYR_LOG_AS(s_vornexApiLogger, LogLevel::Error, where, "pointer joints is null");
            return VORNEX_ERROR_NULL_ARGUMENT;
        }
        // The vector holds raw pointers and frees no record itself, so each one has to end up in
        // the caller's array or in ReleaseGestureRecord.
        std::vector<_SBaseGesture*> gestures;
        Instance().Detect(frameId, timeStamp, joints, proximity, gestures);
        const int32_t n = static_cast<int32_t>(gestures.size());
        *returnedGesturesArrayLength = n;
        // The result is all or nothing: with 3 records and room for 2, the length is set to 3, the
        // three records are released, both arrays stay untouched and the call fails. Storing the
        // count before this test tells the caller how much room was needed.
        if (n > maxGesturesToReturn) {
            VYR_LOG_AS(s_vornexApiLogger, LogLevel::Error, where,
                       "Returned result vector's size (" << n << ") exceeds given limit of " << maxGesturesToReturn);
            for (_SBaseGesture* g : gestures) {
                vornex::ReleaseGestureRecord(g);
            }
            return VORNEX_ERROR_GENERAL;
        }
        // From here on the caller owns the records; entries past n in both arrays keep their old
        // contents.
        for (int32_t i = 0; i < n; ++i) {
            returnedGestures[i] = gestures[static_cast<size_t>(i)];
            returnedTypes[i] = gestures[static_cast<size_t>(i)]->type;
        }
        return VORNEX_OK;
    });
}

void VORNEX_ReleaseGestures(_SBaseGesture** gestures, int32_t count) {
    if (gestures == nullptr) {
        return;
    }
    for (int32_t i = 0; i < count; ++i) {
        if (gestures[i] != nullptr) {
            vornex::ReleaseGestureRecord(gestures[i]);
            // Clearing the slot lets a second call with the same array skip it instead of deleting
            // the record twice.
            gestures[i] = nullptr;
        }
    }
}

int32_t VORNEX_Close(void) {
    return Guarded("VORNEX_Close", []() -> int32_t {
        PrepareLogging();
        // Instance() builds the manager if no earlier call did, so closing first still has an
        // object to work on.
        const int32_t r = Instance().Close();
        if (r != VORNEX_OK) {
            VYR_LOG_AS(s_vornexApiLogger, LogLevel::Error, "VORNEX_Close", "Error " << r << " when closing gesture recognition");
        } else {
            VYR_LOG_AS(s_vornexApiLogger, LogLevel::Info, "VORNEX_Close", "Completed successfully");
        }
        return r;
    });
}

}  // extern "C"
