#pragma once
// The engine's event manager: the events the engine throws, each with its listener signature,
// and their listeners. Listeners run on the thread that throws.
#include <mutex>
#include <string>
#include <vector>

#include "mv/BaseEventManager.h"
#include "mv/EventListenerTable.h"
#include "mv/TypeTraits.h"

namespace depthengine {

class EngineEventManager : public MV::BaseEventManager {
public:
    EngineEventManager();
    ~EngineEventManager() override;

    // Declares an event of class E under name.
    template <typename E>
    void declare(const std::string& name) {
        add(name, MV::FunctionTraits<MV::ListenerSignatureOf<E>>::info(), MV::TypeTraits<MV::MetaInfo<void(E)>>::id);
    }

    uint32_t listenerCount(const std::string& name) const;

    MV::Return<bool> isSystemEvent(const MV::String& name) override;
    MV::Return<unsigned int> getEventCount() override;
    MV::Return<MV::String> getEventName(unsigned int index) override;
    MV::Return<bool> eventIsRegistered(const MV::String& name) override;
    MV::Return<void> throwEvent(const MV::String& name, const MV::Array<MV::RawData>& arguments,
                                const MV::FunctionTypeInfo& type) override;
    MV::Return<MV::FunctionTypeInfo> getEventType(const MV::String& name) override;
    MV::Return<MV::Attributes> getAttributes(const MV::String& name) override;
    MV::Return<MV::TypeInfo> getMetaInfoType(const MV::String& name) override;
    MV::Return<MV::RawData> getMetaInfoImpl(const MV::String& name, const MV::TypeInfo& type) override;
    MV::Return<MV::String> translateAlias(const MV::String& name) override;
    MV::Return<void> registerEventListener(const MV::String& name, const MV::IFunction& listener,
                                           const MV::FunctionTypeInfo& type) override;
    MV::Return<void> unregisterEventListener(const MV::String& name, const MV::IFunction& listener,
                                             const MV::FunctionTypeInfo& type) override;
    using MV::EventManager::registerEventListener;

private:
    struct Declared {
        std::string name;
        MV::FunctionTypeInfo type;
        uint32_t metaInfoId;
    };
    void add(const std::string& name, const MV::FunctionTypeInfo& type, uint32_t metaInfoId);
    // Copy of the declaration of name; false when it is not declared.
    bool lookup(const MV::String& name, Declared& out) const;

    mutable std::mutex lock;
    std::vector<Declared> events;
    MV::EventListenerTable listeners;
};

}  // namespace depthengine
