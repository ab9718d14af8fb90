/*
 * Looks up the items of one frame by index and guards them with a re-entrant lock. Lookups do not
 * take the lock themselves, so callers bracket them with lock and unlock, with one unlock for each
 * nested lock.
 */
#include "DataFrameImpl.h"

namespace MV {

namespace {
constexpr unsigned int kDataAccessCode = 1282;
constexpr unsigned int kDataTypeCode = 1283;
}  // namespace

DataFrameImpl::DataFrameImpl(int32_t id) : frameId(id) {}

DataFrameImpl::~DataFrameImpl() = default;

Return<DataFrame::Handle> DataFrameImpl::get(int dataId, const TypeInfo& type) {
    if (dataId < 0 || static_cast<unsigned int>(dataId) >= items.size()) {
        return Return<void>("Wrong data ID", kDataAccessCode, 0);
    }
    const Handle& item = items[static_cast<unsigned int>(dataId)];
    if (!item.data.isValid()) {
        return Return<void>("non-existent path in current frame", kDataAccessCode, 0);
    }
    // The type is compared before the valid flag, so an unregistered item of another type gives
    // 1283, not 1282.
    if (item.data.getType().typeID() != type.typeID()) {
        return Return<void>("Wrong data type", kDataTypeCode, 0);
    }
    if (!item.valid) {
        return Return<void>("Data is not registered", kDataAccessCode, 0);
    }
    return Return<Handle>(item);
}

Return<void> DataFrameImpl::lock() {
    mutex.lock();
    return Return<void>::NoError;
}

Return<void> DataFrameImpl::unlock() {
    mutex.unlock();
    return Return<void>::NoError;
}

// An id outside the range is an error, not false.
Return<bool> DataFrameImpl::isValid(int dataId) {
    if (dataId < 0 || static_cast<unsigned int>(dataId) >= items.size()) {
        return Return<void>("Wrong data ID", kDataAccessCode, 0);
    }
    return Return<bool>(items[static_cast<unsigned int>(dataId)].valid);
}

}  // namespace MV
