#pragma once
// The windows that choose which board the game shows and which level it loads while it runs,
// and (level editor) where a level played from the editor starts.
#include <cstdint>
#include <vector>

#include "core/CObjectRef.h"
#include "core/ClassMacros.h"
#include "toolkit/CDelegate.h"
#include "toolkit/CWindow.h"

namespace brisko {

class CBoard;
class CBoardManager;
class CButton;
class CComboBox;
class CEdit;
class CLabel;
class CLevelData;
class CLevelSelector;
class CLevelSelectorEntry;

class CLevelSelectorDialog : public CWindow {
    BRISKO_REFLECTED_CLASS(CLevelSelectorDialog, CWindow)
public:
    static constexpr const char* kLevelSelectorId = "ID_LEVEL_SELECTOR";

    CLevelSelectorDialog();
    ~CLevelSelectorDialog() override;

    Result Initialize() override;
    Result Uninitialize() override;

    virtual void RefreshLists();
    virtual void OnLevelChosen();
    virtual void LoadChosenLevel();
    void OnBoardChosen();
    void SyncBoardSelection();

    CLevelSelector* GetLevelSelector() const;
    // Refills the lists when a selector arrives after the dialog is built.
    void SetLevelSelector(CLevelSelector* selector);

    CDelegate<void(CBoard*)> BoardChosenHandler;
    CDelegate<void(CLevelSelectorEntry*)> LevelChosenHandler;

    CLabel* BoardLabel = nullptr;
    CComboBox* BoardList = nullptr;
    CLabel* LevelLabel = nullptr;
    CComboBox* LevelList = nullptr;
    CLabel* StartupLabel = nullptr;
    CButton* LoadOnStartupBox = nullptr;

protected:
    CLabel* AddLabel(const char* text, int32_t x, int32_t y, int32_t width);
    CButton* AddCheckBox(int32_t x, int32_t y, int32_t width, int32_t height);

private:
    void BuildWidgets();
    void FillBoardList();
    void FillLevelList();
    CBoardManager* BoardManager() const;
    CBoard* BoardOfRow(int32_t row) const;
    CLevelSelectorEntry* EntryOfRow(int32_t row) const;

    CObjectRef m_levelSelector;
    CObjectRef m_boardManager;
    // The data of the list rows, by row (row 0, "None" or "Default", holds none).
    std::vector<CObjectRef> m_boardRows;
    std::vector<CObjectRef> m_levelRows;
};

class CLevelEditor : public CLevelSelectorDialog {
    BRISKO_REFLECTED_CLASS(CLevelEditor, CLevelSelectorDialog)
public:
    static constexpr const char* kLevelEditorId = "ID_LEVEL_EDITOR";
    static constexpr const char* kCaption = "Level Editor";

    CLevelEditor();

    Result Initialize() override;
    Result Uninitialize() override;

    void OnStartTimeValidated();
    void ShowStartTime();
    void OnStartAtActiveCameraClicked();

    // The start time of a level that begins while this window exists (the level's link to it):
    // with StartAtActiveCamera, the z of the focused viewport window's camera over the track
    // speed, 0 without such a window, camera or level data or when that is not positive;
    // otherwise LevelStartTime when it is not 0. False when the window asks for nothing (or is
    // no level editor), so the level data's own start time holds.
    static bool StartTimeForLevel(CBaseClass* levelEditor, const CLevelData* data, float& startTime);

    float LevelStartTime = 0.0f;
    bool StartAtActiveCamera = false;

    CLabel* StartTimeLabel = nullptr;
    CEdit* StartTimeEdit = nullptr;
    CLabel* CameraLabel = nullptr;
    CButton* CameraBox = nullptr;
};

}  // namespace brisko
