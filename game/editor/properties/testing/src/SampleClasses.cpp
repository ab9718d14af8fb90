/*
 * Describes the sample nodes to the property system, pairing each name with accessors, a default
 * and, where needed, a range or an element class. These descriptors decide which row editor a
 * property gets and whether that editor may write.
 */
#include "brisko_editor_properties_testing/SampleClasses.h"

#include "core/PropertyRegistration.h"

namespace brisko::test {

BRISKO_IMPLEMENT_CLASS(CInspectedSample, CSceneNode, false)
void CInspectedSample::RegisterProperties(CClassInfo* ci) {
    using C = CInspectedSample;
    // The last argument is the default, which has to agree with the member's initial value in the
    // class.
    RegisterValueProperty<bool, C>(ci, "Flag", &C::GetFlag, nullptr, &C::SetFlag, false);
    RegisterValueProperty<int32_t, C>(ci, "Count", &C::GetCount, nullptr, &C::SetCount, 0);
    // The range runs from 0 to 5 in steps of 0.1 and sets where the slider ends. It doesn't limit
    // the setter, which stores larger values as they are.
    RegisterValueProperty<float, C>(ci, "Speed", &C::GetSpeed, nullptr, &C::SetSpeed, 0.0f)->SetRange(0, 5, 0.1f);
    RegisterValueProperty<std::string, C>(ci, "Label", &C::GetLabel, nullptr, &C::SetLabel, std::string());
    RegisterValueProperty<CFilename, C>(ci, "File", &C::GetFile, nullptr, &C::SetFile, CFilename());
    RegisterValueProperty<CColor, C>(ci, "Tint", &C::GetTint, nullptr, &C::SetTint, CColor(0, 0, 0, 1));
    RegisterValueProperty<CVector3, C>(ci, "Offset", &C::GetOffset, nullptr, &C::SetOffset, CVector3());
    RegisterValueProperty<CMatrix, C>(ci, "Placement", &C::GetPlacement, nullptr, &C::SetPlacement, CMatrix());
    // A new mood can show or hide "Secret", so this property asks for the rows to be made again
    // after a change.
    RegisterEnumProperty<ESampleMood, C>(ci, "Mood", "ESampleMood", SampleMoodConverter(), SampleMoodSerializer(),
                                         &C::GetMood, nullptr, &C::SetMood, SAMPLE_MOOD_Calm)
        ->SetRefreshesEditor(true);
    RegisterValueProperty<int32_t, C>(ci, "Secret", &C::GetSecret, nullptr, &C::SetSecret, 0);
    // The accessors take any scene node; the class name narrows what the editor offers and accepts
    // to CInspectedSample and classes below it.
    RegisterPointerProperty<CSceneNode, C>(ci, "Link", "CInspectedSample", nullptr, &C::GetLink, nullptr, &C::SetLink);
    // The array editors reach the elements through these seven functions alone, so add, insert and
    // remove all end up in the node's own methods.
    ArrayOperations<C, CSceneNode*> items;
    items.add = &C::AddItem;
    items.clear = &C::ClearItems;
    items.getCount = &C::ItemCount;
    items.getAt = &C::ItemAt;
    items.insert = &C::InsertItem;
    items.removeAt = &C::RemoveItem;
    items.setAt = &C::SetItem;
    RegisterArrayProperty<CSceneNode*, C>(ci, "Items", items, "CInspectedSample");
    ArrayOperations<C, CColor> colors;
    colors.add = &C::AddColor;
    colors.clear = &C::ClearColors;
    colors.getCount = &C::ColorCount;
    colors.getAt = &C::ColorAt;
    colors.insert = &C::InsertColor;
    colors.removeAt = &C::RemoveColor;
    colors.setAt = &C::SetColorAt;
    // Colors are plain values, so no element class is named as it is for "Items".
    RegisterArrayProperty<CColor, C>(ci, "Colors", colors);
    // No setter, which makes the row read-only.
    RegisterValueProperty<float, C>(ci, "ReadOnlySpeed", &C::GetReadOnlySpeed, nullptr, nullptr, 0.0f);
    RegisterActionProperty<C>(ci, "Poke", &C::Poke);
}

// Adds no properties of its own.
BRISKO_IMPLEMENT_CLASS(CInspectedSampleChild, CInspectedSample, false)
void CInspectedSampleChild::RegisterProperties(CClassInfo*) {}

BRISKO_IMPLEMENT_CLASS(CInspectedOther, CSceneNode, false)
void CInspectedOther::RegisterProperties(CClassInfo* ci) {
    using C = CInspectedOther;
    // Same name as the sample's integer, but a string.
    RegisterValueProperty<std::string, C>(ci, "Count", &C::GetCount, nullptr, &C::SetCount, std::string("none"));
}

BRISKO_IMPLEMENT_CLASS(CRenderStateSample, CSceneNode, false)
void CRenderStateSample::RegisterProperties(CClassInfo* ci) {
    using C = CRenderStateSample;
    RegisterRenderStateProperty<C>(ci, "Blend", &C::GetBlend, &C::SetBlend);
}

}  // namespace brisko::test
