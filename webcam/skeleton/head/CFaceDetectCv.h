#pragma once
// Viola-Jones face detector over the two cascades carried in the library: a frontal cascade
// and a profile cascade (a second copy of it runs on the mirrored image). Read with the
// engine's own XML tag reader, scanned over its own integral images, hits grouped here.
#include <cstdint>
#include <memory>

#include "Vyr3dLogger/ILoggerPointer.h"
#include "framework/SkeletonExport.h"
#include "infra/CImage.h"
#include "osutils/ImageType.h"

struct FaceCascade;
struct xmlTag_type;

// Window sizes a search covers. Mode 0: widths m_size to m_range; mode 1: m_range scales
// centred on width m_size; any other mode: no limit.
struct DetectMultiScaleParams {
    int32_t m_mode = 0;
    int32_t m_size = 0;
    int32_t m_range = 0;
};

// A face or raw hit: columns left .. right - 1, rows top .. bottom - 1.
struct FaceBox {
    int32_t left = 0;
    int32_t right = 0;
    int32_t top = 0;
    int32_t bottom = 0;
};

class VYR3D_SKELETON_API CFaceDetectCv {
public:
    static constexpr int kMaxFaces = 20;
    static constexpr int kMaxHits = 256;
    static constexpr int kNumSlots = 3;   // frontal, profile, profile on the mirrored image

    CFaceDetectCv();
    ~CFaceDetectCv();
    CFaceDetectCv(const CFaceDetectCv&) = delete;
    CFaceDetectCv& operator=(const CFaceDetectCv&) = delete;

    // Parses the carried texts into the three slots; the argument is not used. Returns 1; a text
    // that does not parse leaves its slot empty.
    int LoadCascades(const char* unused);
    // Replaces one slot with the cascade of the given text (empty when it does not parse).
    // True when the slot holds a cascade afterwards.
    bool LoadCascadeText(int slot, const char* text, size_t length);

    // Faces of the search rectangle around (centreX, centreY), at most 20, kept until the next call.
    // The mask (a quarter of the image's resolution) admits a window where it holds 255.
    int Process(const image_type* image, int centreX, int centreY, int halfWidth, int halfHeight,
                const DetectMultiScaleParams* params, float scaleFactor, int minNeighbours, bool profile,
                std::shared_ptr<CImage> mask);

    // 0 without faces; else the face whose centre is nearest to point (x, y) as left, right, top,
    // bottom and 1.
    int GetNearestFace(const float point[2], float face[4]) const;
    static void GetWindowSizeRange(const DetectMultiScaleParams* params, float scaleFactor, int* minWidth,
                                   int* maxWidth);

    int FaceCount() const { return m_faceCount; }
    const FaceBox& Face(int index) const { return m_faces[index]; }
    int FacePass(int index) const { return m_facePass[index]; }
    const FaceCascade* Cascade(int slot) const { return m_cascades[slot]; }

    // Building blocks, public for tests and benchmarks.
    static FaceCascade* ParseCascade(const xmlTag_type* root);
    // Runs one cascade over a rows x cols view; faces in view coordinates, returns their number.
    static int RunCascade(FaceCascade& cascade, const uint8_t* pixels, int stride, int cols, int rows,
                          const DetectMultiScaleParams* params, float scaleFactor, int minNeighbours,
                          const CImage* mask, FaceBox* faces, int maxFaces);
    // The prepared form of a cascade, and its rescaling to one factor for integral images of
    // the given row step.
    static void PrepareCascade(FaceCascade& cascade);
    static void ScaleCascade(FaceCascade& cascade, float factor, int step);
    // Groups raw hits into at most maxFaces faces; returns their number.
    static int GroupHits(const FaceBox* hits, int hitCount, int minNeighbours, FaceBox* faces, int maxFaces);

private:
    FaceCascade** m_cascades;
    int m_faceCount = 0;
    FaceBox m_faces[kMaxFaces];
    int m_facePass[kMaxFaces] = {};
    bool m_emptySlotLogged[kNumSlots] = {};

    static ILoggerPointer s_logger;
};
