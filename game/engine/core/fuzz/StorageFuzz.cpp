// Arbitrary bytes into the text and binary storage readers: no crash, no leak, no read
// outside the buffer. The first byte picks the form and the order of token reads.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include <vector>

#include "core/CMemoryStream.h"
#include "core/CObjectIdTable.h"
#include "core/CObjectRegistry.h"
#include "core/CStructuredStorage.h"
#include "core/ClassMacros.h"
#include "core/ClassRegistration.h"
#include "core/Converters.h"
#include "core/PropertyRegistration.h"

using namespace brisko;

namespace {

// A reflected class whose properties are loaded from the fuzzed bytes too.
class CFuzzObject : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CFuzzObject, CBaseClass)
public:
    // HasFlag tests (flags & bit) != 0, so the flag reads as off while this mask is 0.
    static uint32_t IsOnBit;
    CFuzzObject() { BRISKO_CONSTRUCT_CLASS(); }
    int32_t GetSide() const { return m_side; }
    void SetSide(int32_t s) { m_side = s; }
    const CMatrix& GetMatrix() const { return m_matrix; }
    void SetMatrix(const CMatrix& m) { m_matrix = m; }
    void AddColor(CColor c) { m_colors.push_back(c); }
    int32_t GetColorCount() const { return static_cast<int32_t>(m_colors.size()); }
    // The index must lie in 0 to GetColorCount() - 1, as the vector is indexed without a check.
    CColor GetColorAt(int32_t i) const { return m_colors[static_cast<size_t>(i)]; }
    // A negative count must not get here: the cast turns -1 into the largest size_t, for which
    // vector::reserve throws.
    void Reserve(int32_t n) { m_colors.reserve(static_cast<size_t>(n)); }

private:
    int32_t m_side = 0;
    CMatrix m_matrix;
    std::vector<CColor> m_colors;
};

uint32_t CFuzzObject::IsOnBit = 0;

// Built on first use and kept until exit, so the references held by the registration stay valid.
const CStringConverterEnum& FuzzEnum() {
    static const CStringConverterEnum c("E_", {{"E_A", 0}, {"E_B", 1}});
    return c;
}
// Calling FuzzEnum() inside the initialiser makes sure the converter exists before the serializer
// that uses it.
const CSerializerEnum& FuzzEnumSerializer() {
    static const CSerializerEnum s(FuzzEnum());
    return s;
}

}  // namespace

BRISKO_IMPLEMENT_CLASS(CFuzzObject, CBaseClass, false)
void CFuzzObject::RegisterProperties(CClassInfo* ci) {
    RegisterFlagProperty(ci, "IsOn", IsOnBit);
    // SetSide fills both setter arguments, so either route to the property runs the same code;
    // Matrix below does likewise.
    RegisterEnumProperty<int32_t, CFuzzObject>(ci, "Side", "EFuzz", FuzzEnum(), FuzzEnumSerializer(),
                                               &CFuzzObject::GetSide, &CFuzzObject::SetSide, &CFuzzObject::SetSide);
    RegisterValueProperty<CMatrix, CFuzzObject>(ci, "Matrix", &CFuzzObject::GetMatrix, &CFuzzObject::SetMatrix,
                                                &CFuzzObject::SetMatrix);
    ArrayOperations<CFuzzObject, CColor> ops;
    ops.add = &CFuzzObject::AddColor;
    ops.getCount = &CFuzzObject::GetColorCount;
    ops.getAt = &CFuzzObject::GetColorAt;
    ops.reserve = &CFuzzObject::Reserve;
    RegisterArrayProperty<CColor>(ci, "Colors", ops);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // Bit 0 goes to Attach, bit 1 asks for a file header and the upper six bits give the first
    // operation. For example 0x2E = 46 leaves bit 0 clear, reads a header and starts at 46 >> 2 =
    // 11, ReadKey.
    const uint8_t mode = data[0];
    // An exact-size heap copy, so that any read past the end is caught.
    void* block = std::malloc(size - 1 ? size - 1 : 1);
    // With a one-byte input this copies nothing, and the block is still a real one-byte
    // allocation.
    std::memcpy(block, data + 1, size - 1);
    CMemoryStream stream;
    stream.Attach(block, size - 1, (mode & 1) != 0);
    CStructuredStorage storage(&stream);
    CStreamHelper& h = storage.Helper();

    std::string s;
    uint8_t major, minor;
    // The result is ignored, so that bytes behind a bad header still reach the token reads.
    if (mode & 2) storage.ReadFileHeader(s, major, minor);

    // A static initialiser, so registration happens once per process; it has to come before
    // CreateObject, which finds the class by name.
    static const bool registered = [] {
        RegisterCoreClasses();
        CFuzzObject::GetClassInfo();
        return true;
    }();
    (void)registered;
    CBaseClass* object = CObjectRegistry::Get()->CreateObject("CFuzzObject");
    std::vector<CPropertyInfo*> properties;
    // The list starts with the base class, so inherited properties are loaded from the input as
    // well.
    object->GetProperties(properties);
    unsigned op = mode >> 2;
    // The step limit ends the run when operations consume no bytes and the end of the stream is
    // never reached.
    for (int step = 0; step < 4096 && !stream.IsEof(); ++step) {
        // Scratch space for the scalar reads; the values are thrown away.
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
        // Cycles through all 21 operations from the chosen start: 11, 12 and so on to 20, then 0.
        switch ((op + static_cast<unsigned>(step)) % 21) {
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
        case 18: FuzzEnumSerializer().Read(&v.i32, storage); break;
        case 19: Vector2Serializer()->Read(&v2, storage); break;
        // This case returns every 21 steps, so the property index moves on and, 21 being odd, the
        // last argument alternates. Starting from operation 11 it runs at steps 9, 30 and 51,
        // passing 1, 0 and 1.
        case 20: properties[static_cast<size_t>(step) % properties.size()]->Load(object, storage, step & 1); break;
        }
        if (h.HasError()) {
            // Keep going past errors the way a tolerant caller would.
            h.ClearError();
            // The stream keeps an error state apart from the helper's, so both are cleared before
            // the next step.
            stream.ClearError();
        }
    }
    // Uninitialize ends with the object deleted, so neither it nor the property list may be used
    // after this.
    object->Uninitialize();
    CObjectIdTable::Global().Clear();   // Ids read from the input must not pile up across runs
    return 0;
}
