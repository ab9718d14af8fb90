/*
 * Lets the user pick a board and a level from two lists, and extends that dialog with a start time
 * for the level. Each list has a parallel vector of object references, with row 0 standing for no
 * board or the default level, so both must be filled together. With no board chosen, a level
 * choice is loaded straight through the level selector; with a board, that board is taken off and
 * set again instead. Board changes made elsewhere come back through the manager's BoardSet
 * delegate. The start time is typed in or derived from the focused viewport's camera, and is read
 * through StartTimeForLevel.
 */
#include "editorwall/CLevelEditor.h"

#include "TrackItems.h"

#include <cmath>
#include <cstdio>

#include "core/CLevelSelector.h"
#include "core/PropertyRegistration.h"
#include "toolkit/CButton.h"
#include "toolkit/CComboBox.h"
#include "toolkit/CEdit.h"
#include "toolkit/CLabel.h"
#include "toolkit/CViewportWindow.h"
#include "toolkit/CWindowManager.h"
#include "pipeline/CViewport.h"
#include "scene/CCamera.h"
#include "wall/CLevelData.h"
#include "wallgame/CBoardManager.h"
#include "boards/CBoard.h"
#include "wallobjects/WallObjectHooks.h"

namespace brisko {

namespace {

CComboBox* MakeList(CWindow* parent, int32_t x, int32_t y) {
    auto* list = static_cast<CComboBox*>(CComboBox::CreateInstance());
    list->Initialize();
    list->maxVisibleRows = 14;
    parent->AddChild(list, false);
    list->SetPosition(x, y);
    list->SetSize(200, 20);
    return list;
}

}  // namespace

// ---- Level selector dialog

BRISKO_IMPLEMENT_CLASS(CLevelSelectorDialog, CWindow, false)

void CLevelSelectorDialog::RegisterProperties(CClassInfo* ci) {
    using C = CLevelSelectorDialog;
    RegisterPointerProperty<CLevelSelector, C>(ci, "LevelSelector", "CLevelSelector", &C::m_levelSelector,
                                               &C::GetLevelSelector, &C::SetLevelSelector, &C::SetLevelSelector);
}

CLevelSelectorDialog::CLevelSelectorDialog() { BRISKO_CONSTRUCT_CLASS(); }
// Both links are dropped here as well, for a dialog destroyed without Uninitialize.
CLevelSelectorDialog::~CLevelSelectorDialog() {
    m_levelSelector.Reset();
    m_boardManager.Reset();
}

CLevelSelector* CLevelSelectorDialog::GetLevelSelector() const {
    return static_cast<CLevelSelector*>(m_levelSelector.Get());
}

// Refreshes the lists only for a new, non-null selector and once LevelList exists. The link can be
// set before the widgets are built; Initialize then does the refresh itself.
void CLevelSelectorDialog::SetLevelSelector(CLevelSelector* selector) {
    const bool arrived = selector && selector != m_levelSelector.Get();
    m_levelSelector.Set(selector);
    if (arrived && LevelList) RefreshLists();
}

CBoardManager* CLevelSelectorDialog::BoardManager() const {
    return static_cast<CBoardManager*>(m_boardManager.Get());
}

// Gives null for a row out of range and also for row 0, "None", whose reference is empty. Callers
// that must tell the two apart test the row number.
CBoard* CLevelSelectorDialog::BoardOfRow(int32_t row) const {
    if (row < 0 || static_cast<size_t>(row) >= m_boardRows.size()) return nullptr;
    return static_cast<CBoard*>(m_boardRows[static_cast<size_t>(row)].Get());
}

CLevelSelectorEntry* CLevelSelectorDialog::EntryOfRow(int32_t row) const {
    if (row < 0 || static_cast<size_t>(row) >= m_levelRows.size()) return nullptr;
    return static_cast<CLevelSelectorEntry*>(m_levelRows[static_cast<size_t>(row)].Get());
}

CLabel* CLevelSelectorDialog::AddLabel(const char* text, int32_t x, int32_t y, int32_t width) {
    auto* label = static_cast<CLabel*>(CLabel::CreateInstance());
    label->Initialize();
    label->SetText(text);
    AddChild(label, false);
    label->SetPosition(x, y);
    label->SetSize(width, 16);
    return label;
}

CButton* CLevelSelectorDialog::AddCheckBox(int32_t x, int32_t y, int32_t width, int32_t height) {
    CButton* box = MakeCheckBox();
    AddChild(box, false);
    box->SetPosition(x, y);
    box->SetSize(width, height);
    return box;
}

// The board manager has to be linked before BuildWidgets, because FillBoardList takes its boards
// from that link.
Result CLevelSelectorDialog::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    LinkPropertyToId(this, "LevelSelector", kLevelSelectorId);
    CBoardManager* boards = CBoardManager::Get();
    m_boardManager.Set(boards);
    if (boards) boards->BoardSet.Bind(this, &CLevelSelectorDialog::SyncBoardSelection);
    BuildWidgets();
    SetSize(530, 106);
    SyncBoardSelection();
    // The selector may already be bound: its levels are listed at once.
    if (GetLevelSelector()) RefreshLists();
    return kOk;
}

