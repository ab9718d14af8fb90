#include <gtest/gtest.h>

#include "infra/WideText.h"

namespace {

TEST(WideText, SplitDropsEmptySeparatorRunsButKeepsBlankPieces) {
    const struct {
        const wchar_t* text;
        std::vector<std::wstring> pieces;
    } cases[] = {
        {L"a, ,b,,c,", {L"a", L"", L"b", L"c"}},
        {L",,a", {L"a"}},
        {L"", {}},
        {L" x ", {L"x"}},
        {L"/Manager/ImageAcquisition/Source", {L"Manager", L"ImageAcquisition", L"Source"}},
    };
    for (const auto& c : cases) {
        const wchar_t* sep = std::wstring(c.text).find(L'/') != std::wstring::npos ? L"/" : L",";
        EXPECT_EQ(SplitWstring(c.text, sep), c.pieces) << WstringToString(c.text);
    }
}

TEST(WideText, Utf8RoundTripAndNarrowing) {
    const std::wstring text = L"a\u00e9\u20ac\U0001F600";
    EXPECT_EQ(WideToUtf8(text), "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    EXPECT_EQ(Utf8ToWide(WideToUtf8(text)), text);
    EXPECT_EQ(Utf8ToWide("a\xFF" "b\xC3"), L"a\uFFFDb\uFFFD");
    EXPECT_EQ(Utf8ToWide("\xC0\x80"), L"\uFFFD\uFFFD");   // overlong form refused
    EXPECT_EQ(WstringToString(L"A\u0141"), std::string("A\x41"));
    EXPECT_EQ(TrimWstring(L"\t\r\n x y \v\f"), L"x y");
}

}  // namespace
