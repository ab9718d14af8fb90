#include "app/CDisplay.h"

#include <climits>
#include <cstdio>

#include "platform/window/DisplayModes.h"

namespace brisko {
namespace {

// The primary display as the display server describes it.
class SystemDisplayModeSource final : public IDisplayModeSource {
public:
    bool GetMode(int32_t index, CDisplayMode* out) override {
        win::DisplayMode m;
        if (!win::GetDisplayMode(index, &m)) return false;
        *out = CDisplayMode{};
        out->Width = m.width;
        out->Height = m.height;
        out->BitsPerPixel = m.bitsPerPixel;
        out->RefreshRate = m.refreshRate;
        return true;
    }
};

SystemDisplayModeSource& SystemSource() {
    static SystemDisplayModeSource system;
    return system;
}

IDisplayModeSource*& Source() {
    static IDisplayModeSource* source = &SystemSource();
    return source;
}

CDisplay* g_display = nullptr;

bool SameSize(const CDisplayMode& a, const CDisplayMode& b) { return a.Width == b.Width && a.Height == b.Height; }

// `system` equals `mode` in size and, where `mode` asks, in depth and refresh rate.
bool Matches(const CDisplayMode& mode, const CDisplayMode& system) {
    return SameSize(mode, system) && (!mode.MatchBitsPerPixel || mode.BitsPerPixel == system.BitsPerPixel) &&
           (!mode.MatchRefreshRate || mode.RefreshRate == system.RefreshRate);
}

std::string Format(const char* format, int32_t a, int32_t b, int32_t c = 0) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, format, a, b, c);
    return buffer;
}

constexpr const char* kFirstLine = "No display settings compatible with the application requirement.\n";

}  // namespace

CDisplayMode FallbackDisplayMode() { return CDisplayMode{1280, 720, 32, false, 60, false}; }

void SetDisplayModeSource(IDisplayModeSource* source) {
    Source() = source ? source : &SystemSource();
}

CDisplayMode GetSystemDisplayMode(int32_t index) {
    CDisplayMode mode;
    if (!Source()->GetMode(index < 0 ? -1 : index, &mode)) return FallbackDisplayMode();
    mode.MatchBitsPerPixel = false;
    mode.MatchRefreshRate = false;
    return mode;
}

bool IsDisplayModeSupported(const CDisplayMode& mode) {
    CDisplayMode system;
    for (int32_t i = 0; Source()->GetMode(i, &system); ++i)
        if (Matches(mode, system)) return true;
    return false;
}

CDisplayMode FindBestSystemModeBetween(const CDisplayMode& lower, const CDisplayMode& upper) {
    CDisplayMode probe;
    int32_t count = 0;
    while (Source()->GetMode(count, &probe)) ++count;
    CDisplayMode best{0, 0, 0, false, 0, false};
    for (int32_t i = 0; i < count; ++i) {
        const CDisplayMode m = GetSystemDisplayMode(i);
        const auto fits = [](int32_t v, int32_t low, int32_t current, int32_t high) {
            return v >= low && v >= current && v <= high;
        };
        if (fits(m.Width, lower.Width, best.Width, upper.Width) && fits(m.Height, lower.Height, best.Height, upper.Height) &&
            fits(m.BitsPerPixel, lower.BitsPerPixel, best.BitsPerPixel, upper.BitsPerPixel) &&
            fits(m.RefreshRate, lower.RefreshRate, best.RefreshRate, upper.RefreshRate))
            best = m;
    }
    return best;
}

BRISKO_IMPLEMENT_CLASS_COMMON(CDisplay, CBaseClass, true, &CDisplay::CreateInstance)
// Creation by name hands out the one instance too.
CBaseClass* CDisplay::CreateInstance() { return Get(); }
void CDisplay::RegisterProperties(CClassInfo*) {}

CDisplay::CDisplay() { BRISKO_CONSTRUCT_CLASS(); }

CDisplay::~CDisplay() {
    if (g_display == this) g_display = nullptr;
}

CDisplay* CDisplay::Get() {
    if (!g_display) {
        g_display = new CDisplay();
        CObjectRegistry::Get()->AddLiveObject(g_display);
    }
    return g_display;
}

CDisplay* CDisplay::Instance() { return g_display; }

void CDisplay::AddCompatibleMode(const CDisplayMode& mode) { CompatibleModes.push_back(mode); }

CDisplayMode CDisplay::FindLargestCompatibleMode(bool onlySupported) const {
    CDisplayMode candidate{0, 0, 32, false, 60, false};
    for (const CDisplayMode& m : CompatibleModes) {
        if (m.Width < candidate.Width || m.Height < candidate.Height || m.BitsPerPixel < candidate.BitsPerPixel ||
            m.RefreshRate < candidate.RefreshRate)
            continue;
        if (onlySupported && !IsDisplayModeSupported(m)) continue;
        candidate = m;
    }
    return candidate;
}

