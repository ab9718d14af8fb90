// Exported access to the current frame: depth images, the depth map, the colour image, buffer
// release, dropped frames and the age of the last frame.
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "CBufferController.h"
#include "CDriverLog.h"
#include "DepthMap.h"
#include "ExportSupport.h"

using namespace celdra;
using namespace celdra::exports;

namespace {

// Guards the allocation and its filling, not the caller's later reading: a pointer returned by
// celdra_get_depthmap ends with the next non-empty conversion or with ReleaseDepthMap.
std::mutex g_depthMapLock;
std::unique_ptr<uint16_t[]> g_depthMap;

// Two buffers: the one last handed to a caller is not rewritten until a caller asks again.
struct ColourCopy {
    std::mutex lock;
    std::vector<uint8_t> buffers[2];
    // Bytes of the frame in each buffer; a buffer keeps its largest size, so its size() may exceed
    // this.
    int32_t lengths[2] = {0, 0};
    int latest = -1;     // buffer with the last copied frame
    int handedOut = -1;  // buffer last returned by celdra_get_rgb_data
};
ColourCopy g_copy;

// True only inside a handler run by this camera's dispatcher. Without a dispatcher no thread
// qualifies.
bool OnDispatchThread(CTOFCamera& camera) {
    CEventDispatcher* dispatcher = camera.GetDispatcher();
    return dispatcher != nullptr && dispatcher->DispatchThreadId() == CDriverThread::CurrentId();
}

// Accepts depth back-ends whose controller really is a CProcessingController. Anything else
// throws, which is allowed here because callers run inside WithCamera, where exceptions become
// result codes.
CProcessingController* DepthController(CTOFCamera& camera) {
    const int32_t type = camera.GetType();
    if (type == kBackendUsb || type == kBackendUvcDepth || type == kBackendEthernet)
        if (auto* controller = dynamic_cast<CProcessingController*>(camera.GetController()))
            return controller;
    throw NotImplementedException();
}

// One map of the held camera's frame; `get` fills values and count from the controller.
template <class T, class Get>
int32_t FrameMap(CTOFCamera& camera, const char* name, bool handlerOnly, const T** values, uint32_t* count, Get get) {
    *values = nullptr;
    *count = 0;
    // The outputs are already null and 0 at this point, so a refused call leaves no stale pointer
    // behind.
    if (handlerOnly && !OnDispatchThread(camera)) {
        LogWarning("%s can not be called outside the OnNewFrame callback\n", name);
        return CELDRA_ERR_OTHER;
    }
    get(*DepthController(camera), values, count);
    return CELDRA_OK;
}

// Steps shared by the depth-image exports.
template <class T, class Get>
int FrameExport(const char* name, bool handlerOnly, T** data, int* count, Get get) {
    if (data == nullptr || count == nullptr)
        return CELDRA_ERR_NULL_ARGUMENT;
    return WithCamera(false, [&](CTOFCamera& camera) -> int32_t {
        const T* values = nullptr;
        uint32_t n = 0;
        // A refusal by FrameMap still passes null and 0 on to the caller. If no camera is held, or
        // DepthController throws, the assignments below are not reached and the caller's variables
        // keep their old values.
        const int32_t r = FrameMap(camera, name, handlerOnly, &values, &n, get);
        *data = const_cast<T*>(values);
        *count = static_cast<int>(n);
        return r;
    });
}

// Shared by the fixed-point export and celdra_get_depthmap, so both narrow the threshold to 16
// bits in the same way; PhaseMap does the same for its two users.
void VerticesFixedPoint(CProcessingController& c, const short** d, uint32_t* n, int threshold) {
    c.GetVerticesFixedPoint(d, n, static_cast<int16_t>(threshold));
}

void PhaseMap(CProcessingController& c, const short** d, uint32_t* n, int threshold) {
    c.GetPhaseMap(d, n, static_cast<int16_t>(threshold));
}

int DroppedCount(bool colour, int* count) {
    if (count == nullptr)
        return CELDRA_ERR_NULL_ARGUMENT;
    return WithCamera(colour, [&](CTOFCamera& camera) -> int32_t {
        *count = camera.GetDroppedFramesCount();
        return CELDRA_OK;
    });
}

int TimeSinceLast(bool colour, int* microseconds) {
    if (microseconds == nullptr)
        return CELDRA_ERR_NULL_ARGUMENT;
    return WithCamera(colour, [&](CTOFCamera& camera) -> int32_t {
        CBufferController* controller = camera.GetController();
        if (controller == nullptr)
            throw NotImplementedException();
        // Reads the timer of the buffer that is not the current index: index 0 selects timer 1,
        // and any other index selects timer 0.
        const int32_t b = controller->GetBufferIndex();
        *microseconds = static_cast<int>(static_cast<uint32_t>(controller->Timer(b == 0 ? 1 : 0).Elapsed()));
        return CELDRA_OK;
    });
}

int UnlockFrame(bool colour) {
    return WithCamera(colour, [](CTOFCamera& camera) -> int32_t {
        camera.UnlockBuffers();
        return CELDRA_OK;
    });
}

// The colour camera's locked frame, or null and 0.
void* LockedColourFrame(CTOFCamera& camera, int32_t* length) {
    *length = 0;
    CBufferController* controller = camera.GetType() == kBackendUvcColour ? camera.GetController() : nullptr;
    if (controller == nullptr)
        throw NotImplementedException();
    // No locked frame is not an error here: the result is null with length 0, and each caller
    // decides what that means.
    if (!controller->IsLocked())
        return nullptr;
    return controller->GetReadBuffer(length);
}

}  // namespace

