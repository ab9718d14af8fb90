#pragma once
// Sending a command from a C client: one stateless caller per catalogue signature wraps the
// client's argument pointers into unmanaged RawData tagged with the declared parameter types
// and hands them to the command manager. Only the parameter list shapes a caller.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "SdkTypes.h"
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

inline MV::Return<void> nullCommandArgument() { return MV::Return<void>("Null command argument", 256, 0); }

}  // namespace dispatch

template <typename Sig>
class CommandCallerFactory;

template <typename R, typename... P>
class CommandCallerFactory<R(P...)> final : public BaseCommandCallerFactory {
public:
    static constexpr size_t kParameters = sizeof...(P);

    MV::Return<void> callCommand(MV::CommandManager* manager, const char* name, MV::FunctionTypeInfo signature,
                                 uint64_t* ticket, void** args, bool flag) const override {
        MV::Array<MV::RawData> arguments;
        if constexpr (kParameters > 0) {
            if (args == nullptr) {
                return dispatch::nullCommandArgument();
            }
            for (size_t i = 0; i < kParameters; ++i) {
                if (args[i] == nullptr) {
                    return dispatch::nullCommandArgument();
                }
            }
            size_t i = 0;
            (arguments.pushBack(MV::RawData(args[i++], MV::TypeTraits<P>::info(), false)), ...);
        }
        return manager->sendCommand(MV::String(name), arguments, signature, *ticket, flag);
    }
};

// A new caller for the signature's id (0, 1, 9 to 90); empty for any other id.
std::unique_ptr<BaseCommandCallerFactory> createCommandCallerFactory(const MV::FunctionTypeInfo& signature);
