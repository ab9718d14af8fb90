/*
 * Holds the engine's named parameters as typed values and moves them to and from raw data and an
 * XML file. The constructor fixes the set of names, their order and their types; afterwards only
 * values change. An ID is a position in that order, which find looks up by name. Values are read
 * and written under one mutex, while names need no lock. save and load rely on toText and fromText
 * being each other's counterpart for each type.
 */
#include "ParameterTable.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "SceneScript.h"
#include "mv/TypeTraits.h"
#include "mv/XPathDocument.h"

namespace depthengine {

namespace {

template <typename T>
constexpr uint32_t idOf() {
    return MV::TypeTraits<T>::id;
}

// Gives the SDK's type ID of whichever type the variant holds now, so it can be compared with that
// of raw data.
uint32_t typeIdOf(const ParameterValue& v) {
    return std::visit([](const auto& x) { return idOf<std::decay_t<decltype(x)>>(); }, v);
}

// The branch is chosen at compile time by the stored type. Booleans become "1" or "0", enums their
// number and matrices sixteen numbers row by row, the forms fromText accepts.
std::string toText(const ParameterValue& v) {
    std::ostringstream out;
    std::visit(
        [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, bool>) {
                out << (x ? "1" : "0");
            } else if constexpr (std::is_same_v<T, MV::Enum>) {
                out << static_cast<unsigned int>(x);
            } else if constexpr (std::is_same_v<T, MV::String>) {
                out << x.ptr();
            } else if constexpr (std::is_same_v<T, MV::Matrix4>) {
                for (unsigned int r = 0; r < 4; ++r) {
                    for (unsigned int c = 0; c < 4; ++c) {
                        out << (r + c == 0 ? "" : " ") << x(r, c);
                    }
                }
            } else {
                out << x;
            }
        },
        v);
    return out.str();
}

// Reads text in the form of the value's type; false when it does not read whole.
bool fromText(const std::string& text, ParameterValue& v) {
    // The type v already holds decides how the text is read, so the caller must pass in a value of
    // the wanted type. v may be altered even when the result is false.
    std::istringstream in(text);
    bool ok = false;
    std::visit(
        [&](auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, bool>) {
                int i = 0;
                // Only 0 and 1 count as booleans; "true" or "2" fails.
                ok = static_cast<bool>(in >> i) && (i == 0 || i == 1);
                x = i == 1;
            } else if constexpr (std::is_same_v<T, MV::Enum>) {
                unsigned int u = 0;
                ok = static_cast<bool>(in >> u);
                x = u;
            } else if constexpr (std::is_same_v<T, MV::String>) {
                // Takes the text as it is, spaces included, and returns before the check for
                // leftover characters, which would make no sense for a string.
                x = MV::String(text.c_str());
                ok = true;
                return;
            } else if constexpr (std::is_same_v<T, MV::Matrix4>) {
                // Read into a local matrix first, so a list that breaks off halfway does not leave
                // x partly overwritten.
                MV::Matrix4 m;
                ok = true;
                for (unsigned int r = 0; r < 4 && ok; ++r) {
                    for (unsigned int c = 0; c < 4 && ok; ++c) {
                        ok = static_cast<bool>(in >> m(r, c));
                    }
                }
                if (ok) {
                    x = m;
                }
            } else {
                T value{};
                ok = static_cast<bool>(in >> value);
                if (ok) {
                    x = value;
                }
            }
            if (ok) {
                in >> std::ws;
                // Trailing white space is allowed, anything else is not. For an integer, "2 "
                // reads as 2, but "2.5" fails because ".5" is left over.
                ok = in.eof();
            }
        },
        v);
    return ok;
}

}  // namespace

// The order of these calls sets the IDs, starting with 0 for UI.Enabled, so inserting a line
// shifts all IDs after it. The C++ type of each value becomes the parameter's lasting type:
// 2000.0f makes a float, and writing 2000 would make an int that floatValue cannot read.
ParameterTable::ParameterTable(const ParameterDefaults& d) {
    add("UI.Enabled", true);
    add("UI.ACTIVATIONGESTURE.WAVE.Enabled", true);
    add("UI.ACTIVATIONGESTURE.CIRCLE.Enabled", true);
    add("UI.CONTROLLERS.DeactivationTime", 2000.0f);
    add("UI.CONTROLLERS.DestructionTime", 0.0f);
    add("UI.CONTROLLERS.Width", 0.5f);
    add("UI.CONTROLLERS.Height", 0.4f);
    add("UI.CONTROLLERS.Depth", 0.4f);
    add("UI.Gestures.Circle.MinRadius", 0.07f);
    add("UI.Gestures.Circle.MaxRadius", 0.4f);
    add("UI.Gestures.Circle.MaxTime", 2000.0f);
    add("UM.Enabled", false);
    add("UM.UserCount", 2);
    for (int n = 1; n <= kMaxUsers; ++n) {
        add("USER" + std::to_string(n) + ".SHAPE.CENTROIDS.Count", 150);
    }
    add("SCENE.BACKGROUND.Mode", MV::Enum(0));
    add("SCENE.CALIBRATION.Mode", MV::Enum(0));
    add("SCENE.CALIBRATION.EDITING.CameraZ", 0.0f);
    // Camera to world: the camera sits kCameraHeight above the floor, looking along z.
    add("SCENE.CameraToWorld", MV::Matrix4(1, 0, 0, 0, 0, 1, 0, kCameraHeight, 0, 0, 1, 0, 0, 0, 0, 1));
    add("SCENE.CLIPPING.MinX", -2.0f);
    add("SCENE.CLIPPING.MaxX", 2.0f);
    add("SCENE.CLIPPING.MinY", -0.5f);
    add("SCENE.CLIPPING.MaxY", 2.5f);
    add("SCENE.CLIPPING.MinZ", 0.5f);
    add("SCENE.CLIPPING.MaxZ", 4.5f);
    add("SOURCE.CAMERA.Name", MV::String(d.cameraName.c_str()));
    add("SOURCE.CAMERA.Model", MV::String("STANDIN-1"));
    add("SOURCE.CAMERA.DEPTH.HFOV", d.hfov);
    add("SOURCE.CAMERA.DEPTH.VFOV", d.vfov);
    add("SOURCE.FrameRate", d.frameRate);
    add("SOURCE3D.ComputeWebcamImage", false);
}

