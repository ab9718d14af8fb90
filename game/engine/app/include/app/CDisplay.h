#pragma once
// Chooses the full-screen display mode before the window exists: from the desktop's mode, the
// mode the ini file asks for, or the system modes between the application's compatible modes,
// with a report text explaining why none fits.
#include <cstdint>
#include <string>
#include <vector>

#include "core/CBaseClass.h"
#include "core/ClassMacros.h"

namespace brisko {

struct CDisplayMode {
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t BitsPerPixel = 0;
    bool MatchBitsPerPixel = false;  // comparisons also require the colour depth
    int32_t RefreshRate = 0;
    bool MatchRefreshRate = false;   // comparisons also require the refresh rate
    bool operator==(const CDisplayMode&) const = default;
};

// What is used whenever the system cannot describe a mode: 1280 x 720, 32 bits, 60 Hz.
CDisplayMode FallbackDisplayMode();

// The system's display modes of the primary display.
class IDisplayModeSource {
public:
    virtual ~IDisplayModeSource() = default;
    // Mode `index` (0, 1, ...; -1 the desktop's current mode); false past the last one or when
    // the system cannot tell. Match flags are left false.
    virtual bool GetMode(int32_t index, CDisplayMode* out) = 0;
};
// Replaces the system's modes (tests); null puts the display server's back.
void SetDisplayModeSource(IDisplayModeSource* source);

// The system mode with that index (-1: current settings), or the fallback mode when there is none.
CDisplayMode GetSystemDisplayMode(int32_t index);
// Some system mode has the same size and, where the mode's match flags ask, the same colour
// depth and refresh rate.
bool IsDisplayModeSupported(const CDisplayMode& mode);
// The largest system mode whose four numbers lie between the bounds; width or height 0 when
// none does.
CDisplayMode FindBestSystemModeBetween(const CDisplayMode& lower, const CDisplayMode& upper);

enum EDisplayRequirement : int32_t {
    DISPLAY_REQUIREMENT_Desktop = 0,
    DISPLAY_REQUIREMENT_Default = 1,
    DISPLAY_REQUIREMENT_BestBetweenCompatible = 2,
};
enum EDisplayFallback : int32_t {
    DISPLAY_FALLBACK_None = 0,
    DISPLAY_FALLBACK_Default = 1,
    DISPLAY_FALLBACK_LargestCompatible = 2,
    DISPLAY_FALLBACK_BestBetweenCompatible = 3,
};
enum EDisplayMatch : int32_t {
    DISPLAY_MATCH_None = 0,
    DISPLAY_MATCH_Equal = 1,
    DISPLAY_MATCH_NotSmaller = 2,
};

class CDisplay : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CDisplay, CBaseClass)
public:
    CDisplay();
    ~CDisplay() override;

    // The singleton, created on first use (not initialised: that is the caller's).
    static CDisplay* Get();
    static CDisplay* Instance();  // null when none exists

    void AddCompatibleMode(const CDisplayMode& mode);
    // Fills SelectedMode, IsModeAccepted and Report.
    void CheckRequiredMode();
    CDisplayMode FindLargestCompatibleMode(bool onlySupported) const;
    CDisplayMode FindSmallestCompatibleMode() const;
    bool MatchesCompatibleMode(const CDisplayMode& mode, int32_t policy) const;
    std::string DescribeCompatibleModes() const;

    int32_t RequirementKind = DISPLAY_REQUIREMENT_Default;
    int32_t FallbackPolicy = DISPLAY_FALLBACK_Default;
    int32_t MatchPolicy = DISPLAY_MATCH_None;
    CDisplayMode DefaultMode = FallbackDisplayMode();
    std::vector<CDisplayMode> CompatibleModes;
    bool IsModeAccepted = false;
    CDisplayMode SelectedMode = FallbackDisplayMode();
    std::string Report;

private:
    bool ApplyFallback();
};

}  // namespace brisko
