/*
 * Defines the family of samplers that feed raw frames, pixel by pixel, into the controller's
 * processing chain. LoopOverData is the entry point; CTOFSampler41 implements it together with a
 * single and a dual sampling loop, and the later samplers inherit it and replace just those loops
 * and, for some, the minimum buffer size. They share the controller and memory references and the
 * dual sampling switch.
 */
#pragma once

#include <cstdint>

#include "dravo/CTOFMemory.h"

namespace Dravo {

// A forward declaration suffices for a reference, and the controller's header includes this one,
// so including it here would be circular.
class CTOFControllerSlave;

// Walks one camera model's raw frame, loads each pixel's samples and runs the
// controller's per-pixel chain on it.
class DRAVO_API ATOFSampler {
public:
    ATOFSampler() = default;
    ATOFSampler(const ATOFSampler&) = delete;
    ATOFSampler& operator=(const ATOFSampler&) = delete;
    // Pure but still in need of an out-of-line definition, because derived destructors call it.
    virtual ~ATOFSampler() = 0;
    virtual void LoopOverData() = 0;
    virtual void SetDualSampling(bool on);
    virtual uint32_t GetMinimumBufferSize() const { return 0; }
};

class DRAVO_API CTOFSampler41 : public ATOFSampler {
public:
    CTOFSampler41(CTOFControllerSlave& controller, CTOFMemory& memory) : controller_(controller), memory_(memory) {}
    void LoopOverData() override;
    void SetDualSampling(bool on) override { dual_sampling_ = on; }
    virtual void LoopSingleSampling();
    virtual void LoopDualSampling();

protected:
    // Raw frame of the controller as 16-bit samples; throws when it holds fewer than `needed`
    // samples or the region is smaller than `pixels`.
    const int16_t* Frame(uint64_t needed, uint32_t pixels) const;
    bool Ambient() const;
    void LoopPlanes(bool mask14, bool flip);
    void LoopDual(bool mask14, bool flip);

    // Neither object is owned, so both must outlive the sampler.
    CTOFControllerSlave& controller_;
    CTOFMemory& memory_;
    bool dual_sampling_ = false;
};

class DRAVO_API CTOFSampler42 : public CTOFSampler41 {
public:
    using CTOFSampler41::CTOFSampler41;
    void LoopSingleSampling() override;
    void LoopDualSampling() override;
};

class DRAVO_API CTOFSampler61 : public CTOFSampler41 {
public:
    using CTOFSampler41::CTOFSampler41;
    uint32_t GetMinimumBufferSize() const override { return 614400; }
    void LoopSingleSampling() override;
    void LoopDualSampling() override;
};

class DRAVO_API CTOFSampler61p6 : public CTOFSampler41 {
public:
    using CTOFSampler41::CTOFSampler41;
    void LoopSingleSampling() override;
    void LoopDualSampling() override;
};

class DRAVO_API CTOFSampler61p7 : public CTOFSampler41 {
public:
    using CTOFSampler41::CTOFSampler41;
    void LoopSingleSampling() override;
    void LoopDualSampling() override;
};

class DRAVO_API CTOFSampler71 : public CTOFSampler41 {
public:
    using CTOFSampler41::CTOFSampler41;
    uint32_t GetMinimumBufferSize() const override { return 38400; }
    void LoopSingleSampling() override;
    void LoopDualSampling() override;
};

}  // namespace Dravo
