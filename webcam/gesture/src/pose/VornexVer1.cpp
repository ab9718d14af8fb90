/*
 * Recognises poses described by limb directions, adding one pose per Gesture element. Only loading
 * is specific to this class: scoring and ranking are inherited, and the inherited scoring does not
 * look at whether a pose is enabled.
 */
#include "pose/VornexVer1.h"

#include <cstring>
#include <new>

#include "Vyr3dLogger/Logger.h"
#include "pose/GestureVer1.h"

ILoggerPointer VornexVer1::s_logger = LoggerLauncher::GetInstance().CreateLogger("SkeletonVornex.VornexVer1");

VornexVer1::VornexVer1() {
    if (!s_logger) {
        s_logger = LoggerLauncher::GetInstance().CreateLogger("SkeletonVornex.VornexVer1");
    }
    VYR_LOG_AS(s_logger, LogLevel::Info, "VornexVer1::VornexVer1", "Constructor completed");
}

VORNEX_RESULT VornexVer1::ReadTag(const xmlTag_type* tag) {
    VYR_DEBUG(s_logger, "Reading tag: " << static_cast<const void*>(tag));
    if (tag == nullptr) {
        VYR_ERROR(s_logger, "pointer " << "xmlTag" << " is null");
        return VORNEX_ERROR_NULL_ARGUMENT;
    }
    if (std::strcmp(tag->name, "Gesture") == 0) {
        GestureVer1* pose = new (std::nothrow) GestureVer1();
        if (pose == nullptr) {
            VYR_ERROR(s_logger, "pointer " << "pose" << " is null");
            return VORNEX_ERROR_NULL_ARGUMENT;
        }
        if (pose->Init(tag) != VORNEX_OK) {
            delete pose;
            VYR_ERROR(s_logger, "Failed initializing pose");
            return VORNEX_ERROR_INVALID_ELEMENT;
        }
        // Disabled poses are therefore dropped while loading, which also keeps them from using up
        // table places. A dropped pose still counts as success. When AddPose refuses a pose it has
        // already destroyed it, so that branch must not delete it again.
        if (!pose->m_enabled) {
            delete pose;
        } else if (!AddPose(pose)) {
            return VORNEX_ERROR_GENERAL;
        }
    } else if (tag->name[0] != '\0') {
        VYR_WARNING(s_logger, "Unsupported tag " << tag->name);
    }
    VYR_DEBUG(s_logger, "Completed successfully");
    return VORNEX_OK;
}
