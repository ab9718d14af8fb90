// Exported camera control, identity and filter functions.
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>

#include "CBufferController.h"
#include "ExportSupport.h"
#include "ManagerHooks.h"

using namespace celdra;
using namespace celdra::exports;

namespace {

// Records what the caller asked for, not what the camera did: it is set before colour streaming is
// tried and stays set when that fails.
std::atomic<bool> g_enableRequested{false};
// True only after a colour Enable returned 0. Both flags are atomic because they are read and
// written here without a lock.
std::atomic<bool> g_colourStreaming{false};

template <class A, class B, class F>
int Pair(bool colour, A* a, B* b, F f) {
    // Checked before a camera is looked for, so a null pointer gives the same error whether or not
    // one is connected.
    if (a == nullptr || b == nullptr)
        return CELDRA_ERR_NULL_ARGUMENT;
    return WithCamera(colour, [&](CTOFCamera& camera) -> int32_t {
        // The callback writes through the caller's pointers itself, and its return value is
        // dropped. Only an exception can keep this from ending in CELDRA_OK.
        f(camera);
        return CELDRA_OK;
    });
}

// Runs a getter on the depth camera and stores its result. The store happens after f returns, so
// when f throws, the caller's value is not overwritten here. Setters use it too, by changing the
// value in place and returning it.
template <class T, class F>
int Out(T* value, F f) {
    if (value == nullptr)
        return CELDRA_ERR_NULL_ARGUMENT;
    return WithCamera(false, [&](CTOFCamera& camera) -> int32_t {
        *value = static_cast<T>(f(camera));
        return CELDRA_OK;
    });
}

// Each of the three pointers may be null and is then skipped, so a caller can ask for just one id.
int HardwareIds(bool colour, int* vendor, int* product, int* revision) {
    return WithCamera(colour, [&](CTOFCamera& camera) -> int32_t {
        // Read first and regardless of whether the caller wants it, so this call is made on each
        // query.
        const int32_t r = camera.GetFirmwareRevision();
        if (revision)
            *revision = r;
        if (vendor)
            *vendor = camera.GetVendorId();
        if (product)
            *product = camera.GetProductId();
        return CELDRA_OK;
    });
}

using TextOf = const char* (CTOFCamera::*)();

// Copies a whole string or none of it. A text of 8 characters needs a size of 9; with 8 the buffer
// receives an empty string and the call fails, so a cut-off serial number is never handed out.
int Text(TextOf get, char* buffer, unsigned size) {
    if (buffer == nullptr || size == 0)
        return CELDRA_ERR_NULL_ARGUMENT;
    return WithCamera(false, [&](CTOFCamera& camera) -> int32_t {
        const char* text = (camera.*get)();
        // A missing text and a buffer that is too small end the same way; TextLength tells them
        // apart, since it gives 0 for a missing text.
        if (text == nullptr || size < std::strlen(text) + 1) {
            buffer[0] = '\0';
            return CELDRA_ERR_OTHER;
        }
        std::memcpy(buffer, text, std::strlen(text) + 1);
        return CELDRA_OK;
    });
}

// The length includes the terminator, so it can be passed straight to Text as the buffer size. It
// is 0 when the camera has no text, a size that Text refuses.
int TextLength(TextOf get, int* length) {
    if (length == nullptr)
        return CELDRA_ERR_NULL_ARGUMENT;
    return WithCamera(false, [&](CTOFCamera& camera) -> int32_t {
        const char* text = (camera.*get)();
        *length = text ? static_cast<int>(std::strlen(text) + 1) : 0;
        return CELDRA_OK;
    });
}

// The depth camera's processing controller, for the back-ends that process on the host.
CProcessingController& FilterController(CTOFCamera& camera) {
    // Both conditions must hold: one of these three back-ends, and a controller that really is a
    // processing one. Otherwise the exception leaves through the WithCamera callback, so callers
    // need no null check.
    const int32_t type = camera.GetType();
    if (type == kBackendUsb || type == kBackendUvcDepth || type == kBackendEthernet)
        if (auto* controller = dynamic_cast<CProcessingController*>(camera.GetController()))
            return *controller;
    throw NotImplementedException();
}

// Folds each non-zero device result into one public error; the device's own code is not passed on.
int EnableResult(int32_t r) { return r != 0 ? CELDRA_ERR_OTHER : CELDRA_OK; }

}  // namespace

