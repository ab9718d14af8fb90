#pragma once
// Keeps every record handed to a caller alive, by its address, until the caller unlocks it.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "CFrame.h"
#include "Vyr3dLogger/ILoggerPointer.h"

template <typename T>
class CPointerToSharedPointerMap {
public:
    CPointerToSharedPointerMap() = default;
    virtual ~CPointerToSharedPointerMap() = default;
    CPointerToSharedPointerMap(const CPointerToSharedPointerMap&) = delete;
    CPointerToSharedPointerMap& operator=(const CPointerToSharedPointerMap&) = delete;

    void AddToMap(std::shared_ptr<T> frame);
    // True when one entry of the address was removed.
    bool RemoveFromMap(const void* address);
    void Clear();
    size_t Size();

private:
    std::multimap<const void*, std::shared_ptr<T>> m_map;
    std::mutex m_lock;
};

class CFramePointersTracker {
public:
    CFramePointersTracker() = default;
    virtual ~CFramePointersTracker() = default;

    _EKvStatus AddReference(const IFrame* frame);
    // One array entry per bit of the mask, packed in bit order.
    _EKvStatus RemoveReference(uint32_t streamFlags, void** frameAddresses);
    _EKvStatus Shutdown();
    // References held for all kinds.
    size_t Count();

private:
    CPointerToSharedPointerMap<_SRawImageFrame> m_rawImageMap;
    CPointerToSharedPointerMap<_SSkeletonFrame> m_skeletonMap;
    CPointerToSharedPointerMap<_SWarningsFrame> m_warningsMap;
    CPointerToSharedPointerMap<_SGesturesFrame> m_gesturesMap;

    static ILoggerPointer s_logger;
};
