#pragma once
// Told when a skeleton state has done its work; the state machine moves on in reaction.
#include "framework/SkeletonExport.h"
#include "framework/model/SkeletonTypes.h"

class VYR3D_SKELETON_API ISkeletonStateListener {
public:
    ISkeletonStateListener() = default;
    ISkeletonStateListener(const ISkeletonStateListener&) = default;
    ISkeletonStateListener& operator=(const ISkeletonStateListener&) = default;
    virtual ~ISkeletonStateListener() = default;

    virtual void OnSkeletonStateCompleted(ESkeletonStateType completedState) = 0;
};
