#pragma once
// Builds, on the frame on which calibration succeeds, a colour model of the player (skin chroma
// and luminance from the face, up to five shirt colours from the torso) and turns that frame's
// foreground into a graded skin map: pixels nearer to the skin colour than to every shirt
// colour get a likelihood from 0 to 255, every other pixel 0.
#include <cstdint>
#include <memory>
#include <string>

#include "Vyr3dLogger/ILoggerPointer.h"
#include "framework/CCyclicProcessor.h"
#include "framework/ISuccessfulCalibrationListener.h"
#include "framework/SkeletonExport.h"
#include "framework/model/CSkeleton.h"
#include "framework/records/SegmentationRecords.h"
#include "osutils/ImageType.h"

class CFrameData;

struct VYR3D_SKELETON_API SkinColorModel {
    static constexpr int kMaxShirtColors = 5;

    SkinColorModel();
    ~SkinColorModel();
    SkinColorModel(const SkinColorModel&) = delete;
    SkinColorModel& operator=(const SkinColorModel&) = delete;

    int32_t frameId = 0;
    const int32_t* fgPositions = nullptr;
    int32_t fgCount = 0;
    image_type* workMap = nullptr;
    image_type* gradedMap = nullptr;
    int32_t tableSize = 256;
    uint16_t* torsoHist;            // 65,536 counters, row Cb, column Cr
    float torsoLumaHist[256] = {};
    int32_t shirtColors[kMaxShirtColors][2] = {};   // {Cb, Cr}, strongest first
    int32_t shirtLuma[kMaxShirtColors] = {};
    uint16_t* faceHist;             // 65,536 counters
    float faceLumaHist[256] = {};
    int32_t skinCb = 0;
    int32_t skinCr = 0;
    int32_t skinY = 0;
    int32_t numShirtColors = 0;
    double chromaWeight = 0.7;
    double lumaWeight = 0.3;
    int32_t facePixels = 0;
    int32_t torsoPixels = 0;
    int32_t shirtPixels[kMaxShirtColors] = {};
    int32_t* distanceTable;         // 256 x 256, [a][b] = trunc(hypot(a, b))
    int32_t* work;                  // 65,536 int32 for the smoothed tables
    int32_t* stack;                 // 65,536 int32 for the component search
};

// The model from Y, Cb, Cr and foreground views of one frame and its skeleton (640 x 480
// points, halved in place here). Clears and sizes the two maps.
VYR3D_SKELETON_API void InitSkinModel(SkinColorModel& model, const image_type* y, const image_type* cb,
                                      const image_type* cr, const image_type* fgd, CSkeleton& skeleton);
// The graded skin map of the frame (the views of InitSkinModel) into the model's maps.
VYR3D_SKELETON_API void RefineSkinMap(SkinColorModel& model, const image_type* y, const image_type* cb,
                                      const image_type* cr, const image_type* fgd);

class VYR3D_SKELETON_API CSkinPreparator : public CCyclicProcessor<CSkinPreparatorInput, CSkinPreparatorOutput>,
                                           public ISuccessfulCalibrationListener {
public:
    explicit CSkinPreparator(std::string description = "CSkinPreparator");
    ~CSkinPreparator() override;

    EReturnCode GetInput() override;
    EReturnCode UpdateWithOutput() override;
    EReturnCode OnSuccessfulCalibration(std::shared_ptr<CFrameData> frame) override;

    // Learns the colour model from the calibrating frame and its skeleton.
    void InitSkinMap(std::shared_ptr<CSkeleton> skeleton, std::shared_ptr<CFrameData> frame);

    const SkinColorModel& Model() const { return m_skinModel; }
    CSkinPreparatorInput& Input() { return Inputs(); }
    const CSkinPreparatorOutput& Output() { return Outputs(); }

protected:
    EReturnCode DoProcess() override;

private:
    CSkinPreparator(const CSkinPreparator&) = delete;
    CSkinPreparator& operator=(const CSkinPreparator&) = delete;

    EReturnCode GetInput(const std::shared_ptr<CFrameData>& frame);
    // Views of the foreground map, Y, Cb and Cr; false when an image is missing.
    bool ConvertInputImagesToImageType(image_type*& fgd, image_type*& y, image_type*& cb, image_type*& cr);

    SkinColorModel m_skinModel;

    static ILoggerPointer s_logger;
};