namespace celdra::exports {

void ReleaseDepthMap() {
    std::lock_guard<std::mutex> guard(g_depthMapLock);
    g_depthMap.reset();
}

// Only `latest` is reset. The buffers and `handedOut` stay, so a pointer a caller already holds
// remains readable and the next copy still avoids that buffer.
void ClearColourCopy() {
    std::lock_guard<std::mutex> guard(g_copy.lock);
    g_copy.latest = -1;
}

// Unlike ClearColourCopy this frees the memory, so pointers returned by celdra_get_rgb_data end
// here.
void ReleaseColourCopy() {
    std::lock_guard<std::mutex> guard(g_copy.lock);
    for (int i = 0; i < 2; ++i) {
        // Swapping with an empty vector gives the storage back; clear() would keep the capacity.
        std::vector<uint8_t>().swap(g_copy.buffers[i]);
        g_copy.lengths[i] = 0;
    }
    g_copy.latest = -1;
    g_copy.handedOut = -1;
}

// Producer side of the copy that celdra_get_rgb_data hands out. The lock order is camera first,
// then g_copy.lock; code that holds g_copy.lock must not go on to acquire the camera.
void ColourCopyHandler() {
    void* data = nullptr;
    int32_t length = 0;
    const int32_t r = WithCamera(true, [&](CTOFCamera& camera) -> int32_t {
        data = LockedColourFrame(camera, &length);
        if (data == nullptr || length <= 0)
            return CELDRA_ERR_OTHER;
        // Copied while the camera is held, so the frame stays locked.
        std::lock_guard<std::mutex> guard(g_copy.lock);
        // A latest frame nobody has fetched is overwritten in place; otherwise the buffer not
        // handed out is used. With latest 0 and handedOut 1 the target is 0; with both 0 it is 1;
        // with both -1 it is 0. The target therefore never equals handedOut.
        const int target = g_copy.latest >= 0 && g_copy.latest != g_copy.handedOut ? g_copy.latest
                           : g_copy.handedOut == 0                                  ? 1
                                                                                    : 0;
        std::vector<uint8_t>& buffer = g_copy.buffers[target];
        // The resize may move the storage, which is harmless to callers because the target is not
        // the buffer they were given.
        if (buffer.size() < static_cast<size_t>(length))
            buffer.resize(static_cast<size_t>(length));
        std::memcpy(buffer.data(), data, static_cast<size_t>(length));
        g_copy.lengths[target] = length;
        g_copy.latest = target;
        return CELDRA_OK;
    });
    // After a failed copy, readers get an error instead of an older frame. This runs after the
    // lambda has released g_copy.lock, which ClearColourCopy takes again and which is not
    // recursive.
    if (r != CELDRA_OK)
        ClearColourCopy();
}

}  // namespace celdra::exports

