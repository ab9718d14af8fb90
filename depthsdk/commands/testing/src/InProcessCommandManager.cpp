#include "ulvo_commands_testing/InProcessCommandManager.h"

#include <chrono>

#include "mv/ErrorMessage.h"
#include "mv/TypeTable.h"

namespace test {

namespace {
MV::Return<void> failure(const char* text, const MV::String& name, unsigned int code) {
    MV::ErrorMessage message(text);
    message << name;
    return MV::Return<void>(message, code, 0);
}
}  // namespace

InProcessCommandManager::InProcessCommandManager(bool runDeferred) : deferred(runDeferred) {
    if (deferred) {
        worker = std::thread([this] { work(); });
    }
}

InProcessCommandManager::~InProcessCommandManager() {
    {
        const std::lock_guard<std::mutex> guard(mutex);
        stopping = true;
        released = true;
    }
    changed.notify_all();
    if (worker.joinable()) {
        worker.join();
    }
}

void InProcessCommandManager::release() {
    {
        const std::lock_guard<std::mutex> guard(mutex);
        released = true;
    }
    changed.notify_all();
}

std::vector<InProcessCommandManager::Request> InProcessCommandManager::requests() const {
    const std::lock_guard<std::mutex> guard(mutex);
    return log;
}

size_t InProcessCommandManager::storedValues() const {
    const std::lock_guard<std::mutex> guard(mutex);
    return values.size();
}

int InProcessCommandManager::waitCount() const {
    const std::lock_guard<std::mutex> guard(mutex);
    return waits;
}

uint32_t InProcessCommandManager::lastMetaInfoTypeAsked() const {
    const std::lock_guard<std::mutex> guard(mutex);
    return metaInfoTypeAsked;
}

const InProcessCommandManager::Command* InProcessCommandManager::find(const MV::String& name) const {
    const auto found = commands.find(name.ptr());
    return found != commands.end() ? &found->second : nullptr;
}

MV::Return<bool> InProcessCommandManager::commandIsRegistered(const MV::String& name) {
    const std::lock_guard<std::mutex> guard(mutex);
    return MV::Return<bool>(find(name) != nullptr);
}

MV::Return<MV::FunctionTypeInfo> InProcessCommandManager::getCommandType(const MV::String& name) {
    const std::lock_guard<std::mutex> guard(mutex);
    const Command* command = find(name);
    if (command == nullptr) {
        return MV::Return<MV::FunctionTypeInfo>(failure("No command ", name, 1284));
    }
    return MV::Return<MV::FunctionTypeInfo>(command->signature);
}

MV::Return<MV::TypeInfo> InProcessCommandManager::getMetaInfoType(const MV::String& name) {
    const std::lock_guard<std::mutex> guard(mutex);
    const Command* command = find(name);
    if (command == nullptr) {
        return MV::Return<MV::TypeInfo>(failure("No command ", name, 1284));
    }
    const uint32_t id = MV::SignatureTable::find(command->signature.typeID()).metaInfoTypeId;
    return MV::Return<MV::TypeInfo>(MV::TypeTable::descriptor(id));
}

MV::Return<MV::Attributes> InProcessCommandManager::getAttributes(const MV::String& name) {
    const std::lock_guard<std::mutex> guard(mutex);
    const Command* command = find(name);
    if (command == nullptr) {
        return MV::Return<MV::Attributes>(failure("No command ", name, 1284));
    }
    return MV::Return<MV::Attributes>(command->attributes);
}

MV::Return<MV::String> InProcessCommandManager::getCommandName(uint32_t index) {
    const std::lock_guard<std::mutex> guard(mutex);
    if (index >= names.size()) {
        return MV::Return<MV::String>(MV::Return<void>("No command of that index", 1284, 0));
    }
    return MV::Return<MV::String>(MV::String(names[index].c_str()));
}

MV::Return<uint32_t> InProcessCommandManager::getCommandCount() {
    const std::lock_guard<std::mutex> guard(mutex);
    return MV::Return<uint32_t>(static_cast<uint32_t>(names.size()));
}

MV::Return<MV::RawData> InProcessCommandManager::getMetaInfoImpl(const MV::String& name,
                                                                 const MV::TypeInfo& metaInfoType) {
    const std::lock_guard<std::mutex> guard(mutex);
    metaInfoTypeAsked = metaInfoType.typeID();
    const Command* command = find(name);
    if (command == nullptr) {
        return MV::Return<MV::RawData>(failure("No command ", name, 1284));
    }
    if (command->metaInfo.getType().typeID() != metaInfoType.typeID()) {
        return MV::Return<MV::RawData>(failure("No meta-information of that type for ", name, 1284));
    }
    return MV::Return<MV::RawData>(command->metaInfo.clone());
}

MV::Return<void> InProcessCommandManager::sendCommand(const MV::String& name, const MV::Array<MV::RawData>& arguments,
                                                      const MV::FunctionTypeInfo& signature, uint64_t& ticket,
                                                      bool ignoreReturnValue) {
    Request request{name.ptr(), signature.typeID(), {}, {}, ignoreReturnValue};
    for (unsigned int i = 0; i < arguments.size(); ++i) {
        request.argumentTypes.push_back(arguments[i].getType().typeID());
        request.argumentData.push_back(arguments[i].getData());
    }
    std::unique_lock<std::mutex> lock(mutex);
    log.push_back(request);
    const Command* command = find(name);
    if (command == nullptr) {
        return failure("No command ", name, 1284);
    }
    const auto runner = MV::BaseFunctionRunnerFactory::createFromID(signature);
    if (command->signature.typeID() != signature.typeID() || !runner || !runner->checkArguments(arguments)) {
        return failure("Wrong signature or arguments for ", name, 1284);
    }
    ticket = ++nextTicket;
    if (!deferred) {
        Job job{ticket, command, arguments, !ignoreReturnValue};
        lock.unlock();
        execute(job);
        return MV::Return<void>();
    }
    MV::Array<MV::RawData> clones;
    for (unsigned int i = 0; i < arguments.size(); ++i) {
        clones.pushBack(arguments[i].clone());
    }
    jobs.push_back(Job{ticket, command, clones, !ignoreReturnValue});
    clones = MV::Array<MV::RawData>();  // the queue holds the only owners now
    lock.unlock();
    changed.notify_all();
    return MV::Return<void>();
}

void InProcessCommandManager::execute(Job& job) {
    MV::Array<MV::RawData> results;
    const auto runner = MV::BaseFunctionRunnerFactory::createFromID(job.command->signature);
    runner->run(*job.command->body, job.arguments, results);
    const std::lock_guard<std::mutex> guard(mutex);
    if (job.keep && results.size() == 1) {
        values[job.ticket] = results[0];
    }
    // Owner counts are not atomic: this thread lets go of the value before a waiter takes it.
    results = MV::Array<MV::RawData>();
    job.arguments = MV::Array<MV::RawData>();
    changed.notify_all();
}

void InProcessCommandManager::work() {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        changed.wait(lock, [this] { return stopping || (released && !jobs.empty()); });
        if (jobs.empty()) {
            return;
        }
        Job job = jobs.front();
        jobs.pop_front();
        lock.unlock();
        execute(job);
        lock.lock();
    }
}

