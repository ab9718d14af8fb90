// Arbitrary bytes into the text and binary storage readers: no crash, no leak, no read
// outside the buffer. The first byte picks the form and the order of token reads.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/CMemoryStream.h"
#include "core/CStructuredStorage.h"
#include "core/Converters.h"

using namespace brisko;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t mode = data[0];
    // An exact-size heap copy, so that any read past the end is caught.
    void* block = std::malloc(size - 1 ? size - 1 : 1);
    std::memcpy(block, data + 1, size - 1);
    CMemoryStream stream;
    stream.Attach(block, size - 1, (mode & 1) != 0);
    CStructuredStorage storage(&stream);
    CStreamHelper& h = storage.Helper();

    std::string s;
    uint8_t major, minor;
    if (mode & 2) storage.ReadFileHeader(s, major, minor);

    static const CStringConverterEnum kEnum("E_", {{"E_A", 0}, {"E_B", 1}});
    static const CSerializerEnum kEnumSerializer(kEnum);
    unsigned op = mode >> 2;
    for (int step = 0; step < 4096 && !stream.IsEof(); ++step) {
        union {
            uint32_t u32;
            int32_t i32;
            int16_t i16;
            uint16_t u16;
            uint8_t u8;
            int8_t i8;
            float f;
            bool b;
            char c;
        } v;
        CVector3 v3;
        CVector2 v2;
        CColor col;
        CMatrix m;
        CFilename fn;
        bool end;
        switch ((op + static_cast<unsigned>(step)) % 20) {
        case 0: h.ReadUInt32(v.u32); break;
        case 1: h.ReadUInt16(v.u16); break;
        case 2: h.ReadUInt8(v.u8); break;
        case 3: h.ReadInt32(v.i32); break;
        case 4: h.ReadInt16(v.i16); break;
        case 5: h.ReadInt8(v.i8); break;
        case 6: h.ReadFloat(v.f); break;
        case 7: h.ReadBool(v.b); break;
        case 8: h.ReadString(s); break;
        case 9: h.ReadIdentifier(s); break;
        case 10: h.ReadChar(v.c); break;
        case 11: storage.ReadKey("Key"); break;
        case 12: storage.SkipIndexedKey(); break;
        case 13: storage.IsEndOfGroup(end); break;
        case 14: Vector3Serializer()->Read(&v3, storage); break;
        case 15: ColorSerializer()->Read(&col, storage); break;
        case 16: MatrixSerializer()->Read(&m, storage); break;
        case 17: FilenameSerializer()->Read(&fn, storage); break;
        case 18: kEnumSerializer.Read(&v.i32, storage); break;
        case 19: Vector2Serializer()->Read(&v2, storage); break;
        }
        if (h.HasError()) {
            // Keep going past errors the way a tolerant caller would.
            h.ClearError();
            stream.ClearError();
        }
    }
    return 0;
}