// Returns the controller's own array without copying, so it is limited to the dispatch thread,
// like the vertex and movement maps below.
extern "C" CELDRA_API int celdra_get_phasemap(short** data, int* count, int threshold) {
    return FrameExport("celdra_get_phasemap", true, data, count,
                       [&](CProcessingController& c, const short** d, uint32_t* n) { PhaseMap(c, d, n, threshold); });
}

extern "C" CELDRA_API int celdra_get_vertices(float** data, int* count, int threshold) {
    return FrameExport("celdra_get_vertices", true, data, count, [&](CProcessingController& c, const float** d, uint32_t* n) {
        c.GetVertices(d, n, static_cast<int16_t>(threshold));
    });
}

extern "C" CELDRA_API int celdra_get_vertices_fixed_point(short** data, int* count, int threshold) {
    return FrameExport("celdra_get_vertices_fixed_point", true, data, count,
                       [&](CProcessingController& c, const short** d, uint32_t* n) {
                           VerticesFixedPoint(c, d, n, threshold);
                       });
}

extern "C" CELDRA_API int celdra_get_movementmap(unsigned char** data, int* count) {
    return FrameExport("celdra_get_movementmap", true, data, count,
                       [&](CProcessingController& c, const unsigned char** d, uint32_t* n) { c.GetMovementMap(d, n); });
}

extern "C" CELDRA_API int celdra_get_confidencemap(short** data, int* count) {
    if (data == nullptr || count == nullptr)
        return CELDRA_ERR_NULL_ARGUMENT;
    return WithCamera(false, [&](CTOFCamera& camera) -> int32_t {
        CProcessingController* controller = DepthController(camera);
        // Inside a handler the controller's array is returned directly, without the cost of a
        // copy.
        if (OnDispatchThread(camera)) {
            const short* values = nullptr;
            uint32_t n = 0;
            controller->GetConfidenceMap(&values, &n);
            *data = const_cast<short*>(values);
            *count = static_cast<int>(n);
            return CELDRA_OK;
        }
        // Outside the handlers the library's map may be recomputed or reallocated at any time:
        // the caller gets a copy of its own thread's.
        thread_local std::vector<int16_t> t_copy;
        // Each calling thread has its own vector, so threads do not overwrite one another's
        // result. The pointer holds until the same thread comes through here again or ends.
        controller->CopyConfidenceMap(&t_copy);
        *data = t_copy.empty() ? nullptr : t_copy.data();
        *count = static_cast<int>(t_copy.size());
        return CELDRA_OK;
    });
}

// Turns either the phase map or the fixed-point vertices into a separate 16-bit map. Both sources
// go through FrameMap with handlerOnly set, so this too works only on the dispatch thread.
extern "C" CELDRA_API int celdra_get_depthmap(unsigned short** map, int* count, int threshold, int use_vertices) {
    if (map == nullptr || count == nullptr)
        return CELDRA_ERR_NULL_ARGUMENT;
    // The map is converted while the camera is held: once it is let go, a change of the region
    // may free the library's arrays (a handler may have given its frame back already).
    return WithCamera(false, [&](CTOFCamera& camera) -> int32_t {
        const short* values = nullptr;
        uint32_t n = 0;
        int start = 0;
        int step = 1;
        int outCount = 0;
        int32_t r;
        if (use_vertices != 0) {
            r = FrameMap(camera, "celdra_get_vertices_fixed_point", true, &values, &n,
                         [&](CProcessingController& c, const short** d, uint32_t* k) {
                             VerticesFixedPoint(c, d, k, threshold);
                         });
            // Vertices are three values each, and the third is the one converted: with n = 9 there
            // are 3 outputs, taken from indexes 2, 5 and 8. The phase map keeps start 0 and step
            // 1, one output per value.
            outCount = static_cast<int>(n / 3);
            start = 2;
            step = 3;
        } else {
            r = FrameMap(camera, "celdra_get_phasemap", true, &values, &n,
                         [&](CProcessingController& c, const short** d, uint32_t* k) { PhaseMap(c, d, k, threshold); });
            outCount = static_cast<int>(n);
        }
        // From here on, an early return leaves the caller's map and count as they were.
        if (r != CELDRA_OK)
            return r;
        DepthScale scale;
        if (!MakeDepthScale(camera.GetRange(), &scale))
            return CELDRA_ERR_OTHER;
        std::lock_guard<std::mutex> guard(g_depthMapLock);
        // A new array replaces the old one on each non-empty call. With no output the previous
        // array is kept, so the map can be non-null while the count is 0; callers must go by the
        // count.
        if (outCount != 0)
            g_depthMap.reset(new uint16_t[static_cast<size_t>(outCount)]);
        if (g_depthMap)
            ConvertDepth(values, static_cast<int32_t>(n), start, step, outCount, scale, g_depthMap.get());
        *map = g_depthMap.get();
        *count = outCount;
        return CELDRA_OK;
    });
}

