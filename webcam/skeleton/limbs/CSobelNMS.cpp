/*
 * Turns a frame's luma and Cr planes into eight binary edge maps, one per plane in each of four
 * directions. GetInput, DoProcess and UpdateWithOutput carry a frame through: inputs are taken
 * from the current frame data, filtered, and the maps handed back to it. DoProcess smooths both
 * planes first, because the later stages read just the smoothed images. Planes, thresholds and
 * maps share one index, 2 * direction + source, with source 0 for luma and 1 for Cr. Init must
 * have run before processing, since it allocates the smoothed images and response planes.
 */
#include "limbs/CSobelNMS.h"

#include <algorithm>
#include <cstring>

#include "Vyr3dLogger/Logger.h"
#include "framework/CFrameData.h"
#include "framework/kernels/EdgeKernels.h"
#include "infra/TimeMeas.h"

ILoggerPointer CSobelNMS::s_logger = LoggerLauncher::GetInstance().CreateLogger("Vyr3dSkeleton.SobelNMS");

namespace {

// Counts int16 values, not bytes, so a memcpy of a plane multiplies it by the element size.
constexpr size_t kPlaneValues = static_cast<size_t>(kQvgaPixels);

// Per map: threshold and direction of the thinning kernel (0 row, 1 column, 2 "\" step w + 1, 3 step w - 1).
struct ThinSetting {
    int threshold;
    int direction;
};
// Even entries belong to luma, odd ones to Cr. Index 5, for example, is direction 2 with source 1:
// threshold 15 along the "\" diagonal.
constexpr ThinSetting kThin[kNumEdgeMaps] = {{30, 0}, {8, 0}, {30, 1}, {8, 1}, {30, 2}, {15, 2}, {30, 3}, {15, 3}};

const char* const kSobelInterval[4] = {"SobelNMS:PerPNonMax:Sobel_X_masked", "SobelNMS:PerPNonMax:Sobel_Y_onY_masked",
                                       "SobelNMS:PerPNonMax:Sobel_F_masked", "SobelNMS:PerPNonMax:Sobel_B_masked"};
const char* const kThinInterval[4] = {
    "SobelNMS:thinEdge_binary_withThresh_fastGen_quick_X", "SobelNMS:thinEdge_binary_withThresh_fastGen_quick_Y",
    "SobelNMS:thinEdge_binary_withThresh_fastGen_quick_F", "SobelNMS:thinEdge_binary_withThresh_fastGen_quick_B"};

using SobelFn = void (*)(const uint8_t*, int16_t*, int, int);
// The order must agree with the directions in kThin and with both interval name tables, as one
// direction number indexes them all.
constexpr SobelFn kSobel[4] = {SobelX, SobelY, SobelF, SobelB};

} // namespace

CSobelNMS::CSobelNMS(std::string description) : CCyclicProcessor<CSobelNMSInput, CSobelNMSOutput>(std::move(description))
{
}

CSobelNMS::CSobelNMS(const CSobelNMS& other)
    : CCyclicProcessor<CSobelNMSInput, CSobelNMSOutput>(other),
      m_smoothedSource1(other.m_smoothedSource1),
      m_smoothedSource2(other.m_smoothedSource2)
{
    // The member initializer has already set the planes to null, so the FreePlanes call inside has
    // nothing to delete here.
    CopyPlanesFrom(other);
}

CSobelNMS& CSobelNMS::operator=(const CSobelNMS& other)
{
    // On self-assignment CopyPlanesFrom would free the planes first and then find nothing left to
    // copy.
    if (this != &other) {
        CCyclicProcessor<CSobelNMSInput, CSobelNMSOutput>::operator=(other);
        m_smoothedSource1 = other.m_smoothedSource1;
        m_smoothedSource2 = other.m_smoothedSource2;
        CopyPlanesFrom(other);
    }
    return *this;
}

CSobelNMS::~CSobelNMS()
{
    FreePlanes();
}

void CSobelNMS::FreePlanes()
{
    for (int16_t*& plane : m_sobel) {
        delete[] plane;
        // Clearing the pointer lets Init, the copy operations and the destructor each call this
        // without a double delete.
        plane = nullptr;
    }
}

