/*
 * Checks the property descriptors of CTestNode from lookup by name down to the bytes they save.
 * Two nodes come from the object registry; a is mostly the source and b the target of loads and
 * copies. Values travel through a descriptor's accessor as text, or through CStructuredStorage
 * over a memory stream in text and binary form. Descriptors, the element filter and the load
 * observer outlive a single node, so whatever a test changes there has to be put back.
 */
#include <gtest/gtest.h>

#include "TestClasses.h"
#include "brisko_core_testing/TestStreams.h"
#include "core/CObjectRegistry.h"
#include "core/CStructuredStorage.h"
#include "core/PropertyAccessors.h"

using namespace brisko;
using namespace brisko::test;

namespace {

// Gives each test two fresh nodes, so setter counters and values start from the same state
// whatever ran before.
class PropertyTest : public ::testing::Test {
protected:
    // Registration has to come first, because CreateObject finds the class by its name. The cast
    // is unchecked and relies on "CTestNode" being registered for exactly that class.
    void SetUp() override {
        RegisterTestClasses();
        a = static_cast<CTestNode*>(CObjectRegistry::Get()->CreateObject("CTestNode"));
        b = static_cast<CTestNode*>(CObjectRegistry::Get()->CreateObject("CTestNode"));
    }
    // Uninitialize runs on both nodes even when a test never called Initialize. Clearing the
    // filter here also covers a test that stops early at a failed ASSERT, so later array saves see
    // all their elements.
    void TearDown() override {
        a->Uninitialize();
        b->Uninitialize();
        SetArrayElementFilter(nullptr);
    }
    // Looks up through a, yet the result is used with b as well, since the descriptor takes the
    // object as an argument.
    CPropertyInfo* P(const char* name) { return a->FindProperty(name); }
    // Saves one property in text form, key included. BeginKey supplies the line break and "Count =
    // ", Save adds the value, so a count of -42 gives "\nCount = -42". A failed save is reported
    // but the partial text is still returned.
    std::string SaveText(CPropertyInfo* p, CBaseClass* o) {
        StringWriteStream w(false);
        CStructuredStorage s(&w);
        s.BeginKey(p->GetName());
        EXPECT_EQ(p->Save(o, s), kOk) << p->GetName();
        return w.Data();
    }
    CTestNode* a = nullptr;
    CTestNode* b = nullptr;
};

TEST_F(PropertyTest, DescriptorsCarryTheirKind) {
    struct Case {
        const char* name;
        // For an array, the category says that it is an array while the type code and type name
        // describe one element: Colors is kCategoryArray with kTypeColor.
        int32_t category;
        int32_t type;
        const char* typeName;
        bool readOnly;
    } cases[] = {
        {"IsDeviceObject", kCategoryValue, kTypeFlag, "Flag", true},
        {"IsInitialized", kCategoryValue, kTypeFlag, "Flag", true},
        {"IsVisible", kCategoryValue, kTypeFlag, "Flag", false},
        {"Count", kCategoryValue, kTypeInt, "Int", false},
        {"Speed", kCategoryValue, kTypeFloat, "Float", false},
        {"Label", kCategoryValue, kTypeString, "String", true},
        {"Parent", kCategoryValue, kTypeObjectPointer, "CTestNode", false},
        {"Side", kCategoryValue, kTypeEnum, "ETestSide", false},
        {"Children", kCategoryArray, kTypeObjectPointer, "CTestNode", false},
        {"Colors", kCategoryArray, kTypeColor, "CColor", false},
        {"Reset", kCategoryAction, kTypeNone, "None", true},
    };
    for (const Case& c : cases) {
        CPropertyInfo* p = P(c.name);
        // Stops the test here, because the checks below dereference the descriptor.
        ASSERT_NE(p, nullptr) << c.name;
        EXPECT_EQ(p->GetCategory(), c.category) << c.name;
        EXPECT_EQ(p->GetTypeCode(), c.type) << c.name;
        EXPECT_EQ(p->GetTypeName(), c.typeName) << c.name;
        EXPECT_EQ(p->GetAccessor()->IsReadOnly(), c.readOnly) << c.name;
    }
    EXPECT_EQ(P("Speed")->GetMinimum(), 0.1f);
    EXPECT_EQ(P("Speed")->GetStep(), 0.01f);
    EXPECT_EQ(P("Count")->GetMaximum(), 100.0f);   // every descriptor starts at 0..100 step 1
    EXPECT_EQ(P("Parent")->GetReferenceFilter(), kFilterOtherPackageWithId);
    // The default comes back as an untyped address, so the cast must match the property's own
    // type.
    EXPECT_EQ(*static_cast<const int32_t*>(P("Count")->GetDefaultValue()), 5);
    // For a pointer property the default is a stored null pointer: the address returned is valid
    // and the pointer found there is null. Reset, an action, returns a null address instead.
    EXPECT_EQ(*static_cast<CTestNode* const*>(P("Parent")->GetDefaultValue()), nullptr);
}

TEST_F(PropertyTest, ReadOnlyAndDefaults) {
    // A read-only property refuses the reset and keeps its value.
    EXPECT_FALSE(P("Label")->ResetToDefault(a));
    EXPECT_EQ(a->GetLabel(), "built");
    // Moves the value away from the default of 2.5 first, so that the reset has something to
    // change.
    a->SetSpeed(9);
    EXPECT_TRUE(P("Speed")->ResetToDefault(a));
    EXPECT_EQ(a->GetSpeed(), 2.5f);
    bool on = true;
    P("IsInitialized")->GetValueAccessor()->SetValue(a, &on);   // no setter: ignored
    EXPECT_FALSE(a->IsInitialized());
    EXPECT_FALSE(P("IsInitialized")->GetValueAccessor()->HasSetter());
    // The ordinary setter and the initialisation setter are separate: a property may lack the
    // first, and so ignore SetValue, while still having the second.
    EXPECT_TRUE(P("IsInitialized")->GetValueAccessor()->HasInitSetter());
    a->AddColor(CColor::Red());
    // Resetting an array empties it.
    EXPECT_TRUE(P("Colors")->ResetToDefault(a));
    EXPECT_TRUE(a->colors.empty());
    EXPECT_TRUE(P("Children")->ApplyLateDefault(a));
}

TEST_F(PropertyTest, TextRoundTripThroughTheSetter) {
    std::string text;
    // A new node holds -1 although the descriptor's default is 2.5, so creating a node does not by
    // itself apply that default.
    P("Speed")->ToString(a, text);
    EXPECT_EQ(text, "-1");
    int calls = a->speedSetterCalls;
    P("Speed")->FromString(a, "not a number");
    EXPECT_EQ(a->speedSetterCalls, calls + 1);   // the old value went back through the setter
    EXPECT_EQ(a->GetSpeed(), -1.0f);
    EXPECT_EQ(a->lastProperty, P("Speed"));      // the current property during the call
    EXPECT_EQ(CPropertyInfo::Current(), nullptr);
    // With the percent unit the text is divided by 100, so "50 %" stores 0.5. The unit belongs to
    // the shared descriptor and is set back below, or later conversions of Speed would be scaled
    // too.
    P("Speed")->SetDisplayUnit(kUnitPercent);
    P("Speed")->FromString(a, "50 %");
    EXPECT_FLOAT_EQ(a->GetSpeed(), 0.5f);
    P("Speed")->SetDisplayUnit(kUnitPlain);
    // The enum text is the bare name "Top", without the prefix of the constant TEST_SIDE_Top.
    P("Side")->FromString(a, "Top");
    EXPECT_EQ(a->GetSide(), TEST_SIDE_Top);
    P("Side")->ToString(a, text);
    EXPECT_EQ(text, "Top");
    P("IsVisible")->FromString(a, "true");
    EXPECT_TRUE(a->HasFlag(CTestNode::IsVisibleBit));
    a->SetName("obj");
    // SetValue takes the address of the value, which for a pointer property is the address of the
    // pointer, hence &a and not a.
    P("Parent")->GetValueAccessor()->SetValue(b, &a);
    P("Parent")->ToString(b, text);
    EXPECT_EQ(text, "CTestNode:obj");
}

TEST_F(PropertyTest, SaveAndLoadValuesInBothForms) {
    a->SetCount(-42);
    a->SetSide(TEST_SIDE_Top);
    a->SetFlag(CTestNode::IsVisibleBit, true);
    EXPECT_EQ(SaveText(P("Count"), a), "\nCount = -42");
    EXPECT_EQ(SaveText(P("Side"), a), "\nSide = Top");
    EXPECT_EQ(SaveText(P("IsVisible"), a), "\nIsVisible = true");

    // Each pass writes four values from a and reads them into b in the same order, once as text
    // and once as binary.
    for (bool binary : {false, true}) {
        StringWriteStream w(binary);
        CStructuredStorage ws(&w);
        for (const char* name : {"Count", "Side", "IsVisible", "Speed"}) {
            ws.BeginKey(name);
            ASSERT_EQ(P(name)->Save(a, ws), kOk);
        }
        auto in = MakeMemoryStream(w.Data(), binary);
        CStructuredStorage rs(in.get());
        // Taken anew in each pass, because the SetCount call that ends a pass may itself move the
        // counter.
        int countCalls = b->countSetterCalls;
        for (const char* name : {"Count", "Side", "IsVisible", "Speed"}) {
            rs.ReadKey(name);
            // The last argument selects loading before initialisation. Count, Side and IsVisible
            // are still set that way, while Speed is left as it was.
            ASSERT_EQ(P(name)->Load(b, rs, true), kOk) << name << binary;
        }
        EXPECT_EQ(b->GetCount(), -42);
        EXPECT_EQ(b->countSetterCalls, countCalls + 1);
        EXPECT_EQ(b->GetSide(), TEST_SIDE_Top);
        EXPECT_TRUE(b->HasFlag(CTestNode::IsVisibleBit));
        EXPECT_EQ(b->GetSpeed(), -1.0f);   // no pre-initialisation setter: not set before Initialize
        // Wipes what this pass loaded, so the binary pass cannot succeed on values left by the
        // text pass.
        b->SetCount(0);
        b->SetSide(TEST_SIDE_Left);
        b->SetFlag(CTestNode::IsVisibleBit, false);
    }
}

// The key is read, then "x" fails to parse as an integer. Load must not call the setter at all,
// unlike FromString, which passes the old value back through it, and the storage keeps the error
// code.
TEST_F(PropertyTest, FailedReadLeavesThePropertyAlone) {
    auto in = MakeMemoryStream("Count = x", false);
    CStructuredStorage s(in.get());
    s.ReadKey("Count");
    int calls = b->countSetterCalls;
    EXPECT_EQ(P("Count")->Load(b, s, false), kErrIncorrectData);
    EXPECT_EQ(b->countSetterCalls, calls);
    EXPECT_EQ(s.GetErrorCode(), kErrIncorrectData);
}

TEST_F(PropertyTest, ArraysSaveAndAppendOnLoad) {
    a->AddColor(CColor(1, 0, 0, 1));
    a->AddColor(CColor(0, 0, 1, 0.5f));
    a->Initialize();
    // Colours are saved as whole numbers from 0 to 255, one element per line and one tab deeper
    // than the braces. Alpha 0.5 is 127.5 on that scale and is written as 128.
    EXPECT_EQ(SaveText(P("Colors"), a), "\nColors = \n{\n\t255 0 0 255\n\t0 0 255 128\n}");
    for (bool binary : {false, true}) {
        StringWriteStream w(binary);
        CStructuredStorage ws(&w);
        ws.BeginKey("Colors");
        ASSERT_EQ(P("Colors")->Save(a, ws), kOk);
        // One colour is already there in each pass, so loading two gives three and shows whether
        // the old one stays in front.
        b->colors = {CColor::White()};
        auto in = MakeMemoryStream(w.Data(), binary);
        CStructuredStorage rs(in.get());
        rs.ReadKey("Colors");
        ASSERT_EQ(P("Colors")->Load(b, rs, false), kOk);
        ASSERT_EQ(b->colors.size(), 3u);   // appended to what was there
        EXPECT_EQ(b->colors[0], CColor::White());
        EXPECT_EQ(b->colors[1], CColor(1, 0, 0, 1));
        // Saving rounded the alpha, so it returns as 128/255, about 0.502, and not as the original
        // 0.5.
        EXPECT_EQ(b->colors[2].a, 128 / 255.0f);
    }
    std::string text;
    P("Colors")->GetArrayAccessor()->ElementToString(a, 1, text, P("Colors")->GetConverter());
    // A single element uses another text form than the saved array: hexadecimal with alpha first,
    // then red, green and blue. Here 80 is the alpha and the final FF the blue.
    EXPECT_EQ(text, "0x800000FF");
    P("Colors")->GetArrayAccessor()->ElementFromString(a, 1, "0xFF00FF00", P("Colors")->GetConverter());
    EXPECT_EQ(a->colors[1], CColor(0, 1, 0, 1));
}

TEST_F(PropertyTest, BinaryArrayCountFromFileIsNotTrusted) {
    // The little-endian count is 0x7FFFFFFF with no element data behind it. Load must fail, and
    // the capacity check shows that memory was not reserved from the announced count.
    std::string data("\xFF\xFF\xFF\x7F", 4);   // two billion colours announced, none there
    auto in = MakeMemoryStream(data, true);
    CStructuredStorage s(in.get());
    EXPECT_LT(P("Colors")->Load(b, s, false), 0);
    EXPECT_LT(b->colors.capacity(), 100000u);
    // The same four-byte count read as -1: a negative count is refused as incorrect data.
    auto neg = MakeMemoryStream(std::string("\xFF\xFF\xFF\xFF", 4), true);
    CStructuredStorage ns(neg.get());
    EXPECT_EQ(P("Colors")->Load(b, ns, false), kErrIncorrectData);
}

// Three children, one of them null, go through a filter that drops nulls. Two elements must be
// written and the stored count must be 2 as well, or a reader would expect an element that is not
// there.
TEST_F(PropertyTest, PointerArrayDropsNullsUnderAFilter) {
    a->AddChild(b);
    a->AddChild(nullptr);
    a->AddChild(b);
    SetArrayElementFilter([](const CPropertyInfo*, CBaseClass* t) { return t != nullptr; });
    // The pointer serializer is not installed here: the count shows which elements were kept.
    struct CountingSerializer : ISerializer {
        // Ignores the element and writes a placeholder number, since just the number of calls
        // matters. The method is const, so the counter has to be mutable.
        Result Write(const void*, CStructuredStorage& s) const override {
            ++writes;
            return s.WriteInt32(1);
        }
        Result Read(void*, CStructuredStorage&) const override { return kOk; }
        mutable int writes = 0;
    } counting;
    StringWriteStream w(true);
    CStructuredStorage s(&w);
    ASSERT_EQ(P("Children")->GetAccessor()->Save(a, s, &counting), kOk);
    EXPECT_EQ(counting.writes, 2);
    // The length is given explicitly because the count contains zero bytes, which would otherwise
    // end the string after its first character.
    EXPECT_EQ(w.Data().substr(0, 4), std::string("\x02\0\0\0", 4));
}

TEST_F(PropertyTest, CopyCompareAndInvoke) {
    a->SetCount(17);
    P("Count")->GetValueAccessor()->CopyValue(a, b, true);
    EXPECT_EQ(b->GetCount(), 17);
    EXPECT_TRUE(P("Count")->ValuesEqual(a, b));

    // Floats are compared by value, not by bits: 0.0 and -0.0 differ in the sign bit and still
    // count as equal.
    a->SetSpeed(0.0f);
    b->SetSpeed(-0.0f);
    EXPECT_TRUE(P("Speed")->ValuesEqual(a, b));
    EXPECT_FALSE(P("Colors")->ValuesEqual(a, a));   // arrays never compare equal
    // An action holds no value, so two nodes never differ in it.
    EXPECT_TRUE(P("Reset")->ValuesEqual(a, b));
    EXPECT_TRUE(P("Parent")->ValuesEqual(a, b));

    // Invoke and Execute both run the action, which makes two calls.
    P("Reset")->GetActionAccessor()->Invoke(a);
    P("Reset")->GetActionAccessor()->Execute(a);
    EXPECT_EQ(a->actionCalls, 2);
    EXPECT_EQ(a->QueryInterface("ISelectionManager"), nullptr);
    EXPECT_FALSE(P("Speed")->IsHiddenInEditor());
    P("Speed")->SetHiddenInEditor(true);
    EXPECT_TRUE(b->FindProperty("Speed")->IsHiddenInEditor());   // one descriptor per class
    P("Speed")->SetHiddenInEditor(false);
    // An action has no default to apply, so the call reports false.
    EXPECT_FALSE(P("Reset")->ApplyInitDefault(a));
    EXPECT_EQ(P("Reset")->GetDefaultValue(), nullptr);
}

TEST_F(PropertyTest, LoadObserverSeesPropertyAndElementIndex) {
    // Static so that the observer can reach it without a capture. It therefore survives a repeated
    // run of this test and is cleared first.
    static std::vector<std::pair<std::string, int32_t>> seen;
    seen.clear();
    CPropertyInfo::SetLoadObserver([](CPropertyInfo* p, int32_t i) { seen.emplace_back(p->GetName(), i); });
    // No key is needed, as Load starts at the value. Eight numbers make two colours of four
    // components each.
    auto in = MakeMemoryStream("{ 1 2 3 4 5 6 7 8 }", false);
    CStructuredStorage s(in.get());
    EXPECT_EQ(P("Colors")->Load(b, s, false), kOk);
    CPropertyInfo::SetLoadObserver(nullptr);
    // The property itself is announced with index -1 before its elements, which then count from 0.
    std::vector<std::pair<std::string, int32_t>> expected = {{"Colors", -1}, {"Colors", 0}, {"Colors", 1}};
    EXPECT_EQ(seen, expected);
}

}  // namespace
