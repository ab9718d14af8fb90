#pragma once
// A command manager that answers its catalogue queries (count, names, signatures, attributes,
// meta-information) by calling its own system commands through handles it makes once. The
// handles keep their ticket between send and wait, so the queries of one manager take turns.
#include <memory>
#include <mutex>

#include "mv/CommandManager.h"
#include "mv/ICommand.h"

namespace MV {

class BaseCommandManager : public CommandManager {
public:
    BaseCommandManager();
    ~BaseCommandManager() override;
    BaseCommandManager(const BaseCommandManager&) = delete;
    BaseCommandManager& operator=(const BaseCommandManager&) = delete;

    Return<FunctionTypeInfo> getCommandType(const String& name) override;
    Return<Attributes> getAttributes(const String& name) override;
    Return<String> getCommandName(uint32_t index) override;
    Return<uint32_t> getCommandCount() override;
    Return<RawData> getMetaInfoImpl(const String& name, const TypeInfo& metaInfoType) override;

    // Makes the five query handles; called once, right after construction.
    virtual Return<void> initialize();
    // A new handle of signature on this manager, owned by the caller; null for a signature
    // without one.
    virtual ICommand* createCommandHandle(const String& name, const FunctionTypeInfo& signature) = 0;

protected:
    // Held around every call through a handle shared by the manager's callers.
    std::mutex queryLock;

private:
    std::unique_ptr<ICommand> getCountHandle;
    std::unique_ptr<ICommand> getNameHandle;
    std::unique_ptr<ICommand> getTypeHandle;
    std::unique_ptr<ICommand> getAttributesHandle;
    std::unique_ptr<ICommand> getMetaInfoHandle;
};

}  // namespace MV