void CLevelSelectorDialog::BuildWidgets() {
    BoardLabel = AddLabel("Board :", 5, 8, 100);
    BoardList = MakeList(this, 110, 6);
    BoardList->onSelectionChanged.Bind(this, &CLevelSelectorDialog::OnBoardChosen);
    LevelLabel = AddLabel("Level :", 5, 31, 100);
    LevelList = MakeList(this, 110, 29);
    LevelList->onSelectionChanged.BindFunction([this] { OnLevelChosen(); });
    StartupLabel = AddLabel("Load on startup :", 5, 56, 100);
    LoadOnStartupBox = AddCheckBox(110, 54, 13, 22);
    FillBoardList();
}

Result CLevelSelectorDialog::Uninitialize() {
    // The delegate is bound to this dialog, so it is reset while the manager can still be reached.
    // Once m_boardManager is cleared, BoardManager() returns null and the binding would stay
    // behind.
    if (CBoardManager* boards = BoardManager()) boards->BoardSet.Reset();
    m_boardManager.Reset();
    m_levelSelector.Reset();
    m_boardRows.clear();
    m_levelRows.clear();
    ReleaseWindow(BoardLabel);
    ReleaseWindow(BoardList);
    ReleaseWindow(LevelLabel);
    ReleaseWindow(LevelList);
    ReleaseWindow(StartupLabel);
    ReleaseWindow(LoadOnStartupBox);
    return CWindow::Uninitialize() & kGenericFailure;
}

void CLevelSelectorDialog::RefreshLists() {
    if (GetLevelSelector()) FillLevelList();
    FillBoardList();
}

// Null boards are skipped, so a row is not an index into Boards(): for A, null, B the rows are
// None, A, B, and B is row 2. Go through BoardOfRow to get from a row to its board.
void CLevelSelectorDialog::FillBoardList() {
    if (!BoardList) return;
    BoardList->Clear();
    m_boardRows.clear();
    BoardList->AddItem(-1, "None", 0);
    m_boardRows.emplace_back();
    if (CBoardManager* boards = BoardManager())
        for (CBoard* board : boards->Boards())
            if (board) {
                BoardList->AddItem(-1, board->GetName(), 0);
                m_boardRows.emplace_back(board);
            }
    BoardList->SetSelection(0, true);
}

void CLevelSelectorDialog::FillLevelList() {
    CLevelSelector* selector = GetLevelSelector();
    if (!selector || !LevelList) return;
    LevelList->Clear();
    m_levelRows.clear();
    LevelList->AddItem(-1, "Default", 0);
    m_levelRows.emplace_back();
    // Null entries are skipped here too, with the name and the reference added as a pair to keep
    // the rows aligned.
    for (int32_t i = 0; i < selector->GetLevelEntryCount(); ++i)
        if (CLevelSelectorEntry* entry = selector->GetLevelEntryAt(i)) {
            LevelList->AddItem(-1, entry->GetName(), 0);
            m_levelRows.emplace_back(entry);
        }
    if (LoadOnStartupBox && LoadOnStartupBox->down) {
        // With "Load on startup" down, the selector's current entry is looked up. A null entry
        // matches the empty reference of row 0 and so selects "Default"; an entry that is not
        // listed gives row -1.
        CLevelSelectorEntry* wanted = selector->GetSelectedLevelEntry();
        int32_t row = -1;
        for (size_t i = 0; i < m_levelRows.size(); ++i)
            if (m_levelRows[i].Get() == wanted) {
                row = static_cast<int32_t>(i);
                break;
            }
        LevelList->SetSelection(row, true);
    } else {
        // Otherwise the list falls back to "Default", and the load is asked for explicitly.
        // LoadChosenLevel still refuses if a board is selected.
        LevelList->SetSelection(0, false);
        LoadChosenLevel();
    }
}

