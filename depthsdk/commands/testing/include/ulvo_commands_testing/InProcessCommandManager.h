#pragma once
// A command manager that runs registered Function bodies in the test's process, through the
// signature runners: synchronously in sendCommand, or (deferred) on a worker thread so that
// waits and polls meet values that are not there yet. Records every request.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "mv/CommandManager.h"
#include "mv/Function.h"
#include "mv/FunctionRunnerFactory.h"
#include "mv/MetaInfo.h"
#include "mv/SignatureTable.h"
#include "mv/TypeTraits.h"

namespace test {

class InProcessCommandManager : public MV::CommandManager {
public:
    struct Request {
        std::string name;
        uint32_t signature;
        std::vector<uint32_t> argumentTypes;
        std::vector<const void*> argumentData;
        bool ignoreReturnValue;
    };

    explicit InProcessCommandManager(bool deferred = false);
    ~InProcessCommandManager() override;

    template <typename Sig>
    void add(const char* name, const MV::Function<Sig>& body, MV::Attributes attributes = MV::Attributes()) {
        Command command;
        command.signature = MV::FunctionTraits<Sig>::info();
        command.body.reset(body.clone());
        command.attributes = attributes;
        if constexpr (MV::TypeTraits<MV::MetaInfo<Sig>>::typedConstructor) {
            auto* meta = new MV::MetaInfo<Sig>(MV::makeDefaultMetaInfo<Sig>());
            command.metaInfo = MV::RawData(meta, true);
        }
        const std::lock_guard<std::mutex> guard(mutex);
        names.push_back(name);
        commands[name] = std::move(command);
    }

    // Fill every collected value with an int instead of the command's value.
    void fillWithWrongType(bool wrong) { wrongType = wrong; }
    // Let the deferred worker run the queued calls.
    void release();

    std::vector<Request> requests() const;
    size_t storedValues() const;
    int waitCount() const;
    uint32_t lastMetaInfoTypeAsked() const;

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

private:
    struct DestroyFunction {
        void operator()(MV::IFunction* f) const { f->destroy(); }
    };
    struct Command {
        MV::FunctionTypeInfo signature;
        std::unique_ptr<MV::IFunction, DestroyFunction> body;
        MV::Attributes attributes;
        MV::RawData metaInfo;
    };
    struct Job {
        uint64_t ticket;
        const Command* command;
        MV::Array<MV::RawData> arguments;  // managed clones: the caller's array ends with sendCommand
        bool keep;
    };

    const Command* find(const MV::String& name) const;
    void execute(Job& job);
    void take(uint64_t ticket, MV::RawData& value);
    void work();

    const bool deferred;
    mutable std::mutex mutex;
    std::condition_variable changed;
    std::map<std::string, Command> commands;
    std::vector<std::string> names;
    std::map<uint64_t, MV::RawData> values;
    std::deque<Job> jobs;
    std::vector<Request> log;
    uint64_t nextTicket = 0;
    int waits = 0;
    uint32_t metaInfoTypeAsked = 0;
    bool wrongType = false;
    bool released = false;
    bool stopping = false;
    std::thread worker;
};

}  // namespace test
