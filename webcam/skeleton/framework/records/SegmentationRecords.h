#pragma once
// Input and output records of image preparation, flicker detection, foreground extraction,
// skin preparation and detection, shirt detection and the two head removers. Copies share
// their images and model objects.
#include <cstdint>
#include <memory>

#include "framework/SkeletonExport.h"
#include "framework/model/CHead.h"
#include "framework/model/CSkeleton.h"
#include "framework/records/RecordImages.h"
#include "infra/CBasicElement.h"
#include "osutils/CRect.h"

class VYR3D_SKELETON_API CInputImagesPreparatorInput : public CBasicElement {
public:
    ImagePtr m_image;   // the caller's 640 x 480 colour image, 24 or 32 bits
};

class VYR3D_SKELETON_API CInputImagesPreparatorOutput : public CBasicElement {
public:
    CInputImagesPreparatorOutput();

    // m_rgbVGA refers to the record's own buffer again.
    void ResetRgb_VGA();

    ImagePtr m_grayVGA;
    ImagePtr m_origGrayVGA;
    ImagePtr m_yQVGA;
    ImagePtr m_cbQVGA;
    ImagePtr m_crQVGA;
    ImagePtr m_yQQVGA;
    ImagePtr m_rgbQVGA;
    ImagePtr m_rgbVGA;   // m_rgbVGABuffer or the caller's image itself
    bool m_colorTransformed = false;
    ImagePtr m_rgbVGABuffer;
};

class VYR3D_SKELETON_API CFlickerProcessorInput : public CBasicElement {
public:
    ImagePtr m_image;
};

class VYR3D_SKELETON_API CFlickerProcessorOutput : public CBasicElement {
public:
    bool m_flickerStabilization = false;
};

class VYR3D_SKELETON_API CForegroundExtractorInput : public CBasicElement {
public:
    CForegroundExtractorInput() = default;
    CForegroundExtractorInput(const CForegroundExtractorInput&) = delete;
    CForegroundExtractorInput& operator=(const CForegroundExtractorInput&) = delete;

    ImagePtr m_rgb_QVGA;
    ImagePtr m_Y_VGA;
    ImagePtr m_Cr_QVGA;
    std::shared_ptr<CHead> m_head;
    std::shared_ptr<CSkeleton> m_skeleton;   // the previous frame's, set by the extractor, not by the fill
    bool m_background_phase = false;
};

// Owns its list of foreground indices; the frame record only borrows the pointer.
class VYR3D_SKELETON_API CForegroundExtractorOutput : public CBasicElement {
public:
    CForegroundExtractorOutput();
    CForegroundExtractorOutput(const CForegroundExtractorOutput&) = delete;
    CForegroundExtractorOutput& operator=(const CForegroundExtractorOutput&) = delete;
    ~CForegroundExtractorOutput() override;

    ImagePtr m_backLightFgd_QVGA;
    ImagePtr m_fgd_QVGA;
    ImagePtr m_dilatedFgd_QVGA;
    ImagePtr m_fgd_QQVGA;
    int32_t* m_background_indexes_QVGA;   // kQvgaPixels entries, y * 320 + x, ascending
    int32_t m_background_indexes_QVGA_num = 0;
    bool m_background_ready = false;
};

class VYR3D_SKELETON_API CSkinPreparatorInput : public CBasicElement {
public:
    ImagePtr m_yQVGA;
    ImagePtr m_cbQVGA;
    ImagePtr m_crQVGA;
    ImagePtr m_fgdMapB;
    const int32_t* m_foregroundIndexes = nullptr;   // not owned
    int32_t m_foregroundIndexesNum = 0;
    bool m_isCalibrationFrame = false;
    bool m_isLearning = false;
};

class VYR3D_SKELETON_API CSkinPreparatorOutput : public CBasicElement {
public:
    CSkinPreparatorOutput();
    ImagePtr m_skinConfidenceMap;
};

class VYR3D_SKELETON_API CSkinDetectorInput : public CBasicElement {
public:
    ImagePtr m_yQVGA;
    ImagePtr m_cbQVGA;
    ImagePtr m_crQVGA;
    std::shared_ptr<CHead> m_head;
    bool m_isLearning = false;
    const int32_t* m_foregroundIndexes = nullptr;   // not owned
    int32_t m_foregroundIndexesNum = 0;
};

class VYR3D_SKELETON_API CSkinDetectorOutput : public CBasicElement {
public:
    CSkinDetectorOutput();
    ImagePtr m_skinMap;   // 0 or 255
    ImagePtr m_dilatedSkinMap;
    ImagePtr m_skinConfidenceMap;
};

class VYR3D_SKELETON_API CShirtDetectorInput : public CBasicElement {
public:
    ImagePtr m_yQVGA;
    ImagePtr m_cbQVGA;
    ImagePtr m_crQVGA;
    ImagePtr m_fgdMapB;
    const int32_t* m_foregroundIndexes = nullptr;   // not owned
    int32_t m_foregroundIndexesNum = 0;
    ImagePtr m_fgdMapC;
    ImagePtr m_skinMap;
    ImagePtr m_dilatedSkinMap;
    std::shared_ptr<CHead> m_head;
    CRect m_headRect;
    bool m_isLearning = false;
};

class VYR3D_SKELETON_API CShirtDetectorOutput : public CBasicElement {
public:
    CShirtDetectorOutput();
    ImagePtr m_shirtMap;
    ImagePtr m_shirtOrSkinMap;
    float m_shirtAngle = -9999.0f;   // no angle
};

class VYR3D_SKELETON_API CPHRInput : public CBasicElement {
public:
    ImagePtr m_fgdMapA;
    ImagePtr m_skinConfidenceMap;
    std::shared_ptr<CHead> m_head;
};

class VYR3D_SKELETON_API CPHROutput : public CBasicElement {
public:
    ImagePtr m_fgdMapA;
    ImagePtr m_skinConfidenceMap;
    CRect m_headRect;   // QVGA pixels
};

class VYR3D_SKELETON_API CSHRInput : public CBasicElement {
public:
    ImagePtr m_yQVGA;
    ImagePtr m_fgdMapB;
    ImagePtr m_skinMap;
    std::shared_ptr<CHead> m_head;
    ImagePtr m_shirtOrSkinMap;
    ImagePtr m_skinConfidenceMap;
};

constexpr int kMaxFaces = 10;

class VYR3D_SKELETON_API CSHROutput : public CBasicElement {
public:
    ImagePtr m_shirtOrSkinMap;
    ImagePtr m_skinConfidenceMap;
    int32_t m_faces[kMaxFaces][5] = {};   // x, y, width, height, age in frames
    int32_t m_facesNum = 0;
};
