/*
 * Holds an untyped pointer together with its TypeInfo and, when the content is managed, a heap
 * count shared by all copies. A null owners pointer means the content is only borrowed, and copies
 * of such a value borrow it too. The last release hands the content to the factory chosen by its
 * type id, so the type must stay correct for as long as the content is owned. Cloning uses the
 * same factory lookup.
 */
#include "mv/RawData.h"

#include <atomic>
#include <memory>
#include <utility>

#include "mv/MetaInfoBase.h"
#include "mv/RawDataFactory.h"

namespace MV {

RawData::RawData() : data(nullptr), type(), owners(nullptr) {}

RawData::RawData(void* d, const TypeInfo& t, bool manage) : data(d), type(t), owners(nullptr) {
    if (manage) {
        acquireImpl();
    }
}

namespace {
// Copies of one value may end on different threads (a frame and the results handed out of
// it): the count itself is changed atomically.
int32_t addOwners(int32_t* owners, int32_t delta) {
    // fetch_add returns the old count, so delta is added once more: with 2 owners and -1 the
    // result is 1. The acquire-release order lets the thread that reaches 0 see the other owners'
    // writes before it destroys the content.
    return std::atomic_ref<int32_t>(*owners).fetch_add(delta, std::memory_order_acq_rel) + delta;
}
}  // namespace

RawData::RawData(const RawData& other) : data(other.data), type(other.type), owners(other.owners) {
    if (owners != nullptr) {
        addOwners(owners, 1);
    }
}

RawData::~RawData() {
    release();
}

RawData& RawData::operator=(const RawData& other) {
    // The copy takes its share first and gives up the old content when it goes out of scope, so
    // self-assignment cannot drop the last owner.
    RawData copy(other);
    swap(copy);
    return *this;
}

void RawData::acquire() {
    if (owners == nullptr) {
        acquireImpl();
    }
}

void RawData::release() {
    // A borrowed value keeps its pointer and type here; nothing is freed.
    if (owners == nullptr) {
        return;
    }
    if (addOwners(owners, -1) == 0) {
        destroy();
        return;
    }
    // Other owners remain: this value lets go of the content and its count.
    data = nullptr;
    owners = nullptr;
    type = TypeInfo();
}

bool RawData::isUnique() const {
    return owners == nullptr || std::atomic_ref<int32_t>(*owners).load(std::memory_order_acquire) == 1;
}

bool RawData::hasManagedContent() const {
    return owners != nullptr;
}

bool RawData::isValid() const {
    return data != nullptr;
}

void RawData::copyTo(void* destination) const {
    if (data == nullptr || destination == nullptr) {
        return;
    }
    if (std::unique_ptr<BaseRawDataFactory> factory = createRawDataFactory(type)) {
        factory->copy(*this, destination);
    }
}

void* RawData::copyContent() const {
    if (data == nullptr) {
        return nullptr;
    }
    // The caller receives a bare pointer tied to no count, or null when the type has no factory.
    std::unique_ptr<BaseRawDataFactory> factory = createRawDataFactory(type);
    return factory ? factory->clone(data) : nullptr;
}

RawData RawData::clone() const {
    if (data == nullptr) {
        return RawData();
    }
    std::unique_ptr<BaseRawDataFactory> factory = createRawDataFactory(type);
    if (!factory) {
        return RawData();
    }
    void* copy = factory->clone(data);
    try {
        // Allocating the count can throw; the fresh copy has no owner yet and would leak.
        return RawData(copy, type, true);
    } catch (...) {
        factory->destroy(copy);
        throw;
    }
}

void RawData::swap(RawData& other) {
    std::swap(data, other.data);
    if (&other != this) {
        TypeInfo held(type);
        type = other.type;
        other.type = held;
    }
    std::swap(owners, other.owners);
}

void RawData::acquireImpl() {
    if (owners == nullptr) {
        owners = new int32_t(0);
    }
    addOwners(owners, 1);
}

void RawData::destroy() {
    if (data != nullptr) {
        if (std::unique_ptr<BaseRawDataFactory> factory = createRawDataFactory(type)) {
            factory->destroy(data);
        } else if ((type.getCharacteristics() & TypeInfoCharacteristic::META_INFO) != 0) {
            // Meta-information types without a factory of their own (the placeholders and the
            // const-reference forms) are still meta-information objects: release them too.
            delete static_cast<MetaInfoBase*>(data);
        }
    }
    // The type is reset only now because the factory lookup above needs it.
    data = nullptr;
    type = TypeInfo();
    delete owners;
    owners = nullptr;
}

}  // namespace MV
