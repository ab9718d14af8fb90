/*
 * Keeps the driver settings in a static table that outlives the shared object through which
 * callers reach it. Creating that object overlays the rows with environment values, reads and
 * writes then go by index or key name, and Destroy drops the object and frees the strings.
 * g_objectLock guards the shared pointer and the re-apply handler, g_tableLock the row values.
 * Where both are held, g_objectLock is taken first.
 */
#include "CDriverConfig.h"

#include "CLock.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "celdra/celdra.h"

namespace celdra {

namespace {

struct ConfigEntry {
    const char* key;
    int32_t type;
    int32_t bits;    // integer or float value
    char* text;      // string value owned by the row; null = no value
    int32_t mask;
};

#define INT CDriverConfig::kInteger
#define STRING CDriverConfig::kString
// Rows stand in the order of the key list, while the ConfigKey enum takes its numbers from the
// index column, so the two must agree. The assertion below checks the row count only.
ConfigEntry g_table[] = {
#define CELDRA_CONFIG_KEY(index, id, name, type, def, mask) {name, type, def, nullptr, mask},
#include "ConfigKeys.h"
#undef CELDRA_CONFIG_KEY
};
#undef INT
#undef STRING
static_assert(sizeof(g_table) / sizeof(g_table[0]) == CDriverConfig::kEntryCount);

// One lock for the table, which outlives the objects that guard it.
CLock g_tableLock;
std::mutex g_objectLock;
std::shared_ptr<CDriverConfig> g_object;
CDriverConfig::ReapplyHandler g_reapply;

// Needs g_tableLock held. The block is reused when the present string is at least as long: "abc"
// over "abcdef" stays in place. Only the present length is known, so a following "abcde" allocates
// anew.
void StoreText(ConfigEntry& row, const char* text) {
    const size_t length = std::strlen(text);
    if (row.text == nullptr) {
        row.text = new char[length + 1];
    } else if (std::strlen(row.text) < length) {
        delete[] row.text;
        row.text = new char[length + 1];
    }
    std::memcpy(row.text, text, length + 1);
}

}  // namespace

CDriverConfig::CDriverConfig() {
    CLockGuard guard(g_tableLock);
    for (ConfigEntry& row : g_table) {
        const std::string variable = std::string("CELDRA_") + row.key;
        const char* text = std::getenv(variable.c_str());
        if (text == nullptr)
            continue;
        switch (row.type) {
        case kInteger:
            // Text without a leading number gives 0 and trailing characters are dropped, so "12ms"
            // becomes 12.
            row.bits = static_cast<int32_t>(std::strtol(text, nullptr, 10));
            break;
        case kFloat: {
            const float f = std::strtof(text, nullptr);
            // Copies the bit pattern instead of converting: 1.0 is kept as 0x3F800000, and Read
            // returns the same four bytes.
            std::memcpy(&row.bits, &f, 4);
            break;
        }
        default:
            StoreText(row, text);
            break;
        }
    }
}

// The strings are released by Destroy, not here: a caller still holding the object after the
// driver ended would otherwise wipe the values of the next driver start when it lets go.
CDriverConfig::~CDriverConfig() = default;

int32_t CDriverConfig::Read(int32_t index, void* destination, uint32_t size, uint32_t* length) {
    if (index < 0 || index >= kEntryCount || destination == nullptr)
        return CELDRA_ERR_NULL_ARGUMENT;
    CLockGuard guard(g_tableLock);
    const ConfigEntry& row = g_table[index];
    const char* source;
    uint32_t needed;
    if (row.type != kString) {
        source = reinterpret_cast<const char*>(&row.bits);
        needed = 4;
    } else {
        source = row.text ? row.text : "";
        needed = static_cast<uint32_t>(std::strlen(source)) + 1;
    }
    // Reported before the size check so that a caller can retry with enough room: "abc" needs 4,
    // and a size of 3 fails with 4 in length.
    if (length)
        *length = needed;
    if (size < needed)
        return CELDRA_ERR_BUFFER_TOO_SMALL;
    std::memcpy(destination, source, needed);
    return 0;
}

int32_t CDriverConfig::GetEntry(int32_t index, void* destination, uint32_t size, uint32_t* length) {
    const int32_t r = Read(index, destination, size, length);
    // A caller that ignores the result then sees an empty string.
    if (r == CELDRA_ERR_BUFFER_TOO_SMALL && size >= 1)
        static_cast<char*>(destination)[0] = '\0';
    return r;
}

// The row's type decides how value is read: a zero-terminated string for string rows, otherwise
// exactly four bytes. The mask is written only on success.
int32_t CDriverConfig::SetEntry(int32_t index, const void* value, int32_t* mask) {
    if (index < 0 || index >= kEntryCount || value == nullptr)
        return CELDRA_ERR_NULL_ARGUMENT;
    CLockGuard guard(g_tableLock);
    ConfigEntry& row = g_table[index];
    if (row.type == kString)
        StoreText(row, static_cast<const char*>(value));
    else
        std::memcpy(&row.bits, value, 4);
    if (mask)
        *mask = row.mask;
    return 0;
}

int32_t CDriverConfig::GetByName(const char* key, void* destination, uint32_t size, uint32_t* length) {
    if (key == nullptr || destination == nullptr)
        return CELDRA_ERR_NULL_ARGUMENT;
    const int32_t index = IndexOf(key);
    if (index < 0)
        return CELDRA_ERR_UNKNOWN_KEY;
    // Calls Read, not GetEntry, so a destination that is too small stays untouched.
    return Read(index, destination, size, length);
}

int32_t CDriverConfig::SetByName(const char* key, const void* value, int32_t* mask) {
    if (key == nullptr || value == nullptr)
        return CELDRA_ERR_NULL_ARGUMENT;
    const int32_t index = IndexOf(key);
    if (index < 0)
        return CELDRA_ERR_UNKNOWN_KEY;
    return SetEntry(index, value, mask);
}

int32_t CDriverConfig::GetInt(int32_t index) {
    int32_t value = 0;
    // The type is checked first because a short string would fit too: "abc" with its terminator
    // fills four bytes and would pass for a number.
    if (TypeOf(index) != kInteger || GetEntry(index, &value, sizeof(value)) != 0)
        return 0;
    return value;
}

// Needs no table lock, since keys do not change after start-up; only values do.
int32_t CDriverConfig::IndexOf(const char* key) {
    if (key == nullptr)
        return -1;
    for (int32_t i = 0; i < kEntryCount; ++i)
        if (std::strcmp(g_table[i].key, key) == 0)
            return i;
    return -1;
}

const char* CDriverConfig::KeyName(int32_t index) {
    return index >= 0 && index < kEntryCount ? g_table[index].key : nullptr;
}

int32_t CDriverConfig::TypeOf(int32_t index) {
    return index >= 0 && index < kEntryCount ? g_table[index].type : -1;
}

// The lock is held through construction, so two first callers cannot create two objects.
std::shared_ptr<CDriverConfig> CDriverConfig::Acquire() {
    std::lock_guard<std::mutex> guard(g_objectLock);
    if (!g_object)
        g_object = std::make_shared<CDriverConfig>();
    return g_object;
}

std::shared_ptr<CDriverConfig> CDriverConfig::Existing() {
    std::lock_guard<std::mutex> guard(g_objectLock);
    return g_object;
}

// Holders of the object keep it alive, but their string reads then give empty text, while numbers
// stay. Without an object nothing is freed.
void CDriverConfig::Destroy() {
    std::lock_guard<std::mutex> guard(g_objectLock);
    if (!g_object)
        return;
    g_object.reset();
    CLockGuard tableGuard(g_tableLock);
    for (ConfigEntry& row : g_table) {
        delete[] row.text;
        row.text = nullptr;
    }
}

void CDriverConfig::SetReapplyHandler(ReapplyHandler handler) {
    std::lock_guard<std::mutex> guard(g_objectLock);
    g_reapply = std::move(handler);
}

// The handler is copied and called outside the lock, so it may itself use Acquire or Existing. One
// replaced meanwhile can still run this once.
int32_t CDriverConfig::Reapply() {
    ReapplyHandler handler;
    {
        std::lock_guard<std::mutex> guard(g_objectLock);
        handler = g_reapply;
    }
    return handler ? handler() : CELDRA_ERR_NO_DEVICE;
}

}  // namespace celdra
