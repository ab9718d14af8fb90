#pragma once
// Helpers the track editor's classes share: the time offset of any kind of track item record,
// and a float as the object model writes it.
#include <cstdint>
#include <string>

namespace brisko {

class CBaseClass;
class CButton;
class CWindow;

// The record's TimeOffset (walls, gems, spline gems, bumpers); 0 for none or another class.
float ItemTimeOffset(CBaseClass* item);
void SetItemTimeOffset(CBaseClass* item, float value);
std::string FloatText(float value);
// An initialised check box in the shared check-box style: a toggle, enabled, unchecked.
CButton* MakeCheckBox();

// Puts a window made without a parent (by class name, or loaded from a package) on the desktop
// window in a title frame whose close button releases it; nothing when it has a parent or there
// is no desktop.
void PlaceOnDesktop(CWindow* window, const char* caption, int32_t x, int32_t y, int32_t width, int32_t height);

// Uninitialises the window, if any, and forgets it.
template <typename T>
void ReleaseWindow(T*& window) {
    if (!window) return;
    T* w = window;
    window = nullptr;
    w->Uninitialize();
}

}  // namespace brisko