// Row 0 passes a null board to both the manager and the handler, which takes the current board
// off. The closing LoadChosenLevel acts in that case only, since it requires board row 0.
void CLevelSelectorDialog::OnBoardChosen() {
    CBoardManager* boards = BoardManager();
    const int32_t row = BoardList ? BoardList->GetSelection() : -1;
    if (row >= 0 && boards) {
        CBoard* board = BoardOfRow(row);
        boards->ChangeBoard(board);
        if (!BoardChosenHandler.IsEmpty()) BoardChosenHandler(board);
    }
    LoadChosenLevel();
}

void CLevelSelectorDialog::OnLevelChosen() {
    // Without a level selector the choice has nowhere to go.
    CLevelSelector* selector = GetLevelSelector();
    if (!selector || !LevelList) return;
    const int32_t row = LevelList->GetSelection();
    // Row 0 has no entry, so choosing "Default" leaves the selector's selected entry as it was.
    if (CLevelSelectorEntry* entry = EntryOfRow(row)) selector->SetSelectedLevelEntry(entry);
    const int32_t boardRow = BoardList ? BoardList->GetSelection() : -1;
    if (boardRow == 0) {
        LoadChosenLevel();
        return;
    }
    if (CBoardManager* boards = BoardManager()) {
        // The board is removed and set again so that it goes through ChangeBoard after the level
        // choice. The row was read beforehand, and SyncBoardSelection leaves the list alone while
        // no board is current.
        boards->ChangeBoard(nullptr);
        if (boardRow >= 0) boards->ChangeBoard(BoardOfRow(boardRow));
    }
    // Reached only when the board row is not 0; the handler gets null for "Default".
    if (!LevelChosenHandler.IsEmpty()) LevelChosenHandler(EntryOfRow(row));
}

// Loads only while the board list is on "None". For a row above 0 it loads the selector's selected
// entry, not the row itself, so the entry must be set first, as OnLevelChosen does.
void CLevelSelectorDialog::LoadChosenLevel() {
    CLevelSelector* selector = GetLevelSelector();
    if (!selector || !BoardList || !LevelList || BoardList->GetSelection() != 0) return;
    const int32_t row = LevelList->GetSelection();
    if (row < 0) return;
    if (row == 0) selector->LoadDefaultLevel();
    else selector->LoadSelectedLevel();
}

// Follows a board set from outside the dialog. With no current board the selection stays; a board
// that is not listed gives row -1. The false argument, unlike the true in FillBoardList, is there
// so that following a change does not start another one.
void CLevelSelectorDialog::SyncBoardSelection() {
    CBoardManager* boards = BoardManager();
    CBoard* current = boards ? boards->GetCurrentBoard() : nullptr;
    if (!current || !BoardList) return;
    int32_t row = -1;
    for (size_t i = 0; i < m_boardRows.size(); ++i)
        if (m_boardRows[i].Get() == current) {
            row = static_cast<int32_t>(i);
            break;
        }
    if (row != BoardList->GetSelection()) BoardList->SetSelection(row, false);
}

// ---- Level editor

BRISKO_IMPLEMENT_CLASS(CLevelEditor, CLevelSelectorDialog, false)
void CLevelEditor::RegisterProperties(CClassInfo*) {}
CLevelEditor::CLevelEditor() { BRISKO_CONSTRUCT_CLASS(); }