namespace celdra::exports {
bool EnableRequested() { return g_enableRequested.load(); }
bool ColourStreaming() { return g_colourStreaming.load(); }
// Drops only the flag; no camera is stopped. The next celdra_enable_camera_rgb then counts as a
// fresh start and may install the copy handler again.
void ForgetColourStreaming() { g_colourStreaming = false; }
}  // namespace celdra::exports

extern "C" CELDRA_API int celdra_enable_camera(void) {
    return WithCamera(false, [](CTOFCamera& camera) { return EnableResult(camera.Enable()); });
}

extern "C" CELDRA_API int celdra_disable_camera(void) {
    return WithCamera(false, [](CTOFCamera& camera) { return EnableResult(camera.Disable()); });
}

extern "C" CELDRA_API int celdra_enable_camera_rgb(void) {
    // Taken before Enable, so that the handler below is installed only on the step from stopped to
    // streaming, not on a repeated enable.
    const bool wasStreaming = g_colourStreaming.load();
    g_enableRequested = true;
    // The camera's result is kept outside the callback, which itself answers CELDRA_OK. That way r
    // says only whether the camera could be reached, and started says whether it began to stream.
    int32_t started = 0;
    const int r = WithCamera(true, [&](CTOFCamera& camera) -> int32_t {
        started = camera.Enable();
        if (started == 0)
            g_colourStreaming = true;
        return CELDRA_OK;
    });
    if (r != CELDRA_OK)
        return r;
    // The copy handler is needed only when colour events are off. A missing manager and a refused
    // handler both come back as CELDRA_ERR_NO_DEVICE.
    if (!ColourEvents() && !wasStreaming && g_colourStreaming.load()) {
        auto manager = CDeviceManager::Instance();
        return manager && manager->SetFrameHandler(kBackendUvcColour, &ColourCopyHandler, true) ? CELDRA_OK
                                                                                                : CELDRA_ERR_NO_DEVICE;
    }
    // Reached when no handler had to be installed, or when Enable failed; in the second case
    // started is non-zero and becomes CELDRA_ERR_OTHER.
    return EnableResult(started);
}

extern "C" CELDRA_API int celdra_disable_camera_rgb(void) {
    g_enableRequested = false;
    // The handler comes off before the copy is cleared. In the other order a frame arriving in
    // between could fill the copy again.
    if (!ColourEvents())
        if (auto manager = CDeviceManager::Instance())
            manager->SetFrameHandler(kBackendUvcColour, &ColourCopyHandler, false);
    ClearColourCopy();
    return WithCamera(true, [](CTOFCamera& camera) -> int32_t {
        const int32_t r = camera.Disable();
        // Cleared whatever Disable answered, so the next enable is treated as a new start even
        // after a failed stop.
        g_colourStreaming = false;
        return EnableResult(r);
    });
}

// The callback runs only with a camera at hand, so 1 means connected. Any other result, error
// codes included, becomes a plain 0.
extern "C" CELDRA_API int celdra_get_connected(void) {
    return WithCamera(false, [](CTOFCamera&) { return 1; }) == 1 ? 1 : 0;
}

extern "C" CELDRA_API int celdra_get_connected_rgb(void) {
    return WithCamera(true, [](CTOFCamera&) { return 1; }) == 1 ? 1 : 0;
}

extern "C" CELDRA_API int celdra_get_camera_version(int* version) {
    return Out(version, [](CTOFCamera& c) { return c.GetCameraVersion(); });
}

extern "C" CELDRA_API int celdra_get_camera_id(int* id) {
    return Out(id, [](CTOFCamera& c) { return c.GetCameraId(); });
}

extern "C" CELDRA_API int celdra_get_camera_type(int* type) {
    return Out(type, [](CTOFCamera& c) { return c.GetType(); });
}