void InProcessCommandManager::take(uint64_t ticket, MV::RawData& value) {
    if (wrongType) {
        value = MV::RawData(new int(7), true);
    } else {
        value = values[ticket];
    }
    values.erase(ticket);
}

MV::Return<void> InProcessCommandManager::waitForReturnValue(uint64_t& ticket, MV::RawData& value, int timeout) {
    std::unique_lock<std::mutex> lock(mutex);
    ++waits;
    const auto ready = [&] { return values.count(ticket) != 0; };
    if (timeout == 0) {
        changed.wait(lock, ready);
    } else if (!changed.wait_for(lock, std::chrono::milliseconds(timeout), ready)) {
        return MV::Return<void>("Timeout waiting for value", 256, 0);
    }
    take(ticket, value);
    return MV::Return<void>();
}

MV::Return<bool> InProcessCommandManager::isReturnValueReady(uint64_t ticket) {
    const std::lock_guard<std::mutex> guard(mutex);
    return MV::Return<bool>(values.count(ticket) != 0);
}

MV::Return<void> InProcessCommandManager::tryGetReturnValue(uint64_t& ticket, MV::RawData& value) {
    const std::lock_guard<std::mutex> guard(mutex);
    if (values.count(ticket) == 0) {
        return MV::Return<void>("Value not ready", 256, 0);
    }
    take(ticket, value);
    return MV::Return<void>();
}

}  // namespace test
