#pragma once
#include <memory>

#include "kavora/Kavora.h"

// Receives the finished records of one kind.
template <typename T>
class IFrameHandler {
public:
    virtual _EKvStatus HandleFrame(std::shared_ptr<T> frame) = 0;

protected:
    ~IFrameHandler() = default;
};
