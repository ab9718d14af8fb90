#pragma once
// Typed interface of a handle on one named command of signature Sig. Two shapes: a command
// with a result (anything but void, including Return<void> and the placeholders) has call,
// waitForReturnValue, isReturnValueReady and tryGetReturnValue; a void command only call.
#include <type_traits>

#include "mv/ArgumentPacking.h"
#include "mv/Attributes.h"
#include "mv/CommandManager.h"
#include "mv/ICommand.h"
#include "mv/MetaInfo.h"
#include "mv/Return.h"
#include "mv/String.h"
#include "mv/TypeTraits.h"
#include "mv/UnknownType.h"

namespace MV {

namespace detail {

// What call, waitForReturnValue and tryGetReturnValue give for a declared result R, and the
// type of the value asked of the manager.
template <typename R>
struct CommandResult {
    using type = Return<R>;  // a plain value
    using Stored = R;
    static constexpr bool placeholder = false;
};
template <typename X>
struct CommandResult<Return<X>> {
    using type = Return<X>;  // the command's own result, error included
    using Stored = Return<X>;
    static constexpr bool placeholder = false;
};
template <>
struct CommandResult<UnknownType> {
    using type = Return<UnknownType>;
    using Stored = UnknownType;
    static constexpr bool placeholder = true;
};
template <>
struct CommandResult<InternalType> {
    using type = Return<InternalType>;
    using Stored = InternalType;
    static constexpr bool placeholder = true;
};

}  // namespace detail

template <typename Sig>
class CommandBase;
template <typename R, typename... P>
class CommandBase<R(P...)> : public ICommand {
protected:
    using ICommand::ICommand;
    ~CommandBase() = default;
};

// Declares the four operations both shapes share, in their fixed order.
template <typename Sig>
class Command;
template <typename R, typename... P>
class Command<R(P...)> : public CommandBase<R(P...)> {
public:
    virtual const char* name() const { return this->commandName.ptr(); }
    virtual Return<Attributes> getAttributes() const { return this->managerProxy.getAttributes(this->commandName); }
    // An unbound handle answers a successful false.
    virtual Return<bool> isRegistered() const {
        if (!this->managerProxy.isValid()) {
            return Return<bool>(false);
        }
        return this->managerProxy.commandIsRegistered(this->commandName);
    }
    virtual Return<MetaInfo<R(P...)>> getMetaInfo() const {
        return this->managerProxy.template getMetaInfo<R(P...)>(this->commandName);
    }

protected:
    using CommandBase<R(P...)>::CommandBase;
    ~Command() = default;   // virtual from ICommandHandle on, after the typed operations
};

template <typename Sig>
class ICommandHandle;

template <typename R, typename... P>
class ICommandHandle<R(P...)> : public Command<R(P...)> {
public:
    using Result = typename detail::CommandResult<R>::type;

    // mode 0: send and wait with timeout (0: no limit); 1: send, the value is not wanted;
    // anything else: send and collect later by the ticket.
    virtual Result call(detail::CallArgument<P>... arguments, int mode, int timeout) = 0;
    virtual Result waitForReturnValue(int timeout) = 0;
    virtual Return<bool> isReturnValueReady() {
        if (!this->managerProxy.isValid()) {
            return Return<bool>(Return<void>(kCommandNotRegisteredMessage, kCommandNotRegisteredCode, 0));
        }
        return this->managerProxy.isReturnValueReady(this->ticket);
    }
    virtual Result tryGetReturnValue() = 0;
    virtual ~ICommandHandle() = default;
    virtual void swap(ICommandHandle& other) { this->swapState(other); }

protected:
    ICommandHandle(CommandManager* manager, const char* name)
        : Command<R(P...)>(manager, name, FunctionTraits<R(P...)>::info()) {}
    ICommandHandle(const ICommandHandle& other) = default;
};

template <typename... P>
class ICommandHandle<void(P...)> : public Command<void(P...)> {
public:
    using Result = Return<void>;

    // Sends with the value marked as unwanted and returns the send's status.
    virtual Return<void> call(detail::CallArgument<P>... arguments) = 0;
    virtual ~ICommandHandle() = default;
    virtual void swap(ICommandHandle& other) { this->swapState(other); }

protected:
    ICommandHandle(CommandManager* manager, const char* name)
        : Command<void(P...)>(manager, name, FunctionTraits<void(P...)>::info()) {}
    ICommandHandle(const ICommandHandle& other) = default;
};

}  // namespace MV
