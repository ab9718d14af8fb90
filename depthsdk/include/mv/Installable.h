#pragma once
// A process-wide slot naming the installed object of an interface. Each interface's slot is
// one exported static of the library; installing replaces the object named before (which is
// not destroyed). Readers take the object installed last.
#include <atomic>

namespace MV {

template <typename T>
class Installable {
public:
    virtual ~Installable() = default;

    static T* installed() { return instance.load(std::memory_order_acquire); }
    static void install(T* object) { instance.store(object, std::memory_order_release); }

protected:
    static std::atomic<T*> instance;
};

}  // namespace MV