void ParameterTable::add(const std::string& name, ParameterValue value) {
    // The size before the push is the position the new entry will get, so this line has to come
    // first.
    index[name] = static_cast<int>(entries.size());
    entries.push_back({name, std::move(value)});
}

int ParameterTable::count() const {
    return static_cast<int>(entries.size());
}

// Returns -1 for an unknown name, which the methods that take an ID treat as out of range.
int ParameterTable::find(const std::string& name) const {
    auto it = index.find(name);
    return it != index.end() ? it->second : -1;
}

// Needs no lock because names and the number of entries are fixed once the constructor is done. A
// bad ID gives an empty name.
std::string ParameterTable::nameOf(int id) const {
    return id >= 0 && id < count() ? entries[static_cast<size_t>(id)].name : std::string();
}

// Gives 0 for an ID out of range.
uint32_t ParameterTable::typeOf(int id) const {
    std::lock_guard<std::mutex> guard(lock);
    return id >= 0 && id < count() ? typeIdOf(entries[static_cast<size_t>(id)].value) : 0u;
}

// Returns a fresh copy of the value, so later changes to the table do not reach it. A bad ID gives
// an empty RawData.
MV::RawData ParameterTable::get(int id) const {
    std::lock_guard<std::mutex> guard(lock);
    if (id < 0 || id >= count()) {
        return MV::RawData();
    }
    return std::visit(
        [](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            return MV::RawData(new T(x), true);
        },
        entries[static_cast<size_t>(id)].value);
}

MV::Return<void> ParameterTable::set(int id, const MV::RawData& raw) {
    std::lock_guard<std::mutex> guard(lock);
    if (id < 0 || id >= count()) {
        return MV::Return<void>("Wrong parameter ID", 1282, 0);
    }
    ParameterValue& v = entries[static_cast<size_t>(id)].value;
    // The type must match exactly and nothing is converted: an int offered to a float parameter is
    // refused. The cast below depends on this check.
    if (!raw.isValid() || raw.getType().typeID() != typeIdOf(v)) {
        return MV::Return<void>("Wrong parameter type", 1283, 0);
    }
    std::visit([&](auto& x) { x = *static_cast<const std::decay_t<decltype(x)>*>(raw.getData()); }, v);
    return MV::Return<void>::NoError;
}

// For names known to exist: an unknown one makes index.at throw std::out_of_range. The value is
// returned as a copy, so it can be used after the lock is released.
ParameterValue ParameterTable::value(const std::string& name) const {
    std::lock_guard<std::mutex> guard(lock);
    return entries.at(static_cast<size_t>(index.at(name))).value;
}

// Throws std::bad_variant_access if the parameter is not a float; an int is not converted. The two
// methods below work the same way for their types.
float ParameterTable::floatValue(const std::string& name) const {
    return std::get<float>(value(name));
}

int ParameterTable::intValue(const std::string& name) const {
    return std::get<int>(value(name));
}

bool ParameterTable::boolValue(const std::string& name) const {
    return std::get<bool>(value(name));
}

// Parameters the file does not mention keep their values. Entries take effect one by one, so those
// ahead of a bad one have already been changed when the error is returned.
MV::Return<void> ParameterTable::load(const std::string& path) {
    CXPathDocument document;
    if (!document.loadFile(path)) {
        MV::ErrorMessage message("Failed to load parameter file '");
        message << path << "' - " << document.getErrorDescription();
        return MV::Return<void>(message, 769, 0);
    }
    std::lock_guard<std::mutex> guard(lock);
    for (const CXPathNode& node : document.findNodes("/PARAMETERS/PARAM")) {
        const std::string name = node.getAttribute("name", "");
        auto it = index.find(name);
        // Starts from the current value so that fromText knows which type to read. For an unknown
        // name the empty value is never read, because the next test stops at the missing index
        // entry.
        ParameterValue v = it != index.end() ? entries[static_cast<size_t>(it->second)].value : ParameterValue();
        if (it == index.end() || !fromText(node.readXmlString(), v)) {
            MV::ErrorMessage message("Bad parameter '");
            message << name << "' in '" << path << "'";
            return MV::Return<void>(message, 769, 0);
        }
        entries[static_cast<size_t>(it->second)].value = v;
    }
    return MV::Return<void>::NoError;
}

MV::Return<void> ParameterTable::save(const std::string& path) const {
    CXPathDocument document;
    // Starts from an empty PARAMETERS root, so the file is rewritten from the table and nothing
    // from an earlier one is carried over.
    document.loadFromString("<?xml version=\"1.0\"?><PARAMETERS/>");
    {
        // The lock is held only while the values are copied into the document; the slower file
        // writing happens without it.
        std::lock_guard<std::mutex> guard(lock);
        for (const Entry& e : entries) {
            CXPathNode node = document.addNode("PARAM");
            node.setAttribute("name", e.name);
            node.writeXmlString(toText(e.value));
        }
    }
    if (!document.saveFile(path)) {
        MV::ErrorMessage message("Failed to save parameter file '");
        message << path << "'";
        return MV::Return<void>(message, 769, 0);
    }
    return MV::Return<void>::NoError;
}

}  // namespace depthengine
