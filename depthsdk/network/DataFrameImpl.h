#pragma once
// One frame of data items held in this library: the remote device's copy of the frame the
// engine server pushed last. A plain container behind one re-entrant lock; readers lock first.
#include <atomic>
#include <cstdint>
#include <mutex>

#include "mv/Array.h"
#include "mv/DataFrame.h"

namespace MV {

class DataFrameImpl : public DataFrame {
public:
    explicit DataFrameImpl(int32_t frameId);
    ~DataFrameImpl() override;
    DataFrameImpl(const DataFrameImpl&) = delete;
    DataFrameImpl& operator=(const DataFrameImpl&) = delete;

    Return<Handle> get(int dataId, const TypeInfo& type) override;
    Return<void> lock() override;
    Return<void> unlock() override;
    int32_t getFrameID() override { return frameId.load(std::memory_order_acquire); }
    void setFrameID(int32_t id) override { frameId.store(id, std::memory_order_release); }
    Return<bool> isValid(int dataId) override;
    const Array<Handle>& getAll() const override { return items; }
    Array<Handle>& getAll() override { return items; }

private:
    std::recursive_mutex mutex;
    Array<Handle> items;
    std::atomic<int32_t> frameId;
};

}  // namespace MV
