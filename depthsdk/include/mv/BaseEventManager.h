#pragma once
// Base of the concrete event managers: keeps the calling-convention mappers that the flat C
// interface registers with stdcall listeners, one per function pointer, not owned (the
// listeners over a mapper own it).
#include <map>
#include <mutex>

#include "mv/CallingConventionMapper.h"
#include "mv/EventManager.h"
#include "mv/Export.h"
#include "mv/Return.h"

namespace MV {

class ULVO_API BaseEventManager : public EventManager {
public:
    BaseEventManager();
    ~BaseEventManager() override;

    // A mapper whose key is present already is not recorded. Always succeeds.
    Return<void> addCallingConventionMapper(ICallingConventionMapper* mapper) override;
    // Removes (never deletes) the mapper of the same key, if any. Always succeeds.
    Return<void> removeCallingConventionMapper(ICallingConventionMapper* mapper) override;

    // The mapper recorded for a function pointer, or null.
    ICallingConventionMapper* findCallingConventionMapper(const void* functionPointer) const;

private:
    mutable std::mutex mapperLock;
    std::map<const void*, ICallingConventionMapper*> callingConventionMappers;
};

}  // namespace MV
