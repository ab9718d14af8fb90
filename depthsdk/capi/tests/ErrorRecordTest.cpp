// The error record of an SDK result: codes, the cause chain and where the text is cut.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ErrorRecord.h"
#include "mv/ErrorMessage.h"
#include "mv/Return.h"
#include "mv/UlvoC.h"

namespace {

// A failed result with message top (code 1282, module 7) and the given causes, outermost first.
MV::Return<void> failedChain(const std::string& top, const std::vector<std::string>& causes) {
    // Handled apart because causes.back() below needs at least one element.
    if (causes.empty()) {
        return MV::Return<void>(MV::ErrorMessage(top.c_str()), 1282, 7);
    }
    MV::Return<void> inner(MV::ErrorMessage(causes.back().c_str()), 1282, 7);
    // Builds from the innermost cause outwards, since each Return wraps an already finished one.
    // The decrement inside the condition keeps the unsigned index from running below zero in the
    // body: two causes start at i = 1 and run once with i = 0, one cause doesn't run the body at
    // all.
    for (size_t i = causes.size() - 1; i-- > 0;) {
        inner = MV::Return<void>(inner, MV::ErrorMessage(causes[i].c_str()), 1282, 7);
    }
    return MV::Return<void>(inner, MV::ErrorMessage(top.c_str()), 1282, 7);
}

// Looks for the terminator within the field before building the string, so a record without one
// fails the test instead of being read past its end.
std::string text(const MvErrorRecord& r) {
    const void* end = std::memchr(r.message, 0, sizeof(r.message));
    EXPECT_NE(end, nullptr) << "terminator inside the field";
    return end == nullptr ? std::string() : std::string(r.message);
}

TEST(ErrorRecord, TruncationTable) {
    const std::string a(1000, 'a'), b(300, 'b'), c(400, 'c'), d(30, 'd');
    struct Case {
        std::string top;
        std::vector<std::string> causes;
        std::string want;
    };
    const std::string s1019(1019, 'x'), s1020(1020, 'y');
    const Case cases[] = {
        {"", {}, ""},
        {"Wrong data ID", {}, "Wrong data ID"},
        {"Failed get create handle", {"Failed to initialize system"},
         "Failed get create handle\n   >> Failed to initialize system"},
        {"Failed get create handle", {"Failed to initialize system", "Could not import dll api"},
         "Failed get create handle\n   >> Failed to initialize system\n   >> Could not import dll api"},
        {s1019, {}, s1019},
        {s1020, {}, s1020.substr(0, 1019) + "..."},
        {a, {d}, a + "\n..."},
        {b, {c, c}, b + "\n   >> " + c + "\n..."},
        {s1019, {"any"}, s1019 + "\n..."},
    };
    // Expected lengths by case index, where 0 means no separate length check. A cause costs 7
    // characters of separator plus its text, and a dropped one leaves a 4-character mark: 1000 + 4
    // = 1004, 300 + 7 + 400 + 4 = 711, 1019 + 4 = 1023. A top text that is too long keeps 1019
    // characters and gains three dots, 1022. A new case needs an entry here too.
    const size_t lengths[] = {0, 13, 0, 0, 1019, 1022, 1004, 711, 1023};
    for (size_t i = 0; i < std::size(cases); ++i) {
        MV::Return<void> result = failedChain(cases[i].top, cases[i].causes);
        const MvErrorRecord r = capi::toErrorRecord(result);
        EXPECT_EQ(r.code, 1282u) << i;
        EXPECT_EQ(r.moduleId, 7u) << i;
        EXPECT_EQ(text(r), cases[i].want) << i;
        if (lengths[i] != 0) {
            EXPECT_EQ(text(r).size(), lengths[i]) << i;
        }
        // Converting a result has to count as checking it; the helper and the loop never check it
        // themselves.
        EXPECT_TRUE(result.isChecked());
    }
    // The first cause alone fits: 300 + 7 + 400 characters.
    MV::Return<void> one = failedChain(b, {c});
    EXPECT_EQ(text(capi::toErrorRecord(one)).size(), 707u);
}

TEST(ErrorRecord, SuccessAndExportedConversion) {
    MV::Return<void> ok;
    MvErrorRecord r = ulvo_resultToError(&ok);
    EXPECT_EQ(r.code, 0u);
    EXPECT_EQ(r.moduleId, 0u);
    EXPECT_STREQ(r.message, "Success");
    EXPECT_TRUE(ok.isChecked());

    MV::Return<void> failed(MV::ErrorMessage("Id not found"), 258, 0);
    r = ulvo_resultToError(&failed);
    EXPECT_EQ(r.code, 258u);
    EXPECT_STREQ(r.message, "Id not found");
    EXPECT_TRUE(failed.isChecked());

    // A null result still has to give a filled record, with its own code 1024 rather than the
    // success code 0.
    r = ulvo_resultToError(nullptr);
    EXPECT_EQ(r.code, 1024u);
    EXPECT_STREQ(r.message, "Invalid handle!");
}

TEST(ErrorRecord, ExceptionsBecomeRecordsOrNeutralAnswers) {
    const MvErrorRecord r = capi::recordGuard([]() -> MvErrorRecord { throw std::runtime_error("boom"); });
    EXPECT_EQ(r.code, 256u);
    EXPECT_STREQ(r.message, "boom");
    // Exports that return a plain value have no record to carry an error, so the guard answers
    // with the fallback passed as its first argument.
    EXPECT_EQ(capi::valueGuard(42, []() -> int { throw std::bad_alloc(); }), 42);
    // A text longer than the field is cut inside it.
    const std::string longText(5000, 'z');
    const MvErrorRecord cut = capi::errorRecord(256, 0, longText.c_str());
    EXPECT_EQ(text(cut).size(), 1023u);
}

}  // namespace
