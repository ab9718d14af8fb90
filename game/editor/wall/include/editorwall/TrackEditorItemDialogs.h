#pragma once
// The dialogs that edit the item of the selected beat: gems (position and visual), bumpers
// (position) and spline gems (the whole run of gems). Each shows one of three faces: a label
// when the level has no manager of its kind, an add button when the beat holds another kind or
// nothing, and the edit panel with a live 3D preview when it holds one of its kind.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/CObjectRef.h"
#include "core/ClassMacros.h"
#include "editorwall/CTrackEditorBeatButton.h"
#include "editorwall/TrackEditorDialogs.h"
#include "editorwall/TrackEditorWindows.h"

namespace brisko {

class CBumperManager;
class CBumperObject;
class CButton;
class CComboBox;
class CEdit;
class CLabel;
class CLevelData;
class CPickupData;
class CPickupManager;
class CPickupObject;
class CSceneGraph;
class CSceneFrame;
class CSceneNode;
class CSlider;
class CSplineGemManager;
class CTrackEditorPositionEdition;
class CVector3;
class CViewportWindow;

// The third coordinate of the node's local position (its place along the track).
void SetLocalDepth(CSceneFrame* node, float z);

// The frame the three item dialogs share: the three faces, the add button, the position panel
// and the preview scene and viewport.
class CTrackEditorItemDialog : public CTrackEditorWindow, public ITrackEditorBeatDialog {
public:
    static constexpr const char* kNoManagerText = "There's no manager defined";

    void* QueryInterface(const std::string& interfaceName) override;
    void SetBeat(CTrackEditorBeatButton* beat) override;
    CTrackEditorBeatButton* GetBeat() const { return static_cast<CTrackEditorBeatButton*>(m_beat.Get()); }
    // The beat's item record when it is of the dialog's kind.
    CBaseClass* GetRecord() const;

    void GetItemPosition(float& x, float& y);
    void SetItemPosition(float x, float y);
    void OnAddClicked();

    CLabel* NoManagerLabel = nullptr;
    CTrackEditorWindow* AddPanel = nullptr;
    CTrackEditorWindow* EditPanel = nullptr;
    CButton* AddButton = nullptr;
    CTrackEditorPositionEdition* PositionPanel = nullptr;
    CSceneGraph* PreviewScene = nullptr;
    CViewportWindow* PreviewViewport = nullptr;

protected:
    CTrackEditorItemDialog();

    virtual ETrackEditorItemType ItemType() const = 0;
    virtual CBaseClass* Manager() const = 0;
    virtual const char* RecordClass() const = 0;
    // The record's position across the track.
    virtual void ReadPosition(CBaseClass* record, float& x, float& y) = 0;
    virtual void WritePosition(CBaseClass* record, float x, float y) = 0;
    virtual void UpdatePreview() = 0;
    // A beat of the dialog's kind was set.
    virtual void ShowItem();

    // The label, the two panels and the add button.
    void BuildFaces(const char* addCaption);
    CTrackEditorWindow* MakePanel(CWindow* parent, int32_t dock);
    CTrackEditorPositionEdition* MakePositionPanel(CWindow* parent, int32_t dock, int32_t width, int32_t height);
    void BuildPreview(const char* sceneName, const char* rootName, const char* viewportName, const CVector3& target,
                      const CVector3& position);
    // After a manager change: the beat forgotten, the label shown without a manager.
    void ShowManagerFace();
    void ReleaseFrame();
    // A node out of the preview scene and uninitialised.
    static void DropNode(CSceneNode* node);

    CObjectRef m_beat;
};

class CTrackEditorGemEditionDialog : public CTrackEditorItemDialog {
    BRISKO_REFLECTED_CLASS(CTrackEditorGemEditionDialog, CTrackEditorWindow)
public:
    static constexpr const char* kPreviewName = "Pickup Preview";

    CTrackEditorGemEditionDialog();
    ~CTrackEditorGemEditionDialog() override;

    Result Initialize() override;
    Result Uninitialize() override;

    CPickupManager* GetPickupManager() const;
    void SetManager(CPickupManager* manager);
    void OnVisualChosen();
    void FillVisualList();

    CTrackEditorWindow* LeftColumn = nullptr;
    CComboBox* VisualList = nullptr;
    CPickupObject* GetPreviewObject() const { return m_preview; }
    const std::vector<CObjectRef>& GetVisualReferences() const { return m_visuals; }

protected:
    ETrackEditorItemType ItemType() const override { return TRACK_EDITOR_ITEM_TYPE_Gem; }
    CBaseClass* Manager() const override { return m_manager.Get(); }
    const char* RecordClass() const override;
    void ReadPosition(CBaseClass* record, float& x, float& y) override;
    void WritePosition(CBaseClass* record, float x, float y) override;
    void UpdatePreview() override;

private:
    CObjectRef m_manager;
    CPickupObject* m_preview = nullptr;   // owned
    std::vector<CObjectRef> m_visuals;
};

// Reflected under CWindow, built on the panel base all the same.
class CTrackEditorBumperEditionDialog : public CTrackEditorItemDialog {
    BRISKO_REFLECTED_CLASS(CTrackEditorBumperEditionDialog, CWindow)
public:
    static constexpr const char* kPreviewName = "Bumper Preview";

