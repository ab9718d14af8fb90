#pragma once
// Where the engine's stages show their debug windows. The stages only ever talk to this
// interface; the default is the null display, so no stage calls a window system by itself.
#include <memory>
#include <string>

#include "framework/SkeletonExport.h"
#include "infra/CImage.h"

class VYR3D_SKELETON_API IDebugDisplay {
public:
    virtual ~IDebugDisplay() = default;
    // Shows an image of three bytes per pixel in blue, green, red order in the named window.
    virtual void Show(const std::string& window, const CImage& image) = 0;
    // Lets the window system handle its events for up to the given milliseconds.
    virtual void PumpEvents(int milliseconds) = 0;
};

// Shows nothing.
class VYR3D_SKELETON_API CNullDebugDisplay final : public IDebugDisplay {
public:
    void Show(const std::string&, const CImage&) override {}
    void PumpEvents(int) override {}
};

// A shared null display for stages that were given none.
VYR3D_SKELETON_API std::shared_ptr<IDebugDisplay> NullDebugDisplay();
