// The library's exported names: the golden list resolves through dlopen, and the dynamic symbol
// table defines nothing else.
#include <dlfcn.h>
#include <elf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "BuildPaths.h"

namespace {

const char* const kExports[] = {
    "celdra_init", "celdra_exit", "celdra_get_api_version", "celdra_get_patch_level", "celdra_open_log",
    "celdra_close_log", "celdra_log", "celdra_addhandler_newframe", "celdra_removehandler_newframe",
    "celdra_addhandler_newframe_rgb", "celdra_removehandler_newframe_rgb", "celdra_addhandler_connect",
    "celdra_removehandler_connect", "celdra_addhandler_disconnect", "celdra_removehandler_disconnect",
    "celdra_addhandler_connect_rgb", "celdra_removehandler_connect_rgb", "celdra_addhandler_disconnect_rgb",
    "celdra_removehandler_disconnect_rgb", "celdra_set_property", "celdra_get_property", "celdra_delete_int_array",
    "celdra_delete_char_array", "celdra_delete_filter_array", "celdra_get_phasemap", "celdra_get_vertices",
    "celdra_get_vertices_fixed_point", "celdra_get_movementmap", "celdra_get_confidencemap", "celdra_get_depthmap",
    "celdra_get_rgb_data", "celdra_unlock_buffers", "celdra_unlock_buffers_rgb", "celdra_get_dropped_frames",
    "celdra_get_dropped_frames_count", "celdra_get_dropped_frames_rgb", "celdra_get_dropped_frames_count_rgb",
    "celdra_get_time_since_last_measurement", "celdra_get_time_since_last_measurement_rgb", "celdra_enable_camera",
    "celdra_disable_camera", "celdra_enable_camera_rgb", "celdra_disable_camera_rgb", "celdra_get_connected",
    "celdra_get_connected_rgb", "celdra_get_camera_version", "celdra_get_camera_id", "celdra_get_camera_type",
    "celdra_get_firmware_version", "celdra_get_firmware_version_string", "celdra_get_camera_hardware_ids",
    "celdra_get_camera_hardware_ids_rgb", "celdra_get_camera_serial_number", "celdra_get_camera_serial_number_length",
    "celdra_get_camera_internal_serial_number", "celdra_get_camera_internal_serial_number_length",
    "celdra_get_camera_customer_id", "celdra_get_camera_customer_id_length", "celdra_get_quenby_calibration_data",
    "celdra_get_maximum_resolution", "celdra_get_minimum_range", "celdra_get_maximum_range",
    "celdra_get_minimum_framerate", "celdra_get_maximum_framerate", "celdra_get_field_of_view",
    "celdra_set_custom_lens_focal_length", "celdra_set_selected_columns", "celdra_get_selected_columns",
    "celdra_set_selected_rows", "celdra_get_selected_rows", "celdra_get_selected_resolution",
    "celdra_get_selected_resolution_rgb", "celdra_set_framerate", "celdra_get_framerate",
    "celdra_set_light_intensity", "celdra_get_light_intensity", "celdra_set_range", "celdra_get_range",
    "celdra_set_optimized_for_ambient_light", "celdra_get_optimized_for_ambient_light",
    "celdra_set_power_line_frequency", "celdra_get_power_line_frequency", "celdra_set_region", "celdra_get_region",
    "celdra_get_available_filters", "celdra_add_filter", "celdra_remove_filter", "celdra_get_active_filters",
    "celdra_set_filter_type", "celdra_get_filter_type",
};

// Names of the symbols the library defines in its dynamic symbol table.
std::set<std::string> DefinedDynamicSymbols(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::set<std::string> names;
    if (file.size() < sizeof(Elf64_Ehdr))
        return names;
    const auto* header = reinterpret_cast<const Elf64_Ehdr*>(file.data());
    const auto* sections = reinterpret_cast<const Elf64_Shdr*>(file.data() + header->e_shoff);
    for (int i = 0; i < header->e_shnum; ++i) {
        if (sections[i].sh_type != SHT_DYNSYM)
            continue;
        const char* strings = file.data() + sections[sections[i].sh_link].sh_offset;
        const auto* symbols = reinterpret_cast<const Elf64_Sym*>(file.data() + sections[i].sh_offset);
        const size_t count = sections[i].sh_size / sizeof(Elf64_Sym);
        for (size_t s = 1; s < count; ++s)
            if (symbols[s].st_shndx != SHN_UNDEF && ELF64_ST_BIND(symbols[s].st_info) != STB_LOCAL)
                names.insert(strings + symbols[s].st_name);
    }
    return names;
}

TEST(Exports, TheGoldenListResolvesAndNothingElseIsExported) {
    ASSERT_EQ(std::size(kExports), 90u);
    void* library = dlopen(CELDRA_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    for (const char* name : kExports)
        EXPECT_NE(dlsym(library, name), nullptr) << name;
    dlclose(library);
    const std::set<std::string> golden(std::begin(kExports), std::end(kExports));
    EXPECT_EQ(DefinedDynamicSymbols(CELDRA_LIBRARY_PATH), golden);
}

}  // namespace
