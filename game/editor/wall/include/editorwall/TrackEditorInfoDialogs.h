#pragma once
// The two panels of the track editor's left column: the music track's tempo, length and start
// offset, and the selected beat's number, times and colour with the item's time offset and the
// beat colour to edit.
#include <array>
#include <cstdint>

#include "core/CObjectRef.h"
#include "core/ClassMacros.h"
#include "editorwall/CTrackEditorTimeline.h"
#include "editorwall/TrackEditorDialogs.h"
#include "editorwall/TrackEditorWindows.h"
#include "toolkit/CDelegate.h"

namespace brisko {

class CColorPopup;
class CEdit;
class CLabel;
class CLevelData;
class CPicture;
class CWallTrackData;

class CTrackEditorTrackInformationDialog : public CTrackEditorWindow {
    BRISKO_REFLECTED_CLASS(CTrackEditorTrackInformationDialog, CTrackEditorWindow)
public:
    CTrackEditorTrackInformationDialog();

    Result Initialize() override;
    Result Uninitialize() override;
    void OnResize(int32_t width, int32_t height) override;
    void Refresh();

    CLevelData* GetLevelData() const;
    void SetLevelData(CLevelData* data);

    CTrackEditorWindow* Panel = nullptr;
    // Label and value of the rows: tempo, length, start offset.
    std::array<CLabel*, 6> Labels{};

private:
    CObjectRef m_levelData;
};

// Reflected under CWindow, built on the panel base all the same.
class CTrackEditorBeatDataDialog : public CTrackEditorWindow, public ITrackEditorBeatData {
    BRISKO_REFLECTED_CLASS(CTrackEditorBeatDataDialog, CWindow)
public:
    static constexpr uint8_t kKeyShift = 0x10;

    CTrackEditorBeatDataDialog();

    Result Initialize() override;
    Result Uninitialize() override;
    void* QueryInterface(const std::string& interfaceName) override;
    void OnResize(int32_t width, int32_t height) override;

    void SetTimeline(CTrackEditorTimeline* timeline) override { m_timeline.Set(timeline); }
    void SetDataChangedHandler(const CDelegate<void()>& handler) override { m_dataChanged = handler; }
    void Refresh() override;

    void OnTimeOffsetValidated();
    void OnTimeOffsetCancelled();
    void OnSwatchClicked();
    void ApplyPopupColour();
    void OnPopupClosing();

    float GetBeatsPerMinute() const { return m_beatsPerMinute; }
    void SetBeatsPerMinute(float v) { m_beatsPerMinute = v; }
    CLevelData* GetLevelData() const;
    void SetLevelData(CLevelData* data);
    CWallTrackData* GetWallTrackData() const;
    void SetWallTrackData(CWallTrackData* track);
    CColorPopup* GetPopup() const;

    CTrackEditorWindow* Panel = nullptr;
    CLabel* BeatNumberLabel = nullptr;
    CLabel* BeatNumberValue = nullptr;
    CLabel* TimeOffsetLabel = nullptr;
    CEdit* TimeOffsetEdit = nullptr;
    CLabel* TimeOnTrackLabel = nullptr;
    CLabel* TimeOnTrackValue = nullptr;
    CLabel* ColorLabel = nullptr;
    CPicture* Swatch = nullptr;

private:
    CTrackEditorTimeline* Timeline() const;
    CTrackEditorBeatButton* SelectedBeat() const;

    float m_beatsPerMinute = 90.0f;
    CObjectRef m_levelData;
    CObjectRef m_wallTrackData;
    CObjectRef m_timeline;
    CObjectRef m_popup;
    bool m_popupHeld = false;
    CDelegate<void()> m_dataChanged;
};

}  // namespace brisko
