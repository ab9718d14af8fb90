#pragma once
// The toolkit's callback: a target object and one of its methods bound together. Calling an
// empty delegate does nothing (and returns a value-initialised result).
#include <functional>
#include <utility>

namespace brisko {

template <typename Signature>
class CDelegate;

template <typename R, typename... Args>
class CDelegate<R(Args...)> {
public:
    CDelegate() = default;

    template <typename T>
    void Bind(T* target, R (T::*method)(Args...)) {
        m_target = target;
        m_call = [target, method](Args... args) -> R { return (target->*method)(std::forward<Args>(args)...); };
    }
    // A free function or lambda; the target stays null.
    void BindFunction(std::function<R(Args...)> function) {
        m_target = nullptr;
        m_call = std::move(function);
    }
    void Reset() {
        m_target = nullptr;
        m_call = nullptr;
    }
    bool IsEmpty() const { return !m_call; }
    const void* GetTarget() const { return m_target; }

    R operator()(Args... args) const {
        if (!m_call) return R();
        return m_call(std::forward<Args>(args)...);
    }

private:
    const void* m_target = nullptr;
    std::function<R(Args...)> m_call;
};

}  // namespace brisko
