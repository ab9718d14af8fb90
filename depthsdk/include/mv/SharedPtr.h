#pragma once
// Reference-counted owning pointer. The object and its count live in a separate counter
// block whose virtual dispose frees both, so they are always released by the code of the
// module that created them. The count is atomic: shared values cross the SDK's threads.
#include <atomic>
#include <cstdint>

namespace MV {

template <typename T>
class SharedPtr {
public:
    struct counter final {
        explicit counter(T* o) : object(o), count(1) {}
        virtual void dispose() {
            // The object is deleted as the type it was created as (arrays have virtual
            // operations but no virtual destructor).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdelete-non-virtual-dtor"
            delete object;
#pragma GCC diagnostic pop
            delete this;
        }

        T* object;
        std::atomic<int32_t> count;
    };

    SharedPtr() : m_counter(nullptr) {}

    explicit SharedPtr(T* object) : m_counter(nullptr) {
        if (object == nullptr) {
            return;
        }
        try {
            m_counter = new counter(object);
        } catch (...) {
            delete object;  // the caller handed over ownership
            throw;
        }
    }

    SharedPtr(const SharedPtr& other) : m_counter(other.m_counter) { acquire(); }

    SharedPtr& operator=(const SharedPtr& other) {
        if (&other == this) {
            return *this;
        }
        reset();
        m_counter = other.m_counter;
        acquire();
        return *this;
    }

    ~SharedPtr() { reset(); }

    void reset() {
        if (m_counter == nullptr) {
            return;
        }
        counter* c = m_counter;
        m_counter = nullptr;
        if (c->count.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            c->dispose();
        }
    }

    T* get() const { return m_counter != nullptr ? m_counter->object : nullptr; }

    // Number of holders of the shared object; 0 when empty.
    int32_t useCount() const {
        return m_counter != nullptr ? m_counter->count.load(std::memory_order_acquire) : 0;
    }

private:
    void acquire() {
        if (m_counter != nullptr) {
            m_counter->count.fetch_add(1, std::memory_order_relaxed);
        }
    }

    counter* m_counter;
};

}  // namespace MV