    CTrackEditorBumperEditionDialog();
    ~CTrackEditorBumperEditionDialog() override;

    Result Initialize() override;
    Result Uninitialize() override;

    CBumperManager* GetBumperManager() const;
    void SetManager(CBumperManager* manager);
    CBumperObject* GetPreviewObject() const { return m_preview; }

protected:
    ETrackEditorItemType ItemType() const override { return TRACK_EDITOR_ITEM_TYPE_Bumper; }
    CBaseClass* Manager() const override { return m_manager.Get(); }
    const char* RecordClass() const override;
    void ReadPosition(CBaseClass* record, float& x, float& y) override;
    void WritePosition(CBaseClass* record, float x, float y) override;
    void UpdatePreview() override;

private:
    CObjectRef m_manager;
    CBumperObject* m_preview = nullptr;   // owned
};

class CTrackEditorSplineGemEditionDialog : public CTrackEditorItemDialog {
    BRISKO_REFLECTED_CLASS(CTrackEditorSplineGemEditionDialog, CTrackEditorWindow)
public:
    static constexpr const char* kSceneName = "Spline Gem Preview SceneGraph";
    static constexpr const char* kRootName = "Spline Gem Preview RootNode";
    static constexpr const char* kViewportName = "Spline Gem Preview Viewport";

    CTrackEditorSplineGemEditionDialog();
    ~CTrackEditorSplineGemEditionDialog() override;

    Result Initialize() override;
    Result Uninitialize() override;

    CSplineGemManager* GetSplineGemManager() const;
    void SetManager(CSplineGemManager* manager);
    CLevelData* GetLevelData() const;
    void SetLevelData(CLevelData* data);

    void OnVisualChosen();
    void OnAnimationChosen();
    void OnGemCountEdited();
    void OnGemCountSlid(float value);
    void OnTimeBetweenEdited();
    void OnTimeBetweenSlid(float value);
    void OnGemScaleEdited();
    void OnGemScaleSlid(float value);
    void OnAnimationScaleEdited();
    void LoadItem();
    void Apply();
    void RebuildPreview();

    // The manager's gem limit as the dialog uses it: never below 0 nor above the records' bound.
    int32_t GemLimit() const;
    const std::vector<CPickupObject*>& GetPreviewGems() const { return m_gems; }
    const std::vector<CObjectRef>& GetVisualReferences() const { return m_visuals; }
    const std::vector<CObjectRef>& GetAnimationReferences() const { return m_animations; }

    CTrackEditorWindow* LeftColumn = nullptr;
    CComboBox* VisualList = nullptr;
    CComboBox* AnimationList = nullptr;
    CEdit* GemCountEdit = nullptr;
    CSlider* GemCountSlider = nullptr;
    CEdit* TimeBetweenEdit = nullptr;
    CSlider* TimeBetweenSlider = nullptr;
    CEdit* GemScaleEdit = nullptr;
    CSlider* GemScaleSlider = nullptr;
    std::array<CEdit*, 3> AnimationScaleEdits{};
    CButton* ColorGradientBox = nullptr;
    std::vector<CLabel*> Labels;

protected:
    ETrackEditorItemType ItemType() const override { return TRACK_EDITOR_ITEM_TYPE_Spline_Gem; }
    CBaseClass* Manager() const override { return m_manager.Get(); }
    const char* RecordClass() const override;
    void ReadPosition(CBaseClass* record, float& x, float& y) override;
    void WritePosition(CBaseClass* record, float x, float y) override;
    void UpdatePreview() override { RebuildPreview(); }
    void ShowItem() override { LoadItem(); }

private:
    void AddLabel(const char* text, int32_t y);
    CEdit* AddEdit(const char* text, int32_t x, int32_t y, int32_t width, void (CTrackEditorSplineGemEditionDialog::*handler)());
    CSlider* AddSlider(int32_t y, float minimum, float maximum, float step, float value,
                       void (CTrackEditorSplineGemEditionDialog::*handler)(float));
    // The edit's number written back in its normal form and given to the slider.
    static void NormalizeEdit(CEdit* edit, CSlider* slider);
    void DropGems();

    CObjectRef m_manager;
    CObjectRef m_levelData;
    std::vector<CPickupObject*> m_gems;   // owned
    std::vector<CObjectRef> m_visuals;
    std::vector<CObjectRef> m_animations;
    CPickupData* m_template = nullptr;    // owned
};

}  // namespace brisko
