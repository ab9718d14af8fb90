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
    // A new handle of signature on this manager, owned by the caller: an object of a class
    // derived from ICommandHandle of that signature; null for a signature without one.
    virtual ICommand* createCommandHandle(const String& name, const FunctionTypeInfo& signature) = 0;

    // Deletes a handle made by createCommandHandle as the ICommandHandle of its signature.
    struct HandleDeleter {
        void operator()(ICommand* handle) const;
    };
    using OwnedHandle = std::unique_ptr<ICommand, HandleDeleter>;

protected:
    // Held around every call through a handle shared by the manager's callers.
    std::mutex queryLock;

private:
    OwnedHandle getCountHandle;
    OwnedHandle getNameHandle;
    OwnedHandle getTypeHandle;
    OwnedHandle getAttributesHandle;
    OwnedHandle getMetaInfoHandle;
};

}  // namespace MV
