// Reading a large text storage file against parsing an XML file of the same size with
// pugixml, in the same run. Both parse from memory.
#include <benchmark/benchmark.h>

#include <cstring>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "core/CMemoryStream.h"
#include "core/CStructuredStorage.h"

using namespace brisko;

namespace {

// Builds two texts in memory from one property table, one in the storage format and one in XML,
// and times a full parse of each. The storage text ends with the first whole object that takes it
// to 16u << 20 = 16,777,216 bytes or more, and the XML text then grows to at least that length, so
// the byte counts are close while the object counts differ. Generator and storage reader both walk
// kFields in order, so the keys are read exactly as they were written. The labels pair the two
// results under xml_read.
constexpr size_t kTargetSize = 16u << 20;

// Property kinds of the generated objects, in their order inside each object.
enum Kind { kString, kInt, kFloat3, kBool, kColor, kFloat };
struct Field {
    const char* key;
    Kind kind;
    int group;   // 0 "(" before Initialize, 1 "{" after
};
// A new row changes both texts and the reader together, provided its kind has a case in Value and
// in ReadStorage.
const Field kFields[] = {
    {"Name", kString, 0},      {"Position", kFloat3, 0}, {"Count", kInt, 0},  {"IsVisible", kBool, 0},
    {"Color", kColor, 0},      {"Mesh", kString, 1},     {"Scale", kFloat, 1}, {"Rotation", kFloat3, 1},
    {"Priority", kInt, 1},
};

// The result depends on the kind and i alone, so object i holds the same values in both texts.
std::string Value(Kind k, unsigned i) {
    switch (k) {
    // The text holds two backslashes: i = 7 gives "Objects\\Item_7", quotes included.
    case kString: return "\"Objects\\\\Item_" + std::to_string(i) + "\"";
    // The cast to int comes before the subtraction, so results can be negative: i = 13 gives
    // 102947 % 100000 = 2947, then -47053.
    case kInt: return std::to_string(static_cast<int>(i * 7919u % 100000u) - 50000);
    case kFloat3:
        // to_string writes six decimals and substr cuts them: i = 5 gives "1.2500 7.500 -5".
        return std::to_string((i % 1000) * 0.25f).substr(0, 6) + " " + std::to_string((i % 37) * 1.5f).substr(0, 5) +
               " -" + std::to_string(i % 13);
    case kBool: return (i & 1) ? "true" : "false";
    case kColor: return std::to_string(i % 256) + " 128 0 255";
    case kFloat: return std::to_string((i % 100) * 0.01f).substr(0, 4);
    }
    return {};
}

const std::string& StorageText() {
    static const std::string text = [] {
        std::string t = "@ Persistence File Format v1.0\nFileType = \"Package\"\nVersion = 1.0\n";
        // The size is tested between objects, so the last one is never cut short.
        for (unsigned i = 0; t.size() < kTargetSize; ++i) {
            t += "\nCSceneNode \"Node_" + std::to_string(i) + "\"\n(";
            for (int g = 0; g < 2; ++g) {
                // Closes the "(" group and opens the "{" group, once per object.
                if (g == 1) t += "\n)\n{";
                for (const Field& f : kFields)
                    if (f.group == g) t += "\n\t" + std::string(f.key) + " = " + Value(f.kind, i);
            }
            t += "\n}\n";
        }
        return t;
    }();
    return text;
}

const std::string& XmlText() {
    static const std::string text = [] {
        std::string t = "<?xml version=\"1.0\"?>\n<Package version=\"1.0\">\n";
        const size_t target = StorageText().size();
        for (unsigned i = 0; t.size() < target; ++i) {
            t += "<CSceneNode id=\"Node_" + std::to_string(i) + "\">\n";
            for (const Field& f : kFields) {
                std::string v = Value(f.kind, i);
                // Drops the quotes that Value puts around strings, which element text does not
                // need; the two backslashes stay.
                if (f.kind == kString) v = v.substr(1, v.size() - 2);
                t += "\t<" + std::string(f.key) + ">" + v + "</" + f.key + ">\n";
            }
            t += "</CSceneNode>\n";
        }
        t += "</Package>\n";
        return t;
    }();
    return text;
}

// Reads every object of the generated file the way the object reader walks one.
bool ReadStorage(const std::string& data, size_t& objects) {
    CMemoryStream stream;
    // The cast only fits the parameter type. The bytes belong to the shared static text that each
    // iteration reads again, so nothing may write through this stream.
    stream.Attach(const_cast<char*>(data.data()), data.size(), false, false);
    CStructuredStorage storage(&stream);
    CStreamHelper& h = storage.Helper();
    std::string type, id, text;
    uint8_t major, minor;
    if (Failed(storage.ReadFileHeader(type, major, minor))) return false;
    objects = 0;
    int32_t i32;
    float f;
    bool b;
    uint8_t u8;
    char c;
    for (;;) {
        // Running out of objects shows up here as a failed read, so this is also the normal way
        // out; the return below tells it from a real error.
        if (Failed(h.ReadIdentifier(type))) break;
        h.ReadString(id);
        for (int g = 0; g < 2; ++g) {
            // Takes the opening bracket of the group, as the ReadChar after the fields takes the
            // closing one; neither character is compared.
            h.ReadChar(c);
            for (const Field& fd : kFields) {
                if (fd.group != g) continue;
                storage.ReadKey(fd.key);
                switch (fd.kind) {
                case kString: h.ReadString(text); break;
                case kInt: h.ReadInt32(i32); break;
                case kFloat3: h.ReadFloat(f); h.ReadFloat(f); h.ReadFloat(f); break;
                case kBool: h.ReadBool(b); break;
                case kColor: h.ReadUInt8(u8); h.ReadUInt8(u8); h.ReadUInt8(u8); h.ReadUInt8(u8); break;
                case kFloat: h.ReadFloat(f); break;
                }
            }
            h.ReadChar(c);
        }
        // The single reads above go unchecked, so this one test per object covers them, and a
        // failed object is not counted.
        if (h.HasError()) return false;
        ++objects;
    }
    // Success needs both: the error must be the stream read error and the stream must be at its
    // end, so malformed text in the middle fails.
    return h.GetErrorCode() == kErrStreamRead && stream.IsEof();
}

void BM_TextStorageRead(benchmark::State& state) {
    state.SetLabel("measured=xml_read");
    // Fetched before the loop, so that generating the text on the first call is not timed.
    const std::string& data = StorageText();
    size_t objects = 0;
    for (auto _ : state) {
        if (!ReadStorage(data, objects)) state.SkipWithError("storage read failed");
        benchmark::DoNotOptimize(objects);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
    // ReadStorage restarts the count at 0, so this is the number of objects in one pass, not a sum
    // over iterations.
    state.counters["objects"] = static_cast<double>(objects);
}
BENCHMARK(BM_TextStorageRead)->Unit(benchmark::kMillisecond);

void BM_PugixmlParse(benchmark::State& state) {
    state.SetLabel("anchor=xml_read");
    const std::string& data = XmlText();
    for (auto _ : state) {
        // Made inside the loop, so building and freeing the tree are both timed, as is the private
        // copy load_buffer makes of the constant input.
        pugi::xml_document doc;
        pugi::xml_parse_result r = doc.load_buffer(data.data(), data.size());
        if (!r) state.SkipWithError("xml parse failed");
        benchmark::DoNotOptimize(doc.first_child());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_PugixmlParse)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
