#include "DeviceIdTables.h"

#include <array>

namespace celdra {

namespace {

// Mode flags, device options and feature mask of the depth camera rows, by firmware revision.
#define CELDRA_DEPTH_REVISIONS(R) \
    R(4, 0x01, 0, 0x30)           \
    R(5, 0x01, 0, 0x30)           \
    R(501, 0x05, 0, 0x30)         \
    R(600, 0x05, 0, 0x30)         \
    R(601, 0x05, 0, 0x30)         \
    R(602, 0x0D, 2, 0x3E)         \
    R(603, 0x0D, 0x0A, 0x3E)      \
    R(701, 0x19, 2, 0x3E)         \
    R(702, 0x0D, 2, 0x3E)         \
    R(703, 0x0D, 0x0A, 0x3E)      \
    R(704, 0x0D, 0x0A, 0x3E)      \
    R(705, 0x0D, 0x0A, 0x3F)      \
    R(706, 0x0D, 0x0A, 0x3F)      \
    R(707, 0x0D, 0x0A, 0x3F)      \
    R(708, 0x0D, 0x0A, 0x33E)     \
    R(709, 0x0D, 0x0A, 0x33E)

// Products 0x003D (model 61) and 0x003E (62) come in every revision above; 0x003F (63) in all
// but 4, 5, 501 and 601.
#define CELDRA_ROW_61(rev, mode, options, features) {0x3C5A, 0x003D, rev, 61, mode, options, features},
#define CELDRA_ROW_62(rev, mode, options, features) {0x3C5A, 0x003E, rev, 62, mode, options, features},
#define CELDRA_ROW_63(rev, mode, options, features) {0x3C5A, 0x003F, rev, 63, mode, options, features},

constexpr DeviceIdEntry kUsbRows[] = {
    {0x0E2D, 0x1042, 0, 42, 0, 4, 48},   // chip vendor's id, models 41 to 43: id from register 0
    {0x3C5A, 0x002C, 0, 44, 0, 1, 48},   // model 44: control device
};

constexpr DeviceIdEntry kColourRows[] = {
    {0x0D71, 0x3D10, 0, 0x10000, 0, 8, 0},
    {0x0D71, 0x3D10, 1, 0x10000, 0, 8, 0},
    {0x3C5A, 0x7C00, 1, 0x10000, 0, 8, 0},
};

constexpr DeviceIdEntry kAudioRows[] = {
    {0x0D71, 0x3D10, 0, 61, 0, 0, 0},
    {0x0D71, 0x3D10, 1, 61, 0, 0, 0},
};

constexpr auto BuildDepthRows() {
    constexpr DeviceIdEntry all61[] = {CELDRA_DEPTH_REVISIONS(CELDRA_ROW_61)};
    constexpr DeviceIdEntry all62[] = {CELDRA_DEPTH_REVISIONS(CELDRA_ROW_62)};
    constexpr DeviceIdEntry all63[] = {CELDRA_DEPTH_REVISIONS(CELDRA_ROW_63)};
    std::array<DeviceIdEntry, 46> rows{};
    size_t n = 0;
    rows[n++] = {0x0D71, 0xC3D1, 100, 61, 2, 0, 0x30};
    for (const DeviceIdEntry& r : all61)
        rows[n++] = r;
    for (const DeviceIdEntry& r : all62)
        rows[n++] = r;
    for (const DeviceIdEntry& r : all63)
        if (r.revision != 4 && r.revision != 5 && r.revision != 501 && r.revision != 601)
            rows[n++] = r;
    rows[n++] = {0x3C5A, 0x003E, 8602, 62, 0x2D, 2, 0x7E};
    return n == rows.size() ? rows : throw "depth table size";
}

constexpr auto kDepthRows = BuildDepthRows();

#undef CELDRA_ROW_61
#undef CELDRA_ROW_62
#undef CELDRA_ROW_63
#undef CELDRA_DEPTH_REVISIONS

}  // namespace

std::span<const DeviceIdEntry> DeviceIds(DeviceIdTable table) {
    switch (table) {
    case DeviceIdTable::kUsb: return kUsbRows;
    case DeviceIdTable::kUvcColour: return kColourRows;
    case DeviceIdTable::kUvcDepth: return kDepthRows;
    case DeviceIdTable::kAudio: return kAudioRows;
    }
    return {};
}

bool HasVendorProduct(std::span<const DeviceIdEntry> table, int32_t vendor, int32_t product) {
    for (const DeviceIdEntry& row : table)
        if (row.vendorId == vendor && row.productId == product)
            return true;
    return false;
}

}  // namespace celdra
