#pragma once
// Base of the concrete event managers: keeps the calling-convention mappers that the flat C
// interface registers with stdcall listeners, ordered by key, one per key, not owned.
#include <cstdint>
#include <map>

#include "mv/EventManager.h"
#include "mv/Export.h"
#include "mv/Return.h"

namespace MV {

// Adapter that wraps a plain C function as a listener target; its key is the address of the
// function it wraps.
class ICallingConventionMapper {
public:
    virtual uintptr_t getKey() const = 0;
    virtual ~ICallingConventionMapper() = default;
};

class ULVO_API BaseEventManager : public EventManager {
public:
    BaseEventManager();
    ~BaseEventManager() override;

    // A mapper whose key is present already is not recorded. Always succeeds.
    Return<void> addCallingConventionMapper(ICallingConventionMapper* mapper) override;
    // Removes (never deletes) the mapper of the same key, if any. Always succeeds.
    Return<void> removeCallingConventionMapper(ICallingConventionMapper* mapper) override;

    // The mapper recorded for key, or null.
    ICallingConventionMapper* findCallingConventionMapper(uintptr_t key) const;

private:
    std::map<uintptr_t, ICallingConventionMapper*> callingConventionMappers;
};

}  // namespace MV
