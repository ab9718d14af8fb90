// The processors of the registry, one row each, in creation order (not index order). The threaded processor is
// added by the registry itself when the engine is multithreaded.
#include "engine/CManagerUpdater.h"
#include "engine/CSkeletonStatesDemux.h"
#include "engine/CStateCommonProcessorsRepo.h"
#include "head/CHeadTracking.h"
#include "limbs/CLimbPathFinder.h"
#include "limbs/CMapsCombiner.h"
#include "limbs/CShouldersDetector.h"
#include "limbs/CSkeletonPalmDetector.h"
#include "limbs/CSobelNMS.h"
#include "limbs/CTubesDetector.h"
#include "segmentation/CForegroundExtractor.h"
#include "segmentation/CInputImagesPreparator.h"
#include "segmentation/CShirtDetector.h"
#include "segmentation/CSkinDetector.h"
#include "segmentation/CSkinPreparator.h"
#include "skeleton/CPipeLineSkeletonAnalyzers.h"
#include "skeleton/CSkeleton2DBuilder.h"
#include "skeleton/CSkeleton3DBuilder.h"
#include "skeleton/CSkeletonEncoder.h"
#include "skeleton/CWarningManager.h"

// A row: index, class, then the constructor's arguments (none for a default constructor).
#define COMMON_PROCESSOR(index, Class, ...) \
    SCommonProcessorRow{index, #Class, []() -> std::shared_ptr<CProcessor> { return std::make_shared<Class>(__VA_ARGS__); }}

// Each row stores a function, so reading the table constructs no processor; the registry's
// constructor calls create, and every call makes a new object. The class name is taken from the
// macro's Class argument and serves the trace message, independently of the constructor's
// argument: the SOBEL_NMS row logs CSobelNMS but passes "SobelNMS". An index below
// THREADED_PROCESSOR without a row draws a warning when the registry is built.
const CStateCommonProcessorsRepo::RowTable& CStateCommonProcessorsRepo::CommonProcessorRows()
{
    // A function-local static is built on the first call, so the table is ready even when the
    // registry is created during static initialisation. It is built once and stays alive until
    // program exit, which keeps the returned reference valid. Reordering rows changes the order of
    // construction but not of initialisation, which goes by index.
    static const RowTable rows = {
        COMMON_PROCESSOR(INPUT_IMAGES_PREPARATOR, CInputImagesPreparator, "CInputImagesPreparator"),
        COMMON_PROCESSOR(HEAD_TRACKING, CHeadTracking, "CHeadTracking"),
        COMMON_PROCESSOR(FOREGROUND_EXTRACTOR, CForegroundExtractor, "CForegroundExtractor"),
        COMMON_PROCESSOR(SKIN_PREPARATOR, CSkinPreparator, "CSkinPreparator"),
        COMMON_PROCESSOR(SKIN_DETECTOR, CSkinDetector, "CSkinDetector"),
        COMMON_PROCESSOR(SHIRT_DETECTOR, CShirtDetector, "CShirtDetector"),
        COMMON_PROCESSOR(TUBES_DETECTOR, CTubesDetector, "CTubesDetector"),
        COMMON_PROCESSOR(PALM_DETECTOR, CSkeletonPalmDetector, "CSkeletonPalmDetector"),
        COMMON_PROCESSOR(LIMB_PATH_FINDER, CLimbPathFinder, "CLimbPathFinder"),
        COMMON_PROCESSOR(SKELETON_2D_BUILDER, CSkeleton2DBuilder),
        COMMON_PROCESSOR(SKELETON_3D_BUILDER, CSkeleton3DBuilder, "CSkeleton3DBuilder"),
        COMMON_PROCESSOR(PIPELINE_SKELETON_ANALYZER_1, CPipeLineSkeletonAnalyzer1, "CPipeLineSkeletonAnalyzer1"),
        COMMON_PROCESSOR(PIPELINE_SKELETON_ANALYZER_2, CPipeLineSkeletonAnalyzer2, "CPipeLineSkeletonAnalyzer2"),
        COMMON_PROCESSOR(SKELETON_STATES_DEMUX, CSkeletonStatesDemux),
        COMMON_PROCESSOR(WARNING_MANAGER, CWarningManager, "CWarningManager"),
        COMMON_PROCESSOR(SKELETON_ENCODER, CSkeletonEncoder, "CSkeletonEncoder"),
        COMMON_PROCESSOR(MANAGER_UPDATER, CManagerUpdater, "CManagerUpdater"),
        COMMON_PROCESSOR(SOBEL_NMS, CSobelNMS, "SobelNMS"),
        COMMON_PROCESSOR(SHOULDERS_DETECTOR, CShouldersDetector, "CShouldersDetector"),
        COMMON_PROCESSOR(MAPS_COMBINER, CMapsCombiner, "CMapsCombiner"),
    };
    return rows;
}

#undef COMMON_PROCESSOR
