#pragma once
// The command manager of an engine at the other end of the network link: each of the four call
// exchanges is one request to the server and one reply under the request's message id; the
// catalogue queries are system commands of the server.
#include <cstdint>
#include <memory>

#include "BaseCommandManager.h"
#include "mv/CommandHandle.h"

namespace MV {

class UNE_Core;

class RemoteCommandManager : public BaseCommandManager {
public:
    // Makes a manager on core and initialises it; nothing is sent. The caller owns it.
    static Return<RemoteCommandManager&> create(UNE_Core* core);

    explicit RemoteCommandManager(UNE_Core* core);
    ~RemoteCommandManager() override;

    Return<bool> commandIsRegistered(const String& name) override;
    Return<TypeInfo> getMetaInfoType(const String& name) override;
    Return<void> sendCommand(const String& name, const Array<RawData>& arguments, const FunctionTypeInfo& signature,
                             uint64_t& ticket, bool ignoreReturnValue) override;
    // The client waits for the reply at least the engine's receive time-out (10 s), longer when
    // the requested time-out is longer.
    Return<void> waitForReturnValue(uint64_t& ticket, RawData& value, int timeout) override;
    Return<bool> isReturnValueReady(uint64_t ticket) override;
    Return<void> tryGetReturnValue(uint64_t& ticket, RawData& value) override;
    ICommand* createCommandHandle(const String& name, const FunctionTypeInfo& signature) override;

    struct CommandRegistratorInteface {
        virtual ~CommandRegistratorInteface() = default;   // registrators are deleted through this base
        virtual ICommand* create(CommandManager* manager, const String& name) = 0;
        // The registrator of the signature's catalogue id; null for an id without one.
        static std::unique_ptr<CommandRegistratorInteface> createFromID(const FunctionTypeInfo& signature);
    };
    template <typename Sig>
    struct CommandRegistrator : CommandRegistratorInteface {
        ICommand* create(CommandManager* manager, const String& name) override {
            return new CommandHandle<Sig>(manager, name);
        }
    };

private:
    Return<void> collect(uint8_t requestType, uint64_t& ticket, RawData& value, int timeout);

    UNE_Core* core;
    CommandHandle<Return<bool>(const String&)> commandIsRegisteredHandle;
    CommandHandle<Return<TypeInfo>(const String&)> getMetaInfoTypeHandle;
};

}  // namespace MV
