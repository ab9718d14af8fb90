/*
 * Converts typed values behind untyped pointers to display text and back, and to structured
 * storage and back. Accessor functions hand out one shared instance per type, and the caller must
 * pass the address of exactly that type because the casts check nothing. Most text readers parse
 * first and store afterwards, so unreadable text leaves the old value, but bool, int and object
 * pointers are overwritten in any case. Enumerations work from a table of names, which the enum
 * serializer reaches through its converter. Object pointers are stored by a serializer that has to
 * be installed with SetObjectPointerSerializer beforehand.
 */
#include "core/Converters.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/CBaseClass.h"
#include "core/CClassInfo.h"
#include "core/CStreamHelper.h"
#include "core/CStructuredStorage.h"
#include "core/ObjectSerialization.h"

namespace brisko {

namespace {

// Reads one number the way "%f" of the formatted input does (leading blanks, an optional
// sign); false when none is there. Locale-independent, like the storage tokens.
bool ScanFloat(const char*& p, float& out) {
    // Works on a copy, so the caller's pointer moves past the number only on success and can be
    // passed on for the next one.
    const char* q = p;
    while (*q == ' ' || *q == '\t' || *q == '\n' || *q == '\r' || *q == '\f' || *q == '\v') ++q;
    // from_chars does not accept a plus sign, so it is skipped here. In "+-5" it stays, which
    // makes the text fail.
    if (*q == '+' && q[1] != '-') ++q;
    float v = 0.0f;
    auto res = std::from_chars(q, q + std::strlen(q), v);
    if (res.ec == std::errc::invalid_argument) return false;
    // from_chars leaves v unchanged here but still reports where the number ends, so only the
    // value comes from strtof: "1e50" gives infinity.
    if (res.ec == std::errc::result_out_of_range) {
        char* end = nullptr;
        v = std::strtof(q, &end);   // overflow and underflow as the C runtime gives them
    }
    out = v;
    p = res.ptr;
    return true;
}

// Angles are stored in radians and shown in degrees, ratios stored as fractions and shown in
// percent. A number read in either gives the float nearest to it in the stored scale.
constexpr long double kRadiansPerDegree = 0.0174532925199432957692369076848861271344L;
constexpr long double kDegreesPerRadian = 57.2957795130823208767981548141051703324L;

// Reads the number once to find where it ends, then reads the same characters again in the shown
// scale. Converting the first float instead would round twice. Text after the number, such as a
// unit suffix, is ignored.
bool ScanScaled(const char* p, float& out, int32_t unit) {
    const char* q = p;
    float unscaled = 0.0f;
    if (!ScanFloat(q, unscaled)) return false;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v') ++p;
    if (*p == '+' && p[1] != '-') ++p;
    // The blanks and plus sign that ScanFloat passed over are dropped, so the text starts with a
    // minus or the number itself and from_chars can take it directly.
    const std::string number(p, q);
    // Infinities and NaNs keep their meaning in any scale.
    const char lead = number[number[0] == '-' ? 1 : 0];
    if ((lead != '.' && (lead < '0' || lead > '9')) || (unit != kUnitDegrees && unit != kUnitPercent)) {
        out = unscaled;
        return true;
    }
    if (unit == kUnitPercent) {
        // A hundredth is exact in decimal: the exponent moves by two and the float is read as is.
        const size_t e = number.find_first_of("eE");
        long long exponent = 0;
        if (e != std::string::npos) {
            const char* first = number.c_str() + e + 1 + (number[e + 1] == '+' ? 1 : 0);
            // An exponent too long for the integer is replaced by a huge one of the same sign,
            // which still ends as infinity or zero for ordinary numbers.
            if (std::from_chars(first, number.c_str() + number.size(), exponent).ec != std::errc())
                exponent = number[e + 1] == '-' ? -100000 : 100000;
        }
        // The clamp keeps the subtraction from overflowing. "12.5" becomes "12.5e-2" and reads as
        // 0.125; "5e1" becomes "5e-1" and reads as 0.5.
        exponent = std::clamp(exponent, -100000LL, 100000LL) - 2;
        const std::string shifted = number.substr(0, e) + "e" + std::to_string(exponent);
        const char* r = shifted.c_str();
        return ScanFloat(r, out);
    }
    // The product is formed in long double and rounded to float only at the end, so "180" gives
    // the float nearest to pi.
    long double degrees = 0.0L;
    auto res = std::from_chars(number.c_str(), number.c_str() + number.size(), degrees);
    if (res.ec == std::errc::result_out_of_range) degrees = std::strtold(number.c_str(), nullptr);
    out = static_cast<float>(degrees * kRadiansPerDegree);
    return true;
}

// "%g" of the value in the shown scale, with more digits where six do not read back as the same
// float.
std::string FormatScaled(float v, int32_t unit) {
    // Units other than degrees are treated as percent, so call this only for those two.
    const long double shown = unit == kUnitDegrees ? v * kDegreesPerRadian : v * 100.0L;
    char buf[64];
    // Each attempt is read back with ScanScaled and compared bit by bit, which also tells -0 from
    // 0. The float nearest 0.1 shows as "10" percent at once, while the one nearest a third needs
    // eight digits, "33.333334". Infinities and NaNs stop at the first attempt, and 21 digits end
    // the search in any case.
    for (int digits = 6;; ++digits) {
        const auto res = std::to_chars(buf, buf + sizeof buf, shown, std::chars_format::general, digits);
        const std::string text(buf, res.ec == std::errc() ? res.ptr : buf);
        float back = 0.0f;
        if (digits >= 21 || !std::isfinite(v) ||
            (ScanScaled(text.c_str(), back, unit) && std::memcmp(&back, &v, sizeof v) == 0))
            return text;
    }
}

bool ScanFloats(const std::string& text, float* out, int count) {
    const char* p = text.c_str();
    // Collects the numbers here first, so "1 2" read as three floats changes nothing in out. The
    // array limits count to 16, the size of a matrix.
    float tmp[16];
    for (int i = 0; i < count; ++i)
        if (!ScanFloat(p, tmp[i])) return false;
    std::memcpy(out, tmp, sizeof(float) * static_cast<size_t>(count));
    return true;
}

// "%g" that reads back as the same float, and "%f" of the C runtime, without its locale.
std::string FormatG(float v) {
    char buf[64];
    return std::string(buf, FormatFloatText(v, buf, sizeof buf));
}

std::string FormatF(double v) {
    // Large enough for any float: a sign, 39 digits, the point and six decimals make 47
    // characters. A double of full range could need over 300, so pass only values that came from a
    // float.
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 6);
    return std::string(buf, res.ptr);
}

// An unchecked cast: p must be non-null and point to a live T.
template <typename T>
const T& As(const void* p) { return *static_cast<const T*>(p); }
template <typename T>
T& As(void* p) { return *static_cast<T*>(p); }

// ---- bool ----
struct BoolConv final : IStringConverter {
    void ToString(const void* v, std::string& t, int32_t) const override { t = As<bool>(v) ? "true" : "false"; }
    // Only the exact text "true" sets the value; "True" and "1" give false.
    void FromString(void* v, const std::string& t, int32_t) const override { As<bool>(v) = t == "true"; }
};
struct BoolSer final : ISerializer {
    // Writes go through the storage to get their separator, while reads go straight to the helper.
    // The other simple serializers follow the same split.
    Result Write(const void* v, CStructuredStorage& s) const override { return s.SetResult(s.WriteBool(As<bool>(v))); }
    Result Read(void* v, CStructuredStorage& s) const override { return s.SetResult(s.Helper().ReadBool(As<bool>(v))); }
};

// ---- int ----
struct IntConv final : IStringConverter {
    void ToString(const void* v, std::string& t, int32_t) const override { t = std::to_string(As<int32_t>(v)); }
    void FromString(void* v, const std::string& t, int32_t) const override {
        // Text without a leading number gives 0, and "12abc" gives 12. The limits below matter
        // where long is wider than 32 bits; elsewhere strtol already saturates.
        long x = std::strtol(t.c_str(), nullptr, 10);
        if (x > INT32_MAX) x = INT32_MAX;
        if (x < INT32_MIN) x = INT32_MIN;
        As<int32_t>(v) = static_cast<int32_t>(x);
    }
};
struct IntSer final : ISerializer {
    Result Write(const void* v, CStructuredStorage& s) const override { return s.SetResult(s.WriteInt32(As<int32_t>(v))); }
    Result Read(void* v, CStructuredStorage& s) const override { return s.SetResult(s.Helper().ReadInt32(As<int32_t>(v))); }
};

// ---- float ----
struct FloatConv final : IStringConverter {
    // Only degrees and percent change the number; seconds and metres just add a suffix. A stored
    // 0.5 shows as "50 %" in percent and reads back as 0.5.
    void ToString(const void* v, std::string& t, int32_t unit) const override {
        float x = As<float>(v);
        switch (unit) {
        case kUnitDegrees: t = FormatScaled(x, unit) + " deg"; break;
        case kUnitPercent: t = FormatScaled(x, unit) + " %"; break;
        case kUnitSeconds: t = FormatG(x) + " s"; break;
        case kUnitMetres: t = FormatG(x) + " m"; break;
        default: t = FormatG(x); break;
        }
    }
    void FromString(void* v, const std::string& t, int32_t unit) const override {
        float x;
        if (ScanScaled(t.c_str(), x, unit)) As<float>(v) = x;
    }
};
struct FloatSer final : ISerializer {
    Result Write(const void* v, CStructuredStorage& s) const override { return s.SetResult(s.WriteFloat(As<float>(v))); }
    Result Read(void* v, CStructuredStorage& s) const override { return s.SetResult(s.Helper().ReadFloat(As<float>(v))); }
};

// ---- string ----
struct StringConv final : IStringConverter {
    void ToString(const void* v, std::string& t, int32_t) const override { t = As<std::string>(v); }
    void FromString(void* v, const std::string& t, int32_t) const override { As<std::string>(v) = t; }
};
struct StringSer final : ISerializer {
    Result Write(const void* v, CStructuredStorage& s) const override {
        const std::string& str = As<std::string>(v);
        return s.SetResult(s.WriteString(std::string_view(str.c_str())));   // up to the first NUL
    }
    Result Read(void* v, CStructuredStorage& s) const override { return s.SetResult(s.Helper().ReadString(As<std::string>(v))); }
};

// ---- file name ----
struct FilenameConv final : IStringConverter {
    void ToString(const void* v, std::string& t, int32_t) const override {
        const CFilename& f = As<CFilename>(v);
        // The "$\" prefix marks a path relative to the data directory, so the text does not depend
        // on where that directory is.
        t = f.IsRelative() ? "$\\" + f.GetRelativePath() : f.GetFullPath();
    }
    void FromString(void* v, const std::string& t, int32_t) const override {
        CFilename& f = As<CFilename>(v);
        if (t.size() >= 2 && t[0] == '$' && t[1] == '\\') {
            f.SetRelativePath(t.substr(2));
            // The full path is rebuilt from the current data directory. The two parts are joined
            // without adding a separator, so the directory has to bring its own.
            f.SetFullPath(CFilename::GetDataDirectory() + t.substr(2));
            f.SetRelative(true);
        } else {
            f.SetFullPath(t);
            f.SetRelative(false);
        }
    }
};
struct FilenameSer final : ISerializer {
    Result Write(const void* v, CStructuredStorage& s) const override {
        std::string text;
        // Stores the converter's text in both modes, so relative paths keep their prefix and are
        // resolved again when read.
        FilenameConverter()->ToString(v, text, 0);
        return s.SetResult(s.WriteString(text));
    }
    Result Read(void* v, CStructuredStorage& s) const override {
        std::string text;
        Result r = s.Helper().ReadString(text);
        if (Succeeded(r)) FilenameConverter()->FromString(v, text, 0);
        return s.SetResult(r);
    }
};

// ---- colour ----
struct ColorConv final : IStringConverter {
    void ToString(const void* v, std::string& t, int32_t) const override {
        char buf[16];
        // Eight digits keep the leading zeros, so a zero alpha still shows; with "0x" and the
        // terminator that takes 11 of the 16 bytes.
        std::snprintf(buf, sizeof buf, "0x%08X", As<CColor>(v).ToARGB());
        t = buf;
    }
    void FromString(void* v, const std::string& t, int32_t) const override {
        const char* p = t.c_str();
        char* end = nullptr;
        unsigned long x = std::strtoul(p, &end, 16);
        // No hex digit was found, so the colour stays as it was. The "0x" is optional on input.
        if (end == p) return;
        As<CColor>(v) = CColor::FromARGB(static_cast<uint32_t>(x));
    }
};
struct ColorSer final : ISerializer {
    Result Write(const void* v, CStructuredStorage& s) const override {
        uint8_t bytes[4];
        As<CColor>(v).ToBytes(bytes);
        Result r = kOk;
        for (uint8_t b : bytes) r = s.WriteUInt8(b);
        return s.SetResult(r);
    }
    Result Read(void* v, CStructuredStorage& s) const override {
        uint8_t bytes[4] = {};
        Result r = kOk;
        for (uint8_t& b : bytes) r = s.Helper().ReadUInt8(b);
        // Maps bytes 0 to 255 onto 0 to 1, so 255 gives exactly 1. A colour set to finer steps
        // comes back rounded to its byte.
        As<CColor>(v) = CColor(bytes[0] / 255.0f, bytes[1] / 255.0f, bytes[2] / 255.0f, bytes[3] / 255.0f);
        return s.SetResult(r);
    }
};

// ---- vectors and matrix ----
template <typename T, int N>
struct FloatsConv final : IStringConverter {
    void ToString(const void* v, std::string& t, int32_t) const override {
        const float* f = reinterpret_cast<const float*>(v);
        t.clear();
        for (int i = 0; i < N; ++i) {
            if (i) t += ' ';
            t += FormatF(f[i]);
        }
    }
    void FromString(void* v, const std::string& t, int32_t) const override {
        // Needs N readable numbers; with fewer the value keeps its old content, as ScanFloats
        // copies only a full set.
        ScanFloats(t, reinterpret_cast<float*>(v), N);
    }
};
template <typename T, int N, bool kExtraSpace>
struct FloatsSer final : ISerializer {
    Result Write(const void* v, CStructuredStorage& s) const override {
        const float* f = reinterpret_cast<const float*>(v);
        Result r = kOk;
        for (int i = 0; i < N; ++i) {
            // This blank comes on top of the one from WriteFloat, so two values are written as "1
            // 2". Binary gets neither.
            if (kExtraSpace && i > 0 && !s.IsBinary()) s.Helper().WriteChar(' ');
            r = s.WriteFloat(f[i]);
        }
        return s.SetResult(r);
    }
    Result Read(void* v, CStructuredStorage& s) const override {
        float* f = reinterpret_cast<float*>(v);
        Result r = kOk;
        for (int i = 0; i < N; ++i) r = s.Helper().ReadFloat(f[i]);
        return s.SetResult(r);
    }
};
// FloatsConv and FloatsSer treat these types as plain float arrays. A member or padding added to
// one of them would break that, and stops the build here instead.
static_assert(sizeof(CVector2) == 2 * sizeof(float));
static_assert(sizeof(CVector3) == 3 * sizeof(float));
static_assert(sizeof(CMatrix) == 16 * sizeof(float));

// ---- object pointers ----
struct PointerConv final : IStringConverter {
    // Shows "Class:Name", or just the class when the object has no name. The class info is asked
    // first, and GetClassName of the object is the fallback when there is none.
    void ToString(const void* v, std::string& t, int32_t) const override {
        CBaseClass* o = As<CBaseClass*>(v);
        if (!o) {
            t = "NULL";
            return;
        }
        CClassInfo* ci = o->GetObjectClassInfo();
        t = ci ? ci->GetClassName() : o->GetClassName();
        if (!o->GetName().empty()) t += ":" + o->GetName();
    }
    // An object cannot be found from its text, so any input clears the pointer, including text
    // made by ToString.
    void FromString(void* v, const std::string&, int32_t) const override { As<CBaseClass*>(v) = nullptr; }
};

// Not owned, so the installed serializer must live as long as pointers are stored. While it is
// null, reads and writes of pointers fail with kGenericFailure.
const ISerializer* g_pointerSerializer = nullptr;

// Looks up the installed serializer on each call, so an instance handed out before
// SetObjectPointerSerializer still uses the one set later.
struct PointerSer final : ISerializer {
    Result Write(const void* v, CStructuredStorage& s) const override {
        return g_pointerSerializer ? g_pointerSerializer->Write(v, s) : s.SetResult(kGenericFailure);
    }
    Result Read(void* v, CStructuredStorage& s) const override {
        return g_pointerSerializer ? g_pointerSerializer->Read(v, s) : s.SetResult(kGenericFailure);
    }
};

}  // namespace