// Works in two modes. With colour events on, it lends the camera's locked frame inside the
// handler; with them off, it returns the last frame stored by ColourCopyHandler and may be called
// from other threads.
extern "C" CELDRA_API int celdra_get_rgb_data(void** data, int* length) {
    if (data == nullptr || length == nullptr)
        return CELDRA_ERR_NULL_ARGUMENT;
    if (ColourEvents()) {
        return WithCamera(true, [&](CTOFCamera& camera) -> int32_t {
            if (!OnDispatchThread(camera)) {
                LogWarning("celdra_get_rgb_data can not be called outside the OnNewFrameRGB callback\n");
                *data = nullptr;
                *length = 0;
                return CELDRA_ERR_OTHER;
            }
            int32_t n = 0;
            *data = LockedColourFrame(camera, &n);
            *length = *data ? n : 0;
            // Success does not promise a frame: with nothing locked the caller gets CELDRA_OK,
            // null and 0.
            return CELDRA_OK;
        });
    }
    *data = nullptr;
    *length = 0;
    auto manager = CDeviceManager::Instance();
    if (!manager || manager->CurrentColour() < 0)
        return CELDRA_ERR_NO_DEVICE;
    // Streaming is started on demand when an earlier enable request is still in force but the
    // stream is not running.
    if (!ColourStreaming()) {
        if (!EnableRequested())
            return CELDRA_ERR_NOT_ENABLED;
        // Drops a frame left from an earlier run, so it cannot be returned as a new one. The call
        // takes and releases g_copy.lock by itself, so the lock is not held while the camera is
        // being enabled.
        ClearColourCopy();
        if (celdra_enable_camera_rgb() != CELDRA_OK)
            return CELDRA_ERR_COMMUNICATION;
    }
    std::lock_guard<std::mutex> guard(g_copy.lock);
    // Right after a start this is the usual result until the handler has copied a first frame; the
    // call does not wait for one.
    if (g_copy.latest < 0 || g_copy.lengths[g_copy.latest] == 0)
        return CELDRA_ERR_COMMUNICATION;
    // Reserves this buffer: later copies go to the other one until a call returns a newer frame.
    // Calling again before a new copy returns the same buffer.
    g_copy.handedOut = g_copy.latest;
    *data = g_copy.buffers[g_copy.latest].data();
    *length = g_copy.lengths[g_copy.latest];
    return CELDRA_OK;
}

extern "C" CELDRA_API int celdra_unlock_buffers(void) { return UnlockFrame(false); }
extern "C" CELDRA_API int celdra_unlock_buffers_rgb(void) { return UnlockFrame(true); }

extern "C" CELDRA_API int celdra_get_dropped_frames_count(int* count) { return DroppedCount(false, count); }
extern "C" CELDRA_API int celdra_get_dropped_frames_count_rgb(int* count) { return DroppedCount(true, count); }

// A failure also gives 0 and so looks like no dropped frames; celdra_get_dropped_frames_count
// keeps the two apart through its result code. The colour variant below behaves alike.
extern "C" CELDRA_API int celdra_get_dropped_frames(void) {
    int count = 0;
    return DroppedCount(false, &count) == CELDRA_OK ? count : 0;
}

extern "C" CELDRA_API int celdra_get_dropped_frames_rgb(void) {
    int count = 0;
    return DroppedCount(true, &count) == CELDRA_OK ? count : 0;
}

extern "C" CELDRA_API int celdra_get_time_since_last_measurement(int* microseconds) { return TimeSinceLast(false, microseconds); }
extern "C" CELDRA_API int celdra_get_time_since_last_measurement_rgb(int* microseconds) {
    return TimeSinceLast(true, microseconds);
}
