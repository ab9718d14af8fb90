// Every payload reader over arbitrary bytes. The first byte picks the entry point; a typed
// value reaches the reader of every type id that travels. Whatever is read without a fault
// is written again, and reading that form back must write the same bytes, but for errors: an
// error that holds no error (code 0) is written with the success flag, and reading that flag gives
// the default error ("Success"; text, code and cause dropped). A value carrying such an error may
// come back in that form once; its form then reads and writes unchanged.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "NetworkPODDeserializer.h"
#include "UNE_PODSerializer.h"

namespace {

template <typename T>
std::vector<uint8_t> formOf(const T& value) {
    MV::UNE_PODSerializer out;
    out.writeValue(value);
    return std::vector<uint8_t>(out.data(), out.data() + out.size());
}

// The form of the value read from written, which must be read whole.
template <typename T>
std::vector<uint8_t> readBack(const std::vector<uint8_t>& written) {
    MV::NetworkPODDeserializer in;
    in.setData(written.data(), static_cast<uint32_t>(written.size()));
    T value{};
    in.readValue(value);
    if (in.failed() || in.remaining() != 0) {
        __builtin_trap();
    }
    return formOf(value);
}

template <typename T>
void readAndCheck(const uint8_t* data, size_t size) {
    // Images and enum mappers carry no error.
    constexpr bool mayCarryError = !std::is_same_v<T, MV::Image> && !std::is_same_v<T, MV::EnumMapper>;
    MV::NetworkPODDeserializer in;
    in.setData(data, static_cast<uint32_t>(size));
    while (in.remaining() != 0 && !in.failed()) {
        T value{};
        in.readValue(value);
        if (in.failed()) {
            return;
        }
        const std::vector<uint8_t> written = formOf(value);
        const std::vector<uint8_t> again = readBack<T>(written);
        if (again == written) {
            continue;
        }
        if (!mayCarryError || readBack<T>(again) != again) {
            __builtin_trap();
        }
        if constexpr (std::is_same_v<T, MV::Error>) {
            // Without a cause only the error itself can have been read as a success.
            if (value.getChild() == nullptr && again != formOf(MV::Error())) {
                __builtin_trap();
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const uint8_t* body = data + 1;
    const size_t length = size - 1;
    switch (data[0] % 8) {
        case 0:
            readAndCheck<MV::RawData>(body, length);
            break;
        case 1:
            readAndCheck<MV::Array<MV::RawData>>(body, length);
            break;
        case 2:
            readAndCheck<MV::Return<void>>(body, length);
            break;
        case 3:
            readAndCheck<MV::Return<bool>>(body, length);
            break;
        case 4:
            readAndCheck<MV::Error>(body, length);
            break;
        case 5:
            readAndCheck<MV::Image>(body, length);
            break;
        case 6:
            readAndCheck<MV::EnumMapper>(body, length);
            break;
        default:
            readAndCheck<MV::Return<MV::RawData>>(body, length);
            break;
    }
    return 0;
}