// The instance is built on the first call and then shared. Callers get a plain pointer to a static
// object and must not delete it.
#define BRISKO_INSTANCE(fn, Type, Iface) \
    const Iface* fn() {                  \
        static const Type instance;      \
        return &instance;                \
    }
BRISKO_INSTANCE(BoolConverter, BoolConv, IStringConverter)
BRISKO_INSTANCE(IntConverter, IntConv, IStringConverter)
BRISKO_INSTANCE(FloatConverter, FloatConv, IStringConverter)
BRISKO_INSTANCE(StringConverter, StringConv, IStringConverter)
BRISKO_INSTANCE(FilenameConverter, FilenameConv, IStringConverter)
BRISKO_INSTANCE(ColorConverter, ColorConv, IStringConverter)
BRISKO_INSTANCE(ObjectPointerConverter, PointerConv, IStringConverter)
BRISKO_INSTANCE(BoolSerializer, BoolSer, ISerializer)
BRISKO_INSTANCE(IntSerializer, IntSer, ISerializer)
BRISKO_INSTANCE(FloatSerializer, FloatSer, ISerializer)
BRISKO_INSTANCE(StringSerializer, StringSer, ISerializer)
BRISKO_INSTANCE(FilenameSerializer, FilenameSer, ISerializer)
BRISKO_INSTANCE(ColorSerializer, ColorSer, ISerializer)
BRISKO_INSTANCE(ObjectPointerSerializer, PointerSer, ISerializer)
#undef BRISKO_INSTANCE

