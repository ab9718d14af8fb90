// The frame parser over arbitrary bytes: it must consume them without reading outside what
// the source hands over and end on a broken stream or a farewell.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "UneFrameParser.h"

namespace {

class MemorySource : public MV::UneFrameParser::Source {
public:
    MemorySource(const uint8_t* d, size_t n) : data(d), size(n) {}
    bool read(void* destination, size_t n) override {
        if (n > size - at) {
            return false;
        }
        if (n != 0) {
            std::memcpy(destination, data + at, n);
        }
        at += n;
        return true;
    }

private:
    const uint8_t* data;
    size_t size;
    size_t at = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MemorySource source(data, size);
    MV::UneFrameParser parser(source);
    for (;;) {
        const MV::UneFrameParser::Event event = parser.step();
        if (event == MV::UneFrameParser::Event::Message) {
            if (parser.payload().size() > size) {
                __builtin_trap();  // a payload longer than the input cannot have been received
            }
        } else if (event != MV::UneFrameParser::Event::None) {
            return 0;
        }
    }
}