// The base builds the lists first; this part adds the start time row below them and enlarges the
// window from 106 to 130 high.
Result CLevelEditor::Initialize() {
    if (Failed(CLevelSelectorDialog::Initialize())) return kGenericFailure;
    LevelStartTime = 0.0f;
    StartAtActiveCamera = false;
    SetId(kLevelEditorId);
    StartTimeLabel = AddLabel("LevelStartTime :", 5, 80, 100);
    StartTimeEdit = static_cast<CEdit*>(CEdit::CreateInstance());
    StartTimeEdit->Initialize();
    StartTimeEdit->SetText("0.0");
    // Enter and loss of focus both accept the text, while Escape puts back the last accepted
    // value.
    StartTimeEdit->onEnter.Bind(this, &CLevelEditor::OnStartTimeValidated);
    StartTimeEdit->onKillFocus.Bind(this, &CLevelEditor::OnStartTimeValidated);
    StartTimeEdit->onEscape.Bind(this, &CLevelEditor::ShowStartTime);
    AddChild(StartTimeEdit, false);
    StartTimeEdit->SetPosition(110, 80);
    StartTimeEdit->SetSize(80, 20);
    CameraLabel = AddLabel("Start at active camera :", 200, 80, 140);
    CameraBox = AddCheckBox(350, 80, 20, 20);
    CameraBox->onClick.Bind(this, &CLevelEditor::OnStartAtActiveCameraClicked);
    SetSize(530, 130);
    // Below the track editor's place when made without a parent.
    PlaceOnDesktop(this, kCaption, 20, 560, 530, 130);
    return kOk;
}

// Returns false, with startTime untouched, when there is no start time to impose. In camera mode
// it returns true even when no usable camera is found, and the time is then 0.
bool CLevelEditor::StartTimeForLevel(CBaseClass* levelEditor, const CLevelData* data, float& startTime) {
    if (!levelEditor || !levelEditor->IsKindOf(kClassName)) return false;
    const auto* editor = static_cast<const CLevelEditor*>(levelEditor);
    if (editor->StartAtActiveCamera) {
        startTime = 0.0f;
        CWindowManager* windows = CWindowManager::Get();
        CWindow* focus = windows ? windows->GetFocusWindow() : nullptr;
        if (!focus || !focus->IsKindOf("CViewportWindow") || !data) return true;
        CViewport* viewport = static_cast<CViewportWindow*>(focus)->GetViewport();
        const CCamera* camera = viewport ? viewport->GetCamera() : nullptr;
        if (!camera) return true;
        // Position along the track divided by speed gives the time: z 300 at speed 20 starts at
        // 15. A zero speed gives infinity or NaN and a camera before the start gives a negative
        // value; both leave 0.
        const float start = camera->GetPosition().z / data->GetTrackSpeed();
        if (std::isfinite(start) && start > 0.0f) startTime = start;
        return true;
    }
    // Zero doubles as "not set", which is why OnStartTimeValidated turns unusable input into 0.
    if (editor->LevelStartTime == 0.0f) return false;
    startTime = editor->LevelStartTime;
    return true;
}

// This class's own widgets go first, then the base releases the lists and its links.
Result CLevelEditor::Uninitialize() {
    ReleaseWindow(StartTimeLabel);
    ReleaseWindow(StartTimeEdit);
    ReleaseWindow(CameraBox);
    ReleaseWindow(CameraLabel);
    return CLevelSelectorDialog::Uninitialize() & kGenericFailure;
}

// sscanf reads a leading number and ignores the rest, so "12abc" gives 12 and "abc" gives 0. The
// accepted value is then written back, so the field shows what will be used.
void CLevelEditor::OnStartTimeValidated() {
    float v = 0.0f;
    if (!StartTimeEdit || std::sscanf(StartTimeEdit->Text().GetText().c_str(), "%f", &v) != 1) v = 0.0f;
    // Not a number, infinite or negative: the level starts at 0.
    LevelStartTime = std::isfinite(v) && v > 0.0f ? v : 0.0f;
    ShowStartTime();
}

void CLevelEditor::ShowStartTime() {
    if (!StartTimeEdit) return;
    char text[64];
    // %g keeps six significant digits, so 12.34567 is shown as 12.3457.
    std::snprintf(text, sizeof text, "%g", static_cast<double>(LevelStartTime));
    StartTimeEdit->SetText(text);
    StartTimeEdit->Text().SetSelection(0, 0);
}

void CLevelEditor::OnStartAtActiveCameraClicked() {
    if (CameraBox) StartAtActiveCamera = CameraBox->down;
}

}  // namespace brisko
