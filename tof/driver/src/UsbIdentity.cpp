/*
 * Works out a USB device's identity from its interface path. Vendor and product ids are read
 * straight from the path text, while the revision and the parent instance id come from the
 * system's interface listing, searched for the class GUID in the path's braces. The back-end
 * lookup joins the two: it matches vendor and product against an id table first and asks for the
 * revision only when a row fits. Nothing is cached here, so each revision or parent lookup lists
 * the interfaces again. Numeric results are set to zero on failure, and callers may pass null for
 * ids they don't need.
 */
#include "UsbIdentity.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "DeviceIdTables.h"
#include "IDevice.h"

namespace celdra {

namespace {

// Anything that is not a hexadecimal digit counts as 0. GUID parsing relies on this for short or
// malformed text; HexField checks each character first, so it can tell a bad digit from a real 0.
int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 0;
}

// Exactly `count` hexadecimal digits at `text`; -1 otherwise.
int32_t HexField(const char* text, int count) {
    int32_t value = 0;
    for (int i = 0; i < count; ++i) {
        // The terminating NUL is no hexadecimal digit either, so a text that ends early gives -1
        // before anything past its end is read. With four digits the value is at most 0xFFFF, so
        // -1 can't be mistaken for a result.
        if (!std::isxdigit(static_cast<unsigned char>(text[i])))
            return -1;
        value = value * 16 + HexValue(text[i]);
    }
    return value;
}

void Zero(int32_t* a, int32_t* b = nullptr, int32_t* c = nullptr, int32_t* d = nullptr) {
    for (int32_t* p : {a, b, c, d})
        if (p != nullptr)
            *p = 0;
}

// The present interface whose path equals `path` (case-sensitive), found in the listing of the
// class named in its braces; false when none.
template <class F>
bool ForEachMatchingInterface(const char* path, F&& visit) {
    // `path` must not be null here; the callers rule that out. The closing brace has to come
    // within 64 characters of the first opening one, or the lookup fails without listing anything.
    const char* open = std::strchr(path, '{');
    if (open == nullptr)
        return false;
    std::string guidText(open + 1, strnlen(open + 1, 64));
    const size_t close = guidText.find('}');
    if (close == std::string::npos)
        return false;
    guidText.resize(close);
    std::vector<devices::DeviceInterface> list;
    if (!devices::Interfaces().List(parseGuidText(guidText.c_str()), &list))
        return false;
    for (const devices::DeviceInterface& item : list)
        if (item.path == path && visit(item))
            return true;
    return false;
}

// The revision of a hardware id: the four decimal digits after "REV_"; -2 when the id has no
// such field (the search goes on), -1 when its digits do not read (the lookup fails).
int32_t RevisionOf(std::string id) {
    // Folding to upper case works on the by-value copy and lets "Rev_0100" match too.
    for (char& c : id)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const size_t at = id.find("REV_");
    if (at == std::string::npos || id.size() - (at + 4) <= 3)
        return -2;
    int32_t value = 0;
    for (size_t i = at + 4; i < at + 8; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(id[i])))
            return -1;
        // The digits are read as decimal: "REV_0100" gives 100, not 0x100. The revisions in the id
        // tables are compared with this number.
        value = value * 10 + (id[i] - '0');
    }
    return value;
}

bool LookupRevisionOfText(const char* path, int32_t* revision) {
    int32_t found = -1;
    const bool ok = ForEachMatchingInterface(path, [&](const devices::DeviceInterface& item) {
        const int32_t r = RevisionOf(item.hardwareId);
        if (r == -2)
            return false;
        // An unreadable revision (-1) is stored and also ends the search, so the check below turns
        // it into a failure instead of trying another entry.
        found = r;
        return true;
    });
    if (!ok || found < 0) {
        Zero(revision);
        return false;
    }
    *revision = found;
    return true;
}

}  // namespace

// Expects the 36-character form without braces. The hyphens at 8, 13, 18 and 23 are stepped over,
// not checked, and bad digits read as 0, so malformed text still yields a GUID rather than an
// error.
devices::ClassGuid parseGuidText(const char* text) {
    char t[36] = {};   // short texts read as zeros past their end
    if (text != nullptr)
        std::memcpy(t, text, strnlen(text, sizeof t));
    auto byteAt = [&](int i) { return static_cast<uint8_t>(HexValue(t[i]) << 4 | HexValue(t[i + 1])); };
    devices::ClassGuid g;
    for (int i = 0; i < 8; ++i)
        g.data1 = g.data1 << 4 | static_cast<uint32_t>(HexValue(t[i]));
    for (int i = 9; i < 13; ++i)
        g.data2 = static_cast<uint16_t>(g.data2 << 4 | HexValue(t[i]));
    for (int i = 14; i < 18; ++i)
        g.data3 = static_cast<uint16_t>(g.data3 << 4 | HexValue(t[i]));
    // Start of each two-digit byte; the jump from 21 to 24 skips the hyphen at 23.
    const int pairs[8] = {19, 21, 24, 26, 28, 30, 32, 34};
    for (int i = 0; i < 8; ++i)
        g.data4[i] = byteAt(pairs[i]);
    return g;
}

