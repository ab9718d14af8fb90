#include "CommandCaller.h"

#include "mv/TypeList.h"

MV::Return<void> dispatch::sendWrapped(MV::CommandManager* manager, const char* name,
                                       const MV::FunctionTypeInfo& signature, uint64_t* ticket, void** args,
                                       const MV::TypeInfo* const* types, size_t count, bool flag) {
    MV::Array<MV::RawData> arguments;
    if (count > 0) {
        if (args == nullptr) {
            return MV::Return<void>("Null command argument", 256, 0);
        }
        for (size_t i = 0; i < count; ++i) {
            if (args[i] == nullptr) {
                return MV::Return<void>("Null command argument", 256, 0);
            }
        }
        for (size_t i = 0; i < count; ++i) {
            arguments.pushBack(MV::RawData(args[i], *types[i], false));
        }
    }
    return manager->sendCommand(MV::String(name), arguments, signature, *ticket, flag);
}

namespace MV {

namespace {

template <typename Sig>
std::unique_ptr<BaseCommandCallerFactory> make() {
    return std::make_unique<CommandCallerFactory<Sig>>();
}

}  // namespace

}  // namespace MV

std::unique_ptr<BaseCommandCallerFactory> createCommandCallerFactory(const MV::FunctionTypeInfo& signature) {
    using namespace MV;
    switch (signature.typeID()) {
#define MV_CALLER_SPECIAL(f, typeId, fname, mname, known, ...) \
    case f:                                                     \
        return make<__VA_ARGS__>();
        MV_SPECIAL_SIGNATURES(MV_CALLER_SPECIAL)
#undef MV_CALLER_SPECIAL
#define MV_CALLER(f, text, ...) \
    case f:                     \
        return make<__VA_ARGS__>();
        MV_SIGNATURES(MV_CALLER)
#undef MV_CALLER
        default:
            return nullptr;
    }
}