CDisplayMode CDisplay::FindSmallestCompatibleMode() const {
    if (CompatibleModes.empty()) return DefaultMode;
    CDisplayMode candidate{INT_MAX, INT_MAX, INT_MAX, false, INT_MAX, false};
    for (const CDisplayMode& m : CompatibleModes) {
        if (m.Width <= candidate.Width && m.Height <= candidate.Height && m.BitsPerPixel <= candidate.BitsPerPixel &&
            m.RefreshRate <= candidate.RefreshRate)
            candidate = m;
    }
    return candidate;
}

bool CDisplay::MatchesCompatibleMode(const CDisplayMode& mode, int32_t policy) const {
    for (const CDisplayMode& c : CompatibleModes) {
        if (policy == DISPLAY_MATCH_Equal && Matches(mode, c)) return true;
        if (policy == DISPLAY_MATCH_NotSmaller && c.Width >= mode.Width && c.Height >= mode.Height &&
            (!mode.MatchBitsPerPixel || c.BitsPerPixel >= mode.BitsPerPixel) &&
            (!mode.MatchRefreshRate || c.RefreshRate >= mode.RefreshRate))
            return true;
    }
    return false;
}

std::string CDisplay::DescribeCompatibleModes() const {
    std::string text =
        Format("Default application display settings: width: %d, height: %d.\n", DefaultMode.Width, DefaultMode.Height);
    for (const CDisplayMode& m : CompatibleModes)
        text += Format("Compatible application display settings: width: %d, height: %d, refreshRare:%d.\n", m.Width,
                       m.Height, m.RefreshRate);
    return text;
}

void CDisplay::CheckRequiredMode() {
    IsModeAccepted = false;
    Report = kFirstLine;

    if (CompatibleModes.empty()) {
        if (RequirementKind == DISPLAY_REQUIREMENT_Desktop) {
            SelectedMode = GetSystemDisplayMode(-1);
            IsModeAccepted = true;
        } else if (RequirementKind == DISPLAY_REQUIREMENT_Default) {
            SelectedMode = DefaultMode;
            if (IsDisplayModeSupported(DefaultMode)) {
                IsModeAccepted = true;
            } else if (MatchPolicy == DISPLAY_MATCH_None) {
                SelectedMode = GetSystemDisplayMode(-1);
                IsModeAccepted = true;
            }
        }
        return;
    }

    if (RequirementKind == DISPLAY_REQUIREMENT_BestBetweenCompatible) {
        SelectedMode = FindBestSystemModeBetween(FindSmallestCompatibleMode(), FindLargestCompatibleMode(false));
        if (SelectedMode.Width == 0 || SelectedMode.Height == 0) {
            Report += "List of display settings compatible with the application:\n";
            Report += DescribeCompatibleModes();
            return;
        }
        IsModeAccepted = true;
        return;
    }

    if (RequirementKind == DISPLAY_REQUIREMENT_Desktop) {
        SelectedMode = GetSystemDisplayMode(-1);
        IsModeAccepted = true;
    } else if (RequirementKind == DISPLAY_REQUIREMENT_Default) {
        SelectedMode = DefaultMode;
        IsModeAccepted = IsDisplayModeSupported(DefaultMode);
    }
    // The match policy only adds acceptance.
    if ((MatchPolicy == DISPLAY_MATCH_Equal || MatchPolicy == DISPLAY_MATCH_NotSmaller) &&
        MatchesCompatibleMode(SelectedMode, MatchPolicy))
        IsModeAccepted = true;
    if (IsModeAccepted) return;

    Report += Format("Display settings required is: width: %d, height: %d.\n", SelectedMode.Width, SelectedMode.Height);
    IsModeAccepted = ApplyFallback();
}

bool CDisplay::ApplyFallback() {
    switch (FallbackPolicy) {
    case DISPLAY_FALLBACK_None:
        Report += "No other display settings is supported.\n";
        return false;
    case DISPLAY_FALLBACK_Default:
        if (IsDisplayModeSupported(DefaultMode)) {
            SelectedMode = DefaultMode;
            return true;
        }
        Report += "Default display settings is not supported.\n";
        return false;
    case DISPLAY_FALLBACK_LargestCompatible: {
        const CDisplayMode candidate = FindLargestCompatibleMode(true);
        if (candidate.Width != 0 && candidate.Height != 0) {
            SelectedMode = candidate;
            return true;
        }
        Report += "No other settings compatibles from:\n";
        Report += DescribeCompatibleModes();
        return false;
    }
    case DISPLAY_FALLBACK_BestBetweenCompatible: {
        const CDisplayMode candidate =
            FindBestSystemModeBetween(FindSmallestCompatibleMode(), FindLargestCompatibleMode(false));
        if (candidate.Width != 0 && candidate.Height != 0) {
            SelectedMode = candidate;
            return true;
        }
        Report += "No other settings compatibles between:\n";
        Report += DescribeCompatibleModes();
        return false;
    }
    default:
        return false;
    }
}

}  // namespace brisko
