/*
 * Defines the make-up of STEADY's second stage by passing three processor lists to InitMembers,
 * which the base class provides.
 */
#include "engine/CSteadyStateSecondProcessorGroup.h"

#include <memory>

#include "Vyr3dLogger/Logger.h"
#include "engine/CSteadyStateHeadFilter.h"

ILoggerPointer CSteadyStateSecondProcessorGroup::s_logger =
    LoggerLauncher::GetInstance().CreateLogger("Vyr3dSkeleton.CSteadyStateSecondProcessorGroup");

CSteadyStateSecondProcessorGroup::CSteadyStateSecondProcessorGroup()
    : CSecondProcessorGroup("SteadyStateSecondProcessorGroup")
{
    VYR_INFO(s_logger, "Constructor completed");
}

CSteadyStateSecondProcessorGroup::~CSteadyStateSecondProcessorGroup()
{
    VYR_INFO(s_logger, "Destructor completed");
}

EReturnCode CSteadyStateSecondProcessorGroup::Init()
{
    // The head filter is a new instance, separate from the one in CSteadySkeletonState's first
    // stage. The other two lists name registry indices, with the 3D builder after the analyzer.
    return InitMembers({std::make_shared<CSteadyStateHeadFilter>("CSteadyStateHeadFilter")},
                       {PIPELINE_SKELETON_ANALYZER_2, SKELETON_3D_BUILDER},
                       {WARNING_MANAGER, SKELETON_ENCODER, MANAGER_UPDATER}, s_logger,
                       "CSteadyStateSecondProcessorGroup");
}