// The caller receives a heap array of two ints, major then minor, and has to release it with free.
extern "C" CELDRA_API int celdra_get_firmware_version(int** versions, int* count) {
    if (versions == nullptr || count == nullptr)
        return CELDRA_ERR_NULL_ARGUMENT;
    *count = 2;
    // Allocated and handed over before the camera is asked. The array therefore exists, filled
    // with zeros, even when the camera call fails, and still has to be freed.
    auto* parts = static_cast<int*>(std::calloc(2, sizeof(int)));
    *versions = parts;
    if (parts == nullptr)
        return CELDRA_ERR_OTHER;
    return WithCamera(false, [&](CTOFCamera& camera) -> int32_t {
        parts[0] = camera.GetFirmwareVersionMajor();
        parts[1] = camera.GetFirmwareVersionMinor();
        return CELDRA_OK;
    });
}

// Builds a text from the parts that are known: 3 and 12 give "u3.f12", -1 and 12 give "f12", and
// -1 for both gives CELDRA_ERR_NOT_IMPLEMENTED. The result comes from malloc and belongs to the
// caller; on failure the pointer is null.
extern "C" CELDRA_API int celdra_get_firmware_version_string(char** text) {
    if (text == nullptr)
        return CELDRA_ERR_NULL_ARGUMENT;
    *text = nullptr;
    int* parts = nullptr;
    int count = 0;
    const int r = celdra_get_firmware_version(&parts, &count);
    if (r != CELDRA_OK) {
        // The array may have been allocated although the call failed; free accepts null for the
        // case where it was not.
        std::free(parts);
        return r;
    }
    std::string built;
    for (int i = 0; i < 2; ++i) {
        if (parts[i] == -1)
            continue;
        // The dot goes only between two parts, so a text with a single part has none.
        if (!built.empty())
            built += '.';
        built += i == 0 ? 'u' : 'f';
        built += std::to_string(parts[i]);
    }
    std::free(parts);
    if (built.empty())
        return CELDRA_ERR_NOT_IMPLEMENTED;
    char* copy = static_cast<char*>(std::malloc(built.size() + 1));
    if (copy == nullptr)
        return CELDRA_ERR_OTHER;
    std::memcpy(copy, built.c_str(), built.size() + 1);
    *text = copy;
    return CELDRA_OK;
}

extern "C" CELDRA_API int celdra_get_camera_hardware_ids(int* vendor, int* product, int* revision) {
    return HardwareIds(false, vendor, product, revision);
}

extern "C" CELDRA_API int celdra_get_camera_hardware_ids_rgb(int* vendor, int* product, int* revision) {
    return HardwareIds(true, vendor, product, revision);
}

extern "C" CELDRA_API int celdra_get_camera_serial_number(char* buffer, unsigned size) {
    return Text(&CTOFCamera::GetSerialNumber, buffer, size);
}
extern "C" CELDRA_API int celdra_get_camera_serial_number_length(int* length) {
    return TextLength(&CTOFCamera::GetSerialNumber, length);
}
extern "C" CELDRA_API int celdra_get_camera_internal_serial_number(char* buffer, unsigned size) {
    return Text(&CTOFCamera::GetInternalSerialNumber, buffer, size);
}
extern "C" CELDRA_API int celdra_get_camera_internal_serial_number_length(int* length) {
    return TextLength(&CTOFCamera::GetInternalSerialNumber, length);
}
extern "C" CELDRA_API int celdra_get_camera_customer_id(char* buffer, unsigned size) {
    return Text(&CTOFCamera::GetCustomerId, buffer, size);
}
extern "C" CELDRA_API int celdra_get_camera_customer_id_length(int* length) {
    return TextLength(&CTOFCamera::GetCustomerId, length);
}

// Hands out the pointer the camera gave, without copying the record, so it is not the caller's to
// free. Both outputs are cleared first and stay null and 0 when the camera has no record or cannot
// be reached.
extern "C" CELDRA_API int celdra_get_quenby_calibration_data(void** record, int* size) {
    if (record == nullptr || size == nullptr)
        return CELDRA_ERR_NULL_ARGUMENT;
    *record = nullptr;
    *size = 0;
    return WithCamera(false, [&](CTOFCamera& camera) -> int32_t {
        const uint8_t* data = nullptr;
        int32_t n = 0;
        if (camera.GetRegistrationCalibration(&data, &n) < 0)
            return CELDRA_ERR_OTHER;
        *record = const_cast<uint8_t*>(data);
        *size = n;
        return CELDRA_OK;
    });
}

extern "C" CELDRA_API int celdra_get_maximum_resolution(int* width, int* height) {
    // The camera takes unsigned pointers; the casts let it write straight into the caller's ints,
    // which have the same size.
    return Pair(false, width, height, [&](CTOFCamera& c) {
        c.GetMaximumResolution(reinterpret_cast<uint32_t*>(width), reinterpret_cast<uint32_t*>(height));
    });
}

extern "C" CELDRA_API int celdra_get_minimum_range(float* range) {
    return Out(range, [](CTOFCamera& c) { return c.GetMinimumRange(); });
}
extern "C" CELDRA_API int celdra_get_maximum_range(float* range) {
    return Out(range, [](CTOFCamera& c) { return c.GetMaximumRange(); });
}
extern "C" CELDRA_API int celdra_get_range(float* range) {
    return Out(range, [](CTOFCamera& c) { return c.GetRange(); });
}
// The value goes in and out: SetRange works on the caller's variable, and whatever it leaves there
// is what the caller reads afterwards.
extern "C" CELDRA_API int celdra_set_range(float* range) {
    return Out(range, [&](CTOFCamera& c) {
        c.SetRange(range);
        return *range;
    });
}
extern "C" CELDRA_API int celdra_get_minimum_framerate(int* fps) {
    return Out(fps, [](CTOFCamera& c) { return c.GetMinimumFramerate(); });
}
extern "C" CELDRA_API int celdra_get_maximum_framerate(int* fps) {
    return Out(fps, [](CTOFCamera& c) { return c.GetMaximumFramerate(); });
}
extern "C" CELDRA_API int celdra_get_framerate(int* fps) {
    return Out(fps, [](CTOFCamera& c) { return c.GetFramerate(); });
}
// Works in place like celdra_set_range; the cast only changes the signedness for the camera's
// interface.
extern "C" CELDRA_API int celdra_set_framerate(unsigned int* fps) {
    return Out(fps, [&](CTOFCamera& c) {
        c.SetFramerate(reinterpret_cast<int32_t*>(fps));
        return *fps;
    });
}
extern "C" CELDRA_API int celdra_get_light_intensity(int* intensity) {
    return Out(intensity, [](CTOFCamera& c) { return c.GetLightIntensity(); });
}
extern "C" CELDRA_API int celdra_set_light_intensity(int intensity) {
    return WithCamera(false, [&](CTOFCamera& c) -> int32_t {
        c.SetLightIntensity(static_cast<uint32_t>(intensity));
        return CELDRA_OK;
    });
}
extern "C" CELDRA_API int celdra_get_optimized_for_ambient_light(int* flag) {
    return Out(flag, [](CTOFCamera& c) { return c.IsOptimizedForAmbientLight() ? 1 : 0; });
}
extern "C" CELDRA_API int celdra_set_optimized_for_ambient_light(int flag) {
    return WithCamera(false, [&](CTOFCamera& c) -> int32_t {
        c.SetOptimizedForAmbientLight(flag != 0);
        return CELDRA_OK;
    });
}

extern "C" CELDRA_API int celdra_get_field_of_view(float* horizontal, float* vertical) {
    return Pair(false, horizontal, vertical, [&](CTOFCamera& c) { c.GetFieldOfView(horizontal, vertical); });
}

// Answers the same without looking at the argument or at a camera.
extern "C" CELDRA_API int celdra_set_custom_lens_focal_length(float) { return CELDRA_ERR_NOT_IMPLEMENTED; }

extern "C" CELDRA_API int celdra_set_selected_columns(int* first, int* last) {
    return Pair(false, first, last, [&](CTOFCamera& c) { c.SetSelectedColumns(first, last); });
}
extern "C" CELDRA_API int celdra_get_selected_columns(int* first, int* last) {
    return Pair(false, first, last, [&](CTOFCamera& c) { c.GetSelectedColumns(first, last); });
}
extern "C" CELDRA_API int celdra_set_selected_rows(int* first, int* last) {
    return Pair(false, first, last, [&](CTOFCamera& c) { c.SetSelectedRows(first, last); });
}
extern "C" CELDRA_API int celdra_get_selected_rows(int* first, int* last) {
    return Pair(false, first, last, [&](CTOFCamera& c) { c.GetSelectedRows(first, last); });
}
extern "C" CELDRA_API int celdra_get_selected_resolution(int* width, int* height) {
    return Pair(false, width, height, [&](CTOFCamera& c) { c.GetSelectedResolution(width, height); });
}
extern "C" CELDRA_API int celdra_get_selected_resolution_rgb(int* width, int* height) {
    return Pair(true, width, height, [&](CTOFCamera& c) { c.GetSelectedResolution(width, height); });
}

// Takes only 50 or 60 and refuses the rest before a camera is looked for. The setting goes to the
// colour camera, not the depth camera.
extern "C" CELDRA_API int celdra_set_power_line_frequency(int hertz) {
    if (hertz != 50 && hertz != 60)
        return CELDRA_ERR_SETTING_OUT_OF_RANGE;
    return WithCamera(true, [&](CTOFCamera& c) -> int32_t {
        c.SetPowerLineFrequency(hertz);
        return CELDRA_OK;
    });
}

// Answers from MainsFrequency(), the value celdra_set_region changes, so it works with no camera
// connected.
extern "C" CELDRA_API int celdra_get_power_line_frequency(int* hertz) {
    if (hertz == nullptr)
        return CELDRA_ERR_NULL_ARGUMENT;
    *hertz = MainsFrequency();
    return CELDRA_OK;
}

// Zero or a negative value is not stored: the first-generation models divide by it.
extern "C" CELDRA_API int celdra_set_region(int value) {
    // The ambient-light timing divides by the half mains period; a frequency that leaves none
    // is refused, and the one in effect stays.
    if (value > 0 && !MainsFrequencyUsable(value))
        return CELDRA_ERR_SETTING_OUT_OF_RANGE;
    // Setting the value already in effect is skipped, so SetMainsFrequency runs only on a real
    // change.
    if (value > 0 && value != MainsFrequency())
        SetMainsFrequency(value);
    // Echoes the argument even when nothing was stored: 0 comes back as 0 while the old frequency
    // stays. Use celdra_get_region to learn the one in effect.
    return value;
}

extern "C" CELDRA_API int celdra_get_region(void) { return MainsFrequency(); }

// Reports an empty list whatever the camera; the camera is sought only so that a missing one still
// gives an error.
extern "C" CELDRA_API int celdra_get_available_filters(int** list, int* count) {
    if (list == nullptr || count == nullptr)
        return CELDRA_ERR_NULL_ARGUMENT;
    *list = nullptr;
    *count = 0;
    return WithCamera(false, [](CTOFCamera&) { return CELDRA_OK; });
}

extern "C" CELDRA_API int celdra_add_filter(int filter) {
    return WithCamera(false, [&](CTOFCamera& c) -> int32_t {
        FilterController(c).AddFilter(filter);
        return CELDRA_OK;
    });
}

extern "C" CELDRA_API int celdra_remove_filter(int filter) {
    return WithCamera(false, [&](CTOFCamera& c) -> int32_t {
        FilterController(c).RemoveFilter(filter);
        return CELDRA_OK;
    });
}

// The array comes back through the caller's pointer and is released with free, as
// celdra_get_filter_type does. The count is written only after the controller has answered.
extern "C" CELDRA_API int celdra_get_active_filters(int** list, int* count) {
    if (list == nullptr || count == nullptr)
        return CELDRA_ERR_NULL_ARGUMENT;
    return WithCamera(false, [&](CTOFCamera& c) -> int32_t {
        uint32_t n = 0;
        FilterController(c).GetActiveFilters(reinterpret_cast<int32_t**>(list), &n);
        *count = static_cast<int>(n);
        return CELDRA_OK;
    });
}

// Adds to the active filters and removes none, so earlier ones stay in place.
extern "C" CELDRA_API int celdra_set_filter_type(int filter) { return celdra_add_filter(filter); }

// Returns the first active filter. A result of 0 stands for an empty list as well as for a failed
// query.
extern "C" CELDRA_API int celdra_get_filter_type(void) {
    int* list = nullptr;
    int count = 0;
    if (celdra_get_active_filters(&list, &count) != CELDRA_OK || list == nullptr)
        return 0;
    // The list may be non-null and still empty, so the count is checked before the first entry is
    // read.
    const int first = count != 0 ? list[0] : 0;
    std::free(list);
    return first;
}
