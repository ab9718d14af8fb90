// The mediator against a recording service: kind lists, start and stop, translation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "COldApiMediator.h"
#include "Vyr3dLogger/LogCapture.h"

namespace {

// Global because the service lambdas capture nothing and have no other place to write to.
struct ServiceLog {
    std::vector<std::string> calls;
    VYR3D_ERROR_e answer = VYR3D_SUCCESS;   // of every call
    std::string lastName, lastValue;
    SImageInfo lastInfo{};
} g_service;

// Gives text such as "Enable 0: 500 503", so order and content of a list are compared in one
// string. A count of 0 leaves just the label.
std::string Kinds(const char* what, int32_t count, const tagVYR3D_MD_GESTURE_e* kinds) {
    std::string text = what;
    for (int32_t i = 0; i < count; ++i) text += " " + std::to_string(static_cast<int>(kinds[i]));
    return text;
}

// Logs before answering, so a call that is made to fail still appears in the list.
VYR3D_ERROR_e Record(std::string call) {
    g_service.calls.push_back(std::move(call));
    return g_service.answer;
}

// The entries are matched to the members of SServiceCalls by position, so their order must not
// change. Registration hands out id 7, which tells an Enable call made after Initialize from one
// made without it, where the id is 0.
SServiceCalls RecordingService() {
    return SServiceCalls{
        [](uint32_t access, VYR3D_RANGE_e range, SImageInfo* info, void*) {
            // Copied by value, so the test can look at it after the caller's structure is gone.
            g_service.lastInfo = *info;
            return Record("Init " + std::to_string(access) + " " + std::to_string(range));
        },
        [](VYR3D_SERVICE_METADATA_CALLBACK, void*, int32_t* id) {
            *id = 7;
            return Record("Register");
        },
        [] { return Record("Close"); },
        [](int32_t id, int32_t n, const tagVYR3D_MD_GESTURE_e* k) {
            return Record(Kinds(("Enable " + std::to_string(id) + ":").c_str(), n, k));
        },
        [] { return Record("Start"); },
        [](int32_t, int32_t n, const tagVYR3D_MD_GESTURE_e* k) { return Record(Kinds("Remove:", n, k)); },
        [] { return Record("Stop"); },
        [](const char** names, const char** values, int32_t) {
            g_service.lastName = names[0];
            g_service.lastValue = values[0];
            return Record("SetParams");
        },
        [](VYR3D_WARNING_e*, int32_t*) { return Record("Warnings"); },
        [] { return Record("Reset"); }};
}

class Mediator : public ::testing::Test {
protected:
    // Runs after the mediator member has been built, so each test starts with an empty log and a
    // successful answer.
    void SetUp() override { g_service = ServiceLog{}; }
    // Empties the log while reading it, so the next expectation sees only calls made since. Tests
    // also use it just to drop the calls of their preparation.
    std::vector<std::string> Take() {
        std::vector<std::string> calls;
        calls.swap(g_service.calls);
        return calls;
    }
    COldApiMediator mediator{RecordingService()};
};

using Calls = std::vector<std::string>;

TEST_F(Mediator, StartListsTheKindsOfAllStartedStreamsAndStartsTheServiceOnce) {
    struct Case {
        std::vector<uint32_t> masks;
        Calls calls;
    };
    // Stream 1 needs kind 1, stream 2 needs 500, 502 and 503, and streams 4 and 8 need 500 and
    // 503. Shared kinds are listed once, so 12 gives 500 503. Starting 2 and then 4 sends the
    // whole union again, but no second Start.
    const Case cases[] = {
        {{15}, {"Enable 0: 1 500 502 503", "Start"}},
        {{12}, {"Enable 0: 500 503", "Start"}},
        {{9}, {"Enable 0: 1 500 503", "Start"}},
        {{2, 4}, {"Enable 0: 500 502 503", "Start", "Enable 0: 500 502 503"}},
    };
    for (const Case& c : cases) {
        // The started streams are remembered in the mediator, so a shared one would carry them
        // into the next case.
        COldApiMediator fresh{RecordingService()};
        Take();
        for (uint32_t m : c.masks) ASSERT_EQ(fresh.StartStreams(m), KV_OK);
        EXPECT_EQ(Take(), c.calls) << c.masks[0];
    }
}

TEST_F(Mediator, StopRemovesOnlyKindsNoRemainingStreamNeeds) {
    struct Case {
        const char* label;
        uint32_t started;
        uint32_t stop;
        uint32_t remaining;
        Calls calls;
        const char* warning;
    };
    // Stopping 2 out of 6 leaves stream 4, which still needs 500 and 503, so only 502 is removed.
    // Stopping 3 when only 2 runs warns about stream 1 and leaves its kind 1 out of the removal;
    // nothing remains, so the service is stopped too.
    const Case cases[] = {
        {"warnings while skeleton runs", 6, 4, 2, {}, nullptr},
        {"warnings never started", 2, 4, 2, {}, "Stopping stream 4 that has not been started"},
        {"raw image never started", 2, 3, 0, {"Remove: 500 502 503", "Stop"},
         "Stopping stream 1 that has not been started"},
        {"skeleton while warnings runs", 6, 2, 4, {"Remove: 502"}, nullptr},
        {"exactly the started streams", 9, 9, 0, {"Remove: 1 500 503", "Stop"}, nullptr},
        {"raw image of three", 7, 1, 6, {"Remove: 1"}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        COldApiMediator m{RecordingService()};
        ASSERT_EQ(m.StartStreams(c.started), KV_OK);
        Take();
        LogCapture capture(LogLevel::Warning);
        ASSERT_EQ(m.StopStreams(c.stop), KV_OK);
        EXPECT_EQ(Take(), c.calls);
        EXPECT_EQ(m.GetStartedStreams(), c.remaining);
        // A case without a warning text makes no claim about the log.
        if (c.warning != nullptr) {
            EXPECT_TRUE(capture.Contains(c.warning, LogLevel::Warning));
        }
    }
    // After a full stop the next start starts the service again.
    COldApiMediator m{RecordingService()};
    ASSERT_EQ(m.StartStreams(2), KV_OK);
    ASSERT_EQ(m.StopStreams(2), KV_OK);
    Take();
    ASSERT_EQ(m.StartStreams(2), KV_OK);
    EXPECT_EQ(Take(), (Calls{"Enable 0: 500 502 503", "Start"}));
}

TEST_F(Mediator, ServiceResultsAreTranslated) {
    // The last entry is a bare number cast to the error type; like the general errors it must come
    // out as KV_FAILED.
    const std::pair<VYR3D_ERROR_e, _EKvStatus> table[] = {
        {VYR3D_SUCCESS, KV_OK}, {VYR3D_ERROR_NOT_INITIALIZED, KV_WRONG_STATE},
        {VYR3D_ERROR_GENERAL, KV_FAILED}, {VYR3D_ERROR_NULL_ARGUMENT, KV_FAILED}, {static_cast<VYR3D_ERROR_e>(10), KV_FAILED}};
    for (const auto& [service, status] : table) {
        EXPECT_EQ(COldApiMediator::TranslateErrorCode(service), status);
        g_service.answer = service;
        LogCapture capture(LogLevel::Error);
        // The same code now travels through a real call, which must return the translated status
        // and also log the service's own number.
        EXPECT_EQ(mediator.ResetEngine(), status);
        if (service != VYR3D_SUCCESS) {
            EXPECT_TRUE(capture.Contains("Failed calling VYR3D_SDK_SERVICE_Reset. Return code was " +
                                         std::to_string(static_cast<int>(service))));
        }
    }
}

TEST_F(Mediator, InitializeRegistersAndNullArgumentsAreRefused) {
    // The width is 66176, which does not fit in 16 bits; the service is expected to see 66176 -
    // 65536 = 640.
    const _SImageDescriptor d{640 + 65536, 480, 1920, 24, 0, 7, 921600};
    ASSERT_EQ(mediator.Initialize(0x1234, &d, nullptr, nullptr, nullptr), KV_OK);
    // 0x1234 is 4660 in decimal, as the log prints it.
    EXPECT_EQ(Take(), (Calls{"Init 4660 2", "Register"}));
    EXPECT_EQ(g_service.lastInfo.width, 640);   // low 16 bits
    EXPECT_EQ(g_service.lastInfo.format, 7u);
    ASSERT_EQ(mediator.StartStreams(1), KV_OK);
    Take();
    EXPECT_EQ(mediator.StartStreams(2), KV_OK);
    // The id 7 from registration is used, and the list covers stream 1 as well as the new stream
    // 2. The service already runs, so there is no Start.
    EXPECT_EQ(Take(), (Calls{"Enable 7: 1 500 502 503"}));

    EXPECT_EQ(mediator.Initialize(1, nullptr, nullptr, nullptr, nullptr), KV_INVALID_ARGUMENT);
    EXPECT_EQ(mediator.SetStreamParam(1, nullptr, L"v"), KV_INVALID_ARGUMENT);
    EXPECT_EQ(mediator.SetStreamParam(1, L"n", nullptr), KV_INVALID_ARGUMENT);
    // The refusals above happen before the service is reached, so nothing has been logged.
    EXPECT_TRUE(Take().empty());

    // Longer than the mediator passes on: of 300 characters the first 256 arrive, without an
    // error.
    const std::wstring longValue(300, L'x');
    ASSERT_EQ(mediator.SetStreamParam(1, L"name", longValue.c_str()), KV_OK);
    EXPECT_EQ(g_service.lastName, "name");
    EXPECT_EQ(g_service.lastValue, std::string(256, 'x'));

    // Streams 1 and 2 are still started here. A failing service makes Shutdown report the failure,
    // yet the started mask must be cleared all the same.
    g_service.answer = VYR3D_ERROR_GENERAL;
    EXPECT_EQ(mediator.Shutdown(), KV_FAILED);
    EXPECT_EQ(mediator.GetStartedStreams(), 0u);
}

}  // namespace