bool parseVidPid(const char* path, int32_t* vendor, int32_t* product) {
    if (vendor == nullptr && product == nullptr)
        return false;
    // The search is case-sensitive and takes the first "vid_". For "vid_12ab&pid_0034" followed by
    // at least nine more characters, the digits at 4 give 0x12AB and those at 13 give 0x34.
    const char* at = path ? std::strstr(path, "vid_") : nullptr;
    // At least 26 characters from the key on, "pid_" at 9 to 12 (8 is not examined).
    if (at == nullptr || strnlen(at, 26) < 26 || std::strncmp(at + 9, "pid_", 4) != 0) {
        Zero(vendor, product);
        return false;
    }
    // Both fields are parsed into locals first, so a bad product id never leaves a vendor id
    // behind in the caller's variable.
    const int32_t v = HexField(at + 4, 4);
    const int32_t p = HexField(at + 13, 4);
    if (v < 0 || p < 0) {
        Zero(vendor, product);
        return false;
    }
    if (vendor)
        *vendor = v;
    if (product)
        *product = p;
    return true;
}

bool lookupRevision(const char* path, int32_t* revision) {
    if (path == nullptr) {
        Zero(revision);
        return false;
    }
    return LookupRevisionOfText(path, revision);
}

bool findDeviceId(int32_t backend, const char* path, int32_t* hardwareId, int32_t* vendor, int32_t* product,
                  int32_t* revision) {
    // Stays empty for any other back-end, which the check below treats as a failed lookup.
    std::span<const DeviceIdEntry> table;
    if (backend == kBackendUvcColour)
        table = uvcColourIds();
    else if (backend == kBackendUvcDepth)
        table = uvcDepthIds();
    int32_t v = 0, p = 0;
    if (table.empty() || !parseVidPid(path, &v, &p)) {
        Zero(hardwareId, vendor, product, revision);
        return false;
    }
    // 0xFFFF marks "not fetched yet". It can't clash with a real revision, since four decimal
    // digits reach 9999 at most.
    int32_t rev = 0xFFFF;   // fetched once, and only when a row has the vendor and product
    for (const DeviceIdEntry& row : table) {
        if (row.vendorId != v || row.productId != p)
            continue;
        // Several rows may share vendor and product and differ in revision; they all compare
        // against the one fetched value. If the fetch fails, no row can match, so the loop ends
        // and the outputs are zeroed.
        if (rev == 0xFFFF && !lookupRevision(path, &rev))
            break;
        if (rev == row.revision) {
            if (hardwareId)
                *hardwareId = row.hardwareId;
            if (vendor)
                *vendor = v;
            if (product)
                *product = p;
            if (revision)
                *revision = rev;
            return true;
        }
    }
    Zero(hardwareId, vendor, product, revision);
    return false;
}

// `buffer` must hold kInstanceIdSize bytes. It is emptied first, so every failure leaves an empty
// string; a longer id is cut to fit with its terminator.
bool getParentInstanceId(const char* path, char* buffer) {
    if (buffer == nullptr)
        return false;
    buffer[0] = '\0';
    if (path == nullptr)
        return false;
    return ForEachMatchingInterface(path, [&](const devices::DeviceInterface& item) {
        // An entry without a parent is passed over, not taken as an empty answer.
        if (item.parentInstanceId.empty())
            return false;
        const size_t n = std::min<size_t>(item.parentInstanceId.size(), kInstanceIdSize - 1);
        std::memcpy(buffer, item.parentInstanceId.data(), n);
        buffer[n] = '\0';
        return true;
    });
}

bool parseAudioIdentity(const char* text, int32_t* vendor, int32_t* product, int32_t* revision) {
    int32_t v = 0, p = 0;
    // A null `revision` skips the interface listing altogether, so the ids can then be read from
    // text that names no present device. When a revision is wanted, failing to find it fails the
    // whole call, even if vendor and product were readable.
    if (!parseVidPid(text, &v, &p) || (revision != nullptr && !LookupRevisionOfText(text, revision))) {
        Zero(vendor, product, revision);
        return false;
    }
    if (vendor)
        *vendor = v;
    if (product)
        *product = p;
    return true;
}

}  // namespace celdra
