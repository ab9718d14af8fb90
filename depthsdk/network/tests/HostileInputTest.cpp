// Payloads from a peer that lies: every reader stays inside the payload, allocates nothing the
// remaining bytes cannot back, limits nesting, and fails the message with a description.
#include <gtest/gtest.h>

#include <string>

#include "GoldenRows.h"
#include "ReportRecorder.h"
#include "Samples.h"
#include "WireTestUtil.h"
#include "mv/TypeTable.h"

namespace {

using MV::NetworkPODDeserializer;
using MV::RawData;
using test::Bytes;
using test::hex;

using test::GoldenRow;
using test::kGoldenRows;

// Every strict prefix of every sample's form fails the reader and never reads past its end
// (AddressSanitizer watches the copied buffer).
TEST(HostileInput, EveryTruncatedValueFailsCleanly) {
    // Builds the sampled values and cuts their bytes short, rather than listing broken payloads by
    // hand, so a type that gains a sample is covered without a change here.
    test::ReportRecorder reports;
    for (const GoldenRow& row : kGoldenRows) {
        if (!row.hasFactory) {
            continue;
        }
        MV::UNE_PODSerializer out;
        out.write(test::sampleOf(row.id));
        const Bytes full = test::bytesOf(out);
        // The loop stops before full.size(), so only strict prefixes are tried and the empty one
        // is included. A bool is 5 bytes, 000F4240 01, and must fail at lengths 0 to 4.
        for (size_t n = 0; n < full.size(); ++n) {
            NetworkPODDeserializer in;
            in.setData(full.data(), static_cast<uint32_t>(n));
            RawData value;
            in.read(value);
            ASSERT_TRUE(in.failed()) << row.id << " prefix " << n;
            // Catches a reader that counted bytes past n even though full still holds them there.
            EXPECT_LE(in.getPosition(), n);
        }
    }
}

// One typed value written as hex text, and a part of the description its failure must contain.
struct HostileCase {
    const char* name;
    std::string bytes;  // a typed value
    const char* fault;
};

// Eight hex digits, most significant first, as the wire orders a 32-bit number: 1000052 becomes
// "000F4274 ". It serves for counts as well as type ids. Nine characters and the terminator fit in
// text.
std::string id(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof(text), "%08X ", value);
    return text;
}

// A count of zero or less gives an empty string.
std::string repeat(const std::string& part, int n) {
    std::string all;
    for (int i = 0; i < n; ++i) {
        all += part;
    }
    return all;
}

TEST(HostileInput, LyingCountsSizesAndNestingAreRefused) {
    // Some rows lie about sizes and others are well formed but excessive, so each must reach its
    // own check. The long mapper declares 0x1001 = 4097 entries and carries them all, which leaves
    // only the entry limit to refuse it. The million results declare 0x00100000 = 1 << 20 and
    // carry that many bytes, so only the memory limit applies. The overflowing image multiplies
    // three sides of 2^32 - 1, far beyond 64 bits.
    const HostileCase cases[] = {
        {"array count beyond the payload", id(1000052) + "FFFFFFFF 00000001", "array count exceeds the payload"},
        {"array of strings claiming 2^30 elements", id(1000192) + "40000000 00000000", "array count exceeds the payload"},
        {"string length beyond the payload", id(1000190) + "7FFFFFFF 41", "string longer than the payload"},
        {"image size overflowing 64 bits", id(1000150) + "FFFFFFFF FFFFFFFF FFFFFFFF 00000006 00000000",
         "image size overflows"},
        {"image pixels beyond the payload", id(1000150) + "00001000 00001000 00000001 00000001 00000000 00",
         "image pixels exceed the payload"},
        {"unknown image sizer", id(2000050) + "00000003", "unknown image sizer"},
        {"mapper count beyond the payload", id(2000010) + "10000000 00000000", "enumeration mapper count exceeds the payload"},
        {"mapper with too many entries", id(2000010) + "00001001" + repeat("00000001 00000000 ", 4097),
         "enumeration mapper has too many entries"},
        {"raw data nested 100 deep", repeat(id(2000060), 100) + id(1000000) + "01", "values nested too deeply"},
        {"error with 100 causes", id(2000020) + repeat("00000000 00000000 00000005 00 01 ", 100) +
                                      "00000000 00000000 00000005 00 00",
         "values nested too deeply"},
        {"result flag then nothing", id(2000120), "payload ends early"},
        {"a million one-byte results", id(2000072) + "00100000" + repeat("01", 1 << 20),
         "arrays exceed the memory the payload can justify"},
    };
    test::ReportRecorder reports;
    for (const HostileCase& c : cases) {
        const Bytes bytes = hex(c.bytes);
        NetworkPODDeserializer in;
        test::load(in, bytes);
        RawData value;
        in.read(value);
        ASSERT_TRUE(in.failed()) << c.name;
        // Copied within this statement, so the text does not depend on how long the returned
        // objects live.
        const std::string status = in.status().getDescription().ptr();
        // A substring is enough, because the description also holds the common prefix tested
        // below.
        EXPECT_NE(status.find(c.fault), std::string::npos) << c.name << ": " << status;
        EXPECT_NE(status.find("Malformed message payload"), std::string::npos);
        EXPECT_EQ(in.status().getErrorCode(), 256u);
    }
}

