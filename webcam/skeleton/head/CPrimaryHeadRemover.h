#pragma once
// Clears the head and neck from the back-light foreground map and the skin-likelihood map
// (both 320 x 240, changed in place) and reports the cleared box.
#include <string>

#include "Vyr3dLogger/ILoggerPointer.h"
#include "framework/CCyclicProcessor.h"
#include "framework/SkeletonExport.h"
#include "framework/records/SegmentationRecords.h"

class VYR3D_SKELETON_API CPrimaryHeadRemover : public CCyclicProcessor<CPHRInput, CPHROutput> {
public:
    explicit CPrimaryHeadRemover(std::string description = "CPrimaryHeadRemover");
    CPrimaryHeadRemover(const CPrimaryHeadRemover&) = default;
    CPrimaryHeadRemover& operator=(const CPrimaryHeadRemover&) = default;
    ~CPrimaryHeadRemover() override;

    EReturnCode GetInput() override;
    EReturnCode UpdateWithOutput() override;

    // The same processor for a caller that fills the input itself.
    CPHRInput& Input() { return Inputs(); }
    const CPHROutput& Output() { return Outputs(); }

protected:
    EReturnCode DoProcess() override;

private:
    static ILoggerPointer s_logger;
};

// The cleared shape for a head at (x, y) of width w (640 x 480 units) on a 320 x 240 map:
// a box of w + 10 around the centre with a pointed top and a neck of half its height below.
// Writes left, right, top, bottom of the box into box.
VYR3D_SKELETON_API void ClearHeadShape(uint8_t* map, int width, int height, float x, float y, float w, int box[4]);
