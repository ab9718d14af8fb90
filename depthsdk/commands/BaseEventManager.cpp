#include "mv/BaseEventManager.h"

namespace MV {

BaseEventManager::BaseEventManager() = default;

BaseEventManager::~BaseEventManager() = default;

Return<void> BaseEventManager::addCallingConventionMapper(ICallingConventionMapper* mapper) {
    if (mapper != nullptr) {
        callingConventionMappers.emplace(mapper->getKey(), mapper);
    }
    return Return<void>();
}

Return<void> BaseEventManager::removeCallingConventionMapper(ICallingConventionMapper* mapper) {
    if (mapper != nullptr) {
        callingConventionMappers.erase(mapper->getKey());
    }
    return Return<void>();
}

ICallingConventionMapper* BaseEventManager::findCallingConventionMapper(uintptr_t key) const {
    const auto found = callingConventionMappers.find(key);
    return found != callingConventionMappers.end() ? found->second : nullptr;
}

}  // namespace MV
