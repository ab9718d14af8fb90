#pragma once
// The engine's parameters: name, type and current value, with the parameter file form
// (<PARAMETERS><PARAM name="...">value</PARAM>...</PARAMETERS>). Thread-safe.
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

#include "mv/Enum.h"
#include "mv/Matrix4.h"
#include "mv/RawData.h"
#include "mv/Return.h"
#include "mv/String.h"

namespace depthengine {

using ParameterValue = std::variant<bool, int, float, MV::Enum, MV::String, MV::Matrix4>;

struct ParameterDefaults {
    float frameRate = 30.0f;
    float hfov = 1.0123f;
    float vfov = 0.7854f;
    std::string cameraName = "Synthetic depth camera";
};

class ParameterTable {
public:
    explicit ParameterTable(const ParameterDefaults& defaults);

    int count() const;
    // Index of a name, -1 when unknown.
    int find(const std::string& name) const;
    std::string nameOf(int id) const;
    uint32_t typeOf(int id) const;
    // A managed copy of the value.
    MV::RawData get(int id) const;
    // The value must carry the parameter's type id.
    MV::Return<void> set(int id, const MV::RawData& value);

    ParameterValue value(const std::string& name) const;
    float floatValue(const std::string& name) const;
    int intValue(const std::string& name) const;
    bool boolValue(const std::string& name) const;

    // Values of a parameter file; unknown names and unreadable values are reported.
    MV::Return<void> load(const std::string& path);
    MV::Return<void> save(const std::string& path) const;

private:
    struct Entry {
        std::string name;
        ParameterValue value;
    };
    void add(const std::string& name, ParameterValue value);

    mutable std::mutex lock;
    std::vector<Entry> entries;
    std::map<std::string, int> index;
};

}  // namespace depthengine
