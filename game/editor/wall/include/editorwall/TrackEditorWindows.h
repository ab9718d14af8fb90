#pragma once
// The small windows the track editor is made of: the base of its panels and dialogs, which
// passes keys and mouse moves on to the editor; a selectable text row that reports clicks and
// the arrow keys; and a 3D view that shows one mesh under a fixed camera.
#include <cstdint>

#include "core/CObjectRef.h"
#include "core/ClassMacros.h"
#include "toolkit/CDelegate.h"
#include "toolkit/CLabel.h"
#include "toolkit/CViewportWindow.h"
#include "toolkit/CWindow.h"

namespace brisko {

class CMeshAsset;
class CMeshInstance;
class CSceneGraph;
class CShaderGroup;

class CTrackEditorWindow : public CWindow {
    BRISKO_REFLECTED_CLASS(CTrackEditorWindow, CWindow)
public:
    static constexpr uint32_t kKeyDelete = 46;

    CTrackEditorWindow();

    Result Initialize() override;
    void OnMouseMove(int32_t x, int32_t y, uint32_t flags) override;
    void OnKeyDown(uint32_t key, uint32_t flags) override;

    // The editor window the keys go to; a self-clearing link, set before Initialize.
    void SetEditor(CWindow* editor) { m_editor.Set(editor); }
    CWindow* GetEditor() const { return static_cast<CWindow*>(m_editor.Get()); }

private:
    CObjectRef m_editor;
};

class CTrackEditorLabel : public CLabel {
    BRISKO_REFLECTED_CLASS(CTrackEditorLabel, CLabel)
public:
    static constexpr uint32_t kKeyUp = 38;
    static constexpr uint32_t kKeyDown = 40;

    CTrackEditorLabel();

    Result Initialize() override;
    void OnMouseDown(int32_t x, int32_t y, int32_t button, uint32_t flags) override;
    void OnKeyDown(uint32_t key, uint32_t flags) override;

    void SetIndex(int32_t index) { m_index = index; }
    int32_t GetIndex() const { return m_index; }
    void SetClickHandler(const CDelegate<void(int32_t)>& d) { m_click = d; }
    void SetNextHandler(const CDelegate<void()>& d) { m_next = d; }
    void SetPreviousHandler(const CDelegate<void()>& d) { m_previous = d; }

private:
    int32_t m_index = 0;
    CDelegate<void(int32_t)> m_click;
    CDelegate<void()> m_next;
    CDelegate<void()> m_previous;
};

class CTrackEditorMesh : public CViewportWindow {
    BRISKO_REFLECTED_CLASS(CTrackEditorMesh, CViewportWindow)
public:
    static constexpr const char* kShaderGroupId = "ID_SHADER_GROUP_WALL";

    CTrackEditorMesh();

    Result Initialize() override;
    Result Uninitialize() override;
    // Shows the asset's mesh at the origin and puts the camera back in front of it; none clears.
    void SetMesh(CMeshAsset* asset);

    CShaderGroup* GetPreviewShaderGroup() const;
    void SetPreviewShaderGroup(CShaderGroup* group);
    CSceneGraph* GetPreviewSceneGraph() const { return m_graph; }
    CMeshInstance* GetShownInstance() const { return m_instance; }

private:
    CObjectRef m_previewShaderGroup;
    CSceneGraph* m_graph = nullptr;         // owned
    CMeshInstance* m_instance = nullptr;    // owned
};

}  // namespace brisko
