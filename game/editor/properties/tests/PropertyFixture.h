/*
 * Builds a live property window over sample scene nodes so that tests can select nodes, find rows
 * by label text, type into editors and read the result back from the nodes. SetUp registers the
 * classes, starts the renderer, shared window state and window manager, then creates a root
 * window, an edition context and one property window. Tests create nodes with Make and pass them
 * to Select, which rewrites the context's selection and notifies the window; the lookup helpers
 * then read that window's row list. TearDown takes everything down again, starting with the
 * selection, because it holds plain pointers to the nodes.
 */
#pragma once
// A property window on a root window over sample scene nodes that carry one property of every
// value kind the row editors handle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "RenderTestUtil.h"
#include "app/CPlatformMouse.h"
#include "core/CColor.h"
#include "core/CFilename.h"
#include "core/CMatrix.h"
#include "core/CObjectRef.h"
#include "core/CObjectRegistry.h"
#include "core/CVector3.h"
#include "core/ClassRegistration.h"
#include "core/PropertyRegistration.h"
#include "editorbrowsers/CClipboard.h"
#include "editorcore/CEditionContext.h"
#include "editorcore/EditorServices.h"
#include "editorproperties/CPropertyActionBar.h"
#include "editorproperties/CPropertyBrowseBar.h"
#include "editorproperties/CPropertyCompoundUI.h"
#include "editorproperties/CPropertyObjectUI.h"
#include "editorproperties/CPropertyScrollView.h"
#include "editorproperties/CPropertySimpleUI.h"
#include "editorproperties/CPropertyValueColorUI.h"
#include "editorproperties/CPropertyWindow.h"
#include "editorproperties/PropertyClasses.h"
#include "scene/CSceneNode.h"
#include "scene/SceneClasses.h"
#include "editortools/CPopupMenu.h"
#include "toolkit/CComboBox.h"
#include "toolkit/CEdit.h"
#include "toolkit/CListBox.h"
#include "toolkit/CWindowManager.h"
#include "render/CRenderer.h"
#include "sceneobjects/CDrawPrimitives.h"
#include "toolkit/CWindowShared.h"
#include "toolkit/ToolkitClasses.h"

