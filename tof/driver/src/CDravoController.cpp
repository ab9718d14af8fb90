/*
 * Feeds sensor frames into one handle of the depth-calculation library and fetches the maps
 * computed from them. Configure turns the camera's geometry into the library's parameter block;
 * after that, AcceptFrame fills the write buffer and publishes it, while the map getters process
 * and fetch on the same handle. A change of phase delay or smart averaging is first parked in a
 * waiting member under the hand-over lock. Where both locks are needed, the hand-over lock is
 * taken before g_library.
 */
#include "CDravoController.h"

#include <cstdlib>
#include <cstring>

#include "CDriverLog.h"
#include "CLockedBuffer.h"
#include "CTOFCamera.h"
#include "DriverExceptions.h"

namespace celdra {

namespace {

// Type codes are plus or minus the element width, so 2 and -2 both give 2 bytes. Any other code
// gives 0, which Buffer reports as no buffer.
int32_t ElementBytes(int32_t type) {
    switch (type) {
    case 1: case -1: return 1;
    case 2: case -2: return 2;
    case 4: case -4: return 4;
    case 8: case -8: return 8;
    default: return 0;
    }
}

// Every call into the library, whichever handle it names.
std::mutex g_library;

}  // namespace

// The delay is stored first because Configure takes it from m_waitingDelay, not from the camera.
// When this constructor throws, the destructor does not run, so dravo_release is not called for
// handle 0.
CDravoController::CDravoController(CTOFCamera& camera) : CProcessingController(camera) {
    m_waitingDelay = static_cast<int16_t>(camera.GetPhaseDelay());
    Configure();
    if (m_handle == 0)
        throw CriticalComponentInitializationException();
}

CDravoController::~CDravoController() {
    std::lock_guard<std::mutex> guard(g_library);
    dravo_release(m_handle);
}

// Gathers the whole block from the camera before taking g_library, so slow camera getters do not
// hold up the controllers of other cameras.
void CDravoController::Configure() {
    m_phaseDelay = m_waitingDelay;
    CTOFCamera& c = m_camera;
    dravo_params_t p{};
    p.hardware_id = static_cast<uint32_t>(c.GetCameraVersion());
    p.sample_size = 2;
    c.GetMaximumResolution(&p.width, &p.height);
    int32_t o[8] = {};
    c.GetFrameLayout(o);
    p.data_offset = static_cast<uint32_t>(o[0]);
    // What remains after width times height counts as trailer: offsets 100 and 1300 with a 40 by
    // 25 image give 1200 - 1000 = 200. The arithmetic is unsigned, so o[1] - o[0] must not be
    // smaller than the image.
    p.trailer_size = static_cast<uint32_t>(o[1] - o[0]) - p.width * p.height;
    p.sampling_count = 1;
    // A camera that does not implement the query throws, and the count then stays at 1.
    try {
        if (c.IsDualSampling())
            p.sampling_count = 2;
    } catch (const NotImplementedException&) {
    }
    p.plane_size = static_cast<uint32_t>(c.GetPlaneSize());
    try {
        int32_t first = 0, last = 0;
        c.GetSelectedColumns(&first, &last);
        p.roi_x = static_cast<uint32_t>(first);
        // Both ends of the selection are inclusive: columns 10 to 19 give 19 + 1 - 10 = 10.
        p.roi_width = static_cast<uint32_t>(last + 1 - first);
        c.GetSelectedRows(&first, &last);
        p.roi_y = static_cast<uint32_t>(first);
        p.roi_height = static_cast<uint32_t>(last + 1 - first);
    } catch (const NotImplementedException&) {
        // All four values are set again because the row query may throw after the columns were
        // stored; a column window is thus not combined with default rows.
        p.roi_x = 0;
        p.roi_width = p.width;
        p.roi_y = 0;
        p.roi_height = p.height;
    }
    p.focal_length = c.GetFocalLength();
    c.GetSensorSize(&p.sensor_width, &p.sensor_height);
    p.unambiguous_range = c.GetRange();
    p.firmware_revision = static_cast<uint32_t>(c.GetFirmwareRevision());
    p.flags = c.ProcessingFlags();

    std::lock_guard<std::mutex> guard(g_library);
    m_params = p;
    // The first run creates the handle, later runs update the one in place.
    const int32_t r = m_handle != 0 ? dravo_update_parameters(m_handle, &p) : dravo_init(&m_handle, &p);
    if (r < 0)
        m_handle = 0;
}

// Returns a copy made under the lock, so the caller cannot see a block that Configure is half way
// through replacing.
dravo_params_t CDravoController::Parameters() {
    std::lock_guard<std::mutex> guard(g_library);
    return m_params;
}

void CDravoController::OnChanged() {
    const auto delay = static_cast<int16_t>(m_camera.GetPhaseDelay());
    {
        // The lock covers the store alone and is free again before the base class's OnChanged
        // runs.
        std::lock_guard<std::mutex> handOver(m_handOver);
        m_waitingDelay = delay;
    }
    CProcessingController::OnChanged();
}

bool CDravoController::Swap() {
    {
        std::lock_guard<std::mutex> guard(g_library);
        if (dravo_swap_buffers(m_handle) < 0)
            return false;
    }
    // Follows the library's swap, 0 to 1 or 1 to 0. A failed swap returns earlier and leaves the
    // index as it was.
    m_bufferIndex.store(1 - m_bufferIndex.load());
    return true;
}

// The size is in bytes: 1000 elements of type 2 give 2000. The pointer outlives the lock taken
// here, so g_library does not cover what the caller does through it.
void* CDravoController::Buffer(int32_t which, int32_t* size) {
    int32_t type = 0;
    void* data = nullptr;
    uint32_t count = 0;
    int32_t r;
    {
        std::lock_guard<std::mutex> guard(g_library);
        r = dravo_get_buffer(m_handle, which, &type, &data, &count);
    }
    const int32_t bytes = ElementBytes(type);
    if (r < 0 || data == nullptr || bytes == 0) {
        if (size)
            *size = 0;
        return nullptr;
    }
    if (size)
        *size = static_cast<int32_t>(count * static_cast<uint32_t>(bytes));
    return data;
}

// The copy runs without g_library, which GetWriteBuffer has already let go, so other controllers
// can work meanwhile. Publish is reached only when the copy reported no error.
bool CDravoController::AcceptFrame(CLockedBuffer& frame) {
    int32_t size = 0;
    void* buffer = GetWriteBuffer(&size);
    if (frame.CopyOut(buffer, size) < 0)
        return false;
    return Publish();
}

void CDravoController::Map(int32_t processType, int16_t threshold, int16_t delay, int32_t outputType,
                           int32_t elementSize, const void** data, uint32_t* count) {
    *data = nullptr;
    *count = 0;
    // One hold spans processing and fetching; otherwise another thread could process the same
    // handle in between and change the output about to be fetched.
    std::lock_guard<std::mutex> guard(g_library);
    if (dravo_process_frame(m_handle, processType, threshold, delay, 0) < 0)
        return;
    void* out = nullptr;
    int32_t size = 0;
    uint32_t n = 0;
    if (dravo_get_output(m_handle, outputType, &out, &size, &n) < 0 || size != elementSize)
        return;
    *data = out;
    *count = n;
}

// Uses the delay of the last Configure; one still parked in m_waitingDelay has no effect on the
// maps yet.
void CDravoController::GetVerticesFixedPoint(const int16_t** data, uint32_t* count, int16_t threshold) {
    Map(6, threshold, m_phaseDelay, 6, 2, reinterpret_cast<const void**>(data), count);
}

void CDravoController::GetVertices(const float** data, uint32_t* count, int16_t threshold) {
    Map(8, threshold, m_phaseDelay, 8, 4, reinterpret_cast<const void**>(data), count);
}

void CDravoController::GetPhaseMap(const int16_t** data, uint32_t* count, int16_t threshold) {
    Map(7, threshold, m_phaseDelay, 7, 2, reinterpret_cast<const void**>(data), count);
}

// Confidence and movement are outputs 1 and 2 of the same processing type, which gets -1 for both
// threshold and delay.
void CDravoController::GetConfidenceMap(const int16_t** data, uint32_t* count) {
    Map(1, -1, -1, 1, 2, reinterpret_cast<const void**>(data), count);
}

void CDravoController::GetMovementMap(const uint8_t** data, uint32_t* count) {
    Map(1, -1, -1, 2, 1, reinterpret_cast<const void**>(data), count);
}

// Copies while the lock is held, so later processing cannot alter the caller's values. Map would
// not do here: it gives up the lock before the copy could start. On failure the vector is left
// empty.
void CDravoController::CopyConfidenceMap(std::vector<int16_t>* out) {
    std::lock_guard<std::mutex> guard(g_library);
    out->clear();
    void* data = nullptr;
    int32_t size = 0;
    uint32_t n = 0;
    if (dravo_process_frame(m_handle, 1, -1, -1, 0) < 0 || dravo_get_output(m_handle, 1, &data, &size, &n) < 0 ||
        size != 2)
        return;
    const auto* values = static_cast<const int16_t*>(data);
    out->assign(values, values + n);
}

// The latest request wins: on followed by off, both while a frame is in hand, applies only the
// off.
void CDravoController::SetSmartAveraging(bool on) {
    std::lock_guard<std::mutex> handOver(m_handOver);
    m_waitingFilter = on;
    if (!m_inHand)
        ApplyWaitingFilter();
}

// An empty optional means that nothing waits, which differs from a waiting off. It is cleared here
// so that one request is applied once.
void CDravoController::ApplyWaitingFilter() {
    if (!m_waitingFilter)
        return;
    const bool on = *m_waitingFilter;
    m_waitingFilter.reset();
    std::lock_guard<std::mutex> guard(g_library);
    if (on)
        dravo_add_filter(m_handle, DRAVO_FILTER_SMART_AVERAGING);
    else
        dravo_remove_filter(m_handle, DRAVO_FILTER_SMART_AVERAGING);
}

// Other filter ids are ignored without an error.
void CDravoController::AddFilter(int32_t filter) {
    if (filter == DRAVO_FILTER_SMART_AVERAGING)
        SetSmartAveraging(true);
}

void CDravoController::RemoveFilter(int32_t filter) {
    if (filter == DRAVO_FILTER_SMART_AVERAGING)
        SetSmartAveraging(false);
}

// The array comes from calloc and passes to the caller, who has to release it with free. Null and
// 0 stand for no filters as well as for a failure.
void CDravoController::GetActiveFilters(int32_t** filters, uint32_t* count) {
    *filters = nullptr;
    *count = 0;
    {
        // A change waiting for the frame's release is already the active state.
        std::lock_guard<std::mutex> handOver(m_handOver);
        if (m_waitingFilter) {
            if (*m_waitingFilter) {
                auto* out = static_cast<int32_t*>(std::calloc(1, sizeof(int32_t)));
                if (out == nullptr)
                    return;
                *out = DRAVO_FILTER_SMART_AVERAGING;
                *filters = out;
                *count = 1;
            }
            return;
        }
    }
    // The library's list belongs to this method once fetched, so each way out below frees it.
    dravo_filter_t* list = nullptr;
    uint32_t n = 0;
    {
        std::lock_guard<std::mutex> guard(g_library);
        if (dravo_get_filters(m_handle, &list, &n) < 0 || list == nullptr)
            return;
    }
    if (n == 0) {
        std::free(list);
        return;
    }
    auto* out = static_cast<int32_t*>(std::calloc(n, sizeof(int32_t)));
    if (out == nullptr) {
        std::free(list);
        return;
    }
    // Only entries equal to 1 are carried over; the others stay 0 from calloc but still count. A
    // list of 1 and 5 becomes 1 and 0 with a count of 2.
    for (uint32_t i = 0; i < n; ++i)
        if (list[i] == 1)
            out[i] = 1;
    std::free(list);
    *filters = out;
    *count = n;
}

int32_t CDravoController::GetOutput13(const int16_t** data, uint32_t* count, int32_t* value) {
    *data = nullptr;
    *count = 0;
    *value = 0;
    std::lock_guard<std::mutex> guard(g_library);
    int32_t r = dravo_process_frame(m_handle, 1, -1, -1, 0);
    if (r != 0)
        return r;
    void* out = nullptr;
    int32_t size = 0;
    uint32_t n = 0;
    // A failed fetch or another element width leaves the array null, yet the value below is still
    // read.
    if (dravo_get_output(m_handle, 13, &out, &size, &n) >= 0 && size == 2) {
        *data = static_cast<const int16_t*>(out);
        *count = n;
    }
    void* got = nullptr;
    // The number arrives in the pointer variable itself, so it is converted and not dereferenced.
    r = dravo_get_data(m_handle, 1, 20, &got);
    if (r != 0)
        return r;
    *value = static_cast<int32_t>(reinterpret_cast<intptr_t>(got));
    return r;
}

// Returns the fetch result unchanged, so a code of 0 or more can come with null data when the
// elements are not 2 bytes wide. Callers have to check the pointer too.
int32_t CDravoController::GetOutput14(const int16_t** data, uint32_t* count) {
    *data = nullptr;
    *count = 0;
    std::lock_guard<std::mutex> guard(g_library);
    const int32_t r = dravo_process_frame(m_handle, 1, -1, -1, 0);
    if (r != 0)
        return r;
    void* out = nullptr;
    int32_t size = 0;
    uint32_t n = 0;
    const int32_t got = dravo_get_output(m_handle, 14, &out, &size, &n);
    if (got >= 0 && size == 2) {
        *data = static_cast<const int16_t*>(out);
        *count = n;
    }
    return got;
}

// Waits its turn behind a map being processed and passes on the library's result.
int32_t CDravoController::ResetBackground() {
    std::lock_guard<std::mutex> guard(g_library);
    return dravo_reset_background(m_handle);
}

}  // namespace celdra
