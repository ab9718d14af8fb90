/*
 * Keeps named commands and runs them synchronously inside sendCommand, on the thread that sends.
 * The command list and the stored results share one mutex, which is released while a command runs.
 * A result that is wanted goes into a map under a fresh ticket, and take hands it out once and
 * removes it. Problems come back as MV::Return errors with a numeric code.
 */
#include "EngineCommandManager.h"

#include <exception>

#include "mv/FunctionRunnerFactory.h"
#include "mv/RawDataFactory.h"
#include "mv/SignatureTable.h"
#include "mv/TypeTable.h"

namespace depthengine {

namespace {

// Returned as Return<void>; callers with another return type wrap it in their own.
MV::Return<void> unknownCommand(const MV::String& name) {
    MV::ErrorMessage message("Command '");
    message << name << "' is not registered";
    return MV::Return<void>(message, 1284, 0);
}

}  // namespace

EngineCommandManager::EngineCommandManager() : nextTicket(1) {}

// The bodies are clones made in add and are released through destroy, not delete. No lock is taken
// here, so no other thread may still be using the manager.
EngineCommandManager::~EngineCommandManager() {
    for (Command& c : commands) {
        c.body->destroy();
    }
}

void EngineCommandManager::add(const std::string& name, const MV::IFunction& body, const MV::FunctionTypeInfo& type) {
    std::lock_guard<std::mutex> guard(lock);
    commands.push_back({name, type, body.clone()});
}

// The caller must hold the lock and may use the pointer only while holding it, since add can
// reallocate the vector. If a name was added twice, the first entry wins.
const EngineCommandManager::Command* EngineCommandManager::find(const MV::String& name) const {
    for (const Command& c : commands) {
        if (c.name == name.ptr()) {
            return &c;
        }
    }
    return nullptr;
}

MV::Return<bool> EngineCommandManager::commandIsRegistered(const MV::String& name) {
    std::lock_guard<std::mutex> guard(lock);
    return find(name) != nullptr;
}

MV::Return<MV::FunctionTypeInfo> EngineCommandManager::getCommandType(const MV::String& name) {
    std::lock_guard<std::mutex> guard(lock);
    const Command* c = find(name);
    if (c == nullptr) {
        return MV::Return<MV::FunctionTypeInfo>(unknownCommand(name));
    }
    return c->type;
}

MV::Return<MV::TypeInfo> EngineCommandManager::getMetaInfoType(const MV::String& name) {
    std::lock_guard<std::mutex> guard(lock);
    const Command* c = find(name);
    if (c == nullptr) {
        return MV::Return<MV::TypeInfo>(unknownCommand(name));
    }
    // The meta-information type follows from the signature alone, so commands with the same
    // signature share it.
    return MV::TypeInfo::createFromID(MV::SignatureTable::find(c->type.typeID()).metaInfoTypeId);
}

MV::Return<MV::Attributes> EngineCommandManager::getAttributes(const MV::String& name) {
    std::lock_guard<std::mutex> guard(lock);
    if (find(name) == nullptr) {
        return MV::Return<MV::Attributes>(unknownCommand(name));
    }
    return MV::Attributes();
}

// Indices follow the order of registration. Commands are never removed, so an index keeps its
// name.
MV::Return<MV::String> EngineCommandManager::getCommandName(uint32_t index) {
    std::lock_guard<std::mutex> guard(lock);
    if (index >= commands.size()) {
        return MV::Return<MV::String>(MV::Return<void>("Wrong command index", 1282, 0));
    }
    return MV::String(commands[index].name.c_str());
}

MV::Return<uint32_t> EngineCommandManager::getCommandCount() {
    std::lock_guard<std::mutex> guard(lock);
    return static_cast<uint32_t>(commands.size());
}

MV::Return<MV::RawData> EngineCommandManager::getMetaInfoImpl(const MV::String& name, const MV::TypeInfo& metaInfoType) {
    // getMetaInfoType takes the lock itself. The mutex is not recursive, so this method must not
    // hold it here.
    MV::Return<MV::TypeInfo> own = getMetaInfoType(name);
    if (own.failed()) {
        return MV::Return<MV::RawData>(own.toResult());
    }
    if (own.get().typeID() != metaInfoType.typeID()) {
        return MV::Return<MV::RawData>(MV::Return<void>("Wrong meta-information type", 1283, 0));
    }
    std::unique_ptr<MV::BaseRawDataFactory> factory = MV::createRawDataFactory(metaInfoType);
    if (!factory) {
        return MV::Return<MV::RawData>(MV::Return<void>("No meta-information for this command", 1289, 0));
    }
    MV::RawData value = factory->create();
    value.acquire();  // the caller owns the new value
    return value;
}

MV::Return<void> EngineCommandManager::sendCommand(const MV::String& name, const MV::Array<MV::RawData>& arguments,
                                                   const MV::FunctionTypeInfo& signature, uint64_t& ticket,
                                                   bool ignoreReturnValue) {
    MV::IFunction* body = nullptr;
    MV::FunctionTypeInfo type;
    {
        std::lock_guard<std::mutex> guard(lock);
        const Command* c = find(name);
        if (c == nullptr) {
            return unknownCommand(name);
        }
        // The caller's signature must match the registered one by type id before anything runs.
        if (c->type.typeID() != signature.typeID()) {
            MV::ErrorMessage message("Command '");
            message << name << "' has the signature " << c->type.name() << ", not " << signature.name();
            return MV::Return<void>(message, 1284, 0);
        }
        // The clone lets the command run without the lock: a body may call back into this manager
        // without deadlock, and a concurrent add cannot move the entry away underneath it.
        body = c->body->clone();
        type = c->type;
    }
    // Frees the clone on every way out, including an exception from the body.
    std::unique_ptr<MV::IFunction, void (*)(MV::IFunction*)> owned(body, [](MV::IFunction* f) { f->destroy(); });
    std::unique_ptr<MV::BaseFunctionRunnerFactory> runner = MV::BaseFunctionRunnerFactory::createFromID(type);
    if (!runner || !runner->checkArguments(arguments)) {
        MV::ErrorMessage message("Wrong arguments for command '");
        message << name << "'";
        return MV::Return<void>(message, 1284, 0);
    }
    MV::Array<MV::RawData> output;
    try {
        runner->run(*owned, arguments, output);
    } catch (const std::exception& e) {
        // Only exceptions derived from std::exception become an error result; others pass through
        // to the sender. No ticket is issued on failure.
        MV::ErrorMessage message("Command '");
        message << name << "' failed: " << e.what();
        return MV::Return<void>(message, 256, 0);
    }
    if (ignoreReturnValue) {
        // Tickets start at 1, so 0 never names a stored result.
        ticket = 0;
        return MV::Return<void>::NoError;
    }
    ticket = nextTicket.fetch_add(1);
    std::lock_guard<std::mutex> guard(lock);
    // A command without output still stores an empty value, so its ticket can be collected like
    // any other.
    results[ticket] = output.size() > 0 ? output[0] : MV::RawData();
    // The 4097th waiting result pushes one out, which brings the map back to 4096. Collecting the
    // dropped ticket later fails as an unknown one.
    if (results.size() > kMaxResults) {
        results.erase(results.begin());  // tickets rise: the first is the oldest
        ++dropped;
    }
    return MV::Return<void>::NoError;
}

// Shared by the waiting and the non-waiting call. On success the result leaves the map and the
// ticket becomes 0, so a second call with the same variable reports an error.
MV::Return<void> EngineCommandManager::take(uint64_t& ticket, MV::RawData& value) {
    std::lock_guard<std::mutex> guard(lock);
    auto it = results.find(ticket);
    if (it == results.end()) {
        return MV::Return<void>("No return value for this ticket", 1282, 0);
    }
    // The type that value has on entry is the type the caller asks for, and UnknownType accepts
    // whatever is stored. On a mismatch the result stays in the map, so the caller can try again
    // with the right type.
    const uint32_t wanted = value.getType().typeID();
    if (wanted != MV::TypeTraits<MV::UnknownType>::id && wanted != it->second.getType().typeID()) {
        return MV::Return<void>("Wrong return value type", 1283, 0);
    }
    value = it->second;
    results.erase(it);
    ticket = 0;
    return MV::Return<void>::NoError;
}

MV::Return<void> EngineCommandManager::waitForReturnValue(uint64_t& ticket, MV::RawData& value, int) {
    // Commands run when they are sent: a result is either waiting or will never come.
    return take(ticket, value);
}

MV::Return<bool> EngineCommandManager::isReturnValueReady(uint64_t ticket) {
    std::lock_guard<std::mutex> guard(lock);
    // Also false for a ticket already collected or dropped, not only for one never issued.
    return results.count(ticket) != 0;
}

size_t EngineCommandManager::pendingResults() {
    std::lock_guard<std::mutex> guard(lock);
    return results.size();
}

MV::Return<void> EngineCommandManager::tryGetReturnValue(uint64_t& ticket, MV::RawData& value) {
    return take(ticket, value);
}

}  // namespace depthengine
