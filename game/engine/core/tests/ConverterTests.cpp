/*
 * Checks the converters that turn values into display text and back, and the serializers that
 * write the same types to structured storage. The Show, Parse and WriteText helpers wrap one call
 * each, so most cases are a table of inputs and expected results. Failed parses matter as much as
 * good ones: some types keep the old value, others are overwritten. The float tests also sweep
 * many generated values to check exact round trips and nearest rounding.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "TestClasses.h"
#include "brisko_core_testing/TestStreams.h"
#include "core/CObjectRegistry.h"
#include "core/CStructuredStorage.h"
#include "core/Converters.h"

using namespace brisko;
using namespace brisko::test;

namespace {

template <typename T>
std::string Show(const IStringConverter* c, T v, int32_t unit = 0) {
    std::string s;
    c->ToString(&v, s, unit);
    return s;
}

// The start value is what the converter finds in place, so a result equal to it can mean that the
// text was refused.
template <typename T>
T Parse(const IStringConverter* c, T start, const std::string& text, int32_t unit = 0) {
    c->FromString(&start, text, unit);
    return start;
}

template <typename T>
std::string WriteText(const ISerializer* s, const T& v) {
    StringWriteStream w(false);
    CStructuredStorage st(&w);
    st.WriteInt32(0);   // a value before it, so the separator rule shows
    EXPECT_EQ(s->Write(&v, st), kOk);
    // Drops the digit of the leading 0 but keeps the separator after it, which is why the expected
    // texts begin with a space.
    return w.Data().substr(1);
}

}  // namespace

TEST(ConverterTest, BoolAndInt) {
    struct BoolCase {
        const char* text;
        bool value;
    } bools[] = {{"true", true}, {"TRUE", false}, {"false", false}, {"yes", false}, {"true ", false}};
    // Parsing starts from the opposite value, so a converter that left it alone would fail.
    // Anything but the exact text "true" gives false, even "TRUE".
    for (const BoolCase& c : bools) EXPECT_EQ(Parse(BoolConverter(), !c.value, c.text), c.value) << c.text;
    EXPECT_EQ(Show(BoolConverter(), true), "true");

    struct IntCase {
        const char* text;
        int32_t value;
    } ints[] = {{"42abc", 42}, {"-7", -7}, {"+3", 3}, {"abc", 0}, {" 12", 12}, {"", 0}};
    // Starting from 99 shows that text without a number writes 0 instead of keeping the old value,
    // unlike the float converter.
    for (const IntCase& c : ints) EXPECT_EQ(Parse(IntConverter(), 99, c.text), c.value) << c.text;
    EXPECT_EQ(Show(IntConverter(), -15), "-15");
}

TEST(ConverterTest, FloatUnits) {
    // Percent and degrees are scaled for display, so 0.25 shows as 25 %, while seconds and metres
    // only gain a suffix. Plain numbers take the shorter form: 1000000 becomes 1e+06, but 1234567
    // keeps its digits.
    struct Case {
        float value;
        int32_t unit;
        const char* text;
    } cases[] = {{0.25f, kUnitPercent, "25 %"},       {1.5707964f, kUnitDegrees, "90 deg"},
                 {0.1f, kUnitPlain, "0.1"},           {2.0f, kUnitSeconds, "2 s"},
                 {1.5f, kUnitMetres, "1.5 m"},        {1234567.0f, kUnitPlain, "1234567"},
                 {1000000.0f, kUnitPlain, "1e+06"},   {65.45455f, kUnitPlain, "65.45455"}};
    for (const Case& c : cases) EXPECT_EQ(Show(FloatConverter(), c.value, c.unit), c.text);
    EXPECT_FLOAT_EQ(Parse(FloatConverter(), 0.0f, "25 %", kUnitPercent), 0.25f);
    EXPECT_EQ(Parse(FloatConverter(), 0.0f, "90 deg", kUnitDegrees), 90.0f * 0.017453292f);
    EXPECT_EQ(Parse(FloatConverter(), 7.0f, "abc", kUnitPlain), 7.0f);   // no number: unchanged
    EXPECT_EQ(Parse(FloatConverter(), 7.0f, "3 m", kUnitMetres), 3.0f);
}

namespace {

// Unlike ==, this tells -0 from 0.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Significant digits of the number at the start of a shown text.
int SignificantDigits(const std::string& text) {
    int digits = 0;
    bool leading = true;
    for (char c : text) {
        if (c == 'e' || c == ' ') break;
        if (c < '0' || c > '9') continue;
        if (leading && c == '0') continue;
        leading = false;
        ++digits;
    }
    return digits;
}

// True when no float lies nearer to the exact value than the one read.
bool IsNearest(float read, long double exact) {
    const long double here = std::fabs(static_cast<long double>(read) - exact);
    for (float neighbour : {std::nextafter(read, INFINITY), std::nextafter(read, -INFINITY)})
        if (std::fabs(static_cast<long double>(neighbour) - exact) < here) return false;
    return true;
}

// Held in long double so that an expected angle is rounded to float once, after the arithmetic.
constexpr long double kPi = 3.14159265358979323846264338327950288L;

}  // namespace

// Angles in +-2 pi shown in degrees and fractions in [0, 1] shown in percent read back as the
// same float, in text of at most nine significant digits.
TEST(ConverterTest, AnglesAndFractionsShownAndReadBackKeepTheirBits) {
    const struct {
        int32_t unit;
        float low, high;
    } ranges[] = {{kUnitDegrees, static_cast<float>(-2 * kPi), static_cast<float>(2 * kPi)},
                  {kUnitPercent, 0.0f, 1.0f},
                  {kUnitSeconds, 0.0f, 10.0f}};
    for (const auto& r : ranges) {
        SCOPED_TRACE(r.unit);
        int changed = 0, longest = 0;
        std::string example;
        // The random values would hardly hit these: the ends of the range and their inner
        // neighbours, both zeros, and tiny numbers down to the smallest subnormal float.
        std::vector<float> values = {r.low, r.high, 0.0f, -0.0f, std::nextafter(r.low, r.high),
                                     std::nextafter(r.high, r.low), 1e-30f, 1e-45f};
        // A fixed seed gives the same values on every run, so a reported example can be
        // reproduced.
        uint32_t seed = 12345;
        for (int i = 0; i < 100000; ++i) {
            seed = seed * 1664525u + 1013904223u;
            // The shift leaves 24 bits, which a float holds exactly. Dividing by 2^24 gives a
            // fraction below 1: 8388608 becomes 0.5, the middle of the range.
            values.push_back(r.low + (r.high - r.low) * static_cast<float>(seed >> 8) / 16777216.0f);
        }
        for (float x : values) {
            const std::string text = Show(FloatConverter(), x, r.unit);
            const float back = Parse(FloatConverter(), 77.0f, text, r.unit);
            longest = std::max(longest, SignificantDigits(text));
            // The counter is only touched on a mismatch, so the example keeps the first failing
            // text.
            if (!SameBits(back, x) && changed++ == 0) example = text;
        }
        EXPECT_EQ(changed, 0) << "first: " << example;
        EXPECT_LE(longest, 9);
    }
    // The common angles and ratios stay as short as they were.
    const struct {
        float value;
        int32_t unit;
        const char* text;
    } shown[] = {{static_cast<float>(kPi / 4), kUnitDegrees, "45 deg"},
                 {static_cast<float>(kPi / 6), kUnitDegrees, "30 deg"},
                 {static_cast<float>(-kPi), kUnitDegrees, "-180 deg"},
                 {-0.0f, kUnitDegrees, "-0 deg"},
                 {0.1f, kUnitPercent, "10 %"},
                 {0.125f, kUnitPercent, "12.5 %"},
                 {INFINITY, kUnitPercent, "inf %"}};
    for (const auto& c : shown) EXPECT_EQ(Show(FloatConverter(), c.value, c.unit), c.text);
}

// A typed number gives the float nearest to it in the stored scale.
TEST(ConverterTest, TypedAnglesAndPercentagesGiveTheNearestFloat) {
    // Scaling has to happen before narrowing to float. 1e39 is beyond float range, yet as degrees
    // it is about 1.7e37 radians and fits; 1e40 % gives 1e38, while 4e40 % is 4e38, above the
    // largest float, and becomes infinity.
    const struct {
        const char* text;
        int32_t unit;
        float value;
    } typed[] = {{"45", kUnitDegrees, static_cast<float>(kPi / 4)},
                 {"90 deg", kUnitDegrees, static_cast<float>(kPi / 2)},
                 {"  -30deg", kUnitDegrees, static_cast<float>(-kPi / 6)},
                 {"10 %", kUnitPercent, 0.1f},
                 {"12.5", kUnitPercent, 0.125f},
                 {"1e2 %", kUnitPercent, 1.0f},
                 {"5E-1 %", kUnitPercent, 0.005f},
                 {"+7e+1", kUnitPercent, 0.7f},
                 {"1e39 deg", kUnitDegrees, static_cast<float>(1e39L * kPi / 180)},
                 {"1e40 %", kUnitPercent, 1e38f},
                 {"4e40 %", kUnitPercent, INFINITY},
                 {"-inf deg", kUnitDegrees, -INFINITY},
                 {"inf %", kUnitPercent, INFINITY}};
    for (const auto& c : typed) EXPECT_TRUE(SameBits(Parse(FloatConverter(), 7.0f, c.text, c.unit), c.value)) << c.text;
    // NaN is checked apart from the table because its bit pattern is not fixed.
    EXPECT_TRUE(std::isnan(Parse(FloatConverter(), 7.0f, "nan %", kUnitPercent)));
    EXPECT_EQ(Parse(FloatConverter(), 7.0f, "deg", kUnitDegrees), 7.0f);   // no number: unchanged

    // Numbers of a few decimals, as a user types them.
    uint32_t seed = 99;
    int far = 0;
    std::string example;
    for (int i = 0; i < 100000; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const bool angle = i % 2 == 0;
        // Angles run from -360 to 360 and percentages from 0 to 100, in steps of 0.0001. The cast
        // comes before the subtraction, as unsigned arithmetic would wrap for the negative half.
        const long double number = angle ? (static_cast<long double>(seed % 7200001u) - 3600000) / 10000
                                         : static_cast<long double>(seed % 1000001u) / 10000;
        char text[32];
        std::snprintf(text, sizeof text, "%.4Lf", number);
        // The exact value comes from the printed text, which is what the converter reads, not from
        // the number before printing.
        const long double exact = angle ? std::strtold(text, nullptr) * kPi / 180 : std::strtold(text, nullptr) / 100;
        const float read = Parse(FloatConverter(), 7.0f, text, angle ? kUnitDegrees : kUnitPercent);
        if (!IsNearest(read, exact) && far++ == 0) example = text;
    }
    EXPECT_EQ(far, 0) << "first: " << example;
}

TEST(ConverterTest, StringAndFilename) {
    EXPECT_EQ(Parse(StringConverter(), std::string("x"), "hello world"), "hello world");
    // The data directory is shared by all file names, so it is set back to empty at the end of the
    // test.
    CFilename::SetDataDirectory("Data\\");
    // The "$\" prefix marks a path under the data directory. It is stripped from the relative
    // path, replaced by the directory in the full path and put back when shown.
    CFilename f = Parse(FilenameConverter(), CFilename(), "$\\Levels\\A.pkg");
    EXPECT_TRUE(f.IsRelative());
    EXPECT_EQ(f.GetRelativePath(), "Levels\\A.pkg");
    EXPECT_EQ(f.GetFullPath(), "Data\\Levels\\A.pkg");
    EXPECT_EQ(Show(FilenameConverter(), f), "$\\Levels\\A.pkg");
    CFilename abs = Parse(FilenameConverter(), f, "C:\\x.txt");
    EXPECT_FALSE(abs.IsRelative());
    EXPECT_EQ(abs.GetFullPath(), "C:\\x.txt");
    EXPECT_EQ(abs.GetRelativePath(), "Levels\\A.pkg");   // left as it was
    EXPECT_EQ(Show(FilenameConverter(), abs), "C:\\x.txt");
    // A lone "$" without the backslash is not taken as the prefix.
    EXPECT_FALSE(Parse(FilenameConverter(), f, "$").IsRelative());
    EXPECT_EQ(WriteText(FilenameSerializer(), f), " \"$\\Levels\\A.pkg\"");
    CFilename::SetDataDirectory("");
}

TEST(ConverterTest, VectorsColourAndMatrix) {
    CVector3 v(1, 2, 3);
    EXPECT_EQ(Show(Vector3Converter(), v), "1.000000 2.000000 3.000000");
    EXPECT_EQ(Parse(Vector3Converter(), v, "4 5"), v);   // all three must parse
    EXPECT_EQ(Parse(Vector3Converter(), v, " 4  5\t6"), CVector3(4, 5, 6));
    EXPECT_EQ(Parse(Vector2Converter(), CVector2(1, 1), "0.5 -2"), CVector2(0.5f, -2));
    EXPECT_EQ(Show(Vector2Converter(), CVector2(1.5f, 0)), "1.500000 0.000000");

    CColor orange(1, 0.5f, 0, 1);
    // The hex digits run alpha, red, green, blue. Half green becomes 0x80, which reads back as
    // 128/255 and not 0.5, so a colour can shift slightly on its first round trip.
    EXPECT_EQ(Show(ColorConverter(), orange), "0xFFFF8000");
    CColor back = Parse(ColorConverter(), CColor(), "0xFFFF8000");
    EXPECT_EQ(back, CColor(1, 128 / 255.0f, 0, 1));
    EXPECT_EQ(Parse(ColorConverter(), CColor(), "80FF0000"), CColor(1, 0, 0, 128 / 255.0f));
    EXPECT_EQ(Parse(ColorConverter(), orange, "zz"), orange);

    CMatrix m(1.0f);
    std::string text = Show(MatrixConverter(), m);
    // Each number takes eight characters and a space, so 36 characters cover the first row.
    EXPECT_EQ(text.substr(0, 36), "1.000000 0.000000 0.000000 0.000000 ");
    CMatrix parsed = Parse(MatrixConverter(), CMatrix(), text);
    EXPECT_TRUE(parsed == m);
    // Fifteen numbers are one short, and the matrix stays as it was.
    EXPECT_TRUE(Parse(MatrixConverter(), m, "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15") == m);
}

TEST(ConverterTest, StorageFormsOfComposites) {
    EXPECT_EQ(WriteText(Vector2Serializer(), CVector2(1, 2)), " 1  2");   // two spaces inside
    EXPECT_EQ(WriteText(Vector3Serializer(), CVector3(1, 2.5f, -3)), " 1 2.5 -3");
    EXPECT_EQ(WriteText(ColorSerializer(), CColor(1, 0.5f, 0, 1)), " 255 128 0 255");
    // The stored string ends at the embedded zero, so "cd" is not written.
    EXPECT_EQ(WriteText(StringSerializer(), std::string("ab\0cd", 5)), " \"ab\"");

    // Any run of spaces, tabs and newlines separates values, so the doubled space that Vector2
    // writes can be read back.
    auto in = MakeMemoryStream("1 \t\n 2   7 8 9 255 128 0 64", false);
    CStructuredStorage s(in.get());
    CVector2 v2;
    CVector3 v3;
    CColor c;
    ASSERT_EQ(Vector2Serializer()->Read(&v2, s), kOk);
    ASSERT_EQ(Vector3Serializer()->Read(&v3, s), kOk);
    ASSERT_EQ(ColorSerializer()->Read(&c, s), kOk);
    EXPECT_EQ(v2, CVector2(1, 2));
    EXPECT_EQ(v3, CVector3(7, 8, 9));
    EXPECT_EQ(c, CColor(1, 128 / 255.0f, 0, 64 / 255.0f));

    // A component that fails: the storage keeps the error, the last result comes back.
    auto bad = MakeMemoryStream("1 2", false);
    CStructuredStorage bs(bad.get());
    EXPECT_LT(Vector3Serializer()->Read(&v3, bs), 0);
    EXPECT_LT(bs.GetErrorCode(), 0);
    // Components read before the failure are already stored, whereas the text converter changes
    // nothing unless all of them parse.
    EXPECT_EQ(v3.x, 1.0f);
    EXPECT_EQ(v3.y, 2.0f);
}

TEST(ConverterTest, EnumerationsUseShortNames) {
    // The prefix is cut off exactly as given. Without its trailing underscore the short names keep
    // one, hence "_Right".
    CStringConverterEnum withUnderscore("SOUND_LEVEL_TYPE_", {{"SOUND_LEVEL_TYPE_SlowDown", 3}});
    CStringConverterEnum without("BASE_WALL_DATA_SIDE", {{"BASE_WALL_DATA_SIDE_Left", 0}, {"BASE_WALL_DATA_SIDE_Right", 1}});
    EXPECT_EQ(Show(&withUnderscore, int32_t{3}), "SlowDown");
    EXPECT_EQ(Show(&without, int32_t{1}), "_Right");
    EXPECT_EQ(Parse(&without, int32_t{1}, "_Left"), 0);
    EXPECT_EQ(Parse(&without, int32_t{1}, "Left"), 1);   // exact match only
    // A value outside the table (a binary package may hold one) shows as its number and reads back.
    EXPECT_EQ(Show(&without, int32_t{-5}), "-5");
    // Each case starts from 1, so a result of 1 means the text was refused. Only the exact form a
    // number is shown in is accepted, which rules out "05", "+5" and " 5".
    const struct {
        const char* text;
        int32_t value;
    } numbers[] = {{"-5", -5}, {"5", 5}, {"5x", 1}, {"", 1}, {" 5", 1}, {"05", 1}, {"+5", 1},
                   {"0", 1}};   // a named value is read by its name only
    for (const auto& c : numbers) EXPECT_EQ(Parse(&without, int32_t{1}, c.text), c.value) << c.text;

    CStringConverterEnum built("SOUND_LEVEL_TYPE_");
    built.AddValue("SOUND_LEVEL_TYPE_SlowDown", 3);
    built.AddValue("SOUND_LEVEL_TYPE_SpeedUp", 4);
    int32_t found = 0;
    EXPECT_TRUE(built.FindValue("SpeedUp", found));
    EXPECT_EQ(found, 4);
    // Lookup takes the short name only; the full one is not found.
    EXPECT_FALSE(built.FindValue("SOUND_LEVEL_TYPE_SpeedUp", found));
    EXPECT_EQ(built.GetNames().size(), 2u);

    CSerializerEnum ser(without);
    int32_t v = 1;
    EXPECT_EQ(WriteText(&ser, v), " _Right");
    // Text storage holds the short name, while binary storage holds the number as four bytes,
    // lowest first.
    StringWriteStream bin(true);
    CStructuredStorage bs(&bin);
    ASSERT_EQ(ser.Write(&v, bs), kOk);
    EXPECT_EQ(bin.Data(), std::string("\x01\0\0\0", 4));

    auto in = MakeMemoryStream(" _Left", false);
    CStructuredStorage ts(in.get());
    ASSERT_EQ(ser.Read(&v, ts), kOk);
    EXPECT_EQ(v, 0);
    auto bin2 = MakeMemoryStream(std::string("\x01\0\0\0", 4), true);
    CStructuredStorage bs2(bin2.get());
    ASSERT_EQ(ser.Read(&v, bs2), kOk);
    EXPECT_EQ(v, 1);
}

TEST(ConverterTest, ObjectPointerText) {
    RegisterTestClasses();
    CBaseClass* o = CObjectRegistry::Get()->CreateObject("CTestNode");
    // The template argument is spelled out because nullptr alone would not deduce an object
    // pointer type.
    EXPECT_EQ(Show<CBaseClass*>(ObjectPointerConverter(), nullptr), "NULL");
    EXPECT_EQ(Show(ObjectPointerConverter(), o), "CTestNode");
    o->SetName("Wall 1");
    EXPECT_EQ(Show(ObjectPointerConverter(), o), "CTestNode:Wall 1");
    // The text is for display only: parsing it does not find the object, and even the pointer that
    // was there is replaced by null.
    EXPECT_EQ(Parse(ObjectPointerConverter(), o, "CTestNode:Wall 1"), nullptr);
    // Without the object serialiser installed, storage of pointers fails plainly.
    StringWriteStream w(false);
    CStructuredStorage s(&w);
    EXPECT_EQ(ObjectPointerSerializer()->Write(&o, s), kGenericFailure);
    o->Uninitialize();
}
