// The angles and percentages of the program's classes in the property window: a value shown and
// written back unchanged keeps its bits, a typed one gives the float nearest to it.
#include <cmath>
#include <cstring>
#include <map>

#include "brisko_editor_properties_testing/PropertyFixture.h"
#include "ProgramClasses.h"

namespace brisko::test {
namespace {

constexpr long double kPi = 3.14159265358979323846264338327950288L;

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The editable float properties with a display unit of every class the program registers, by
// class; classes that cannot be made by name are left out.
std::map<std::string, std::vector<CPropertyInfo*>> UnitProperties() {
    std::map<std::string, std::vector<CPropertyInfo*>> found;
    for (const std::string& name : ProgramClassNames()) {
        CClassInfo* ci = CObjectRegistry::Get()->FindClass(name);
        if (!ci || !ci->GetFactory()) continue;
        std::vector<CPropertyInfo*> properties;
        ci->CollectProperties(properties, true);
        for (CPropertyInfo* p : properties) {
            IPropertyValueAccessor* acc = p->GetCategory() == kCategoryValue ? p->GetValueAccessor() : nullptr;
            if (p->GetTypeCode() == kTypeFloat && p->GetDisplayUnit() != kUnitPlain && acc && acc->HasSetter() &&
                p->GetEditorVisibility() != 0)
                found[name].push_back(p);
        }
    }
    return found;
}

class UnitPropertyWindow : public PropertyFixture {
protected:
    void SetUp() override {
        PropertyFixture::SetUp();
        // Every class of the program, as it registers them at start-up.
        RegisterAllProgramClasses();
    }
    // The row of the property; a property the object hides in its present state is shown by
    // trying the values of the enumerations that choose which rows the object shows.
    CPropertyValueSliderUI* Row(CBaseClass* object, CPropertyInfo* p) {
        window->BrowseBar->Inspect(object);
        Frame();
        if (auto* row = Editor<CPropertyValueSliderUI>(p->GetName())) return row;
        std::vector<CPropertyInfo*> properties;
        object->GetProperties(properties);
        for (CPropertyInfo* chooser : properties) {
            const auto* names = dynamic_cast<const CStringConverterEnum*>(chooser->GetConverter());
            if (!chooser->RefreshesEditor() || !names) continue;
            for (const auto& [name, value] : names->GetNames()) {
                chooser->FromString(object, name);
                object->UpdateEditorProperties();
                window->List->RequestRebuild();
                Frame();
                if (auto* row = Editor<CPropertyValueSliderUI>(p->GetName())) return row;
            }
        }
        return nullptr;
    }
    float Value(CBaseClass* object, CPropertyInfo* p) {
        float v = 0.0f;
        p->GetValueAccessor()->GetValue(object, &v);
        return v;
    }
};

TEST_F(UnitPropertyWindow, EveryUnitPropertyShownAndWrittenBackKeepsItsBits) {
    const auto classes = UnitProperties();
    ASSERT_FALSE(classes.empty());
    size_t properties = 0;
    for (const auto& [name, list] : classes) {
        SCOPED_TRACE(name);
        CBaseClass* object = CObjectRegistry::Get()->CreateObject(name);
        ASSERT_NE(object, nullptr);
        objects.emplace_back(object);
        object->Initialize();
        for (CPropertyInfo* p : list) {
            SCOPED_TRACE(p->GetName());
            ++properties;
            auto* row = Row(object, p);
            ASSERT_NE(row, nullptr);
            // The value the object starts with, then angles over two turns either way and
            // fractions of one.
            std::vector<float> values = {Value(object, p)};
            uint32_t seed = 2024;
            for (int i = 0; i < 400; ++i) {
                seed = seed * 1664525u + 1013904223u;
                const float unit = static_cast<float>(seed >> 8) / 16777216.0f;
                values.push_back(i % 2 ? unit : (unit * 4 - 2) * 3.14159265f);
            }
            int changed = 0;
            std::string example;
            for (size_t i = 0; i < values.size(); ++i) {
                // Set by the object's code or moved to by the slider, then shown.
                if (i % 3 == 2) row->OnSliderChanged(values[i]);
                else p->GetValueAccessor()->SetValue(object, &values[i]);
                const float shown = Value(object, p);
                Frame();
                const std::string text = row->edit->Text().GetText();
                Type(row->edit, text);
                if (!SameBits(Value(object, p), shown) && changed++ == 0) example = text;
            }
            EXPECT_EQ(changed, 0) << "first: " << example << " of " << values.size();

            // Typed in the shown unit: the float nearest to it in the stored one, as the setter
            // keeps it.
            const bool degrees = p->GetDisplayUnit() == kUnitDegrees;
            const char* text = degrees ? "200.3635" : "45";
            const float nearest = degrees ? static_cast<float>(200.3635L * kPi / 180) : 0.45f;
            p->GetValueAccessor()->SetValue(object, &nearest);
            const float kept = Value(object, p);
            const float zero = 0.0f;
            p->GetValueAccessor()->SetValue(object, &zero);
            Frame();
            Type(row->edit, text);
            EXPECT_TRUE(SameBits(Value(object, p), kept)) << Value(object, p) << " for " << text;
        }
    }
    EXPECT_GE(properties, 4u);
}

}  // namespace
}  // namespace brisko::test