namespace brisko::test {

// The values deliberately differ from the declaration order: Busy is the second entry but has
// value 3, and Angry is third with value 1. Code that mixes up a list position with an enum value
// therefore shows up in a test.
enum ESampleMood : int32_t { SAMPLE_MOOD_Calm = 0, SAMPLE_MOOD_Busy = 3, SAMPLE_MOOD_Angry = 1 };

inline const CStringConverterEnum& SampleMoodConverter() {
    static const CStringConverterEnum c("SAMPLE_MOOD_", {{"SAMPLE_MOOD_Calm", SAMPLE_MOOD_Calm},
                                                         {"SAMPLE_MOOD_Busy", SAMPLE_MOOD_Busy},
                                                         {"SAMPLE_MOOD_Angry", SAMPLE_MOOD_Angry}});
    return c;
}
// Calling SampleMoodConverter() inside the initializer forces the converter to be built first.
// Statics are destroyed in reverse order, so the serializer also goes before the converter it was
// made from.
inline const CSerializerEnum& SampleMoodSerializer() {
    static const CSerializerEnum s(SampleMoodConverter());
    return s;
}

// A scene node with one property of each kind; "Mood" decides whether "Secret" is shown.
class CInspectedSample : public CSceneNode {
    BRISKO_REFLECTED_CLASS(CInspectedSample, CSceneNode)
public:
    CInspectedSample() {
        BRISKO_CONSTRUCT_CLASS();
        // Both reference members receive this node before anything can be stored in them, so
        // SetLink and AddItem may be used as soon as construction ends.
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
    CSceneNode* GetLink() const { return static_cast<CSceneNode*>(m_link.Get()); }
    void SetLink(CSceneNode* v) { m_link.Set(v); }
    // Has no field or setter of its own: it returns whatever SetSpeed last stored, so after
    // SetSpeed(2) both getters return 2.
    float GetReadOnlySpeed() const { return speed; }
    // Leaves a count rather than a flag, so a test can tell one call from two.
    void Poke() { ++pokes; }

    void AddItem(CSceneNode* n) { m_items.Add(n); }
    void ClearItems() { m_items.Clear(); }
    int32_t ItemCount() const { return static_cast<int32_t>(m_items.Count()); }
    // Indices are not checked here, and a negative one becomes a huge size_t in the cast. Callers
    // keep i between 0 and ItemCount() - 1.
    CSceneNode* ItemAt(int32_t i) const { return static_cast<CSceneNode*>(m_items[static_cast<size_t>(i)]); }
    void InsertItem(int32_t i, CSceneNode* n) { m_items.Insert(static_cast<size_t>(i), n); }
    void RemoveItem(int32_t i) { m_items.RemoveAt(static_cast<size_t>(i)); }
    void SetItem(int32_t i, CSceneNode* n) { m_items.SetAt(static_cast<size_t>(i), n); }

    void AddColor(CColor c) { colors.push_back(c); }
    void ClearColors() { colors.clear(); }
    int32_t ColorCount() const { return static_cast<int32_t>(colors.size()); }
    CColor ColorAt(int32_t i) const { return colors[static_cast<size_t>(i)]; }
    // An index equal to ColorCount() is valid here and appends: with two colours, index 1 inserts
    // between them and index 2 adds at the end. RemoveColor, SetColorAt and ColorAt need an index
    // below the count.
    void InsertColor(int32_t i, CColor c) { colors.insert(colors.begin() + i, c); }
    void RemoveColor(int32_t i) { colors.erase(colors.begin() + i); }
    void SetColorAt(int32_t i, CColor c) { colors[static_cast<size_t>(i)] = c; }

    void UpdateEditorProperties() override {
        // The hidden flag sits on the class's property info, not on this node, so among several
        // samples the last one to run this decides. Calm and Busy hide the row and Angry shows it.
        // If the property is not registered, nothing happens.
        if (CPropertyInfo* p = GetClassInfo()->FindProperty("Secret")) p->SetHiddenInEditor(mood != SAMPLE_MOOD_Angry);
    }

    bool flag = false;
    int32_t count = 0;
    float speed = 0.0f;
    std::string label;
    CFilename file;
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
    // The base constructor has already run and bound the link and item list, so only the class
    // construction step is repeated for this class.
    CInspectedSampleChild() { BRISKO_CONSTRUCT_CLASS(); }
};

// A node whose "Count" is a string: a multi-selection write of the sample's Int must skip it.
class CInspectedOther : public CSceneNode {
    BRISKO_REFLECTED_CLASS(CInspectedOther, CSceneNode)
public:
    CInspectedOther() { BRISKO_CONSTRUCT_CLASS(); }
    std::string GetCount() const { return count; }
    void SetCount(std::string v) { count = std::move(v); }
    // A recognisable starting text, so a test can see that a skipped write left it untouched.
    std::string count = "none";
};

// The data set's skins and fonts on the recording device, as the program has them.
class PropertyFixture : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        RegisterSceneClasses();
        RegisterToolkitClasses();
        RegisterEditorCoreClasses();
        static const ClassInfoGetter table[] = {&CClipboard::GetClassInfo, &CInspectedSample::GetClassInfo,
                                                &CInspectedSampleChild::GetClassInfo, &CInspectedOther::GetClassInfo};
        RegisterClassTable(table, sizeof table / sizeof table[0]);
        RegisterEditorPropertyClasses();
        UseRecordingDevice();
        CFilename::SetDataDirectory(BRISKO_SOURCE_DATA_DIR);
        renderer = static_cast<CRenderer*>(CRenderer::CreateInstance());
        renderer->Initialize();
        draw = static_cast<CDrawPrimitives*>(CDrawPrimitives::CreateInstance());
        draw->Initialize();
        shared = CWindowShared::Get();
        // A failed ASSERT returns from SetUp at once and the test body is not run, so the steps
        // below can rely on this having succeeded.
        ASSERT_EQ(shared->Initialize(), kOk) << shared->GetLastError();
        manager = CWindowManager::Get();
        ASSERT_EQ(manager->Initialize(), kOk);
        root = static_cast<CWindow*>(CWindow::CreateInstance());
        root->SetSize(800, 600);
        root->Initialize();
        manager->SetRootWindow(root);
        context = static_cast<CEditionContext*>(CEditionContext::CreateInstance());
        // Comes last because MakeWindow uses both root and context.
        window = MakeWindow(false);
    }
    void TearDown() override {
        context->Selection().clear();
        if (window) window->Uninitialize();
        // Nodes go newest first, after the window that displays them. An entry whose reference has
        // become null is skipped.
        for (auto it = objects.rbegin(); it != objects.rend(); ++it)
            if (CBaseClass* o = it->Get()) o->Uninitialize();
        objects.clear();
        context->Uninitialize();
        root->Uninitialize();
        manager->Uninitialize();
        if (CPlatformMouse* mouse = CPlatformMouse::Instance()) mouse->Uninitialize();
        // The clipboard outlives a single test, so it is emptied to keep copied content from
        // reaching the next one.
        if (CClipboard* clipboard = CClipboard::Instance()) clipboard->Empty();
        shared->Uninitialize();
        draw->Uninitialize();
        renderer->Uninitialize();
        RenderFixture::TearDown();
    }

