#pragma once
#include "acquisition/IImageAcquisition.h"

// Borrows a source's image callback for a while; on Clear or destruction it stops the
// source's pending request and puts the saved callback back.
class VYR3D_ACQUISITION_API CAcquisitionCallbackGuard {
public:
    CAcquisitionCallbackGuard() = default;
    explicit CAcquisitionCallbackGuard(IImageAcquisition* source) { Arm(source); }
    ~CAcquisitionCallbackGuard() { Clear(); }
    CAcquisitionCallbackGuard(const CAcquisitionCallbackGuard&) = delete;
    CAcquisitionCallbackGuard& operator=(const CAcquisitionCallbackGuard&) = delete;

    void Arm(IImageAcquisition* source);
    void Clear();

private:
    IImageAcquisition* m_source = nullptr;
    ImageAcquisitionCallback m_callback = nullptr;
    void* m_userData = nullptr;
};
