#pragma once
// The engine's command manager: named commands run on the caller's thread when sent; their
// results wait under a ticket until collected.
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "mv/CommandManager.h"
#include "mv/Function.h"
#include "mv/TypeTraits.h"

namespace depthengine {

class EngineCommandManager : public MV::CommandManager {
public:
    // Results that nobody collects: at most this many wait, the oldest going first.
    static constexpr size_t kMaxResults = 4096;

    EngineCommandManager();
    ~EngineCommandManager() override;

    // Registers body under name with the given function type.
    void add(const std::string& name, const MV::IFunction& body, const MV::FunctionTypeInfo& type);
    template <typename Sig>
    void registerCommand(const std::string& name, const MV::Function<Sig>& body) {
        add(name, body, MV::FunctionTraits<Sig>::info());
    }

    MV::Return<bool> commandIsRegistered(const MV::String& name) override;
    MV::Return<MV::FunctionTypeInfo> getCommandType(const MV::String& name) override;
    MV::Return<MV::TypeInfo> getMetaInfoType(const MV::String& name) override;
    MV::Return<MV::Attributes> getAttributes(const MV::String& name) override;
    MV::Return<MV::String> getCommandName(uint32_t index) override;
    MV::Return<uint32_t> getCommandCount() override;
    MV::Return<MV::RawData> getMetaInfoImpl(const MV::String& name, const MV::TypeInfo& metaInfoType) override;
    MV::Return<void> sendCommand(const MV::String& name, const MV::Array<MV::RawData>& arguments,
                                 const MV::FunctionTypeInfo& signature, uint64_t& ticket,
                                 bool ignoreReturnValue) override;
    MV::Return<void> waitForReturnValue(uint64_t& ticket, MV::RawData& value, int timeout) override;
    MV::Return<bool> isReturnValueReady(uint64_t ticket) override;
    MV::Return<void> tryGetReturnValue(uint64_t& ticket, MV::RawData& value) override;

    // How many results waiting for their caller there are, and how many were dropped unread.
    size_t pendingResults();
    uint64_t droppedResults() const { return dropped.load(); }

private:
    struct Command {
        std::string name;
        MV::FunctionTypeInfo type;
        MV::IFunction* body;  // owned; freed with destroy
    };
    const Command* find(const MV::String& name) const;
    MV::Return<void> take(uint64_t& ticket, MV::RawData& value);

    std::mutex lock;
    std::vector<Command> commands;
    std::map<uint64_t, MV::RawData> results;  // managed values waiting for their caller
    std::atomic<uint64_t> nextTicket;
    std::atomic<uint64_t> dropped{0};
};

}  // namespace depthengine