// Both objects would free shared planes: a copy gets planes of its own.
void CSobelNMS::CopyPlanesFrom(const CSobelNMS& other)
{
    FreePlanes();
    for (int i = 0; i < kNumEdgeMaps; ++i) {
        // A source that was not initialised has null planes, and the copy's stay null too.
        if (other.m_sobel[i] != nullptr) {
            m_sobel[i] = new int16_t[kPlaneValues];
            std::memcpy(m_sobel[i], other.m_sobel[i], kPlaneValues * sizeof(int16_t));
        }
    }
}

EReturnCode CSobelNMS::Init()
{
    const EReturnCode rc = CProcessor::Init();
    if (rc != RC_OK) {
        VYR_WARNING(s_logger, "Error calling CProcessor::Init()");
        return rc;
    }
    m_smoothedSource1 = NewRecordImage(kQvgaWidth, kQvgaHeight, 8);
    m_smoothedSource2 = NewRecordImage(kQvgaWidth, kQvgaHeight, 8);
    // A repeated Init would otherwise leak the planes of the previous one.
    FreePlanes();
    for (int16_t*& plane : m_sobel) {
        // The parentheses zero the plane, so Response reads zeros until the first frame is
        // processed.
        plane = new int16_t[kPlaneValues]();
    }
    return RC_OK;
}

EReturnCode CSobelNMS::GetInput()
{
    m_currentFrameData->FillSobelNMSInput(Inputs());
    // The window size therefore follows the distance state one frame late. With no previous frame,
    // the state stays as the fill call left it.
    if (m_previousFrameData) {
        Inputs().m_distanceState = m_previousFrameData->GetCurrDistanceState();
    }
    return RC_OK;
}

EReturnCode CSobelNMS::UpdateWithOutput()
{
    m_currentFrameData->UpdateFromSobelNMSOutput(Outputs());
    return RC_OK;
}

const uint8_t* CSobelNMS::Smoothed(int source) const
{
    // Sources count from 1 here, unlike the 0-based loops below; a value other than 1 selects Cr.
    const ImagePtr& image = source == 1 ? m_smoothedSource1 : m_smoothedSource2;
    return image ? image->m_data : nullptr;
}

int32_t CSobelNMS::MaskSize(int32_t distanceState)
{
    int k = 2;
    if (distanceState == 0) {
        k = 1;
    } else if (distanceState >= 3) {
        k = 3;
    }
    // The size is odd, so the window has a centre pixel. State 2 keeps k = 2 and gives 5, state 3
    // gives 7, and a negative state also gives 5.
    return 2 * k + 1;
}

void CSobelNMS::Responses()
{
    const uint8_t* smoothed[2] = {m_smoothedSource1->m_data, m_smoothedSource2->m_data};
    for (int direction = 0; direction < 4; ++direction) {
        TimeMeasTic(kSobelInterval[direction], static_cast<int>(m_currentFrameId));
        for (int source = 0; source < 2; ++source) {
            kSobel[direction](smoothed[source], m_sobel[2 * direction + source], kQvgaWidth, kQvgaHeight);
        }
        TimeMeasToc(kSobelInterval[direction], static_cast<int>(m_currentFrameId));
    }
}

uint8_t* CSobelNMS::MapData(int index)
{
    CSobelNMSOutput& out = Outputs();
    // The order must match m_sobel and kThin. All eight output images are dereferenced whichever
    // index is asked for, so each must exist; the index itself is not checked.
    uint8_t* const maps[kNumEdgeMaps] = {out.m_edgeX->m_data,   out.m_edgeXCr->m_data, out.m_edgeY->m_data,
                                         out.m_edgeYCr->m_data, out.m_edgeF->m_data,   out.m_edgeFCr->m_data,
                                         out.m_edgeB->m_data,   out.m_edgeBCr->m_data};
    return maps[index];
}

