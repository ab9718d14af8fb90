/*
 * Defines the interface for driving one gesture class: Init receives the class's elements
 * together, and Detect is then given one frame at a time. The returned records pass to the caller,
 * who must release them.
 */
#pragma once
#include <cstdint>
#include <vector>

#include "vornex/GestureRecords.h"
#include "vornex/VornexExport.h"
#include "webcam/VornexResult.h"
#include "webcam/SkeletonLayout.h"
#include "xmltag/XmlTagReader.h"

// All detectors of one gesture class.
class VORNEX_API CDetectorManagerBase {
public:
    CDetectorManagerBase() = default;
    virtual ~CDetectorManagerBase() = default;
    virtual VORNEX_RESULT Init(const std::vector<const xmlTag_type*>& tags) = 0;
    // New records, owned by the caller.
    virtual std::vector<_SBaseGesture*> Detect(uint32_t frameId, uint32_t timeStamp, const VYR3D_Joint_s* joints,
                                               float proximity) = 0;

private:
    // Private, so managers cannot be copied from outside, and derived classes get no usable
    // implicit copy either.
    CDetectorManagerBase(const CDetectorManagerBase&);
    CDetectorManagerBase& operator=(const CDetectorManagerBase&);
};
