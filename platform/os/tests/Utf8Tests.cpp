#include <gtest/gtest.h>

#include "platform/os/Utf8.h"

namespace {

TEST(Utf8, EncodesEveryLengthAndRoundTrips) {
    const std::wstring text = L"a\u00e9\u20ac\U0001F600";
    EXPECT_EQ(os::WideToUtf8(text), "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    EXPECT_EQ(os::Utf8ToWide(os::WideToUtf8(text)), text);
    EXPECT_EQ(os::WideToUtf8(L""), "");
}

TEST(Utf8, InvalidInputBecomesReplacementCharacters) {
    const struct {
        std::string utf8;
        std::wstring wide;
    } decodes[] = {
        {"a\xFF" "b\xC3", L"a\uFFFDb\uFFFD"},       // stray byte, truncated sequence at the end
        {"\xC0\x80", L"\uFFFD\uFFFD"},              // overlong form refused, then resynchronised
        {"\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD"},    // encoded surrogate
        {"\xF4\x90\x80\x80x", L"\uFFFD\uFFFD\uFFFD\uFFFDx"},   // past U+10FFFF
        {"\xE2\x82" "A", L"\uFFFD\uFFFDA"},         // continuation missing mid-text
    };
    for (const auto& d : decodes) EXPECT_EQ(os::Utf8ToWide(d.utf8), d.wide) << d.utf8.size();
    std::wstring bad;
    bad += static_cast<wchar_t>(0xD800);
    bad += static_cast<wchar_t>(0x110000);
    EXPECT_EQ(os::WideToUtf8(bad), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace
