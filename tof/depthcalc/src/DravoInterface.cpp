// The flat C interface: a process-wide table of 256 handles over CTOFControllerSlave.
// Each export validates its arguments, calls the controller and turns every exception
// into the last-error code; none crosses the boundary.

#include <array>
#include <new>

#include "dravo/CTOFControllerSlave.h"
#include "dravo/DravoExceptions.h"
#include "dravo/dravo.h"

extern "C" {
// One code for the whole process, shared by all handles. Some successful calls, such as
// dravo_add_filter, leave it as it was, so success is told by the return value and not by this
// variable.
DRAVO_API int32_t _errcode = DRAVO_OK;
}

namespace {

using Dravo::CTOFControllerSlave;

// Owns the controllers. Slot i holds handle i + 1, and a null entry is free.
std::array<CTOFControllerSlave*, DRAVO_MAX_HANDLES> g_slots{};
// Must equal the number of non-null slots; dravo_init and dravo_release change both together.
uint32_t g_count = 0;

// Returns -1 so that an export can record the code and leave in one statement.
int32_t Fail(int32_t code) {
    _errcode = code;
    return -1;
}

int32_t Succeed() {
    _errcode = DRAVO_OK;
    return 0;
}

// Gives null for 0 and for handles not in the table, which lets exports treat a released handle as
// an invalid argument.
CTOFControllerSlave* Lookup(int32_t handle) {
    if (handle == 0) return nullptr;
    for (CTOFControllerSlave* c : g_slots)
        if (c && c->Handle() == handle) return c;
    return nullptr;
}

// Range checks in 64 bits so a region cannot wrap around the sensor.
bool ValidGeometry(const dravo_params_t& p) {
    if (p.width < 16 || p.width > 1024 || p.height < 16 || p.height > 768) return false;
    // Needed before the range tests below: with roi_x = 5 and a width of 0 the last column would
    // come out as 4 and be accepted.
    if (p.roi_width == 0 || p.roi_height == 0) return false;
    // The last column must lie inside the sensor. For width 224 and roi_x 100, a region width of
    // 124 ends at 223 and passes, while 125 ends at 224 and fails.
    if (uint64_t{p.roi_x} + p.roi_width - 1 >= p.width) return false;
    if (uint64_t{p.roi_y} + p.roi_height - 1 >= p.height) return false;
    return true;
}

// Accepts the same values as SampleBytes in the controller and the switch in dravo_get_buffer, so
// the three have to change together.
bool ValidSampleSize(int32_t s) {
    return s == 1 || s == -1 || s == 2 || s == -2 || s == 4 || s == -4 || s == 8 || s == -8;
}

// Runs body, mapping exceptions: an unknown camera is an invalid parameter, anything else internal.
template <typename Body>
int32_t Guard(Body&& body) {
    try {
        return body();
    } catch (const Dravo::InvalidCaseException&) {
        return Fail(DRAVO_ERROR_INVALID);
    } catch (...) {
        return Fail(DRAVO_ERROR_INTERNAL);
    }
}

}  // namespace

extern "C" {

// Once both pointers are known to be valid, the handle is set to 0, so a caller sees no handle
// after a later failure.
int32_t dravo_init(int32_t* handle_out, const dravo_params_t* params) {
    if (!handle_out || !params) return Fail(DRAVO_ERROR_INVALID);
    *handle_out = 0;
    if (g_count >= DRAVO_MAX_HANDLES) return Fail(DRAVO_ERROR_NO_HANDLE);
    if (!ValidGeometry(*params) || !ValidSampleSize(params->sample_size)) return Fail(DRAVO_ERROR_INVALID);
    // Takes the lowest free slot, so the number of a released handle is given out again by a later
    // call.
    std::size_t slot = 0;
    while (slot < g_slots.size() && g_slots[slot]) ++slot;
    if (slot == g_slots.size()) return Fail(DRAVO_ERROR_NO_HANDLE);
    return Guard([&] {
        const int32_t handle = static_cast<int32_t>(slot + 1);
        // If the constructor throws, the language releases the allocation and Guard turns the
        // exception into an error code. The table has not been touched yet.
        auto* controller = new CTOFControllerSlave(handle, params);
        // A handle that could not get its memory or refused its parameters is not handed out.
        if (controller->Status() != DRAVO_OK) {
            const int32_t code = controller->Status();
            delete controller;
            return Fail(code);
        }
        // The controller enters the table only after its status was checked, so a failed call
        // leaves slots and count unchanged.
        g_slots[slot] = controller;
        ++g_count;
        *handle_out = handle;
        return Succeed();
    });
}

// Deleting the controller also frees its buffers and arrays, so pointers obtained through
// dravo_get_output or dravo_get_buffer end with the handle.
int32_t dravo_release(int32_t handle) {
    if (handle == 0) return Fail(DRAVO_ERROR_INVALID);
    // The loop variable is a reference to the slot, so setting it to null below frees the entry in
    // the table itself.
    for (CTOFControllerSlave*& c : g_slots) {
        if (c && c->Handle() == handle) {
            delete c;
            c = nullptr;
            --g_count;
            return Succeed();
        }
    }
    return Fail(DRAVO_ERROR_INVALID);
}

// The handle stays in the table whatever the outcome, so a failed update can be followed by
// another one with different parameters.
int32_t dravo_update_parameters(int32_t handle, const dravo_params_t* params) {
    CTOFControllerSlave* c = Lookup(handle);
    if (!c || !params) return Fail(DRAVO_ERROR_INVALID);
    // NaN passes, as "not greater than zero" is tested the other way round.
    if (!ValidGeometry(*params) || params->unambiguous_range <= 0.0f) return Fail(DRAVO_ERROR_INVALID);
    return Guard([&] {
        const int32_t r = c->UpdateParameters(params);
        // Any -1 from the controller is reported as an internal error here. An unknown camera id
        // does not come this way, because it throws and Guard maps it to DRAVO_ERROR_INVALID.
        _errcode = r == 0 ? DRAVO_OK : DRAVO_ERROR_INTERNAL;
        return r;
    });
}

int32_t dravo_add_filter(int32_t handle, dravo_filter_t filter) {
    CTOFControllerSlave* c = Lookup(handle);
    if (!c) return Fail(DRAVO_ERROR_INVALID);
    // Adding a filter allocates a block and rebuilds the chain, and an exception from that must
    // not leave through the C interface.
    return Guard([&] {
        c->AddFilter(filter);
        return 0;
    });
}

int32_t dravo_remove_filter(int32_t handle, dravo_filter_t filter) {
    CTOFControllerSlave* c = Lookup(handle);
    if (!c) return Fail(DRAVO_ERROR_INVALID);
    c->RemoveFilter(filter);
    return 0;
}

// A non-null list is allocated with calloc by the controller and belongs to the caller, who
// releases it with free.
int32_t dravo_get_filters(int32_t handle, dravo_filter_t** filters_out, uint32_t* count_out) {
    if (!filters_out || !count_out) return Fail(DRAVO_ERROR_INVALID);
    CTOFControllerSlave* c = Lookup(handle);
    if (!c) return Fail(DRAVO_ERROR_INVALID);
    if (!c->GetCurrentFilters(filters_out, count_out)) return Fail(DRAVO_ERROR_INTERNAL);
    return 0;
}

// Threshold and delay are applied before the output type is checked, so they stay in force even if
// the call then fails.
int32_t dravo_process_frame(int32_t handle, int32_t output_type, int16_t confidence_threshold, int16_t phase_delay,
                            int32_t /*flag*/) {
    CTOFControllerSlave* c = Lookup(handle);
    if (!c) return Fail(DRAVO_ERROR_INVALID);
    // Negative values for either setting keep the one already in force.
    c->SetConfidenceThreshold(confidence_threshold);
    c->SetPhaseDelay(phase_delay);
    uint32_t mode;
    switch (output_type) {
        // Confidence and phase cost the same, since one kernel pass produces both. The movement
        // type has no case here and is refused, although dravo_get_output serves it.
        case DRAVO_OUTPUT_CONFIDENCE: mode = 0; break;
        case DRAVO_OUTPUT_PHASE: mode = 1; break;
        case DRAVO_OUTPUT_VERTICES:
        // Float vertices share this mode: the fixed-point ones are computed now, and the float
        // stage runs when dravo_get_output asks for its result.
        case DRAVO_OUTPUT_VERTICES_FLOAT: mode = 2; break;
        default: return Fail(DRAVO_ERROR_INVALID);
    }
    return Guard([&] { return c->StartProcessing(mode, false) == 0 ? Succeed() : Fail(DRAVO_ERROR_INTERNAL); });
}

// Calculates whatever is not ready yet, so it also works after a buffer swap without
// dravo_process_frame, using the threshold and delay last set. The returned data stays the
// property of the controller.
int32_t dravo_get_output(int32_t handle, int32_t output_type, void** data_out, int32_t* element_size_out,
                         uint32_t* count_out) {
    CTOFControllerSlave* c = Lookup(handle);
    if (!c) return Fail(DRAVO_ERROR_INVALID);
    // The type is checked before the output pointers, so an unknown type gives
    // DRAVO_ERROR_UNSUPPORTED even when those are null.
    if (output_type != DRAVO_OUTPUT_CONFIDENCE && output_type != DRAVO_OUTPUT_MOVEMENT &&
        output_type != DRAVO_OUTPUT_VERTICES && output_type != DRAVO_OUTPUT_PHASE &&
        output_type != DRAVO_OUTPUT_VERTICES_FLOAT)
        return Fail(DRAVO_ERROR_UNSUPPORTED);
    if (!data_out || !element_size_out || !count_out) return Fail(DRAVO_ERROR_INVALID);
    return Guard([&] {
        const void* data = nullptr;
        uint32_t count = 0;
        // Element size in bytes; 2 fits the int16_t outputs, and the movement and float cases
        // replace it.
        int32_t size = 2;
        int32_t r = -1;
        switch (output_type) {
            case DRAVO_OUTPUT_CONFIDENCE: {
                const int16_t* p;
                r = c->GetConfidenceMap(&p, &count);
                data = p;
                break;
            }
            case DRAVO_OUTPUT_MOVEMENT: {
                const uint8_t* p;
                r = c->GetMovementMap(&p, &count);
                data = p;
                size = 1;
                break;
            }
            case DRAVO_OUTPUT_VERTICES: {
                const int16_t* p;
                r = c->GetVertices(&p, &count);
                data = p;
                break;
            }
            case DRAVO_OUTPUT_PHASE: {
                const int16_t* p;
                r = c->GetPhaseMap(&p, &count);
                data = p;
                break;
            }
            // Only DRAVO_OUTPUT_VERTICES_FLOAT can get here, because the check at the top lets
            // just five types through.
            default: {
                const float* p;
                r = c->GetVerticesFloatingPoint(&p, &count);
                data = p;
                size = 4;
                break;
            }
        }
        // The caller's variables are written only below this test, so a failure leaves them as
        // they were.
        if (r != 0) return Fail(DRAVO_ERROR_INTERNAL);
        *data_out = const_cast<void*>(data);
        *element_size_out = size;
        *count_out = count;
        return Succeed();
    });
}

// Processing finishes inside the call that starts it, so there is nothing to wait for and a valid
// handle returns at once.
int32_t dravo_wait(int32_t handle) { return Lookup(handle) ? Succeed() : Fail(DRAVO_ERROR_INVALID); }

// This call and the two callback functions refuse without looking at the handle.
int32_t dravo_trywait(int32_t) { return Fail(DRAVO_ERROR_UNSUPPORTED); }
int32_t dravo_add_callback(int32_t, void*) { return Fail(DRAVO_ERROR_UNSUPPORTED); }
int32_t dravo_remove_callback(int32_t, void*) { return Fail(DRAVO_ERROR_UNSUPPORTED); }

// The frame written through buffer 0 of dravo_get_buffer becomes the one to process, and results
// of the previous frame are computed anew on the next request.
int32_t dravo_swap_buffers(int32_t handle) {
    CTOFControllerSlave* c = Lookup(handle);
    if (!c) return Fail(DRAVO_ERROR_INVALID);
    c->SwapBuffers();
    return Succeed();
}

// A value of 0 for which selects the buffer to fill, 1 the buffer being processed. The roles
// change with each dravo_swap_buffers, so a pointer must be fetched again after a swap.
int32_t dravo_get_buffer(int32_t handle, int32_t which, int32_t* sample_size_out, void** buffer_out,
                         uint32_t* count_out) {
    CTOFControllerSlave* c = Lookup(handle);
    if (!c || !sample_size_out || !buffer_out || !count_out || (which != 0 && which != 1))
        return Fail(DRAVO_ERROR_INVALID);
    const auto [buffer, bytes] = which == 0 ? c->FillBuffer() : c->ProcessingBuffer();
    // A null buffer counts as a failure only when a size was requested. With size 0 the call
    // succeeds with a null pointer and a count of 0.
    if (!buffer && c->Buffers().size != 0) return Fail(DRAVO_ERROR_INTERNAL);
    uint32_t count;
    // Converts bytes to samples: 640000 bytes at a sample size of 2 are 320000.
    switch (c->SampleSize()) {
        case 8: case -8: count = bytes >> 3; break;
        case 4: case -4: count = bytes >> 2; break;
        case 2: case -2: count = bytes >> 1; break;
        case 1: case -1: count = bytes; break;
        default: return Fail(DRAVO_ERROR_INTERNAL);
    }
    *count_out = count;
    *buffer_out = buffer;
    *sample_size_out = c->SampleSize();
    return Succeed();
}

int32_t dravo_get_last_error(void) { return _errcode; }

// This function and the two background functions return fixed values and leave the last-error code
// unchanged.
int32_t dravo_get_data(int32_t, int32_t, int32_t, void**) { return -1; }
int32_t dravo_process_background(int32_t) { return 0; }
int32_t dravo_reset_background(int32_t) { return -1; }

// The same operations under their second name.
int32_t generic_init(int32_t* h, const dravo_params_t* p) { return dravo_init(h, p); }
// Both name families use one table, so a handle from generic_init can also be passed to the dravo_
// functions and the other way round.
int32_t generic_release(int32_t h) { return dravo_release(h); }
int32_t generic_update_parameters(int32_t h, const dravo_params_t* p) { return dravo_update_parameters(h, p); }
int32_t generic_add_filter(int32_t h, dravo_filter_t f) { return dravo_add_filter(h, f); }
int32_t generic_remove_filter(int32_t h, dravo_filter_t f) { return dravo_remove_filter(h, f); }
int32_t generic_get_filters(int32_t h, dravo_filter_t** f, uint32_t* n) { return dravo_get_filters(h, f, n); }
int32_t generic_process_frame(int32_t h, int32_t t, int16_t c, int16_t d, int32_t f) {
    return dravo_process_frame(h, t, c, d, f);
}
int32_t generic_get_output(int32_t h, int32_t t, void** d, int32_t* s, uint32_t* n) {
    return dravo_get_output(h, t, d, s, n);
}
int32_t generic_wait(int32_t h) { return dravo_wait(h); }
int32_t generic_trywait(int32_t h) { return dravo_trywait(h); }
int32_t generic_add_callback(int32_t h, void* cb) { return dravo_add_callback(h, cb); }
int32_t generic_remove_callback(int32_t h, void* cb) { return dravo_remove_callback(h, cb); }
int32_t generic_swap_buffers(int32_t h) { return dravo_swap_buffers(h); }
int32_t generic_get_buffer(int32_t h, int32_t w, int32_t* s, void** b, uint32_t* n) {
    return dravo_get_buffer(h, w, s, b, n);
}
// Reads the same code as dravo_get_last_error, including errors set by dravo_ calls.
int32_t generic_get_last_error(void) { return dravo_get_last_error(); }

}  // extern "C"
