// The base manager's catalogue queries through handles that a derived manager makes, and the
// layers of a handle that cannot be deleted.
#include <gtest/gtest.h>

#include <type_traits>

#include "BaseCommandManager.h"
#include "mv/ICommandHandle.h"
#include "mv/TypeTraits.h"

namespace {

using namespace MV;

int countHandlesDestroyed = 0;

// A count handle of the manager's own, not a CommandHandle: the base manager knows its handles
// only by the typed interface of their signature.
class FixedCount : public ICommandHandle<uint32_t()> {
public:
    explicit FixedCount(CommandManager* manager) : ICommandHandle(manager, "SYSTEM.COMMANDS.getCount") {}
    ~FixedCount() override { ++countHandlesDestroyed; }
    Result call(int, int) override { return Result(7u); }
    Result waitForReturnValue(int) override { return Result(7u); }
    Result tryGetReturnValue() override { return Result(7u); }
};

Return<void> unsupported() { return Return<void>("not supported", 1, 0); }

// Makes only the count handle; every other query has none.
class OwnHandles : public BaseCommandManager {
public:
    Return<bool> commandIsRegistered(const String&) override { return Return<bool>(unsupported()); }
    Return<TypeInfo> getMetaInfoType(const String&) override { return Return<TypeInfo>(unsupported()); }
    Return<void> sendCommand(const String&, const Array<RawData>&, const FunctionTypeInfo&, uint64_t&,
                             bool) override {
        return unsupported();
    }
    Return<void> waitForReturnValue(uint64_t&, RawData&, int) override { return unsupported(); }
    Return<bool> isReturnValueReady(uint64_t) override { return Return<bool>(unsupported()); }
    Return<void> tryGetReturnValue(uint64_t&, RawData&) override { return unsupported(); }
    ICommand* createCommandHandle(const String&, const FunctionTypeInfo& signature) override {
        if (signature.typeID() != FunctionTraits<uint32_t()>::info().typeID()) {
            return nullptr;
        }
        return new FixedCount(this);
    }
};

TEST(BaseCommandManager, CallsAndDeletesItsHandlesThroughTheTypedInterface) {
    countHandlesDestroyed = 0;
    {
        OwnHandles manager;
        ASSERT_TRUE(manager.initialize().succeeded());
        const Return<uint32_t> count = manager.getCommandCount();
        ASSERT_TRUE(count.succeeded());
        EXPECT_EQ(count.get(), 7u);
        const Return<String> name = manager.getCommandName(0);
        ASSERT_TRUE(name.failed());
        EXPECT_EQ(name.getErrorCode(), 1284u);
    }
    EXPECT_EQ(countHandlesDestroyed, 1);
}

// delete p needs a destructor that the caller may call.
template <typename T>
constexpr bool Deletable = std::is_destructible_v<T>;

// Only the typed interface has a public (virtual) destructor: a handle deleted as one of the
// layers under it would not reach its own destructor.
TEST(BaseCommandManager, OnlyTheTypedInterfaceOfAHandleCanBeDeleted) {
    using Sig = Return<bool>(const String&);
    EXPECT_FALSE(Deletable<ICommand>);
    EXPECT_FALSE(Deletable<CommandBase<Sig>>);
    EXPECT_FALSE(Deletable<Command<Sig>>);
    EXPECT_TRUE(Deletable<ICommandHandle<Sig>>);
    EXPECT_FALSE(Deletable<CommandBase<void(int)>>);
    EXPECT_TRUE(Deletable<ICommandHandle<void(int)>>);
}

}  // namespace
