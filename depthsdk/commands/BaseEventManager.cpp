#include "mv/BaseEventManager.h"

namespace MV {

BaseEventManager::BaseEventManager() = default;

BaseEventManager::~BaseEventManager() = default;

Return<void> BaseEventManager::addCallingConventionMapper(ICallingConventionMapper* mapper) {
    if (mapper != nullptr) {
        std::lock_guard<std::mutex> guard(mapperLock);
        callingConventionMappers.emplace(mapper->getFunctionPointer(), mapper);
    }
    return Return<void>();
}

Return<void> BaseEventManager::removeCallingConventionMapper(ICallingConventionMapper* mapper) {
    if (mapper != nullptr) {
        std::lock_guard<std::mutex> guard(mapperLock);
        callingConventionMappers.erase(mapper->getFunctionPointer());
    }
    return Return<void>();
}

ICallingConventionMapper* BaseEventManager::findCallingConventionMapper(const void* functionPointer) const {
    std::lock_guard<std::mutex> guard(mapperLock);
    const auto found = callingConventionMappers.find(functionPointer);
    return found != callingConventionMappers.end() ? found->second : nullptr;
}

}  // namespace MV
