// Feeds arbitrary bytes to the animation file reader in both forms.
#include <cstdlib>
#include <cstring>

#include "core/CMemoryStream.h"
#include "mesh/CMeshFileReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (bool binary : {false, true}) {
        void* copy = std::malloc(size ? size : 1);
        if (size) std::memcpy(copy, data, size);
        brisko::CMemoryStream stream;
        stream.Attach(copy, size, binary, true);
        brisko::CMeshFileReader reader;
        reader.ReadAnimationStream(stream);
    }
    return 0;
}
