#pragma once
// Builds the frame's 2D skeleton from the tracked head and the limb path finder's limbs: two
// limbs of two bones each and the shoulder centre, spine and hip centre. In STEADY it also
// stabilises the result: a palm whose surroundings did not change is frozen for a few frames,
// small limb movements are smoothed, and a head whose pixels did not change keeps its place.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Vyr3dLogger/ILoggerPointer.h"
#include "framework/CCyclicProcessor.h"
#include "framework/ISuccessfulCalibrationListener.h"
#include "framework/SkeletonExport.h"
#include "framework/records/SkeletonRecords.h"

// The palm tracker a builder may be told to reposition; the builder only keeps the reference.
class IRepositionPalmTracker {
public:
    virtual ~IRepositionPalmTracker() = default;
};

class VYR3D_SKELETON_API CSkeleton2DBuilder : public CCyclicProcessor<CS2DBInput, CS2DBOutput>,
                                              public ISuccessfulCalibrationListener {
public:
    enum Sides : int32_t { LEFT = 0, RIGHT = 1 };
    static constexpr int32_t kPatchSide = 60;
    static constexpr int32_t kMaxPalmHalfSize = kPatchSide / 2;

    CSkeleton2DBuilder();
    CSkeleton2DBuilder(const CSkeleton2DBuilder&) = default;
    CSkeleton2DBuilder& operator=(const CSkeleton2DBuilder&) = default;
    ~CSkeleton2DBuilder() override;

    // Reads the six stabilising keys; can be called again and reads them again.
    EReturnCode Init() override;
    std::string Description() override { return "Skeleton2DBuilder"; }
    EReturnCode GetInput() override;
    EReturnCode UpdateWithOutput() override;
    // Doubles the calibration skeleton's points back to the 640 x 480 picture.
    EReturnCode OnSuccessfulCalibration(std::shared_ptr<CFrameData> calibrationFrame) override;

    void SetTrackerToReposition(std::shared_ptr<IRepositionPalmTracker> tracker);

    // Half side of the palm window at a distance state, capped at the patch's half side.
    static int32_t PalmWindowHalfSize(int32_t distanceState);

    CS2DBInput& Input() { return Inputs(); }
    CS2DBOutput& Output() { return Outputs(); }
    int32_t NumStaticFrames(int32_t side) const { return m_numStaticFrames[side]; }
    bool IsHeadStatic() const { return m_isHeadStatic; }

protected:
    EReturnCode DoProcess() override;
    void StabilizeStaticOutput(const std::shared_ptr<CLimb>& current, const std::shared_ptr<CLimb>& staticLimb,
                               const std::shared_ptr<CImage>& patch, Sides side);
    void HeadStabilizer();
    void CalculateMiddleJoints();

    float m_staticPalmYDiff = -1.0f;
    float m_staticPalmMaxDiffArea = -1.0f;
    float m_staticPalmMaxDist = -1.0f;
    float m_staticPalmMaxDistLarge = 0.0f;
    int32_t m_smoothingMode = 0;
    int32_t m_maxNumStaticFrames = 0;
    int32_t m_numStaticFrames[2] = {0, 0};
    std::shared_ptr<IRepositionPalmTracker> m_trackerToReposition;
    std::shared_ptr<CLimb> m_staticLimbs[2];
    std::shared_ptr<CImage> m_palmPatches[2];
    std::shared_ptr<CImage> m_smoothedImage;
    bool m_hasStoredHead = false;
    bool m_isHeadStatic = false;
    std::shared_ptr<CHead> m_storedHead;
    std::vector<uint8_t> m_storedHeadPixels;
    CPoint m_savedSpine;
    CPoint m_savedHipCenter;
    CPoint m_savedShoulderCenter;

    // The palm window of a side around a point, clipped to the picture.
    struct Window {
        int32_t x0, x1, y0, y1;
        int32_t Area() const { return (x1 - x0) * (y1 - y0); }
    };
    static Window PalmWindow(const CPoint& palm, int32_t half);
    void SmoothLimb(const std::shared_ptr<CLimb>& current, const std::shared_ptr<CLimb>& staticLimb, int32_t d);

private:
    void SmoothWindow(const Window& window);

    static ILoggerPointer s_logger;
};

// A diagnostic variant: the input's limbs and head with the spine and hip centre straight below
// the head, without stabilisation. Nothing in the engine creates it.
class VYR3D_SKELETON_API CS2DBMFAnalyzer : public CSkeleton2DBuilder {
public:
    CS2DBMFAnalyzer() = default;
    CS2DBMFAnalyzer(const CS2DBMFAnalyzer&) = default;
    CS2DBMFAnalyzer& operator=(const CS2DBMFAnalyzer&) = default;
    ~CS2DBMFAnalyzer() override;

    EReturnCode Process() override;
};
