// Every payload reader over arbitrary bytes. The first byte picks the entry point; a typed
// value reaches the reader of every type id that travels. Whatever is read without a fault
// is written again, and reading that form back must write the same bytes.
#include <cstddef>
#include <cstdint>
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

template <typename T>
void readAndCheck(const uint8_t* data, size_t size) {
    MV::NetworkPODDeserializer in;
    in.setData(data, static_cast<uint32_t>(size));
    while (in.remaining() != 0 && !in.failed()) {
        T value{};
        in.readValue(value);
        if (in.failed()) {
            return;
        }
        const std::vector<uint8_t> written = formOf(value);
        MV::NetworkPODDeserializer again;
        again.setData(written.data(), static_cast<uint32_t>(written.size()));
        T second{};
        again.readValue(second);
        if (again.failed() || again.remaining() != 0 || formOf(second) != written) {
            __builtin_trap();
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
