#pragma once
// C functions as event listeners: for each road (plain and stdcall) a selector turns a
// function-type id into an adapter of that signature, which registers or unregisters the
// client's untyped function pointer through the event manager's typed registration. The two
// roads stay apart: a function registered on one is not found by the other's unregistration.
#include <cstdint>
#include <memory>

#include "SdkTypes.h"
#include "mv/EventManager.h"
#include "mv/FunctionTypeInfo.h"
#include "mv/Return.h"
#include "mv/String.h"
#include "mv/TypeList.h"

// Any C function, carried untyped until an adapter gives it its signature.
using ListenerFunction = void (*)();

struct CdeclEventManagerBase_C {
    virtual MV::Return<void> registerEventListener(MV::EventManager* manager, const char* name,
                                                   ListenerFunction function) = 0;
    virtual MV::Return<void> unregisterEventListener(MV::EventManager* manager, const char* name,
                                                     ListenerFunction function) = 0;
    virtual ~CdeclEventManagerBase_C() = default;
};

struct StdEventManagerBase_C {
    virtual MV::Return<void> registerEventListener(MV::EventManager* manager, const char* name,
                                                   ListenerFunction function) = 0;
    virtual MV::Return<void> unregisterEventListener(MV::EventManager* manager, const char* name,
                                                     ListenerFunction function) = 0;
    virtual ~StdEventManagerBase_C() = default;
};

template <typename Sig>
struct CdeclEventManager_C final : CdeclEventManagerBase_C {
    using Pointer = Sig*;

    MV::Return<void> registerEventListener(MV::EventManager* manager, const char* name,
                                           ListenerFunction function) override {
        return manager->registerEventListener(MV::String(name), reinterpret_cast<Pointer>(function));
    }
    MV::Return<void> unregisterEventListener(MV::EventManager* manager, const char* name,
                                             ListenerFunction function) override {
        return manager->unregisterEventListener(MV::String(name), reinterpret_cast<Pointer>(function));
    }
};

template <typename Sig>
struct StdEventManager_C final : StdEventManagerBase_C {
    using Pointer = typename MV::CallingConventionMapper<Sig>::FunctionPointer;

    MV::Return<void> registerEventListener(MV::EventManager* manager, const char* name,
                                           ListenerFunction function) override {
        return manager->registerStdCallEventListener<Sig>(name, reinterpret_cast<Pointer>(function));
    }
    MV::Return<void> unregisterEventListener(MV::EventManager* manager, const char* name,
                                             ListenerFunction function) override {
        return manager->unregisterStdCallEventListener<Sig>(name, reinterpret_cast<Pointer>(function));
    }
};

namespace listeners {

// The adapters are instantiated in two halves by function-type id, each in its own source
// (ListenerAdapters.cpp, ListenerAdaptersUpper.cpp), so that they compile in parallel. A half
// answers empty for the ids of the other half.
inline constexpr uint32_t kFirstUpperSignature = 50;

template <bool Here, template <typename> class Adapter, typename Base, typename Sig>
std::unique_ptr<Base> adapterIf() {
    if constexpr (Here) {
        return std::make_unique<Adapter<Sig>>();
    } else {
        return nullptr;
    }
}

template <bool Upper, template <typename> class Adapter, typename Base>
std::unique_ptr<Base> createAdapterHalf(uint32_t id) {
    using namespace MV;
    switch (id) {
#define MV_ADAPTER_SPECIAL(f, typeId, fname, mname, known, ...) \
    case f:                                                      \
        return adapterIf<((f) >= kFirstUpperSignature) == Upper, Adapter, Base, __VA_ARGS__>();
        MV_SPECIAL_SIGNATURES(MV_ADAPTER_SPECIAL)
#undef MV_ADAPTER_SPECIAL
#define MV_ADAPTER(f, text, ...) \
    case f:                      \
        return adapterIf<((f) >= kFirstUpperSignature) == Upper, Adapter, Base, __VA_ARGS__>();
        MV_SIGNATURES(MV_ADAPTER)
#undef MV_ADAPTER
        default:
            return nullptr;
    }
}

extern template std::unique_ptr<CdeclEventManagerBase_C>
createAdapterHalf<false, CdeclEventManager_C, CdeclEventManagerBase_C>(uint32_t);
extern template std::unique_ptr<StdEventManagerBase_C>
createAdapterHalf<false, StdEventManager_C, StdEventManagerBase_C>(uint32_t);
extern template std::unique_ptr<CdeclEventManagerBase_C>
createAdapterHalf<true, CdeclEventManager_C, CdeclEventManagerBase_C>(uint32_t);
extern template std::unique_ptr<StdEventManagerBase_C>
createAdapterHalf<true, StdEventManager_C, StdEventManagerBase_C>(uint32_t);

}  // namespace listeners

// Adapters for the ids 0, 1 and 9 to 90; empty for any other id.
std::unique_ptr<CdeclEventManagerBase_C> createCdeclEventManager_C(const MV::FunctionTypeInfo& signature);
std::unique_ptr<StdEventManagerBase_C> createStdEventManager_C(const MV::FunctionTypeInfo& signature);
