// Input split at the first zero byte: a skeleton-pose file, then a gestures file that names
// it. Both go through the manager, then one frame is detected.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "vornex/CVornexManager.h"
#include "vornex/GestureRecords.h"
#include "FuzzTempFolder.h"

namespace {
// Mode "wb" truncates, so no bytes of an earlier input remain. If the file cannot be opened,
// nothing is written and the caller is not told.
void Write(const std::string& path, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f != nullptr) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
}
}  // namespace

// The paths are built once per process and both files are overwritten for each input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string& folder = fuzz::TempPath("fuzz_vornex_");
    static const std::string posePath = folder + "pose.skl";
    static const std::string gesturesPath = folder + "gestures.xml";
    // For the bytes "ab", 0, "cd" the pose file gets "ab" and the gestures file "cd". Without a
    // zero byte the whole input is the pose file and the rest is empty.
    const uint8_t* split = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    const size_t poseSize = split != nullptr ? static_cast<size_t>(split - data) : size;
    Write(posePath, data, poseSize);
    const uint8_t* rest = split != nullptr ? split + 1 : data + size;
    // The fixed root element and file name let the input act as further children of a profile that
    // names the pose file.
    std::string gestures = "<Vyr3DGesturesProfile><Pose_skeletons_file>" + posePath + "</Pose_skeletons_file>";
    gestures.append(reinterpret_cast<const char*>(rest), static_cast<size_t>(data + size - rest));
    gestures += "</Vyr3DGesturesProfile>";
    Write(gesturesPath, reinterpret_cast<const uint8_t*>(gestures.data()), gestures.size());

    CVornexManager manager;
    if (manager.Init(gesturesPath.c_str()) == 0) {
        VYR3D_Joint_s joints[VYR3D_SKELETON_JOINT_COUNT] = {};
        // Image positions stay within 0 to 3840: w runs from 0 to 1900 and h from 3840 down to
        // 2130.
        for (int i = 0; i < VYR3D_SKELETON_JOINT_COUNT; ++i) {
            joints[i].w = 100 * i;
            joints[i].h = 3840 - 90 * i;
            joints[i].trackingState = 2;
        }
        std::vector<_SBaseGesture*> found;
        manager.Detect(1, 100, joints, 1.0f, found);
        // The records belong to the caller, so each one is released here.
        for (_SBaseGesture* g : found) {
            vornex::ReleaseGestureRecord(g);
        }
    }
    return 0;
}
