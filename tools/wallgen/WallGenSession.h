#pragma once
// The engine set up for the data tools: the game's classes and animation kinds registered, a
// recording device and a renderer, so that mesh assets and animations load without a window.
#include <memory>

namespace gfx {
class RecordingDevice;
}
namespace brisko {
class CRenderer;
}

namespace brisko::tools {

class WallGenSession {
public:
    WallGenSession();
    ~WallGenSession();
    WallGenSession(const WallGenSession&) = delete;
    WallGenSession& operator=(const WallGenSession&) = delete;

private:
    std::unique_ptr<gfx::RecordingDevice> m_device;
    CRenderer* m_renderer = nullptr;
};

}  // namespace brisko::tools
