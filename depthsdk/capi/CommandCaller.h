#pragma once
// Sending a command from a C client: one stateless caller per catalogue signature wraps the
// client's argument pointers into unmanaged RawData tagged with the declared parameter types
// and hands them to the command manager. Only the parameter list shapes a caller.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "mv/Array.h"
#include "mv/CommandManager.h"
#include "mv/FunctionTypeInfo.h"
#include "mv/RawData.h"
#include "mv/Return.h"
#include "mv/String.h"
#include "mv/TypeTraits.h"

class BaseCommandCallerFactory {
public:
    virtual ~BaseCommandCallerFactory() = default;

    // Sends name with one argument per parameter (args[i] points at a value of parameter i's
    // declared type, read during the call only). A null array or element for a signature with
    // parameters fails with 256 before anything is sent.
    virtual MV::Return<void> callCommand(MV::CommandManager* manager, const char* name, MV::FunctionTypeInfo signature,
                                         uint64_t* ticket, void** args, bool flag) const = 0;
};

namespace dispatch {

// Wraps args[0..count) with the descriptors types[0..count) (after refusing null pointers) and
// sends name; the part every caller shares.
MV::Return<void> sendWrapped(MV::CommandManager* manager, const char* name, const MV::FunctionTypeInfo& signature,
                             uint64_t* ticket, void** args, const MV::TypeInfo* const* types, size_t count, bool flag);

}  // namespace dispatch

template <typename Sig>
class CommandCallerFactory;

template <typename R, typename... P>
class CommandCallerFactory<R(P...)> final : public BaseCommandCallerFactory {
public:
    MV::Return<void> callCommand(MV::CommandManager* manager, const char* name, MV::FunctionTypeInfo signature,
                                 uint64_t* ticket, void** args, bool flag) const override {
        if constexpr (sizeof...(P) == 0) {
            return dispatch::sendWrapped(manager, name, signature, ticket, args, nullptr, 0, flag);
        } else {
            const MV::TypeInfo* const types[] = {&MV::TypeTraits<P>::info()...};
            return dispatch::sendWrapped(manager, name, signature, ticket, args, types, sizeof...(P), flag);
        }
    }
};

// A new caller for the signature's id (0, 1, 9 to 90); empty for any other id.
std::unique_ptr<BaseCommandCallerFactory> createCommandCallerFactory(const MV::FunctionTypeInfo& signature);
