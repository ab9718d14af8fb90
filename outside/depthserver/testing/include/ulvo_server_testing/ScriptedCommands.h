#pragma once
// The command side of a scripted server: every command is accepted; a wait for its value gets
// the alias it asked to translate (or what a test made it an alias of, or an error for a name
// the test made untranslatable), true for "is the event registered", no attributes, data id 0
// for a data registration, and an empty value of the asked type for everything else.
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "RemoteProtocol.h"
#include "UNE_Core.h"
#include "mv/Attributes.h"

class ScriptedCommands {
public:
    explicit ScriptedCommands(MV::UNE_Core& c) : core(c) {}

    // Answers the requests of types 1 and 2 waiting in the core.
    void serve() {
        uint64_t id = 0;
        MV::ByteString payload;
        while (core.takeAnyMessage(MV::SendCommand, id, payload)) {
            accept(id, payload);
        }
        while (core.takeAnyMessage(MV::WaitForReturnValue, id, payload)) {
            answer(id, payload);
        }
    }

    // How many sends of command name arrived.
    int timesSent(const std::string& name) {
        const std::lock_guard<std::mutex> guard(sentLock);
        const auto found = sent.find(name);
        return found == sent.end() ? 0 : found->second;
    }

    // How many translations of the event name alias were asked for.
    int timesTranslated(const std::string& alias) {
        const std::lock_guard<std::mutex> guard(sentLock);
        const auto found = translated.find(alias);
        return found == translated.end() ? 0 : found->second;
    }

    // From now on alias translates to canonical; an empty canonical makes its translation fail.
    void translate(const std::string& alias, const std::string& canonical) {
        const std::lock_guard<std::mutex> guard(sentLock);
        aliases[alias] = canonical;
    }

private:
    void accept(uint64_t id, const MV::ByteString& payload) {
        MV::remote::CommandRequest request;
        const MV::Return<void> decoded = MV::remote::decodeRequest(MV::SendCommand, payload, request);
        uint64_t ticket = 0;
        if (decoded.succeeded()) {
            const std::lock_guard<std::mutex> guard(sentLock);
            ++sent[request.name.ptr()];
        }
        if (decoded.succeeded() && !request.ignoreReturnValue) {
            ticket = nextTicket++;
            Pending& pending = calls[ticket];
            pending.name = request.name.ptr();
            if (request.arguments.size() > 0 &&
                request.arguments[0].getType().typeID() == MV::TypeTraits<const MV::String&>::id) {
                pending.text = *static_cast<const MV::String*>(request.arguments[0].getData());
            }
        }
        const MV::ByteString reply = MV::remote::encodeSendReply(decoded, ticket);
        core.sendMessageWithId(reply.data(), reply.size(), MV::SendCommandReply, id);
    }

    void answer(uint64_t id, const MV::ByteString& payload) {
        MV::remote::CommandRequest request;
        MV::ByteString reply;
        if (MV::remote::decodeRequest(MV::WaitForReturnValue, payload, request).failed() ||
            calls.count(request.ticket) == 0) {
            reply = MV::remote::encodeValueReply(MV::Return<void>("Unknown ticket", 1282, 0), MV::RawData(),
                                                 request.ticket);
        } else {
            const Pending pending = calls[request.ticket];
            calls.erase(request.ticket);
            MV::String text = pending.text;
            bool yes = true;
            MV::Return<int32_t> dataId(0);
            MV::Return<MV::Attributes> attributes{MV::Attributes()};
            MV::RawData value(nullptr, request.valueType, false);
            bool refused = false;
            if (pending.name == "SYSTEM.EVENTS.translateAliasCommand") {
                const std::lock_guard<std::mutex> guard(sentLock);
                ++translated[pending.text.ptr()];
                const auto found = aliases.find(pending.text.ptr());
                if (found != aliases.end()) {
                    refused = found->second.empty();
                    text = MV::String(found->second.c_str());
                }
                value = MV::RawData(&text, false);
            } else if (pending.name == "SYSTEM.EVENTS.eventIsRegisteredCommand") {
                value = MV::RawData(&yes, false);
            } else if (pending.name == "SYSTEM.EVENTS.getAttributesCommand") {
                value = MV::RawData(&attributes, false);
            } else if (pending.name == "DEVICE.registerData") {
                value = MV::RawData(&dataId, false);
            }
            reply = refused ? MV::remote::encodeValueReply(MV::Return<void>("Unknown event", 1284, 0), MV::RawData(), 0)
                            : MV::remote::encodeValueReply(MV::Return<void>::NoError, value, 0);
        }
        core.sendMessageWithId(reply.data(), reply.size(), MV::WaitForReturnValueReply, id);
    }

    struct Pending {
        std::string name;
        MV::String text;
    };

    MV::UNE_Core& core;
    // Touched by the serving thread only.
    std::map<uint64_t, Pending> calls;
    uint64_t nextTicket = 1;
    std::mutex sentLock;
    std::map<std::string, int> sent;
    std::map<std::string, int> translated;
    std::map<std::string, std::string> aliases;
};
