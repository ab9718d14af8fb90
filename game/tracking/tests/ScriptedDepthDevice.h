/*
 * One object serves as both the device and its current frame, so a value set by a test is visible
 * to the next read without any frame update. Registration turns a path into an id, and each read
 * by id goes from the id to the path and from there to the value map. Setting values and
 * registering paths can therefore happen in either order. The frame number moves separately from
 * the values.
 */
#pragma once
// A depth device whose current frame holds the values a test sets, by data path. Any path can
// be registered; an item without a value is not valid and reads as the handle's default. It
// serves data only: no commands, events or parameters.
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "mv/DataFrame.h"
#include "mv/Device.h"
#include "mv/RawData.h"
#include "mv/TypeTraits.h"

namespace brisko::test {

class ScriptedDepthDevice : public MV::Device, public MV::DataFrame {
public:
    template <typename T>
    void Set(const std::string& path, const T& value) {
        // The value is copied, so the caller's object may go away afterwards. Setting a path again
        // replaces the entry, even with another type, and the type stored here is the one get()
        // compares against.
        values[path] = MV::RawData(new T(value), MV::TypeTraits<T>::info(), true);
    }
    // The path keeps its registration and id: isValid() then answers false and get() fails until a
    // new value is set.
    void Clear(const std::string& path) { values.erase(path); }
    // The paths registered so far, in registration order (ids are their indices).
    const std::vector<std::string>& Registered() const { return paths; }

    // Device
    uint32_t getStatus() override { return MV::DeviceStatus::kInitialized | MV::DeviceStatus::kRunning; }
    int32_t getFrameId() override { return frameId; }
    // Succeeds without advancing the frame number, which changes only through setFrameID().
    MV::Return<void> updateFrame(bool, int) override { return MV::Return<void>::NoError; }
    void lockFrame() override {}
    void releaseFrame() override {}
    MV::DataFrame& getDataFrame() override { return *this; }
    MV::Return<MV::String> getDataName(unsigned int index, bool) override {
        if (index >= paths.size()) return MV::Return<MV::String>(Failure("Wrong data ID", 1282));
        return MV::Return<MV::String>(MV::String(paths[index].c_str()));
    }
    // Counts registrations, not values, so a path registered twice counts twice.
    MV::Return<unsigned int> getDataCount(bool) override {
        return MV::Return<unsigned int>(static_cast<unsigned int>(paths.size()));
    }
    MV::Return<MV::String> getParameterName(unsigned int) override { return MV::Return<MV::String>(NoParameters()); }
    MV::Return<int> getParameterCount() override { return MV::Return<int>(0); }
    MV::Return<void> start() override { return MV::Return<void>::NoError; }
    MV::Return<void> stop(bool) override { return MV::Return<void>::NoError; }
    // The result is a reference and cannot carry an error code, hence the exception.
    MV::CommandManager& getCommandManager() override { throw std::logic_error("the scripted device has no commands"); }
    MV::EventManager& getEventManager() override { throw std::logic_error("the scripted device has no events"); }
    MV::Return<MV::Attributes> getAttributes(const MV::String&) override {
        return MV::Return<MV::Attributes>(MV::Attributes(0));
    }
    // Looks at the values, not the registrations: an unregistered path with a value has a type,
    // while a registered path without one fails.
    MV::Return<MV::TypeInfo> getDataType(const MV::String& path) override {
        auto it = values.find(path.ptr());
        if (it == values.end()) return MV::Return<MV::TypeInfo>(Failure("Unknown data path", 1282));
        return MV::Return<MV::TypeInfo>(it->second.getType());
    }
    MV::Return<MV::TypeInfo> getParameterType(const MV::String&) override {
        return MV::Return<MV::TypeInfo>(NoParameters());
    }
    MV::Return<void> setDataAutoUpdateFlag(int, bool) override { return MV::Return<void>::NoError; }
    MV::Return<bool> isDataAutoUpdated(int) override { return MV::Return<bool>(true); }
    // Registering A, B and A again gives ids 0, 1 and 2, and ids 0 and 2 read the same value. The
    // requested type is not checked here; a mismatch shows up in get() as code 1283.
    MV::Return<int> registerData(const MV::String& path, const MV::TypeInfo&, bool) override {
        paths.emplace_back(path.ptr());
        return MV::Return<int>(static_cast<int>(paths.size()) - 1);
    }
    // The path stays in the list because ids are indices: erasing one would shift every later id.
    MV::Return<void> unregisterData(int) override { return MV::Return<void>::NoError; }
    MV::Return<void> unregisterParameter(int) override { return NoParameters(); }
    MV::Return<int> registerParameter(const MV::String&, const MV::TypeInfo&) override {
        return MV::Return<int>(NoParameters());
    }
    MV::Return<MV::RawData> getMetaInfo(const MV::String&, const MV::TypeInfo&) override {
        return MV::Return<MV::RawData>(NoParameters());
    }
    MV::Return<MV::RawData> getParameter(int, const MV::TypeInfo&) override {
        return MV::Return<MV::RawData>(NoParameters());
    }
    MV::Return<void> setParameter(int, const MV::RawData&) override { return NoParameters(); }

    // DataFrame
    MV::Return<Handle> get(int dataId, const MV::TypeInfo& type) override {
        // An id out of range and a registered path without a value both end in code 1282 here;
        // isValid() tells them apart.
        const MV::RawData* value = Find(dataId);
        if (!value) return MV::Return<Handle>(Failure("non-existent path in current frame", 1282));
        if (value->getType().typeID() != type.typeID()) return MV::Return<Handle>(Failure("Wrong data type", 1283));
        Handle handle;
        handle.data = *value;
        handle.valid = true;
        return handle;
    }
    MV::Return<void> lock() override { return MV::Return<void>::NoError; }
    MV::Return<void> unlock() override { return MV::Return<void>::NoError; }
    int32_t getFrameID() override { return frameId; }
    void setFrameID(int32_t id) override { frameId = id; }
    MV::Return<bool> isValid(int dataId) override {
        if (dataId < 0 || static_cast<size_t>(dataId) >= paths.size())
            return MV::Return<bool>(Failure("Wrong data ID", 1282));
        // A registered path without a value is a successful false, not an error.
        return MV::Return<bool>(Find(dataId) != nullptr);
    }
    const MV::Array<Handle>& getAll() const override { return none; }
    MV::Array<Handle>& getAll() override { return none; }

private:
    // Built as Return<void> so that one helper serves all result types; callers wrap it in their
    // own Return.
    static MV::Return<void> Failure(const char* text, unsigned int code) { return MV::Return<void>(text, code, 0); }
    static MV::Return<void> NoParameters() { return Failure("The scripted device has no parameters", 1282); }
    // The pointer refers into the map: it survives the setting of other paths, but not Clear() on
    // its own path.
    const MV::RawData* Find(int dataId) const {
        if (dataId < 0 || static_cast<size_t>(dataId) >= paths.size()) return nullptr;
        auto it = values.find(paths[static_cast<size_t>(dataId)]);
        return it == values.end() ? nullptr : &it->second;
    }

    std::map<std::string, MV::RawData> values;
    std::vector<std::string> paths;
    MV::Array<Handle> none;
    int32_t frameId = 1;
};

}  // namespace brisko::test
