#pragma once
// The menus' pointer set-up and level-selection state: one HUD cursor with its gauge, the mouse
// and the webcam hand pointers reporting to the menu manager, the chosen game type, the theme
// filter and the level entries matching both. Single instance.
#include <cstdint>
#include <string>

#include "core/CLevelSelector.h"
#include "core/ClassMacros.h"
#include "hud/CHudGauge.h"
#include "render/CShaderEffect.h"
#include "wall/WallFields.h"
#include "wallgame/GameBoards.h"

namespace brisko {

class CHudCursor;
class CHudGauge;
class CHudPointingDevice;
class CMousePointingDevice;
class CSceneNode;
class CShaderEffect;

class CLevelSelectionManager : public CBaseClass, public ILevelSelectionFlow {
    BRISKO_REFLECTED_CLASS(CLevelSelectionManager, CBaseClass)
public:
    static CLevelSelectionManager* GetInstance();
    // The instance or null.
    static CLevelSelectionManager* Get();
    // The classes it makes or collects by name, installed by the libraries that define them: the
    // webcam hand pointer (tracking) and the level entries (menu screens). None until then.
    static void SetWebcamPointerClass(std::string className);
    static void SetLevelEntryClass(std::string className);

    CLevelSelectionManager();
    ~CLevelSelectionManager() override;

    Result Initialize() override;
    Result Uninitialize() override;

    // Builds the cursor and the pointing devices; once, after start-up.
    void CreatePointers() override;
    // Rebuilds the entry list: entries whose Id contains the filter and whose game type is the
    // current one, in registry order.
    void CollectLevelEntries(const std::string& filter);
    // Hands the entry at the index to the level selector; false outside the list or without one.
    bool SelectEntry(uint32_t index);
    // Called when a menu board takes input; the cursor moves under the board root when given.
    void PrepareBoardInput(CSceneNode* boardRoot);
    void ShowCursorAndGauge();
    // Draws the cursor and its gauge, which follows the cursor's show state: while the cursor is
    // not shown the gauge stays empty; a target taken from it then comes back once the cursor is
    // shown, when the menu focus it followed is still there.
    void DrawCursorAndGauge();
    void DeactivateExtraPointer();

    // ILevelSelectionFlow
    void SetCurrentGameType(int32_t gameType) override { m_gameType = gameType; }
    int32_t GetCollectedEntryCount() const override { return static_cast<int32_t>(m_entries.Count()); }
    void SelectEntry(int32_t index) override {
        if (index >= 0) SelectEntry(static_cast<uint32_t>(index));
    }

    int32_t GetCurrentGameType() const { return m_gameType; }
    const std::string& GetThemeFilter() const { return m_filter; }
    // The collected entry at an index, or null.
    CLevelSelectorEntry* GetLevelEntryAt(int32_t i) const {
        return i >= 0 && static_cast<size_t>(i) < m_entries.Count() ? static_cast<CLevelSelectorEntry*>(m_entries[static_cast<size_t>(i)]) : nullptr;
    }

    CHudCursor* GetHudCursor() const { return m_cursor; }
    CMousePointingDevice* GetMouseDevice() const { return m_mouse; }
    CHudPointingDevice* GetWebcamDevice() const { return m_webcam; }
    CHudPointingDevice* GetExtraDevice() const { return m_extra; }

    BRISKO_WALL_LINK(CBaseClass, UlvoGestureParameters)
    BRISKO_WALL_LINK(CLevelSelector, LevelSelector)
    BRISKO_WALL_LINK(CShaderEffect, CursorShader)
    BRISKO_WALL_VALUE(int32_t, TrackNumber, 0)
    BRISKO_WALL_VALUE(bool, ResetVyrPointerOnEnterBoard, false)
    BRISKO_WALL_LINK(CBaseClass, VyrPointingDeviceParams)
    BRISKO_WALL_LINK(CHudGauge, HudCursorGauge)

private:
    void Connect(CHudPointingDevice* device);

    CHudPointingDevice* m_extra = nullptr;
    CHudPointingDevice* m_webcam = nullptr;
    CMousePointingDevice* m_mouse = nullptr;
    CHudCursor* m_cursor = nullptr;
    // The gauge had a target when the cursor, not shown, emptied it.
    bool m_gaugeTargetTaken = false;
    int32_t m_gameType = LEVEL_GAME_TYPE_None;
    std::string m_filter;
    // Counted links: an entry that goes away leaves an empty slot.
    CObjectRefArray m_entries{this, nullptr};
};

}  // namespace brisko
