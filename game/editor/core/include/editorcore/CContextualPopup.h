#pragma once
// The menu a right-button release opens in an editor viewport: commands on the selection, "Create
// Object" for the asset selected in the asset browser and one entry per class of the actions list.
// New objects appear where the ray through the clicked pixel meets the viewport grid's plane (the
// origin when it meets no plane) and become the selection. A singleton made from the editor's data.
#include <cstdint>
#include <string>
#include <vector>

#include "core/CBaseClass.h"
#include "core/CObjectRef.h"
#include "core/ClassMacros.h"
#include "toolkit/CDelegate.h"

namespace brisko {

class CPopupMenu;
class CSceneNode;
class CViewportWindow;

class CContextualPopup : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CContextualPopup, CBaseClass)
public:
    // The icon value of "Create Object" in the shared 24-pixel toolbar strip.
    static constexpr int32_t kCreateObjectIcon = 3;

    CContextualPopup();
    ~CContextualPopup() override;
    static CContextualPopup* Instance();

    Result Initialize() override;
    Result Uninitialize() override;

    // Opens the menu at a point of the root window over the viewport window it was asked from.
    void Open(int32_t x, int32_t y, CViewportWindow* window);
    void BuildMenu();

    void HideSelection();
    void ToggleUpdateInSelection();
    void CreateAssetObject();
    void OnMenuItemChosen(int32_t index);

    CSceneNode* GetSceneRoot3D() const;
    void SetSceneRoot3D(CSceneNode* node);
    float GetObjectCreationDistance() const { return m_objectCreationDistance; }
    void SetObjectCreationDistance(float v) { m_objectCreationDistance = v; }
    CViewportWindow* GetViewportWindowCreatedFrom() const;
    void SetViewportWindowCreatedFrom(CViewportWindow* window);

    CPopupMenu* GetMenu() const { return m_menu; }
    int32_t GetFirstClassItem() const { return m_firstClassItem; }
    int32_t GetClickX() const { return m_clickX; }
    int32_t GetClickY() const { return m_clickY; }

private:
    struct Entry {
        std::string text;
        void (CContextualPopup::*command)();
    };

    CObjectRef m_sceneRoot3D;
    float m_objectCreationDistance = 5.0f;
    CObjectRef m_createdFrom;
    CPopupMenu* m_menu = nullptr;
    std::vector<Entry> m_entries;
    int32_t m_firstClassItem = -1;
    int32_t m_clickX = 0;
    int32_t m_clickY = 0;
};

}  // namespace brisko
