#pragma once
#include "framework/SkeletonExport.h"
#include "osutils/CLine.h"

// One bone: the first end is the joint nearer the body.
class VYR3D_SKELETON_API CBone : public CLine {
public:
    CBone() = default;
    explicit CBone(int v) : CLine(v) {}
    CBone(CPoint first, CPoint second) : CLine(first, second) {}
    CBone(const CBone&) = default;
    CBone& operator=(const CBone&) = default;
    ~CBone() override;
};