const IStringConverter* Vector3Converter() {
    // Written out by hand because the comma in the template arguments would split them into two
    // macro arguments.
    static const FloatsConv<CVector3, 3> c;
    return &c;
}
const IStringConverter* Vector2Converter() {
    static const FloatsConv<CVector2, 2> c;
    return &c;
}
const IStringConverter* MatrixConverter() {
    static const FloatsConv<CMatrix, 16> c;
    return &c;
}
const ISerializer* Vector3Serializer() {
    static const FloatsSer<CVector3, 3, false> s;
    return &s;
}
const ISerializer* Vector2Serializer() {
    // In text an extra space goes between x and y besides the separator.
    static const FloatsSer<CVector2, 2, true> s;
    return &s;
}
const ISerializer* MatrixSerializer() {
    static const FloatsSer<CMatrix, 16, false> s;
    return &s;
}

void SetObjectPointerSerializer(const ISerializer* implementation) { g_pointerSerializer = implementation; }

// ---- enumerations ----

CStringConverterEnum::CStringConverterEnum(const char* prefix) : m_prefixLength(std::strlen(prefix)) {}

// The delegated constructor runs first, so the prefix length is already set when AddValue cuts the
// names.
CStringConverterEnum::CStringConverterEnum(const char* prefix,
                                           std::initializer_list<std::pair<const char*, int32_t>> values)
    : CStringConverterEnum(prefix) {
    m_names.reserve(values.size());
    for (const auto& [name, value] : values) AddValue(name, value);
}

