// Rendered sequences kept for reuse.
#include <bit>
#include <utility>

#include "scenegen/SceneGen.h"

namespace scenegen {

namespace {

bool SameBits(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }

// Equal setups whose floats also agree in the sign of a zero, which == leaves out.
bool SameSetup(const SceneSetup& a, const SceneSetup& b)
{
    return a == b && SameBits(a.distance, b.distance) && SameBits(a.noiseSigma, b.noiseSigma) &&
           SameBits(a.person.height, b.person.height);
}

} // namespace

RenderedSequence::RenderedSequence(SceneSetup setup)
    : m_generator(std::move(setup)), m_frames(static_cast<size_t>(m_generator.FrameCount()))
{
}

const Frame& RenderedSequence::At(int index)
{
    std::optional<Frame>& frame = m_frames.at(static_cast<size_t>(index));
    if (!frame) {
        frame = m_generator.Render(index);
    }
    return *frame;
}

int RenderedSequence::RenderedCount() const
{
    int count = 0;
    for (const std::optional<Frame>& frame : m_frames) {
        count += frame ? 1 : 0;
    }
    return count;
}

RenderedSequence& SequenceStore::Get(const SceneSetup& setup)
{
    for (auto it = m_sequences.begin(); it != m_sequences.end(); ++it) {
        if (SameSetup(it->Setup(), setup)) {
            m_sequences.splice(m_sequences.begin(), m_sequences, it);
            return m_sequences.front();
        }
    }
    // The old sequence goes first, so that the store never holds more than its capacity.
    while (m_sequences.size() >= m_capacity) {
        m_sequences.pop_back();
    }
    m_sequences.emplace_front(setup);
    return m_sequences.front();
}

} // namespace scenegen
