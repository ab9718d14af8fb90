#pragma once
// A scripted stand-in for the kernel's device files with UVC-like cameras behind them: it
// answers the V4L2 calls the capture backends make, serves synthetic frames whose mains
// banding follows its power-line control (or only the frames a test pushes), hands UVC
// extension-unit queries to a handler, and can stall, fail and refuse controls.
#include <linux/uvcvideo.h>
#include <linux/videodev2.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/video/DeviceFile.h"

namespace video_testing {

struct ScriptedMode {
    uint32_t pixelFormat;   // V4L2_PIX_FMT_YUYV, V4L2_PIX_FMT_BGR24, ...
    uint32_t width;
    uint32_t height;
    std::vector<std::pair<uint32_t, uint32_t>> intervals = std::vector<std::pair<uint32_t, uint32_t>>(1, {1, 30});   // seconds per frame
};

struct ScriptedControl {
    uint32_t id;
    int32_t minimum;
    int32_t maximum;
    int32_t step;
    int32_t defaultValue;
    int32_t value;
    bool refuseSet = false;
    bool refuseGet = false;
};

// Exposure and focus with their auto controls, sharpness, white balance with auto, power line.
std::vector<ScriptedControl> UvcControls();

enum class Scene {
    Pattern,   // bytes encode the pixel's place: BGR24 B = x, G = y, R = high bits; YUY2 Y = x + y
    Lit,       // a still grey scene with sensor noise and, under mains light, drifting bands
    Sequence,  // every 32-bit word of a frame holds its sequence number: a torn copy shows;
               // a buffer given back is filled with 0xFF bytes
};

struct ScriptedCamera {
    std::vector<ScriptedMode> modes;
    std::vector<ScriptedControl> controls = UvcControls();
    Scene scene = Scene::Pattern;
    int mainsHz = 0;          // Lit: 50 or 60 bands unless the power-line control matches; 0 none
    bool noise = true;        // Lit: +-1 per pixel and frame
    bool failOpen = false;    // the device is busy
    bool stall = false;       // never has a frame
    bool loseDevice = false;  // dequeueing fails as for an unplugged camera
    uint32_t damagedEvery = 0;   // every n-th frame carries the error flag
    uint32_t shortBy = 0;        // frames arrive this many bytes short
    int64_t firstTime = 0;       // 100 ns, of frame 0
    bool pushedFrames = false;   // frames only as PushFrame hands them in
    bool refuseStreamOn = false;
    // Called with each frame's sequence number while the frame is rendered, which happens in a
    // poll and outside every lock, as a sensor fills a buffer while the driver goes on.
    std::function<void(uint32_t)> rendering = {};
    // Answers UVCIOC_CTRL_QUERY into the query's data: 0 or an errno value. None: ENOENT.
    std::function<int(const uvc_xu_control_query&)> extension = {};
};

class ScriptedUvcDevice final : public video::DeviceFile {
public:
    void Add(const std::string& path, ScriptedCamera camera);

    int Open(const std::string& path, int flags) override;
    int Close(int fd) override;
    int Ioctl(int fd, unsigned long request, void* argument) override;
    void* Map(int fd, size_t length, off_t offset) override;
    int Unmap(void* address, size_t length) override;
    int Poll(int fd, int timeoutMs) override;

    // Inspection and changes while running.
    int32_t ControlValue(const std::string& path, uint32_t id);
    void SetControlRefusal(const std::string& path, uint32_t id, bool refuseSet, bool refuseGet);
    void SetStall(const std::string& path, bool stall);
    uint32_t FramesServed(const std::string& path);
    int OpenFiles(const std::string& path);
    uint32_t CurrentPixelFormat(const std::string& path);
    std::vector<uint32_t> SetCalls(const std::string& path);   // control ids in order
    // "open", "streamon", "streamoff", "s_ctrl <value>", "close" in order.
    std::vector<std::string> Calls(const std::string& path);
    // With pushedFrames: fills the next queued buffer; false when not streaming or the
    // backend holds every buffer.
    bool PushFrame(const std::string& path, const std::vector<uint8_t>& bytes);
    size_t QueuedBuffers(const std::string& path);

private:
    struct Buffer {
        std::vector<uint8_t> bytes;
        bool queued = false;     // empty, waiting to be filled
        uint32_t pushedBytes = 0;
        uint32_t sequence = 0;   // of the frame rendered into it
    };
    struct Camera {
        ScriptedCamera script;
        int openFiles = 0;
        v4l2_pix_format format{};
        v4l2_fract interval{1, 30};
        std::vector<Buffer> buffers;
        bool streaming = false;
        uint64_t run = 0;        // changes when streaming starts or stops or the buffers change
        uint32_t sequence = 0;   // of the next frame rendered
        uint32_t served = 0;     // frames handed out
        std::vector<uint32_t> setCalls;
        std::vector<std::string> calls;
        std::deque<uint32_t> pushed;   // filled buffers in order
        std::deque<uint32_t> rendered;   // likewise, of rendered frames
    };

    Camera* CameraOf(int fd);
    ScriptedControl* ControlOf(Camera& camera, uint32_t id);
    int SetFormat(Camera& camera, v4l2_format* format);
    // What a render reads of the camera, taken under the lock.
    struct Look {
        v4l2_pix_format format;
        Scene scene;
        int mainsHz;
        bool noise;
        int32_t powerLine;
    };
    static void Render(const Look& look, uint8_t* frame, uint32_t sequence);
    // Fills the first queued buffer; false when none was filled.
    bool RenderNext(std::unique_lock<std::mutex>& lock, Camera& camera);
    int Dequeue(Camera& camera, v4l2_buffer* buffer);

    std::mutex m_mutex;
    std::condition_variable m_pushed;
    std::map<std::string, Camera> m_cameras;
    std::map<int, std::string> m_files;
    int m_nextFd = 1000;
};

}  // namespace video_testing
