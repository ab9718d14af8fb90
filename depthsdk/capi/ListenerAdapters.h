#pragma once
// C functions as event listeners: for each road (plain and stdcall) a selector turns a
// function-type id into an adapter of that signature, which registers or unregisters the
// client's untyped function pointer through the event manager's typed registration. The two
// roads stay apart: a function registered on one is not found by the other's unregistration.
#include <memory>

#include "SdkTypes.h"
#include "mv/EventManager.h"
#include "mv/FunctionTypeInfo.h"
#include "mv/Return.h"
#include "mv/String.h"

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

// Adapters for the ids 0, 1 and 9 to 90; empty for any other id.
std::unique_ptr<CdeclEventManagerBase_C> createCdeclEventManager_C(const MV::FunctionTypeInfo& signature);
std::unique_ptr<StdEventManagerBase_C> createStdEventManager_C(const MV::FunctionTypeInfo& signature);
