/*
 * Learns a background value for each pixel over many frames and keeps earlier values, so that one
 * which returns can take over without a new waiting period. Allocate has to return true and Reset
 * has to run before the first frame, because the arrays start uninitialised. HandleHistory then
 * does a frame's work: it fills the class map, lists the different pixels from it and steps those
 * through the stored values. The counts decide how long a new value must persist, and
 * UpdateCounters has to be called separately to bound them.
 */
#include "segmentation/CBackgroundModel.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "segmentation/ForegroundKernels.h"

namespace foreground {

namespace {

constexpr int16_t kCountClamp = 10000;

// Weights old to new three to one with rounding: 100 and 104 give 406 >> 2 = 101. A difference of
// one is absorbed, so 100 and 101 stay at 100.
uint8_t Average31(uint8_t old, uint8_t v)
{
    return static_cast<uint8_t>((3 * old + v + 2) >> 2);
}

template <typename T>
std::unique_ptr<T[]> NewArray()
{
    // Elements are left uninitialised, and a failed allocation gives null instead of throwing,
    // which Allocate reports as false.
    return std::unique_ptr<T[]>(new (std::nothrow) T[kPixels]);
}

} // namespace

CBackgroundModel::CBackgroundModel(int threshold) : m_threshold(threshold) {}

bool CBackgroundModel::Allocate()
{
    m_bgCount = NewArray<int16_t>();
    m_recentCount = NewArray<int16_t>();
    m_candidateCount = NewArray<int16_t>();
    m_classes = NewArray<uint8_t>();
    m_diff_indices = NewArray<int32_t>();
    bool images = true;
    for (ImagePtr* image : {&m_history[0], &m_history[1], &m_history[2], &m_history[3], &m_history[4], &m_candidate,
                            &m_learned}) {
        *image = NewMap();
        images = images && *image != nullptr;
    }
    return images && m_bgCount && m_recentCount && m_candidateCount && m_classes && m_diff_indices;
}

// The candidate image keeps its old values. With its count at zero, the first unmatched value
// brings the count to 1 whether it matches the old candidate or replaces it.
void CBackgroundModel::Reset()
{
    for (const ImagePtr& image : m_history) {
        Clear(image);
    }
    Clear(m_learned);
    for (int16_t* counts : {m_bgCount.get(), m_recentCount.get(), m_candidateCount.get()}) {
        std::memset(counts, 0, sizeof(int16_t) * kPixels);
    }
}

// Motion is consulted for different pixels alone; a similar pixel is averaged into h0 even while
// marked as moving.
void CBackgroundModel::HandleHistory(const uint8_t* current, const uint8_t* fake, const uint8_t* labels,
                                     int headLabel, const uint8_t* motion, const uint8_t* mayLearn)
{
    // Classification and the similar update in one pass; the different pixels are then listed
    // in ascending order and stepped one by one.
    ClassifyAndUpdateSimilar(current, fake, labels, headLabel);
    const int diffNum = ListDiffIndices(0, kPixels, m_diff_indices.get());
    ProcessDiffRowPixles(m_diff_indices.get(), diffNum, current, motion, mayLearn, m_threshold);
}

void CBackgroundModel::FindDiffIndices(const uint8_t* current, const uint8_t* h0, const uint8_t* learned,
                                       const uint8_t* fake, const uint8_t* labels, int headLabel, int threshold,
                                       int first, int end, int32_t* diffList, int32_t* similarList, int& diffNum,
                                       int& similarNum)
{
    diffNum = 0;
    similarNum = 0;
    for (int p = first; p < end; ++p) {
        const bool learnt = learned[p] != 0;
        const bool frozenHead = headLabel >= 1 && labels[p] == static_cast<uint8_t>(headLabel) && learnt;
        if (fake[p] == 110 || fake[p] == 200 || frozenHead) {
            continue;
        }
        if (learnt && std::abs(current[p] - h0[p]) < threshold) {
            similarList[similarNum++] = p;
        } else {
            diffList[diffNum++] = p;
        }
    }
}

void CBackgroundModel::ProcessSimilarRowPixles(const int32_t* list, int num, const uint8_t* current, uint8_t* h0,
                                               int16_t* bgCount)
{
    for (int k = 0; k < num; ++k) {
        const int p = list[k];
        h0[p] = Average31(h0[p], current[p]);
        ++bgCount[p];
    }
}

void CBackgroundModel::ClassifyAndUpdateSimilar(const uint8_t* current, const uint8_t* fake, const uint8_t* labels,
                                                int headLabel)
{
    UpdateSimilarPixels(current, m_history[0]->m_data, m_learned->m_data, fake, labels, headLabel, m_threshold,
                        m_bgCount.get(), m_classes.get(), kPixels);
}

int CBackgroundModel::ListDiffIndices(int first, int end, int32_t* list) const
{
    int num = 0;
    for (int i = first; i < end; ++i) {
        // Written before the class is known and kept only if num advances. With 6 the only
        // different pixel of 5 to 7, list[1] still receives 7, so the list needs room for up to
        // end - first entries.
        list[num] = i;
        num += m_classes[i] == HISTORY_DIFFERENT ? 1 : 0;
    }
    return num;
}

void CBackgroundModel::ProcessDiffRowPixles(const int32_t* list, int num, const uint8_t* current,
                                            const uint8_t* motion, const uint8_t* mayLearn, int threshold)
{
    uint8_t* h[kHistoryDepth];
    for (int k = 0; k < kHistoryDepth; ++k) {
        h[k] = m_history[k]->m_data;
    }
    int16_t* bgCount = m_bgCount.get();
    int16_t* recentCount = m_recentCount.get();
    int16_t* candidateCount = m_candidateCount.get();
    uint8_t* cand = m_candidate->m_data;
    uint8_t* learnedMap = m_learned->m_data;
    for (int k = 0; k < num; ++k) {
        const int p = list[k];
        if (motion[p] != 0) {
            continue;
        }
        const uint8_t v = current[p];
        int slot = -1;
        int d = 0;
        // Slot 4 wins even over a closer match in slots 1 to 3; among those the lowest matching
        // slot wins, not the nearest.
        if (std::abs(v - h[4][p]) < threshold) {
            slot = 4;
            d = std::abs(v - h[4][p]);
            ++recentCount[p];
        } else {
            for (int s = 1; s <= 3; ++s) {
                if (std::abs(v - h[s][p]) < threshold) {
                    slot = s;
                    d = std::abs(v - h[s][p]);
                    break;
                }
            }
        }
        // Dark values enter the model only by matching a stored value closely.
        if (v > 0 && v < 25 && (slot < 0 || d > 1)) {
            continue;
        }
        if (slot < 0) {
            if (std::abs(v - cand[p]) < threshold) {
                ++candidateCount[p];
                cand[p] = Average31(cand[p], v);
                // The first sighting sets the count to 1, so the eleventh frame reaches 11 and
                // fills slot 4. On the twelfth, recentCount becomes 12, above the lowest bound of
                // 10, and the value can be promoted.
                if (candidateCount[p] > 10) {
                    h[4][p] = cand[p];
                    recentCount[p] = candidateCount[p];
                }
            } else {
                cand[p] = v;
                candidateCount[p] = 1;
            }
            continue;
        }
        if (slot == 4) {
            // A long-held background is harder to replace: a bgCount up to 40 asks for more than
            // 10 recent matches, 400 for more than 100, and 800 or above for more than 200.
            const double bound = std::max(10.0, std::min(200.0, 0.25 * static_cast<double>(bgCount[p])));
            if (static_cast<double>(recentCount[p]) <= bound) {
                h[4][p] = Average31(h[4][p], v);
                continue;
            }
        }
        if (mayLearn[p] == 0) {
            continue;
        }
        const uint8_t promoted = h[slot][p];
        // Promoting slot 2 turns A B C D E into C A B D E. The old background lands in slot 1,
        // from where a match needs no count to bring it back.
        for (int m = slot; m >= 1; --m) {
            h[m][p] = h[m - 1][p];
        }
        h[0][p] = promoted;
        learnedMap[p] = 255;
        bgCount[p] = slot == 4 ? recentCount[p] : 10;
    }
}

void CBackgroundModel::UpdateCounters()
{
    for (int16_t* counts : {m_bgCount.get(), m_recentCount.get(), m_candidateCount.get()}) {
        for (int i = 0; i < kPixels; ++i) {
            // The bound in ProcessDiffRowPixles is already at its maximum from 800, so clamping
            // here does not change it.
            counts[i] = std::min<int16_t>(counts[i], kCountClamp);
        }
    }
}

// Slots 1 to 4 survive, so a familiar value can be promoted again quickly.
void CBackgroundModel::Unlearn(int p)
{
    m_bgCount[p] = 0;
    m_recentCount[p] = 0;
    m_candidateCount[p] = 0;
    m_history[0]->m_data[p] = 0;
    m_learned->m_data[p] = 0;
}

} // namespace foreground
