#pragma once
// Small enumerations shared by the engine's records.
#include <cstdint>

// State the engine was in when a frame arrived.
enum ESkeletonStateType : int32_t {
    WAIT = 0,
    BACKGROUND = 1,
    CALIB = 2,
    STEADY = 3,
};

// Head state of a frame: 0 before the head tracker ran, 1 no head accepted, 2 head accepted.
enum EHeadState : int32_t {
    HEAD_STATE_NONE = 0,
    HEAD_STATE_NO_HEAD = 1,
    HEAD_STATE_HEAD = 2,
};

// The skeleton's joints, in the order of every joint array of the engine.
constexpr int kNumberOfJoints = 20;
inline constexpr const char* kJointNames[kNumberOfJoints] = {
    "HipCenter",  "Spine",     "ShoulderCenter", "Head",      "ShoulderLeft", "ElbowLeft",  "WristLeft",
    "HandLeft",   "ShoulderRight", "ElbowRight", "WristRight", "HandRight",  "HipLeft",    "KneeLeft",
    "AnkleLeft",  "FootLeft",  "HipRight",       "KneeRight", "AnkleRight",   "FootRight"};
