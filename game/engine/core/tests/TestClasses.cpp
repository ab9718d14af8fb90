/*
 * Supplies the static data of the reflected test classes and describes their properties to the
 * class registry. Each RegisterProperties binds names to accessors, defaults, ranges and filters,
 * with varied sets of null and filled accessors. Several defaults differ on purpose-neutral ground
 * from the values the constructors leave, so applying a default is observable. RegisterTestClasses
 * ties it together: core classes first, then the table of class getters.
 */
#include "TestClasses.h"

#include "core/ClassRegistration.h"
#include "core/PropertyRegistration.h"

namespace brisko::test {

const CStringConverterEnum& TestSideConverter() {
    // Built on the first call, so it is ready whatever the order of static initialisation in other
    // sources.
    static const CStringConverterEnum c("TEST_SIDE_", {{"TEST_SIDE_Left", TEST_SIDE_Left},
                                                       {"TEST_SIDE_Right", TEST_SIDE_Right},
                                                       {"TEST_SIDE_Top", TEST_SIDE_Top}});
    return c;
}
const CSerializerEnum& TestSideSerializer() {
    // The converter is complete before the serializer that is built from it, so at exit it is also
    // destroyed after it.
    static const CSerializerEnum s(TestSideConverter());
    return s;
}

uint32_t CTestNode::IsVisibleBit = 0;
uint32_t CTestLeaf::IsSpecialBit = 0;
uint32_t CTestOther::IsOtherBit = 0;
CTestNode::ChildListener CTestNode::s_childListener;
// Shared by all devices, so it gives the order of calls across objects. It holds plain pointers,
// and nothing here empties it or removes a destroyed device.
std::vector<CBaseClass*> CTestDevice::log;
int CTestDevice::totalReleases = 0;

BRISKO_IMPLEMENT_CLASS(CTestNode, CBaseClass, false)
void CTestNode::RegisterProperties(CClassInfo* ci) {
    RegisterFlagProperty(ci, "IsVisible", IsVisibleBit);
    // SetCount fills both setter slots, so a call through either one raises countSetterCalls. The
    // default 5 differs from the member's initial 0.
    RegisterValueProperty<int32_t, CTestNode>(ci, "Count", &CTestNode::GetCount, &CTestNode::SetCount,
                                              &CTestNode::SetCount, 5);
    // The first setter slot is null, unlike for Count, so only the second one leads to SetSpeed.
    CPropertyInfo* p = RegisterValueProperty<float, CTestNode>(ci, "Speed", &CTestNode::GetSpeed, nullptr,
                                                               &CTestNode::SetSpeed, 2.5f);
    // The default 2.5 lies inside 0.1 to 3.0, while the -1 from the constructor lies outside.
    p->SetRange(0.1f, 3.0f, 0.01f);
    // With both setters null, the property has a getter and a default but no accessor that could
    // change the label.
    RegisterValueProperty<std::string, CTestNode>(ci, "Label", &CTestNode::GetLabel, nullptr, nullptr,
                                                  std::string("default"));
    p = RegisterPointerProperty<CTestNode, CTestNode>(ci, "Parent", "CTestNode", &CTestNode::m_parent,
                                                      &CTestNode::GetParent, nullptr, &CTestNode::SetParent);
    p->SetReferenceFilter(kFilterOtherPackageWithId);
    // The default is Right while the member starts as Left, so the two states can be told apart.
    RegisterEnumProperty<ETestSide, CTestNode>(ci, "Side", "ETestSide", TestSideConverter(), TestSideSerializer(),
                                               &CTestNode::GetSide, &CTestNode::SetSide, &CTestNode::SetSide,
                                               TEST_SIDE_Right);
    // Children get a removeAt but no reserve, and the colours below the reverse, so each array
    // leaves one operation unset.
    ArrayOperations<CTestNode, CTestNode*> children;
    children.add = &CTestNode::AddChild;
    children.clear = &CTestNode::ClearChildren;
    children.getCount = &CTestNode::GetChildCount;
    children.getAt = &CTestNode::GetChildAt;
    children.setAt = &CTestNode::SetChildAt;
    children.removeAt = &CTestNode::RemoveChildAt;
    // Elements that are object pointers also need their class name, which the colour array does
    // without.
    p = RegisterArrayProperty<CTestNode*>(ci, "Children", children, "CTestNode");
    p->SetReferenceFilter(kFilterSamePackage);
    ArrayOperations<CTestNode, CColor> colors;
    colors.add = &CTestNode::AddColor;
    colors.clear = &CTestNode::ClearColors;
    colors.getCount = &CTestNode::GetColorCount;
    colors.getAt = &CTestNode::GetColorAt;
    colors.setAt = &CTestNode::SetColorAt;
    colors.reserve = &CTestNode::ReserveColors;
    RegisterArrayProperty<CColor>(ci, "Colors", colors);
    RegisterActionProperty<CTestNode>(ci, "Reset", &CTestNode::ResetAction);
}

BRISKO_IMPLEMENT_CLASS(CTestLeaf, CTestNode, false)
void CTestLeaf::RegisterProperties(CClassInfo* ci) {
    RegisterFlagProperty(ci, "IsSpecial", IsSpecialBit);
    // Reuses the name "Speed" with another type: int32_t here, float in the parent. Its getter
    // returns 3 although the default is 0, and no setter is given.
    RegisterValueProperty<int32_t, CTestLeaf>(ci, "Speed", &CTestLeaf::GetOwnSpeed, nullptr, nullptr, 0);
}

BRISKO_IMPLEMENT_CLASS(CTestOther, CBaseClass, true)
void CTestOther::RegisterProperties(CClassInfo* ci) { RegisterFlagProperty(ci, "IsOther", IsOtherBit); }

BRISKO_IMPLEMENT_CLASS(CTestDevice, CBaseClass, false)
void CTestDevice::RegisterProperties(CClassInfo*) {}

void RegisterTestClasses() {
    // The leaf comes first: its parent is registered on the way, before it.
    static const ClassInfoGetter table[] = {&CTestLeaf::GetClassInfo, &CTestNode::GetClassInfo,
                                            &CTestOther::GetClassInfo, &CTestDevice::GetClassInfo};
    RegisterCoreClasses();
    // The count comes from the array itself, so a new class needs only a new row.
    RegisterClassTable(table, sizeof table / sizeof table[0]);
}

}  // namespace brisko::test