// Cuts by length without comparing the prefix: with a prefix of five characters, "kModeFast" is
// kept as "Fast". A name shorter than the prefix is stored as empty text.
void CStringConverterEnum::AddValue(const char* fullName, int32_t value) {
    size_t len = std::strlen(fullName);
    m_names.emplace_back(len >= m_prefixLength ? std::string(fullName + m_prefixLength) : std::string(), value);
}

void CStringConverterEnum::ToString(const void* value, std::string& text, int32_t) const {
    int32_t v;
    // Copies four bytes, so the enumeration behind the pointer must be 32 bits wide.
    std::memcpy(&v, value, sizeof v);
    // The first entry wins when two names share a value, so list the preferred name first. The
    // other name can still be read.
    for (const auto& [name, x] : m_names)
        if (x == v) {
            text = name;
            return;
        }
    text = std::to_string(v);   // not in the table: show the number
}

bool CStringConverterEnum::FindValue(const std::string& shortName, int32_t& value) const {
    for (const auto& [name, x] : m_names)
        if (name == shortName) {
            value = x;
            return true;
        }
    return false;
}

bool CStringConverterEnum::ParseValue(const std::string& text, int32_t& value) const {
    if (FindValue(text, value)) return true;
    // Only the number ToString shows for a value that is not in the table: a value with a name
    // is read by its name.
    const char* end = text.data() + text.size();
    int32_t number = 0;
    auto res = std::from_chars(text.data(), end, number);
    // Accepts only the exact spelling that to_string gives: "7" and "-3" pass, while "07", "+7"
    // and "7x" do not.
    if (text.empty() || res.ec != std::errc() || res.ptr != end || std::to_string(number) != text) return false;
    for (const auto& entry : m_names)
        if (entry.second == number) return false;
    value = number;
    return true;
}

