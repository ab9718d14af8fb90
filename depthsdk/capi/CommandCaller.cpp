#include "CommandCaller.h"

#include "mv/TypeList.h"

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
