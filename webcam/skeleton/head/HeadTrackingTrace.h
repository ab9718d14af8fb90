#pragma once
// Per-frame trace of the head tracker: tab-separated lines on the logger
// "HeadDetection.HeadTrackingTrace".
#include <string>

#include "Vyr3dLogger/ILoggerPointer.h"
#include "framework/SkeletonExport.h"

class CHeadTracking;

class VYR3D_SKELETON_API HeadTrackingTrace {
public:
    // The clip name is the text between the path's last backslash and last dot, else
    // "UnknownClipName" without a path.
    HeadTrackingTrace(const char* clipPath, const CHeadTracking* tracker);
    ~HeadTrackingTrace();

    void PrintHeader();
    // One line for a tracked frame; found: the face detector located the head in this frame.
    void PrintData(bool found);
    const std::string& ClipName() const { return m_clipName; }

private:
    const CHeadTracking* m_tracker;
    std::string m_clipName;
    static ILoggerPointer s_logger;
};
