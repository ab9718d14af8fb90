#pragma once

#include <cstdint>

#include "dravo/CTOFMemory.h"

namespace Dravo {

// One step of the per-pixel chain; Run(p) reads and writes the maps of the memory at pixel p.
class DRAVO_API ATOFBlock {
public:
    explicit ATOFBlock(CTOFMemory& memory) : memory_(memory) {}
    ATOFBlock(const ATOFBlock&) = delete;
    // Blocks are bound to one memory and cannot be assigned.
    virtual ATOFBlock& operator=(const ATOFBlock&);
    virtual ~ATOFBlock() = 0;
    virtual void Run(uint32_t pixel) = 0;
    virtual void Reset() {}

protected:
    CTOFMemory& memory_;
};

class DRAVO_API ATB_IQ : public ATOFBlock { using ATOFBlock::ATOFBlock; };
class DRAVO_API ATB_RAWCONF : public ATOFBlock { using ATOFBlock::ATOFBlock; };
class DRAVO_API ATB_CONF : public ATOFBlock { using ATOFBlock::ATOFBlock; };
class DRAVO_API ATB_RAWPHASE : public ATOFBlock { using ATOFBlock::ATOFBlock; };
class DRAVO_API ATB_PHASE : public ATOFBlock { using ATOFBlock::ATOFBlock; };
class DRAVO_API ATB_VERT : public ATOFBlock { using ATOFBlock::ATOFBlock; };

class DRAVO_API CTB_IQ_NONE : public ATB_IQ {
public:
    using ATB_IQ::ATB_IQ;
    void Run(uint32_t pixel) override;
};

// Dual exposure: keeps the first sampling aside, writes the second to the maps.
class DRAVO_API CTB_IQ_HDR : public ATB_IQ {
public:
    using ATB_IQ::ATB_IQ;
    void Run(uint32_t pixel) override;
    int16_t alternative_i = 0;
    int16_t alternative_q = 0;
};

class DRAVO_API CTB_RAWCONF_NONE : public ATB_RAWCONF {
public:
    using ATB_RAWCONF::ATB_RAWCONF;
    void Run(uint32_t pixel) override;
};

// Chooses per pixel between the two samplings, with hysteresis.
class DRAVO_API CTB_RAWCONF_HDR : public ATB_RAWCONF {
public:
    CTB_RAWCONF_HDR(CTOFMemory& memory, CTB_IQ_HDR& iq) : ATB_RAWCONF(memory), iq_(iq) {}
    void Run(uint32_t pixel) override;
    void Reset() override;
    const AlignedArray<uint8_t>& Selection() const { return selection_; }

private:
    CTB_IQ_HDR& iq_;
    AlignedArray<uint8_t> selection_;
};

// Temporal running mean per pixel that restarts when the pixel moves.
class DRAVO_API CTB_CONF_SMARTAVG : public ATB_CONF {
public:
    explicit CTB_CONF_SMARTAVG(CTOFMemory& memory);
    void Run(uint32_t pixel) override;
    void Reset() override;
    const AlignedArray<int16_t>& SumI() const { return sum_i_; }
    const AlignedArray<int16_t>& SumQ() const { return sum_q_; }
    const AlignedArray<int16_t>& SumConfidence() const { return sum_conf_; }
    const AlignedArray<uint16_t>& Counts() const { return counts_; }

private:
    AlignedArray<int16_t> sum_i_;
    AlignedArray<int16_t> sum_q_;
    AlignedArray<int16_t> sum_conf_;
    AlignedArray<uint16_t> counts_;
};

class DRAVO_API CTB_RAWPHASE_NONE : public ATB_RAWPHASE {
public:
    using ATB_RAWPHASE::ATB_RAWPHASE;
    void Run(uint32_t pixel) override;
};

class DRAVO_API CTB_PHASE_NONE : public ATB_PHASE {
public:
    using ATB_PHASE::ATB_PHASE;
    void Run(uint32_t pixel) override;
};

// Adds the phase offset of the second sampling where it was selected.
class DRAVO_API CTB_PHASE_HDR : public ATB_PHASE {
public:
    CTB_PHASE_HDR(CTOFMemory& memory, CTB_RAWCONF_HDR& rawconf) : ATB_PHASE(memory), rawconf_(rawconf) {}
    void Run(uint32_t pixel) override;

private:
    CTB_RAWCONF_HDR& rawconf_;
};

class DRAVO_API CTB_VERT_NONE : public ATB_VERT {
public:
    using ATB_VERT::ATB_VERT;
    void Run(uint32_t pixel) override;
};

}  // namespace Dravo
