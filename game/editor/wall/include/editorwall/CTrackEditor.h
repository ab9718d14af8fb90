#pragma once
// The window in which a designer places walls, gems, spline gems and bumpers on the beats of the
// running level's music: the item-type selector, the timeline, the beat and item dialogs, the
// shape list and the mesh preview, bound to the level's data by object Ids, following the music
// and carrying the operations across them (select, place, delete, copy and paste, wall rebuild).
#include <array>
#include <cstdint>
#include <string>

#include "core/CObjectRef.h"
#include "core/CVector3.h"
#include "core/ClassMacros.h"
#include "editorwall/CTrackEditorBeatButton.h"
#include "editorwall/CTrackEditorTimeline.h"
#include "toolkit/CWindow.h"

namespace brisko {

class CComboBox;
class CLevelBoard;
class CLevelCommon;
class CLevelData;
class CQuillmoorGame;
class CTrackEditorMesh;
class CTrackEditorWindow;
class IShapeList;
class ITrackEditorBeatData;
class ITrackEditorBeatDialog;

class CTrackEditor : public CWindow, public ITrackEditorEdits {
    BRISKO_REFLECTED_CLASS(CTrackEditor, CWindow)
public:
    static constexpr uint32_t kKeyDelete = 46;
    static constexpr const char* kCaption = "Track Editor";
    // The child classes of the dialogs, made by name.
    static constexpr const char* kTrackInformationClass = "CTrackEditorTrackInformationDialog";
    static constexpr const char* kBeatDataClass = "CTrackEditorBeatDataDialog";
    static constexpr const char* kShapeListClass = "CShapeSelectionDialog";
    static constexpr const char* kGemDialogClass = "CTrackEditorGemEditionDialog";
    static constexpr const char* kSplineGemDialogClass = "CTrackEditorSplineGemEditionDialog";
    static constexpr const char* kBumperDialogClass = "CTrackEditorBumperEditionDialog";

    CTrackEditor();
    ~CTrackEditor() override;

    Result Initialize() override;
    Result Uninitialize() override;
    void* QueryInterface(const std::string& interfaceName) override;
    void OnMouseMove(int32_t x, int32_t y, uint32_t flags) override;
    void OnKeyDown(uint32_t key, uint32_t flags) override;
    void Update(float elapsed) override;

    void OnItemTypeChanged();
    void OnBeatSelected(CTrackEditorBeatButton* beat);
    void OnShapeSelected();
    void RefreshDialogs(bool syncShape);
    void SyncShapeSelection(CTrackEditorBeatButton* beat);
    void DeleteSelectedItem() override;
    void CopySelectedItem() override;
    void PasteItem() override;
    void PlaceWall(const std::string& category, const std::string& shapeName, CTrackEditorBeatButton* beat);
    void RebuildLevelWalls();
    // The level whose walls a track edit rebuilds: the level board's running level, or in edit
    // mode the level its scene edits; none without a board.
    CLevelCommon* EditedLevel() const;

    float GetSongDuration() const { return m_songDuration; }
    void SetSongDuration(float v) { m_songDuration = v; }
    float GetStartTime() const { return m_startTime; }
    void SetStartTime(float v) { m_startTime = v; }
    CLevelData* GetLevelData() const;
    void SetLevelData(CLevelData* v);
    CLevelBoard* GetLevelBoard() const;
    void SetLevelBoard(CLevelBoard* v);
    CQuillmoorGame* GetGame() const;
    void SetGame(CQuillmoorGame* v);

    CComboBox* GetItemTypeSelector() const { return m_selector; }
    CTrackEditorTimeline* GetTimeline() const { return m_timeline; }
    CTrackEditorWindow* GetContainer() const { return m_container; }
    CTrackEditorWindow* GetLeftColumn() const { return m_leftColumn; }
    CTrackEditorMesh* GetMeshPreview() const { return m_mesh; }
    // The dialogs by their slot; none when their class is not available.
    enum EDialog : int32_t {
        DIALOG_TrackInformation = 0,
        DIALOG_BeatData,
        DIALOG_ShapeList,
        DIALOG_Gem,
        DIALOG_SplineGem,
        DIALOG_Bumper,
        DIALOG_Count
    };
    CTrackEditorWindow* GetDialog(int32_t slot) const { return m_dialogs[static_cast<size_t>(slot)]; }
    ETrackEditorItemType GetCopiedType() const { return m_copiedType; }
    // The play position at a track time: whole beats since the level data's start, truncated
    // toward zero, and the rest; beat 0 and 0 without level data or for a non-finite result.
    static void PlayPosition(float trackTime, const CLevelData* data, int32_t& beat, float& fraction);
    // Raised to rebuild the timeline at the next update.
    void RequestRebuild() { m_rebuildRequested = true; }

private:
    // Every member cleared, as at construction.
    void Reset();
    // An editor made without a parent (by class name, or loaded from a package) goes on the
    // desktop window in a frame whose close button releases it.
    void PlaceOnDesktop();
    CTrackEditorWindow* MakeDialog(int32_t slot, std::string& missing);
    void ShowFor(int32_t row);
    IShapeList* ShapeList() const;
    ITrackEditorBeatData* BeatData() const;
    ITrackEditorBeatDialog* BeatDialog(int32_t slot) const;
    void ReleaseChild(CWindow*& child);

    float m_songDuration = 90.0f;
    float m_startTime = 0.0f;
    CObjectRef m_levelData;
    CObjectRef m_levelBoard;
    CObjectRef m_game;

    CComboBox* m_selector = nullptr;
    CTrackEditorTimeline* m_timeline = nullptr;
    CTrackEditorWindow* m_container = nullptr;
    CTrackEditorWindow* m_leftColumn = nullptr;
    CTrackEditorMesh* m_mesh = nullptr;
    std::array<CTrackEditorWindow*, DIALOG_Count> m_dialogs{};

    // The clipboard.
    ETrackEditorItemType m_copiedType = TRACK_EDITOR_ITEM_TYPE_None;
    std::string m_copiedCategory;
    std::string m_copiedShapeName;
    float m_copiedX = 0.0f;
    float m_copiedY = 0.0f;
    CObjectRef m_copiedVisual;
    int32_t m_copiedGemCount = 0;
    float m_copiedTimeBetweenTwoGems = 0.0f;
    bool m_copiedColorGradient = false;
    CVector3 m_copiedAnimationScale;
    float m_copiedGemScale = 0.0f;
    CObjectRef m_copiedAnimation;

    bool m_rebuildRequested = false;
};

}  // namespace brisko
