#pragma once
// The two groups that find the player's body parts in a frame with a head: the first segments
// skin and shirt around a removed head, the second finds shoulders, edges, limb tubes, palms and
// limbs and builds the 2D skeleton. Both skip a frame without a head.
#include <string>

#include "Vyr3dLogger/ILoggerPointer.h"
#include "framework/CProcessorGroup.h"
#include "framework/SkeletonExport.h"

class VYR3D_SKELETON_API CPipeLineSkeletonAnalyzer1 : public CProcessorGroup {
public:
    explicit CPipeLineSkeletonAnalyzer1(std::string description = "CPipeLineSkeletonAnalyzer1");
    CPipeLineSkeletonAnalyzer1(const CPipeLineSkeletonAnalyzer1&) = default;
    CPipeLineSkeletonAnalyzer1& operator=(const CPipeLineSkeletonAnalyzer1&) = default;
    ~CPipeLineSkeletonAnalyzer1() override;

    // Skin detector, an own primary head remover, shirt detector; then the group's Init.
    EReturnCode Init() override;
    // -1 without running a member when the frame has no head.
    EReturnCode Process() override;

private:
    static ILoggerPointer s_logger;
};

class VYR3D_SKELETON_API CPipeLineSkeletonAnalyzer2 : public CProcessorGroup {
public:
    explicit CPipeLineSkeletonAnalyzer2(std::string description = "CPipeLineSkeletonAnalyzer2");
    CPipeLineSkeletonAnalyzer2(const CPipeLineSkeletonAnalyzer2&) = default;
    CPipeLineSkeletonAnalyzer2& operator=(const CPipeLineSkeletonAnalyzer2&) = default;
    ~CPipeLineSkeletonAnalyzer2() override;

    // Shoulders, edges, tubes, maps combiner, palms, limb path finder, 2D builder.
    EReturnCode Init() override;
    EReturnCode Process() override;

private:
    static ILoggerPointer s_logger;
};
