#pragma once
// A ready-made board for pointer-operated screens: while its controls are active it owns a HUD
// cursor and the depth camera's remote pointing device, and the highlighted bitmaps directly in
// its 2D root frame report their selection to it; it picks the selectable one nearest the cursor.
#include <string>

#include "boards/CBoard.h"
#include "core/ClassMacros.h"
#include "scene/CIntRect.h"

namespace brisko {

class CHighlightedBitmap;
class CHudCursor;
class CHudPointingDevice;

class CMouseBoard : public CBoard {
    BRISKO_REFLECTED_CLASS(CMouseBoard, CBoard)
public:
    CMouseBoard() { BRISKO_CONSTRUCT_CLASS(); }
    ~CMouseBoard() override;

    void ActivateControls() override;
    void DeactivateControls() override;
    Result Render() override;

    // The screen's reaction to a selection; item may be null.
    virtual void OnItemSelected(CHighlightedBitmap* item);
    virtual void SelectItemUnderCursor();
    CHighlightedBitmap* FindItemUnderCursor();

    bool GetCenterMouseCursor() const { return m_centerMouseCursor; }
    void SetCenterMouseCursor(bool v) { m_centerMouseCursor = v; }
    CHudCursor* GetCursor() const { return m_cursor; }
    CHudPointingDevice* GetPointingDevice() const { return m_device; }

    // The class of the board's own pointing device, created by name when the controls activate;
    // installed by the tracking library that defines it (none until then).
    static void SetRemoteDeviceClass(std::string className);
    static const std::string& RemoteDeviceClass();

    CIntRect CursorRect;

private:
    template <typename F>
    void ForEachHighlightedChild(F&& f);

    bool m_centerMouseCursor = false;
    CHudCursor* m_cursor = nullptr;
    CHudPointingDevice* m_device = nullptr;
};

}  // namespace brisko
