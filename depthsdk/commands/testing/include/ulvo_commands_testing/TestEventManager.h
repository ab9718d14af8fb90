#pragma once
// A concrete event manager for tests, as an engine would build one: declared events, one
// listener list per name in an EventListenerTable, no aliases.
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "mv/BaseEventManager.h"
#include "mv/ErrorMessage.h"
#include "mv/EventListenerTable.h"
#include "mv/SignatureTable.h"

namespace test {

class TestEventManager : public MV::BaseEventManager {
public:
    using MV::EventManager::registerEventListener;

    void declare(const char* name, uint32_t listenerSignature) {
        const std::lock_guard<std::mutex> guard(mutex);
        order.push_back(name);
        declared[name] = MV::FunctionTypeInfo::createFromID(listenerSignature);
    }

    MV::Return<bool> isSystemEvent(const MV::String&) override { return MV::Return<bool>(false); }
    MV::Return<unsigned int> getEventCount() override {
        const std::lock_guard<std::mutex> guard(mutex);
        return MV::Return<unsigned int>(static_cast<unsigned int>(order.size()));
    }
    MV::Return<MV::String> getEventName(unsigned int index) override {
        const std::lock_guard<std::mutex> guard(mutex);
        if (index >= order.size()) {
            return MV::Return<MV::String>(MV::Return<void>("No event of that index", 1284, 0));
        }
        return MV::Return<MV::String>(MV::String(order[index].c_str()));
    }
    MV::Return<bool> eventIsRegistered(const MV::String& name) override {
        const std::lock_guard<std::mutex> guard(mutex);
        return MV::Return<bool>(declared.count(name.ptr()) != 0);
    }
    MV::Return<void> throwEvent(const MV::String& name, const MV::Array<MV::RawData>& arguments,
                                const MV::FunctionTypeInfo& type) override {
        return table.deliver(name, arguments, type, name);
    }
    MV::Return<MV::FunctionTypeInfo> getEventType(const MV::String& name) override {
        const std::lock_guard<std::mutex> guard(mutex);
        const auto found = declared.find(name.ptr());
        if (found == declared.end()) {
            return MV::Return<MV::FunctionTypeInfo>(MV::Return<void>("No such event", 1284, 0));
        }
        return MV::Return<MV::FunctionTypeInfo>(found->second);
    }
    MV::Return<MV::Attributes> getAttributes(const MV::String&) override {
        return MV::Return<MV::Attributes>(MV::Attributes());
    }
    MV::Return<MV::TypeInfo> getMetaInfoType(const MV::String&) override {
        return MV::Return<MV::TypeInfo>(MV::Return<void>("No meta-information", 1284, 0));
    }
    MV::Return<MV::RawData> getMetaInfoImpl(const MV::String&, const MV::TypeInfo&) override {
        return MV::Return<MV::RawData>(MV::Return<void>("No meta-information", 1284, 0));
    }
    MV::Return<MV::String> translateAlias(const MV::String& name) override { return MV::Return<MV::String>(name); }
    MV::Return<void> registerEventListener(const MV::String& name, const MV::IFunction& listener,
                                           const MV::FunctionTypeInfo& type) override {
        if (!eventIsRegistered(name).get()) {
            MV::ErrorMessage message("Event ");
            message << name << "does not exists";
            return MV::Return<void>(message, 1284, 0);
        }
        return table.add(name, listener, type);
    }
    MV::Return<void> unregisterEventListener(const MV::String& name, const MV::IFunction& listener,
                                             const MV::FunctionTypeInfo& type) override {
        return table.remove(name, listener, type, name);
    }

    uint32_t listenerCount(const char* name) const { return table.listenerCount(name); }

private:
    std::mutex mutex;
    std::map<std::string, MV::FunctionTypeInfo> declared;
    std::vector<std::string> order;
    MV::EventListenerTable table;
};

}  // namespace test
