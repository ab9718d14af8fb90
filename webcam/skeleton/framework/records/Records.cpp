// Constructors and destructors of the stage records: the images and model objects each record
// creates for itself.
#include "framework/records/LimbRecords.h"
#include "framework/records/SegmentationRecords.h"
#include "framework/records/SkeletonRecords.h"

ImagePtr NewRecordImage(int32_t width, int32_t height, int32_t bitsPerPixel)
{
    // The two flags ask for pixels that are allocated and cleared. Each call makes a separate
    // image, so records start out sharing nothing.
    return std::make_shared<CImage>(CBasicElement::kUnstamped, CBasicElement::kUnstamped, width, height,
                                    bitsPerPixel, true, true);
}

namespace {
ImagePtr Qvga8()
{
    // One byte per pixel, 320 x 240 = 76800 pixels.
    return NewRecordImage(kQvgaWidth, kQvgaHeight, 8);
}
} // namespace

// ---- image preparation and segmentation

CInputImagesPreparatorOutput::CInputImagesPreparatorOutput()
    : m_grayVGA(NewRecordImage(kVgaWidth, kVgaHeight, 8)),
      m_origGrayVGA(NewRecordImage(kVgaWidth, kVgaHeight, 8)),
      m_yQVGA(Qvga8()),
      m_cbQVGA(Qvga8()),
      m_crQVGA(Qvga8()),
      m_yQQVGA(NewRecordImage(kQqvgaWidth, kQqvgaHeight, 8)),
      m_rgbQVGA(NewRecordImage(kQvgaWidth, kQvgaHeight, 24)),
      m_rgbVGABuffer(NewRecordImage(kVgaWidth, kVgaHeight, 24))
{
    // The working colour image is not in the initialiser list, so it would stay null without this
    // call. The buffer must already exist here.
    ResetRgb_VGA();
}

void CInputImagesPreparatorOutput::ResetRgb_VGA()
{
    // Moves only the pointer and copies no pixels. It also drops the record's reference to a
    // caller's image left from an earlier frame.
    m_rgbVGA = m_rgbVGABuffer;
}

// The index array has room for every QVGA pixel, so a frame that is all foreground still fits: the
// last index is 239 * 320 + 319 = 76799. Its entries are uninitialised; only those below the
// count, which starts at 0, may be read.
CForegroundExtractorOutput::CForegroundExtractorOutput()
    : m_backLightFgd_QVGA(Qvga8()),
      m_fgd_QVGA(Qvga8()),
      m_dilatedFgd_QVGA(Qvga8()),
      m_fgd_QQVGA(NewRecordImage(kQqvgaWidth, kQqvgaHeight, 8)),
      m_background_indexes_QVGA(new int32_t[kQvgaPixels])
{
}

CForegroundExtractorOutput::~CForegroundExtractorOutput()
{
    // This record is the sole owner, and since it cannot be copied the array is freed once.
    // Pointers borrowed from it must not be used after this point.
    delete[] m_background_indexes_QVGA;
    m_background_indexes_QVGA = nullptr;
}

CSkinPreparatorOutput::CSkinPreparatorOutput() : m_skinConfidenceMap(Qvga8()) {}

CSkinDetectorOutput::CSkinDetectorOutput()
    : m_skinMap(Qvga8()), m_dilatedSkinMap(Qvga8()), m_skinConfidenceMap(Qvga8())
{
}

CShirtDetectorOutput::CShirtDetectorOutput() : m_shirtMap(Qvga8()), m_shirtOrSkinMap(Qvga8()) {}

// ---- head tracking, edges, limbs and palms

CSobelNMSOutput::CSobelNMSOutput()
    : m_edgeX(Qvga8()),
      m_edgeXCr(Qvga8()),
      m_edgeY(Qvga8()),
      m_edgeYCr(Qvga8()),
      m_edgeF(Qvga8()),
      m_edgeFCr(Qvga8()),
      m_edgeB(Qvga8()),
      m_edgeBCr(Qvga8())
{
}

CTubesDetectorOutput::CTubesDetectorOutput()
{
    // The reference is needed for the new images to land in the array. The maps are separate
    // images, so writing one leaves the others alone.
    for (ImagePtr& map : m_tubeMaps) {
        map = Qvga8();
    }
}

CMapsCombinerOutput::CMapsCombinerOutput()
{
    for (ImagePtr& map : m_combinedMaps) {
        map = Qvga8();
    }
}

CPalmDetectorOutput::CPalmDetectorOutput() : m_palmMap(Qvga8()) {}

CPalmTrackerOutput::CPalmTrackerOutput()
{
    // Gives both palms a candidate with default values, so a tracker can fill them in place.
    for (auto& candidate : m_palms) {
        candidate = std::make_shared<CMFCandidate>();
    }
}

CLimbPathFinderOutput::CLimbPathFinderOutput()
{
    // Entry 0 is the only one on each side. The limbs start with all ends unset and the counts
    // stay at -1, so these objects are placeholders until the path finder sets a count.
    m_leftLimb[0] = std::make_shared<CLimb>(kUnstamped, kUnstamped);
    m_leftMetadata[0] = std::make_shared<CLimbMetadata>();
    m_rightLimb[0] = std::make_shared<CLimb>(kUnstamped, kUnstamped);
    m_rightMetadata[0] = std::make_shared<CLimbMetadata>();
}

// ---- skeleton building, warnings and output

CS2DBOutput::CS2DBOutput()
    : m_skeleton(std::make_shared<CSkeleton>()), m_silhouetteVGA(NewRecordImage(kVgaWidth, kVgaHeight, 8))
{
}

// The new skeleton has all its joints at -1, and the proximity keeps its default of -1.
CS3DBOutput::CS3DBOutput() : m_skeleton3D(std::make_shared<CSkeleton3D>()) {}

// Starts with an empty set. Copies of the record share it, so a code added through one appears in
// the others.
CWarningManagerOutput::CWarningManagerOutput() : m_warnings(std::make_shared<CWarnings>()) {}

// Passes on the stamps only; the buffer pointers stay null and the sizes 0 through their default
// values.
CManagerUpdaterInput::CManagerUpdaterInput(uint32_t frameId, uint32_t timestamp) : CBasicElement(frameId, timestamp)
{
}
