/*
 * Defines the nodes that the property window tests inspect. The main sample keeps plain public
 * fields behind getters and setters, so a test can change a value behind the editor's back or
 * check what an editor wrote. The others vary one thing each: a derived class, a property of the
 * same name but another type, and a render state that logs its writes. The enum's converter and
 * serializer are shared function-local objects, the second built on the first.
 */
#pragma once
// Sample scene nodes that carry one property of every value kind the row editors handle.
#include <string>
#include <vector>

#include "core/CColor.h"
#include "core/CFilename.h"
#include "core/CMatrix.h"
#include "core/CObjectRef.h"
#include "core/CVector3.h"
#include "core/ClassMacros.h"
#include "core/Converters.h"
#include "editorproperties/CRenderStateValue.h"
#include "scene/CSceneNode.h"

namespace brisko::test {

// The values are deliberately not in rising order: a list position and an enum value differ, as
// position 2 is Angry with value 1.
enum ESampleMood : int32_t { SAMPLE_MOOD_Calm = 0, SAMPLE_MOOD_Busy = 3, SAMPLE_MOOD_Angry = 1 };

// The order of the names here is the order in which the enum editor lists them: 0, 3, 1.
inline const CStringConverterEnum& SampleMoodConverter() {
    static const CStringConverterEnum c("SAMPLE_MOOD_", {{"SAMPLE_MOOD_Calm", SAMPLE_MOOD_Calm},
                                                         {"SAMPLE_MOOD_Busy", SAMPLE_MOOD_Busy},
                                                         {"SAMPLE_MOOD_Angry", SAMPLE_MOOD_Angry}});
    return c;
}
inline const CSerializerEnum& SampleMoodSerializer() {
    // Fetching the converter here makes sure it is built before the serializer that uses it.
    static const CSerializerEnum s(SampleMoodConverter());
    return s;
}

// A scene node with one property of each kind; "Mood" decides whether "Secret" is shown.
class CInspectedSample : public CSceneNode {
    BRISKO_REFLECTED_CLASS(CInspectedSample, CSceneNode)
public:
    CInspectedSample() {
        BRISKO_CONSTRUCT_CLASS();
        // The link and the item array are both tied to this node in the constructor, before any
        // accessor can use them.
        m_link.Bind(this, nullptr);
        m_items = CObjectRefArray(this, nullptr);
    }

    bool GetFlag() const { return flag; }
    void SetFlag(bool v) { flag = v; }
    int32_t GetCount() const { return count; }
    void SetCount(int32_t v) { count = v; }
    float GetSpeed() const { return speed; }
    void SetSpeed(float v) { speed = v; }
    std::string GetLabel() const { return label; }
    void SetLabel(std::string v) { label = std::move(v); }
    CFilename GetFile() const { return file; }
    void SetFile(CFilename v) { file = std::move(v); }
    CColor GetTint() const { return tint; }
    void SetTint(CColor v) { tint = v; }
    CVector3 GetOffset() const { return offset; }
    void SetOffset(CVector3 v) { offset = v; }
    CMatrix GetPlacement() const { return placement; }
    void SetPlacement(CMatrix v) { placement = v; }
    ESampleMood GetMood() const { return mood; }
    void SetMood(ESampleMood v) { mood = v; }
    int32_t GetSecret() const { return secret; }
    void SetSecret(int32_t v) { secret = v; }
    // The cast checks nothing, so whatever is stored must be a scene node; SetLink takes no other
    // type.
    CSceneNode* GetLink() const { return static_cast<CSceneNode*>(m_link.Get()); }
    void SetLink(CSceneNode* v) { m_link.Set(v); }
    // Reads the same field as Speed. A write that slipped through the read-only row would
    // therefore show up in speed.
    float GetReadOnlySpeed() const { return speed; }
    void Poke() { ++pokes; }

    void AddItem(CSceneNode* n) { m_items.Add(n); }
    void ClearItems() { m_items.Clear(); }
    int32_t ItemCount() const { return static_cast<int32_t>(m_items.Count()); }
    // Indices arrive signed and are cast without a range check, so they must lie between 0 and
    // ItemCount() - 1.
    CSceneNode* ItemAt(int32_t i) const { return static_cast<CSceneNode*>(m_items[static_cast<size_t>(i)]); }
    void InsertItem(int32_t i, CSceneNode* n) { m_items.Insert(static_cast<size_t>(i), n); }
    void RemoveItem(int32_t i) { m_items.RemoveAt(static_cast<size_t>(i)); }
    void SetItem(int32_t i, CSceneNode* n) { m_items.SetAt(static_cast<size_t>(i), n); }

    void AddColor(CColor c) { colors.push_back(c); }
    void ClearColors() { colors.clear(); }
    int32_t ColorCount() const { return static_cast<int32_t>(colors.size()); }
    CColor ColorAt(int32_t i) const { return colors[static_cast<size_t>(i)]; }
    // An index equal to the count appends; a larger or negative one is not allowed by std::vector.
    void InsertColor(int32_t i, CColor c) { colors.insert(colors.begin() + i, c); }
    void RemoveColor(int32_t i) { colors.erase(colors.begin() + i); }
    void SetColorAt(int32_t i, CColor c) { colors[static_cast<size_t>(i)] = c; }

    // Shows "Secret" while the mood is Angry and hides it otherwise. The hidden mark sits on the
    // class's descriptor, not on the node, so with several samples the one updated last decides
    // for all of them.
    void UpdateEditorProperties() override {
        if (CPropertyInfo* p = GetClassInfo()->FindProperty("Secret")) p->SetHiddenInEditor(mood != SAMPLE_MOOD_Angry);
    }

    bool flag = false;
    int32_t count = 0;
    float speed = 0.0f;
    std::string label;
    CFilename file;
    // Same opaque black as the default given when "Tint" is registered, so a new node starts at
    // its default.
    CColor tint{0, 0, 0, 1};
    CVector3 offset;
    CMatrix placement;
    ESampleMood mood = SAMPLE_MOOD_Calm;
    int32_t secret = 0;
    int32_t pokes = 0;
    std::vector<CColor> colors;

private:
    CObjectRef m_link;
    CObjectRefArray m_items;
};

// A second class below the sample, for the common class and the class menu.
class CInspectedSampleChild : public CInspectedSample {
    BRISKO_REFLECTED_CLASS(CInspectedSampleChild, CInspectedSample)
public:
    CInspectedSampleChild() { BRISKO_CONSTRUCT_CLASS(); }
};

// A node whose "Count" is a string: a multi-selection write of the sample's Int must skip it.
class CInspectedOther : public CSceneNode {
    BRISKO_REFLECTED_CLASS(CInspectedOther, CSceneNode)
public:
    CInspectedOther() { BRISKO_CONSTRUCT_CLASS(); }
    std::string GetCount() const { return count; }
    void SetCount(std::string v) { count = std::move(v); }
    std::string count = "none";
};

// A scene node with one render-state pair that counts its writes.
class CRenderStateSample : public CSceneNode {
    BRISKO_REFLECTED_CLASS(CRenderStateSample, CSceneNode)
public:
    CRenderStateSample() { BRISKO_CONSTRUCT_CLASS(); }
    CRenderStateValue GetBlend() const { return blend; }
    // Logs each call, even when the value is unchanged, so a test sees how often an editor wrote.
    void SetBlend(CRenderStateValue v) {
        blend = v;
        writes.push_back(v);
    }

    // State 27 is ALPHABLENDENABLE, a listed state, and its value 0 reads FALSE.
    CRenderStateValue blend{27, 0};
    std::vector<CRenderStateValue> writes;
};

}  // namespace brisko::test