void CStringConverterEnum::FromString(void* value, const std::string& text, int32_t) const {
    int32_t v;
    // ParseValue sets v only on success, so unknown text leaves the target unchanged.
    if (ParseValue(text, v)) std::memcpy(value, &v, sizeof v);
}

Result CSerializerEnum::Write(const void* value, CStructuredStorage& storage) const {
    int32_t v;
    std::memcpy(&v, value, sizeof v);
    // Binary keeps the plain number, so names can change without affecting stored binary data;
    // text depends on the names in the table.
    if (storage.IsBinary()) return storage.SetResult(storage.WriteInt32(v));
    std::string text;
    m_converter.ToString(value, text, 0);
    return storage.SetResult(storage.WriteIdentifier(text));
}

Result CSerializerEnum::Read(void* value, CStructuredStorage& storage) const {
    if (storage.IsBinary()) {
        // The number is taken without looking at the table, so values without a name survive a
        // binary round trip.
        int32_t v = 0;
        Result r = storage.Helper().ReadInt32(v);
        if (Succeeded(r)) std::memcpy(value, &v, sizeof v);
        return storage.SetResult(r);
    }
    // A name, or the number of a value outside the table, which may be negative.
    CStreamHelper& h = storage.Helper();
    // Checked before any character is taken; nothing has been read yet, so the text passed on is
    // empty.
    if (!ValueOnTheLine(storage)) return SkipUnreadableValue(storage, "");
    char sign = 0;
    if (Result r = h.ReadChar(sign); Failed(r)) return storage.SetResult(r);
    // The sign is read apart from the identifier. Any other character is the start of the name and
    // has to go back before ReadIdentifier runs.
    if (sign != '-') h.UngetChar(sign);
    std::string text;
    Result r = h.ReadIdentifier(text);
    if (Failed(r)) return storage.SetResult(r);
    // Puts the minus back for the parser: "-3" arrives as a sign and "3", and is joined to "-3"
    // again.
    if (sign == '-') text.insert(0, 1, '-');
    int32_t v;
    // Neither a known name nor an acceptable number: the target keeps its value, and the text
    // already consumed is passed along.
    if (!m_converter.ParseValue(text, v)) return SkipUnreadableValue(storage, text);
    std::memcpy(value, &v, sizeof v);
    return storage.SetResult(r);
}

}  // namespace brisko
