#pragma once
// The level as the in-game editor sees it: the authored track objects in track order, shown
// only within their visibility distance ahead of the editor's cursor, each told the time left
// until it reaches the cursor; the background moves with the cursor.
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "animation/CFreeObject.h"
#include "scene/CSceneCamera.h"
#include "walllevel/CLevel.h"
#include "wallobjects/WallObjectHooks.h"

namespace brisko {

// The editor's track cursor; false while the editor publishes none.
std::function<bool(float& cursor)>& EditorTrackCursorHook();

// A node under the level's objects that the edition shows only while its cursor is before the
// track's start (the decoration types).
class ILevelEditionPreviewNode {
public:
    virtual ~ILevelEditionPreviewNode() = default;
};

// A pickup manager that turns a bumper manager's records into gem records `beat` seconds earlier,
// then releases the bumpers; false when `bumpers` is not a bumper manager.
class ILevelBumperConversion {
public:
    virtual ~ILevelBumperConversion() = default;
    virtual bool ConvertBumpersFrom(float beat, CBaseClass* bumpers) = 0;
};

class CLevelEdition : public CLevelCommon, public ILevelEditionTracks {
    BRISKO_REFLECTED_CLASS(CLevelEdition, CLevelCommon)
public:
    CLevelEdition() { BRISKO_CONSTRUCT_CLASS(); }
    ~CLevelEdition() override;

    Result Initialize() override;
    Result Uninitialize() override;
    void Update(float dt) override;
    void RebuildWallList() override;
    void* QueryInterface(const std::string& interfaceName) override;

    void GatherTrackObjects();
    void ShowAllTrackObjects();
    void FinishEditing();
    void AddTrackObject(CTrackObject* object);
    void RemoveTrackObject(CTrackObject* object);
    void ClearTrackObjects();
    void UpdateEditionOffset(CTrackObject* object);
    void MarkForRefresh() { m_refresh = true; }
    // Gems from bumpers, one beat earlier, through the level's pickup and bumper managers.
    void ConvertBumpersToGems();

    // ILevelEditionTracks
    bool HoldsTrackObjects() const override { return !m_objects.empty(); }
    void FileTrackObject(CTrackObject* object) override { AddTrackObject(object); }
    void UpdateTrackTimeEditionOffset(CTrackObject* object) override { UpdateEditionOffset(object); }

    const std::vector<CTrackObject*>& GetTrackObjects() const { return m_objects; }
    float GetCursor() const { return m_cursor; }
    void SetCursor(float cursor) { m_cursor = cursor; }

    BRISKO_WALL_LINK(CFreeObject, Background)

private:
    // The flag the user made and the one the preview last set on a node.
    struct PreviewFlag {
        bool authored;
        bool shown;
    };
    static void OnRemoved(CBaseClass* owner, CTrackObject* object);
    float CameraTimeOffset() const;
    // Hides or shows a node for the preview, keeping the flag it had as made; a flag changed by
    // someone else since the preview set it is what the user made.
    void PreviewHide(CSceneNode* node, bool hidden);
    // A save writes the made flag: put back for the write, the preview's after it.
    void OnSave(CBaseClass* object, bool before);
    // The node still a listed object or a preview node under the objects node.
    bool InPreview(const CSceneNode* node) const;
    void PrunePreview();

    std::vector<CTrackObject*> m_objects;
    std::unordered_map<const CSceneNode*, PreviewFlag> m_preview;
    int32_t m_saveObserver = 0;
    float m_cursor = 0.0f;
    float m_appliedCursor = 0.0f;
    bool m_refresh = false;
};

}  // namespace brisko
