#pragma once
// What the game object and its flow read of the screens and of the managers that are not part of
// the game object: the player's choice on a finished board, the level board's pause requests and
// the level selection. The screens and managers implement these; a board that does not is read
// as "nothing chosen" and a missing manager is skipped.
#include <cstdint>

namespace brisko {

class CBaseClass;
class CLevel;

// Menu boards (main, setup, theme and track selection, pause, language selection, tutorial).
class IMenuBoardChoice {
public:
    virtual int32_t GetSelectedEntry() const = 0;
    virtual bool GetBackFlag() const = 0;

protected:
    ~IMenuBoardChoice() = default;
};

// Theme and track selection boards.
class ITutorialEntryChoice {
public:
    virtual bool GetTutorialFlag() const = 0;

protected:
    ~ITutorialEntryChoice() = default;
};

// Confirmation boards: kind 0 main quit, 1 pause quit, 2 pause back, 3 language, 4 update.
class IConfirmationChoice {
public:
    virtual int32_t GetKind() const = 0;
    virtual void SetKind(int32_t kind) = 0;
    // Renames the 2D frame after the kind.
    virtual void SetupFrameForKind() = 0;
    // 0 first button (yes), 1 second button (no).
    virtual int32_t GetAnswer() const = 0;
    virtual void ChooseAnswer(int32_t answer) = 0;

protected:
    ~IConfirmationChoice() = default;
};

// The language selection board's back button becomes its sixth entry.
class ILanguageSelectionChoice {
public:
    virtual void UseBackButtonAsLastEntry() = 0;

protected:
    ~ILanguageSelectionChoice() = default;
};

// The tutorial board: opened from a menu (from the first page, nothing remembered) or before a
// level (from the remembered step).
class ITutorialMode {
public:
    virtual void SetOpenedFromMenu(bool fromMenu) = 0;

protected:
    ~ITutorialMode() = default;
};

// The pause board: actions 1 leave the level, 2 help, 3 calibration, 4 quit.
class IPauseChoice {
public:
    virtual int32_t GetSelectedAction() const = 0;
    virtual void ChooseResume() = 0;
    virtual void ChooseLeave() = 0;

protected:
    ~IPauseChoice() = default;
};

// The help board's return target: 0 main menu, 1 pause board.
class IHelpReturn {
public:
    virtual int32_t GetReturnTarget() const = 0;
    virtual void SetReturnToPause() = 0;

protected:
    ~IHelpReturn() = default;
};

class ILoadingProgress {
public:
    virtual bool IsLoadingDone() const = 0;

protected:
    ~ILoadingProgress() = default;
};

// The level board.
class ILevelBoardControl {
public:
    virtual CLevel* GetRunningLevel() const = 0;
    virtual bool GetLeftFlag() const = 0;
    virtual bool GetPausedFlag() const = 0;
    virtual bool GetTutorialRequestFlag() const = 0;
    virtual void RequestPause(bool tutorial) = 0;
    virtual void ResumeLevel() = 0;
    virtual void ClearPauseFlags() = 0;
    virtual void RequestApplicationQuit() = 0;

protected:
    ~ILevelBoardControl() = default;
};

// The level selection manager, reached by class name.
class ILevelSelectionFlow {
public:
    virtual void SetCurrentGameType(int32_t gameType) = 0;
    virtual int32_t GetCollectedEntryCount() const = 0;
    virtual void SelectEntry(int32_t index) = 0;
    virtual void CreatePointers() = 0;

protected:
    ~ILevelSelectionFlow() = default;
};

// Installs the batch statistics drawing of the game diagnostics and runs the frame-rate test.
class IGameDiagnostics {
public:
    virtual void InstallBatchStatistics(CBaseClass* viewport) = 0;
    virtual void StartFpsTest() = 0;
    virtual void NextFpsTestLevel() = 0;
    virtual void RecordFrameTime(float seconds) = 0;

protected:
    ~IGameDiagnostics() = default;
};

// Installed by the diagnostics when they exist; null otherwise.
IGameDiagnostics* GetGameDiagnostics();
void SetGameDiagnostics(IGameDiagnostics* diagnostics);

}  // namespace brisko
