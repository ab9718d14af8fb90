#pragma once
// The editor's working state for one scene graph: the selection, the edition mode, the action
// mode object of the non-manipulator modes, the manipulator and the snapping settings. It is its
// own selection manager and viewport event handler unless an object edited in place supplies
// them.
#include <cstdint>
#include <vector>

#include "core/CBaseClass.h"
#include "core/CMatrix.h"
#include "core/CObjectRef.h"
#include "core/CVector3.h"
#include "core/ClassMacros.h"
#include "editorcore/ISelectionManager.h"
#include "scene/CIntRect.h"
#include "toolkit/CManipulator.h"
#include "toolkit/ViewportEditorLink.h"

namespace brisko {

class CEditionInterface;
class CSceneFrame;
class CSceneGraph;
class CSceneNode;
class CSnapContext;
class CViewportWindow;

// Edition modes: 0 select, 1 translate, 2 rotate, 3 scale, 4 link to parent, 5 build mesh,
// 6 to 106 build the actions manager's entry mode - 6.
enum EEditionMode : int32_t {
    EDITION_MODE_Select = 0,
    EDITION_MODE_Translate = 1,
    EDITION_MODE_Rotate = 2,
    EDITION_MODE_Scale = 3,
    EDITION_MODE_LinkToParent = 4,
    EDITION_MODE_BuildMesh = 5,
    EDITION_MODE_FirstGeneric = 6,
    EDITION_MODE_LastGeneric = 106,
};

// Marks the package modified (a package or an object's package); its change listener hears of it
// when the mark was clear.
void MarkPackageModified(CBaseClass* packageOrObject);

class CEditionContext : public CBaseClass,
                        public ISelectionManager,
                        public IViewportEventHandler,
                        private IRefListener {
    BRISKO_REFLECTED_CLASS(CEditionContext, CBaseClass)
public:
    static constexpr uint32_t kFlagControl = 1;
    static constexpr uint32_t kFlagShift = 2;

    CEditionContext();
    ~CEditionContext() override;

    Result Initialize() override;
    Result Uninitialize() override;
    void* QueryInterface(const std::string& interfaceName) override;

    // Selection bookkeeping: flag, list, scene browser, read-out; notifies unless quiet.
    void SetSelected(CSceneNode* node, bool select, bool quiet);
    void OnSelectionChanged();
    void Pick(int32_t x, int32_t y, uint32_t flags);
    // The focused viewport window, else the main one.
    CViewportWindow* CurrentViewportWindow() const;
    // The node shown at a viewport pixel of the current viewport window, or none.
    CSceneNode* PickNode(int32_t x, int32_t y);
    void SetMode(int32_t mode);
    void SetActionModeObject(CBaseClass* actionMode);
    void SetEditedObject(CBaseClass* object);
    bool LinkToParent(CSceneNode* newParent, const std::vector<CSceneNode*>& nodes);

    // ISelectionManager
    void SelectAll() override;
    void ClearSelection() override;
    void InvertSelection() override;
    void DeleteSelection() override;
    bool GetManipulatorMatrix(CMatrix& out) override;
    void BeginTransform(int32_t kind) override;
    void EndTransform(int32_t kind, bool cancelled) override;
    void Translate(const CVector3& total) override;
    void Rotate(const CMatrix& total) override;
    void Scale(const CVector3& total) override;
    int32_t GetReservedValue() override { return -1; }

    // IViewportEventHandler
    void OnMouseDown(int32_t x, int32_t y, int32_t button, uint32_t flags) override;
    void OnMouseUp(int32_t x, int32_t y, int32_t button, uint32_t flags) override;
    void OnKeyDown(uint32_t key, uint32_t modifiers) override;
    void OnKeyRepeat(uint32_t key, uint32_t modifiers) override;
    void OnKeyUp(uint32_t key, uint32_t modifiers) override;
    void OnMouseMove(int32_t x, int32_t y, uint32_t flags) override;
    void DrawOverlay();
    // Once per frame in edition: the current tool's update and the highlight count-down.
    void UpdateActionMode(float elapsed);
    void OnModeChanged(int32_t oldMode, int32_t newMode);

    // Transforms of the selection.
    CSceneFrame* FindManipulatorFrame();
    CVector3 GetSelectionCentre();
    CMatrix GetSpaceMatrix(int32_t space, CSceneFrame* frame);
    CMatrix GetAxesInParentSpace(int32_t space, CSceneFrame* frame);
    CMatrix GetReferenceMatrix(CSceneFrame* frame);
    void DuplicateSelection();
    void ApplyTranslation(const CVector3& value, const TransformOptions& options);
    void ApplyRotation(const CMatrix& rotation, const TransformOptions& options);
    void ApplyScale(const CVector3& value, const TransformOptions& options);
    void TranslateFrame(CSceneFrame* frame, const CVector3& value, const TransformOptions& options);
    void RotateFrame(CSceneFrame* frame, const CMatrix& rotation, const TransformOptions& options,
                     const CVector3* centre);
    void ScaleFrame(CSceneFrame* frame, const CVector3& value, const TransformOptions& options);
    // Places the manipulator on the selection (inactive without one); while a drag runs, turns
    // the pointer's motion into the drag's total instead.
    void UpdateManipulator();
    void ContinueManipulatorDrag();

    CSceneGraph* GetSceneGraph() const;
    void SetSceneGraph(CSceneGraph* graph);
    CEditionInterface* GetEditionInterface() const;
    void SetEditionInterface(CEditionInterface* edition);
    CManipulator* GetManipulator() const;
    void SetManipulator(CManipulator* manipulator);
    CBaseClass* GetActionModeObject() const { return m_actionMode.Get(); }
    CSnapContext* GetSnapContext() const;
    void SetSnapContext(CSnapContext* snap);

    ISelectionManager* GetCurrentSelectionManager() const { return m_currentSelectionManager; }
    IViewportEventHandler* GetCurrentEventHandler() const { return m_currentEventHandler; }
    CBaseClass* GetEditedObject() const { return m_editedObject.Get(); }
    // Selected objects in selection order; each has its IsSelected flag set.
    std::vector<CSceneNode*>& Selection() { return m_selection; }
    int32_t GetMode() const { return m_mode; }
    int32_t GetLastManipulationMode() const { return m_lastManipulationMode; }
    bool IsRubberBandActive() const { return m_rubberBandActive; }
    bool IsDuplicateRequested() const { return m_duplicateRequested; }
    CSceneNode* HighlightNode = nullptr;
    float HighlightTime = 0.0f;

    // The selection list changed behind the bookkeeping (the viewport's rectangle selection):
    // the links that follow dying objects are rebuilt from it.
    void SyncSelectionLinks();

private:
    void OnReferenceCleared(CBaseClass* owner, int32_t index) override;
    void AddToSelection(CSceneNode* node);
    void RemoveFromSelection(CSceneNode* node);
    void TellBrowser(CSceneNode* node, bool selected);
    void RefreshReadout();
    void SelectInRectangle(const CIntRect& rect, bool add);
    int32_t Space() const;

    class ManipulatorTarget final : public IManipulationHandler {
    public:
        explicit ManipulatorTarget(CEditionContext& context) : m_context(context) {}
        void BeginManipulation(int32_t kind) override;
        void EndManipulation(int32_t kind, int32_t flag) override;
        void SetTranslation(const CVector3& translation) override;
        void SetRotation(const CMatrix& rotation) override;
        void SetScale(const CVector3& scale) override;

    private:
        CEditionContext& m_context;
    };

    CObjectRef m_sceneGraph;
    CObjectRef m_editionInterface;
    CObjectRef m_manipulator;
    CObjectRef m_actionMode;
    CObjectRef m_snapContext;
    ISelectionManager* m_currentSelectionManager = nullptr;
    IViewportEventHandler* m_currentEventHandler = nullptr;
    std::vector<CSceneNode*> m_selection;
    CObjectRefArray m_selectionLinks;
    int32_t m_mode = EDITION_MODE_Select;
    int32_t m_lastManipulationMode = EDITION_MODE_Select;
    CObjectRef m_editedObject;
    int32_t m_rubberBandStartX = 0;
    int32_t m_rubberBandStartY = 0;
    bool m_rubberBandActive = false;
    CVector3 m_previousTranslation{0.0f, 0.0f, 0.0f};
    CVector3 m_previousScale{1.0f, 1.0f, 1.0f};
    CMatrix m_previousRotation = CMatrix::Identity();
    bool m_duplicateRequested = false;
    int32_t m_dragStartX = 0;
    int32_t m_dragStartY = 0;
    ManipulatorTarget m_manipulatorTarget{*this};
};

}  // namespace brisko
