/*
 * Starts the editor's surroundings for each test and takes them down again: class registration, a
 * recording render device, renderer, window manager, an 800 by 600 root window, an edition context
 * and one property window. Tests create nodes with Make, put them in the selection with Select,
 * and find row editors by the text of their labels. Type and Frame then stand in for the user's
 * Enter key and for a passing frame. The order of the steps in SetUp matters, since later ones use
 * what earlier ones made, and TearDown releases the windows and nodes before the services under
 * them.
 */
#pragma once
// A property window on a root window over sample scene nodes that carry one property of every
// value kind the row editors handle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "BuildPaths.h"
#include "brisko_render_testing/RenderTestUtil.h"
#include "brisko_editor_properties_testing/SampleClasses.h"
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

// The data set's skins and fonts on the recording device, as the program has them.
class PropertyFixture : public RenderFixture {
protected:
    // Classes are registered before any instance is created. The property window comes last
    // because MakeWindow attaches it to both the root window and the context.
    void SetUp() override {
        RenderFixture::SetUp();
        RegisterSceneClasses();
        RegisterToolkitClasses();
        RegisterEditorCoreClasses();
        // The clipboard is listed with the samples because RegisterEditorPropertyClasses doesn't
        // include it.
        static const ClassInfoGetter table[] = {&CClipboard::GetClassInfo, &CInspectedSample::GetClassInfo,
                                                &CInspectedSampleChild::GetClassInfo, &CInspectedOther::GetClassInfo,
                                                &CRenderStateSample::GetClassInfo};
        RegisterClassTable(table, sizeof table / sizeof table[0]);
        RegisterEditorPropertyClasses();
        UseRecordingDevice();
        // Set before the shared window data is initialized, which is where the skins and fonts are
        // needed.
        CFilename::SetDataDirectory(BRISKO_SOURCE_DATA_DIR);
        renderer = static_cast<CRenderer*>(CRenderer::CreateInstance());
        renderer->Initialize();
        draw = static_cast<CDrawPrimitives*>(CDrawPrimitives::CreateInstance());
        draw->Initialize();
        shared = CWindowShared::Get();
        ASSERT_EQ(shared->Initialize(), kOk) << shared->GetLastError();
        manager = CWindowManager::Get();
        ASSERT_EQ(manager->Initialize(), kOk);
        root = static_cast<CWindow*>(CWindow::CreateInstance());
        root->SetSize(800, 600);
        root->Initialize();
        manager->SetRootWindow(root);
        context = static_cast<CEditionContext*>(CEditionContext::CreateInstance());
        window = MakeWindow(false);
    }
    // The selection is emptied and the window closed while the nodes still exist, so neither is
    // left pointing at a released node.
    void TearDown() override {
        context->Selection().clear();
        if (window) window->Uninitialize();
        // Goes from the newest node to the oldest. A test may have uninitialized a node itself, so
        // a reference that no longer gives an object is skipped.
        for (auto it = objects.rbegin(); it != objects.rend(); ++it)
            if (CBaseClass* o = it->Get()) o->Uninitialize();
        objects.clear();
        context->Uninitialize();
        root->Uninitialize();
        manager->Uninitialize();
        // The mouse and the clipboard are looked up without being assumed to exist. Emptying the
        // clipboard keeps one test's copy from reaching the next.
        if (CPlatformMouse* mouse = CPlatformMouse::Instance()) mouse->Uninitialize();
        if (CClipboard* clipboard = CClipboard::Instance()) clipboard->Empty();
        shared->Uninitialize();
        draw->Uninitialize();
        renderer->Uninitialize();
        RenderFixture::TearDown();
    }

    // Doesn't release an earlier window; a test that replaces the current one uninitializes it
    // first. The size is set again once the window has its parent, and the docked children are
    // laid out from that size.
    CPropertyWindow* MakeWindow(bool noBrowsing, int32_t width = 430) {
        auto* w = static_cast<CPropertyWindow*>(CPropertyWindow::CreateInstance());
        w->NoBrowsing = noBrowsing;
        w->SetSize(width + 0, 500);
        // EXPECT, not ASSERT, because a fatal assertion can't be used in a function that returns a
        // value.
        EXPECT_EQ(w->Initialize(), kOk);
        w->EditionContext = context;
        root->AddChild(w, false);
        w->SetPosition(0, 0);
        w->SetSize(width, 500);
        w->LayoutDockedChildren();
        return w;
    }

    // Creates and initializes a node and records it in objects, so TearDown releases it. Nodes
    // made in another way have to be added there by the test.
    template <typename T = CInspectedSample>
    T* Make(const std::string& name = {}) {
        auto* o = static_cast<T*>(T::CreateInstance());
        o->SetName(name);
        o->Initialize();
        objects.emplace_back(o);
        return o;
    }

    // Replaces the whole selection and notifies the window by hand. The rows are made anew, so
    // editor pointers fetched earlier must be fetched again. An empty list clears the selection.
    void Select(std::initializer_list<CSceneNode*> nodes) {
        context->Selection().assign(nodes.begin(), nodes.end());
        window->OnEditionSelectionChanged();
    }

    // The row editor of the named property.
    template <typename T>
    T* Editor(const std::string& name) {
        // Labels and editors are parallel arrays: index i is the same row in both. Null means
        // either that no row has this name or that its editor is of another type.
        CPropertyScrollView* list = window->List;
        for (size_t i = 0; i < list->Labels.size(); ++i)
            if (list->Labels[i]->Text().GetText() == name) return dynamic_cast<T*>(list->Editors[i]);
        return nullptr;
    }
    // Gives -1 when the property has no row, which is how tests check that one is hidden.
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
    // Calls the Enter handler directly; no key event is sent and the focus stays where it is.
    static void Type(CEdit* edit, const std::string& text) {
        edit->SetText(text);
        edit->onEnter();
    }
    // One list update of about a sixtieth of a second, in which the rows read their values back
    // from the objects.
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
    std::vector<CObjectRef> objects;
};

}  // namespace brisko::test
