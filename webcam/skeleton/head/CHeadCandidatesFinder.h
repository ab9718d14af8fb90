#pragma once
// Calibration's memory of the heads found in each block of the initial face-search grid: a
// head is kept for five visits of its block without a face, and up to five distinct heads are
// listed per frame with a listed and a confirmed count (smoothed over one frame).
// The calibration state names this class as its nested CHeadCandidatesFinder.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Vyr3dLogger/ILoggerPointer.h"
#include "framework/CProcessor.h"
#include "framework/SkeletonExport.h"
#include "framework/model/HeadCandidate.h"
#include "framework/records/SkeletonRecords.h"

class VYR3D_SKELETON_API CHeadCandidatesFinder : public CProcessor {
public:
    explicit CHeadCandidatesFinder(std::string description = "CHeadCandidatesFinder");
    ~CHeadCandidatesFinder() override;

    // Reads the grid and the two duplicate distances; -2 after the key's message when a read
    // fails or a block count is below 1.
    EReturnCode Init() override;
    EReturnCode Process() override;
    EReturnCode GetInput() override;
    EReturnCode UpdateWithOutput() override;

    std::shared_ptr<CHeadCandidatesFinderInput> Input() const { return m_input; }
    std::shared_ptr<CHeadCandidatesFinderOutput> Output() const { return m_output; }
    int32_t BlockLifetime(int block) const { return m_blockLife[static_cast<size_t>(block)]; }

private:
    int32_t m_selectedBlocks[kMaxHeadCandidates] = {};
    std::vector<uint8_t> m_blockHasHead;
    std::vector<uint8_t> m_blockHadHead;
    std::vector<HeadCandidate> m_blockCandidates;
    std::vector<int32_t> m_blockLife;
    int32_t m_listedCount = 0;
    int32_t m_confirmedCount = 0;
    int32_t m_numBlocksX = 0;
    int32_t m_numBlocksY = 0;
    int32_t m_distanceBetweenHeadsInPixels = 0;
    float m_distanceBetweenHeadsInZ = 0.0f;
    int32_t m_previousListedCount = 0;
    int32_t m_previousConfirmedCount = 0;
    int32_t m_fullLife = 5;
    std::shared_ptr<CHeadCandidatesFinderInput> m_input;
    std::shared_ptr<CHeadCandidatesFinderOutput> m_output;

    static ILoggerPointer s_logger;
};