// What values hold beyond their array slots (a result's block, a typed value and its owner
// count, a string's text) draws on the payload's memory budget too.
TEST(HostileInput, NestedAllocationsCountAgainstTheMemoryBudget) {
    const int count = 100000;
    // Both counts are honest: id(count) gives 000186A0 and 100000 elements follow, so a refusal
    // can come only from the memory budget. The second row keeps that budget from becoming so
    // strict that ordinary small strings are refused.
    const struct {
        const char* name;
        std::string bytes;
        bool refused;
    } cases[] = {
        // 6 bytes each on the wire, over a hundred in memory.
        {"results holding typed values", id(2000152) + id(count) + repeat("01 000F4240 01 ", count), true},
        // 5 bytes each, a few tens in memory: within the budget.
        {"one-character strings", id(1000192) + id(count) + repeat("00000001 41 ", count), false},
    };
    for (const auto& c : cases) {
        const Bytes bytes = hex(c.bytes);
        NetworkPODDeserializer in;
        test::load(in, bytes);
        RawData value;
        in.read(value);
        EXPECT_EQ(in.failed(), c.refused) << c.name << ": " << in.status().getDescription().ptr();
        if (c.refused) {
            EXPECT_NE(std::string(in.status().getDescription().ptr()).find("exceed the memory the payload can justify"),
                      std::string::npos)
                << c.name;
        }
    }
}

TEST(HostileInput, AfterAFaultEveryReadYieldsZeroAndTheStatusKeepsTheFirstFault) {
    NetworkPODDeserializer in;
    test::load(in, hex("00 00 01"));
    // Starts at a value other than zero, so the zero below must have been written by the failed
    // read.
    int first = 5;
    in.read(first);
    EXPECT_EQ(first, 0);
    MV::String text("keep");
    // Unlike the int, a String target keeps its old text after a fault.
    in.read(text);
    EXPECT_STREQ(text.ptr(), "keep");
    EXPECT_STREQ(in.status().getDescription().ptr(), "Malformed message payload: payload ends early at byte 0 of 3");
    // Created after the failing reads, so the single report counted below comes from
    // checkComplete.
    test::ReportRecorder reports;
    EXPECT_FALSE(in.checkComplete());
    ASSERT_EQ(reports.reports().size(), 1u);
    EXPECT_EQ(reports.reports()[0].message, "Malformed message payload: payload ends early at byte 0 of 3");
    EXPECT_FALSE(reports.reports()[0].fatal);
    // New data clears the fault. The byte is never read, yet checkComplete succeeds and reports
    // nothing more.
    in.setData(test::Bytes{1}.data(), 1);
    EXPECT_TRUE(in.status().succeeded());
    EXPECT_TRUE(in.checkComplete());
    EXPECT_EQ(reports.reports().size(), 1u);
}

}  // namespace
