#pragma once
// Clears other people's heads from the shirt and skin-likelihood maps: finds head-shaped bumps
// on the top outline of the foreground beside the player, confirms each with the face detector,
// follows the faces over frames in a short list, and for a player in short sleeves clears the
// side bands beyond them where there is no skin. No engine state creates it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/CCyclicProcessor.h"
#include "framework/records/SegmentationRecords.h"

class CFaceDetectCv;

class VYR3D_SKELETON_API CSecondaryHeadRemover : public CCyclicProcessor<CSHRInput, CSHROutput> {
public:
    static constexpr int32_t kWidth = 320;
    static constexpr int32_t kHeight = 240;
    static constexpr int32_t kNoTop = 255;     // outline value of a column without foreground
    static constexpr int32_t kMaxAge = 20;     // frames a face is kept unseen
    static constexpr int32_t kOwnHeadMargin = 25;

    // A face in 320 x 240 pixels: columns left .. right - 1, rows top .. bottom - 1.
    struct TrackedFace {
        int32_t left = 0, right = 0, top = 0, bottom = 0, age = 0;
    };
    struct Candidate {
        int32_t x = -1, y = -1;
    };

    explicit CSecondaryHeadRemover(std::string description = "CSecondaryHeadRemover");
    // Copies share the face detector.
    CSecondaryHeadRemover(const CSecondaryHeadRemover&) = default;
    CSecondaryHeadRemover& operator=(const CSecondaryHeadRemover&) = default;
    ~CSecondaryHeadRemover() override;

    EReturnCode Init() override;
    std::string Description() override { return "SecondaryHeadRemover"; }
    EReturnCode GetInput() override;
    EReturnCode UpdateWithOutput() override;

    int32_t TrackedCount() const { return m_trackedCount; }
    const TrackedFace& Tracked(int32_t index) const { return m_tracked[index]; }
    const CSHROutput& Output() { return Outputs(); }
    // The remover's own face detector; null before Init.
    const CFaceDetectCv* FaceDetector() const { return m_faceDetector.get(); }

    // The steps, public for tests.
    static void CreateOutline(const uint8_t* foreground, int32_t outline[kWidth]);
    static std::vector<Candidate> FindMaxima(const int32_t outline[kWidth]);
    static bool IsHeadShaped(const int32_t outline[kWidth], const Candidate& candidate);
    // Renews the entry near (left, right) or appends the face; an eleventh face replaces the oldest.
    void TrackFace(const TrackedFace& face);
    void AgeTrackedFaces();

protected:
    EReturnCode DoProcess() override;

private:
    std::shared_ptr<CFaceDetectCv> m_faceDetector;
    TrackedFace m_tracked[kMaxFaces];
    int32_t m_trackedCount = 0;

    static ILoggerPointer s_logger;
};
