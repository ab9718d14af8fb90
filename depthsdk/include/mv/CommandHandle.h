#pragma once
// The concrete handle of a command of signature Sig: packs the arguments as unmanaged
// references, sends them through the manager and turns the RawData the manager fills into a
// typed Return. The filled value is read only when it holds the type asked for.
#include <type_traits>

#include "mv/ArgumentPacking.h"
#include "mv/Array.h"
#include "mv/ErrorMessage.h"
#include "mv/ICommandHandle.h"
#include "mv/RawData.h"
#include "mv/Return.h"
#include "mv/TypeTraits.h"

namespace MV {

template <typename Sig>
class CommandHandle;

template <typename R, typename... P>
class CommandHandle<R(P...)> : public ICommandHandle<R(P...)> {
    using Kind = detail::CommandResult<R>;

public:
    using Result = typename ICommandHandle<R(P...)>::Result;

    CommandHandle() : ICommandHandle<R(P...)>(nullptr, "") {}
    CommandHandle(CommandManager* manager, const char* name) : ICommandHandle<R(P...)>(manager, name) {}
    CommandHandle(CommandManager* manager, const String& name) : ICommandHandle<R(P...)>(manager, name.ptr()) {}
    CommandHandle(const CommandHandle& other) = default;
    ~CommandHandle() override = default;

    // The target takes the source's name, descriptor and manager with ticket 0; its own
    // pending call is forgotten.
    CommandHandle& operator=(const CommandHandle& other) {
        CommandHandle copy(other);
        this->swap(copy);
        return *this;
    }

    Result call(detail::CallArgument<P>... arguments, int mode, int timeout) override {
        const Array<RawData> packed = detail::packArguments<P...>(arguments...);
        const Return<void> sent = this->sendCommand(packed, mode == 1);
        if (sent.failed()) {
            return Result(sent);
        }
        if (mode == 0) {
            return waitForReturnValue(timeout);
        }
        // No value yet: a status signature gives the send's success, the others the failure
        // of a result made from a success; the value is collected later by the ticket.
        return Result(sent);
    }

    Result waitForReturnValue(int timeout) override { return collect(true, timeout); }
    Return<bool> isReturnValueReady() override { return ICommandHandle<R(P...)>::isReturnValueReady(); }
    Result tryGetReturnValue() override { return collect(false, 0); }

private:
    Result collect(bool wait, int timeout) {
        RawData receiver(nullptr, TypeTraits<R>::info(), false);
        const Return<void> status =
            wait ? ICommand::waitForReturnValue(receiver, timeout) : ICommand::tryGetReturnValue(receiver);
        if (status.failed()) {
            return Result(status);
        }
        if constexpr (Kind::placeholder) {
            return Result(typename Kind::Stored());
        } else {
            using Stored = typename Kind::Stored;
            if (receiver.getType().typeID() != TypeTraits<Stored>::id || receiver.getData() == nullptr) {
                ErrorMessage message("Return value of command '");
                message << this->commandName << "' is not of the requested type";
                return Result(Return<void>(message, kCommandValueTypeCode, 0));
            }
            return Result(*static_cast<const Stored*>(receiver.getData()));
        }
    }
};

template <typename... P>
class CommandHandle<void(P...)> : public ICommandHandle<void(P...)> {
public:
    CommandHandle() : ICommandHandle<void(P...)>(nullptr, "") {}
    CommandHandle(CommandManager* manager, const char* name) : ICommandHandle<void(P...)>(manager, name) {}
    CommandHandle(CommandManager* manager, const String& name) : ICommandHandle<void(P...)>(manager, name.ptr()) {}
    CommandHandle(const CommandHandle& other) = default;
    ~CommandHandle() override = default;

    CommandHandle& operator=(const CommandHandle& other) {
        CommandHandle copy(other);
        this->swap(copy);
        return *this;
    }

    Return<void> call(detail::CallArgument<P>... arguments) override {
        const Array<RawData> packed = detail::packArguments<P...>(arguments...);
        return this->sendCommand(packed, true);
    }
};

}  // namespace MV
