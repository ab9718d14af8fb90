// Feeds arbitrary bytes to the mesh file reader, as text and as binary, then runs the
// geometry preparation on whatever was accepted.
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
        if (brisko::Succeeded(reader.ReadStream(stream))) {
            reader.PrepareGeometry();
            float w[3];
            int32_t p[4];
            for (size_t u = 0; u < reader.uniqueVertices.size(); ++u)
                reader.GetSkinData(static_cast<int32_t>(u), w, p);
        }
    }
    return 0;
}