    // NoBrowsing is set before Initialize, and the final size is applied after the window joins
    // the root, followed by a layout pass so docked children match it. EXPECT is used since ASSERT
    // cannot appear in a function that returns a value. The result is not stored in the window
    // member, which is the one Select, Editor and Row work on.
    CPropertyWindow* MakeWindow(bool noBrowsing, int32_t width = 430) {
        auto* w = static_cast<CPropertyWindow*>(CPropertyWindow::CreateInstance());
        w->NoBrowsing = noBrowsing;
        w->SetSize(width + 0, 500);
        EXPECT_EQ(w->Initialize(), kOk);
        w->EditionContext = context;
        root->AddChild(w, false);
        w->SetPosition(0, 0);
        w->SetSize(width, 500);
        w->LayoutDockedChildren();
        return w;
    }

    template <typename T = CInspectedSample>
    T* Make(const std::string& name = {}) {
        auto* o = static_cast<T*>(T::CreateInstance());
        o->SetName(name);
        o->Initialize();
        // This entry is what lets TearDown uninitialize the node, so tests need not do it
        // themselves.
        objects.emplace_back(o);
        return o;
    }

    void Select(std::initializer_list<CSceneNode*> nodes) {
        // The old selection is replaced, not extended, and an empty list clears it. This must
        // precede the notification, which carries no arguments and leaves the window to read the
        // context.
        context->Selection().assign(nodes.begin(), nodes.end());
        window->OnEditionSelectionChanged();
    }

    // The row editor of the named property.
    template <typename T>
    T* Editor(const std::string& name) {
        CPropertyScrollView* list = window->List;
        for (size_t i = 0; i < list->Labels.size(); ++i)
            if (list->Labels[i]->Text().GetText() == name) return dynamic_cast<T*>(list->Editors[i]);
        return nullptr;
    }
    int32_t Row(const std::string& name) {
        CPropertyScrollView* list = window->List;
        for (size_t i = 0; i < list->Labels.size(); ++i)
            if (list->Labels[i]->Text().GetText() == name) return static_cast<int32_t>(i);
        return -1;
    }
    std::vector<std::string> RowNames() {
        std::vector<std::string> names;
        for (CPropertyLabel* l : window->List->Labels) names.push_back(l->Text().GetText());
        return names;
    }
    // Replaces the whole text and then invokes the enter handler directly, so the value is
    // committed without any keyboard input or focus.
    static void Type(CEdit* edit, const std::string& text) {
        edit->SetText(text);
        edit->onEnter();
    }
    // Advances only the row list, not the window or the manager, so a test chooses exactly when
    // the list's per-frame work runs.
    void Frame() { window->List->Update(0.016f); }
    static int32_t ClientHeight(CWindow* w) {
        CIntRect client;
        w->GetClientRect(client);
        return client.Height();
    }

    CRenderer* renderer = nullptr;
    CDrawPrimitives* draw = nullptr;
    CWindowShared* shared = nullptr;
    CWindowManager* manager = nullptr;
    CWindow* root = nullptr;
    CEditionContext* context = nullptr;
    CPropertyWindow* window = nullptr;
    // Kept in creation order, which TearDown relies on when it walks backwards.
    std::vector<CObjectRef> objects;
};

}  // namespace brisko::test
