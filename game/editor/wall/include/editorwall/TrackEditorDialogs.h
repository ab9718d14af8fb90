#pragma once
// What the track editor asks of its dialogs and shape list. Each is found on the child window
// through QueryInterface under its name, so the editor works with whichever of them exist.
#include <string>

#include "toolkit/CDelegate.h"

namespace brisko {

class CMeshAsset;
class CTrackEditorBeatButton;
class CTrackEditorMesh;
class CTrackEditorTimeline;

// The gem, spline gem and bumper dialogs: show and edit the item of a beat (none clears).
inline constexpr const char* kTrackEditorBeatDialogInterface = "ITrackEditorBeatDialog";
class ITrackEditorBeatDialog {
public:
    virtual void SetBeat(CTrackEditorBeatButton* beat) = 0;

protected:
    ~ITrackEditorBeatDialog() = default;
};

// The beat data dialog: the selected beat's times and colour.
inline constexpr const char* kTrackEditorBeatDataInterface = "ITrackEditorBeatData";
class ITrackEditorBeatData {
public:
    virtual void SetTimeline(CTrackEditorTimeline* timeline) = 0;
    virtual void SetDataChangedHandler(const CDelegate<void()>& handler) = 0;
    virtual void Refresh() = 0;

protected:
    ~ITrackEditorBeatData() = default;
};

// The wall shape library.
inline constexpr const char* kShapeListInterface = "IShapeList";
class IShapeList {
public:
    virtual void SetShapeChosenHandler(const CDelegate<void()>& handler) = 0;
    virtual void SetPreview(CTrackEditorMesh* preview) = 0;
    virtual void SelectShape(const std::string& category, const std::string& shapeName) = 0;
    virtual void ClearSelection() = 0;
    // Both empty when no row is selected.
    virtual void GetSelectedShape(std::string& category, std::string& shapeName) const = 0;
    virtual CMeshAsset* GetSelectedMeshAsset() const = 0;

protected:
    ~IShapeList() = default;
};

}  // namespace brisko