// Reads the planes that Responses fills, so that must have run for the same frame.
void CSobelNMS::nonMaximalSuppressionWithMask(int32_t maskSize)
{
    for (int direction = 0; direction < 4; ++direction) {
        TimeMeasTic(kThinInterval[direction], static_cast<int>(m_currentFrameId));
        for (int source = 0; source < 2; ++source) {
            const int i = 2 * direction + source;
            // Responses are never negative, so the planes read as unsigned 16-bit values.
            ThinEdgeBinary(kQvgaWidth, kQvgaHeight, reinterpret_cast<const uint16_t*>(m_sobel[i]),
                           kThin[i].threshold, MapData(i), maskSize, kThin[i].direction);
        }
        TimeMeasToc(kThinInterval[direction], static_cast<int>(m_currentFrameId));
    }
}

// Each source's four responses and maps in one pass over its rows; the same planes and maps as
// the separate passes.
void CSobelNMS::SobelThinInOnePass(int32_t maskSize)
{
    const uint8_t* smoothed[2] = {m_smoothedSource1->m_data, m_smoothedSource2->m_data};
    for (int source = 0; source < 2; ++source) {
        // Source 0 takes planes 0, 2, 4 and 6, source 1 takes 1, 3, 5 and 7, each in the order X,
        // Y, F, B.
        int16_t* const responses[4] = {m_sobel[source], m_sobel[2 + source], m_sobel[4 + source], m_sobel[6 + source]};
        uint8_t* const maps[4] = {MapData(source), MapData(2 + source), MapData(4 + source), MapData(6 + source)};
        const int thresholds[4] = {kThin[source].threshold, kThin[2 + source].threshold, kThin[4 + source].threshold,
                                   kThin[6 + source].threshold};
        SobelThinEdges(smoothed[source], responses, maps, thresholds, maskSize, kQvgaWidth, kQvgaHeight);
    }
}

// While sections are timed, the separate passes, so that each direction has its own intervals;
// otherwise the one-pass form.
void CSobelNMS::PrepareNonMaximalSuppression()
{
    TimeMeasTic("SobelNMS:PerPNonMax:Sobel", static_cast<int>(m_currentFrameId));
    // Read once so that both branches below agree. If timing were switched on between two separate
    // checks, suppression would run on the previous frame's responses.
    const bool timed = TimeMeasActive();
    if (timed) {
        Responses();
    }
    const int32_t maskSize = MaskSize(Inputs().m_distanceState);
    TimeMeasLogValue("SobelNMS::maskSize", static_cast<int>(m_currentFrameId), maskSize);
    if (timed) {
        nonMaximalSuppressionWithMask(maskSize);
    } else {
        SobelThinInOnePass(maskSize);
    }
    TimeMeasToc("SobelNMS:PerPNonMax:Sobel", static_cast<int>(m_currentFrameId));
}

EReturnCode CSobelNMS::DoProcess()
{
    TimeMeasTic("CSobelNMS::Process", static_cast<int>(m_currentFrameId));
    const CSobelNMSInput& in = Inputs();
    // Without the preparator's planes there is nothing to filter.
    if (!in.m_yQVGA || !in.m_crQVGA || in.m_yQVGA->m_data == nullptr || in.m_crQVGA->m_data == nullptr) {
        VYR_ERROR(s_logger, "No Y or Cr plane in frame " << m_currentFrameId);
        // The early return has to close the interval opened at the top. Nothing has been written
        // to the smoothed images, planes or maps by then.
        TimeMeasToc("CSobelNMS::Process", static_cast<int>(m_currentFrameId));
        return RC_MISSING_OBJECT;
    }
    TimeMeasTic("QVGA_GaussianLPF_5x5_Full", static_cast<int>(m_currentFrameId));
    GaussianLPFData(in.m_yQVGA->m_data, m_smoothedSource1->m_data, kQvgaWidth, kQvgaHeight);
    GaussianLPFData(in.m_crQVGA->m_data, m_smoothedSource2->m_data, kQvgaWidth, kQvgaHeight);
    TimeMeasToc("QVGA_GaussianLPF_5x5_Full", static_cast<int>(m_currentFrameId));
    PrepareNonMaximalSuppression();
    TimeMeasToc("CSobelNMS::Process", static_cast<int>(m_currentFrameId));
    return RC_OK;
}
