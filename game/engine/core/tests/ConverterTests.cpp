#include <gtest/gtest.h>

#include <cmath>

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
    return w.Data().substr(1);
}

}  // namespace

TEST(ConverterTest, BoolAndInt) {
    struct BoolCase {
        const char* text;
        bool value;
    } bools[] = {{"true", true}, {"TRUE", false}, {"false", false}, {"yes", false}, {"true ", false}};
    for (const BoolCase& c : bools) EXPECT_EQ(Parse(BoolConverter(), !c.value, c.text), c.value) << c.text;
    EXPECT_EQ(Show(BoolConverter(), true), "true");

    struct IntCase {
        const char* text;
        int32_t value;
    } ints[] = {{"42abc", 42}, {"-7", -7}, {"+3", 3}, {"abc", 0}, {" 12", 12}, {"", 0}};
    for (const IntCase& c : ints) EXPECT_EQ(Parse(IntConverter(), 99, c.text), c.value) << c.text;
    EXPECT_EQ(Show(IntConverter(), -15), "-15");
}

TEST(ConverterTest, FloatUnits) {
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

TEST(ConverterTest, StringAndFilename) {
    EXPECT_EQ(Parse(StringConverter(), std::string("x"), "hello world"), "hello world");
    CFilename::SetDataDirectory("Data\\");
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
    EXPECT_EQ(Show(ColorConverter(), orange), "0xFFFF8000");
    CColor back = Parse(ColorConverter(), CColor(), "0xFFFF8000");
    EXPECT_EQ(back, CColor(1, 128 / 255.0f, 0, 1));
    EXPECT_EQ(Parse(ColorConverter(), CColor(), "80FF0000"), CColor(1, 0, 0, 128 / 255.0f));
    EXPECT_EQ(Parse(ColorConverter(), orange, "zz"), orange);

    CMatrix m(1.0f);
    std::string text = Show(MatrixConverter(), m);
    EXPECT_EQ(text.substr(0, 36), "1.000000 0.000000 0.000000 0.000000 ");
    CMatrix parsed = Parse(MatrixConverter(), CMatrix(), text);
    EXPECT_TRUE(parsed == m);
    EXPECT_TRUE(Parse(MatrixConverter(), m, "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15") == m);
}

TEST(ConverterTest, StorageFormsOfComposites) {
    EXPECT_EQ(WriteText(Vector2Serializer(), CVector2(1, 2)), " 1  2");   // two spaces inside
    EXPECT_EQ(WriteText(Vector3Serializer(), CVector3(1, 2.5f, -3)), " 1 2.5 -3");
    EXPECT_EQ(WriteText(ColorSerializer(), CColor(1, 0.5f, 0, 1)), " 255 128 0 255");
    EXPECT_EQ(WriteText(StringSerializer(), std::string("ab\0cd", 5)), " \"ab\"");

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
    EXPECT_EQ(v3.x, 1.0f);
    EXPECT_EQ(v3.y, 2.0f);
}

TEST(ConverterTest, EnumerationsUseShortNames) {
    CStringConverterEnum withUnderscore("SOUND_LEVEL_TYPE_", {{"SOUND_LEVEL_TYPE_SlowDown", 3}});
    CStringConverterEnum without("BASE_WALL_DATA_SIDE", {{"BASE_WALL_DATA_SIDE_Left", 0}, {"BASE_WALL_DATA_SIDE_Right", 1}});
    EXPECT_EQ(Show(&withUnderscore, int32_t{3}), "SlowDown");
    EXPECT_EQ(Show(&without, int32_t{1}), "_Right");
    EXPECT_EQ(Parse(&without, int32_t{1}, "_Left"), 0);
    EXPECT_EQ(Parse(&without, int32_t{1}, "Left"), 1);   // exact match only

    CStringConverterEnum built("SOUND_LEVEL_TYPE_");
    built.AddValue("SOUND_LEVEL_TYPE_SlowDown", 3);
    built.AddValue("SOUND_LEVEL_TYPE_SpeedUp", 4);
    int32_t found = 0;
    EXPECT_TRUE(built.FindValue("SpeedUp", found));
    EXPECT_EQ(found, 4);
    EXPECT_FALSE(built.FindValue("SOUND_LEVEL_TYPE_SpeedUp", found));
    EXPECT_EQ(built.GetNames().size(), 2u);

    CSerializerEnum ser(without);
    int32_t v = 1;
    EXPECT_EQ(WriteText(&ser, v), " _Right");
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
    EXPECT_EQ(Show<CBaseClass*>(ObjectPointerConverter(), nullptr), "NULL");
    EXPECT_EQ(Show(ObjectPointerConverter(), o), "CTestNode");
    o->SetName("Wall 1");
    EXPECT_EQ(Show(ObjectPointerConverter(), o), "CTestNode:Wall 1");
    EXPECT_EQ(Parse(ObjectPointerConverter(), o, "CTestNode:Wall 1"), nullptr);
    // Without the object serialiser installed, storage of pointers fails plainly.
    StringWriteStream w(false);
    CStructuredStorage s(&w);
    EXPECT_EQ(ObjectPointerSerializer()->Write(&o, s), kGenericFailure);
    o->Uninitialize();
}
