#pragma once
// The background model of one 160 x 120 channel: per pixel five values in move-to-front order
// (h0 is the background), a candidate value with its count, and the learned map. A value within
// the threshold of a stored one matches it; a steady new value is learnt on its 12th frame.
#include <cstdint>
#include <memory>

#include "framework/SkeletonExport.h"
#include "segmentation/ForegroundMaps.h"

namespace foreground {

class VYR3D_SKELETON_API CBackgroundModel {
public:
    static constexpr int32_t kHistoryDepth = 5;

    explicit CBackgroundModel(int threshold);
    CBackgroundModel(const CBackgroundModel&) = delete;
    CBackgroundModel& operator=(const CBackgroundModel&) = delete;

    // False when the pixels or counts were not obtained.
    bool Allocate();
    // Every pixel unlearnt, every count zero.
    void Reset();

    // One frame's step. Pixels coded head or inner torso in the fake silhouette, and learnt pixels
    // of the frozen head label (headLabel >= 1), keep their model; a learnt pixel near h0 is
    // averaged into it; every other pixel steps through the slots (ProcessDiffRowPixles).
    // The classification and the similar update run as one vector pass over the class map
    // (ClassifyAndUpdateSimilar), which does the work of FindDiffIndices and
    // ProcessSimilarRowPixles with their rules.
    void HandleHistory(const uint8_t* current, const uint8_t* fake, const uint8_t* labels, int headLabel,
                       const uint8_t* motion, const uint8_t* mayLearn);
    // The classification of [first, end), ascending: skipped pixels go to neither list, a learnt
    // pixel within threshold of h0 to the similar list, every other one to the different list.
    static void FindDiffIndices(const uint8_t* current, const uint8_t* h0, const uint8_t* learned,
                                const uint8_t* fake, const uint8_t* labels, int headLabel, int threshold, int first,
                                int end, int32_t* diffList, int32_t* similarList, int& diffNum, int& similarNum);
    // The listed similar pixels: h0 = (3 h0 + v + 2) >> 2 and the background count + 1.
    static void ProcessSimilarRowPixles(const int32_t* list, int num, const uint8_t* current, uint8_t* h0,
                                        int16_t* bgCount);
    // The classification with the similar pixels' update fused in: every pixel's class (skipped,
    // similar or different) into the class map, h0 averaged and the background count incremented
    // where the pixel is similar.
    void ClassifyAndUpdateSimilar(const uint8_t* current, const uint8_t* fake, const uint8_t* labels, int headLabel);
    // The different pixels of [first, end) after ClassifyAndUpdateSimilar, ascending; returns their
    // number.
    int ListDiffIndices(int first, int end, int32_t* list) const;
    // The listed pixels, in list order: moving ones are skipped; a match in slot 4 counts as
    // recent, one in slots 1 to 3 is promoted to h0 where mayLearn allows it; no match feeds the
    // candidate, which enters slot 4 after ten frames.
    void ProcessDiffRowPixles(const int32_t* list, int num, const uint8_t* current, const uint8_t* motion,
                              const uint8_t* mayLearn, int threshold);
    // Counts are held at 10000, so they never overflow on a long run.
    void UpdateCounters();
    // The pixel back to unlearnt: its three counts, h0 and the learned map.
    void Unlearn(int p);

    int Threshold() const { return m_threshold; }

    // The stage's state, which the other stages read where the extractor hands it on.
    ImagePtr m_history[kHistoryDepth];
    std::unique_ptr<int16_t[]> m_bgCount;
    std::unique_ptr<int16_t[]> m_recentCount;
    std::unique_ptr<int16_t[]> m_candidateCount;
    ImagePtr m_candidate;
    ImagePtr m_learned;

private:
    int m_threshold;
    // Scratch of the step: the class of every pixel and the different pixels' indices.
    std::unique_ptr<uint8_t[]> m_classes;
    std::unique_ptr<int32_t[]> m_diff_indices;
};

} // namespace foreground
