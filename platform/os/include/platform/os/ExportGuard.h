#pragma once
// The edge of an exported C function: no exception crosses it. An export checks its arguments,
// then runs its body through GuardedExport with the code its callers read as an internal failure.
#include <utility>

namespace os {

// The body's result; an exception inside gives `failure`.
template <typename Result, typename Body>
Result GuardedExport(Result failure, Body&& body) noexcept {
    try {
        return std::forward<Body>(body)();
    } catch (...) {
        return failure;
    }
}

// For an export that answers nothing: an exception ends the call with what the body had done.
template <typename Body>
void GuardedExport(Body&& body) noexcept {
    try {
        std::forward<Body>(body)();
    } catch (...) {
    }
}

}  // namespace os
