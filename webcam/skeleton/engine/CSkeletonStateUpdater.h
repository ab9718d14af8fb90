#pragma once
// Base of the processors that detect that their state is complete. They share one listener,
// set once when the engine starts.
#include "Vyr3dLogger/ILoggerPointer.h"
#include "engine/ISkeletonStateListener.h"
#include "framework/SkeletonExport.h"

class VYR3D_SKELETON_API CSkeletonStateUpdater {
public:
    virtual ~CSkeletonStateUpdater() = default;

    static void SetSkeletonStateListener(ISkeletonStateListener* listener);
    static ISkeletonStateListener* GetSkeletonStateListener() { return s_skeletonStateListener; }

protected:
    // Tells the listener; without one (no engine started) the report is logged and dropped.
    static void ReportCompleted(ESkeletonStateType state);

    static ISkeletonStateListener* s_skeletonStateListener;

private:
    static ILoggerPointer s_logger;
};
