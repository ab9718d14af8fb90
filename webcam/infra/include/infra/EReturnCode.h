#pragma once
#include <cstdint>

// Result of every processor operation of the skeleton engine and of the context manager.
enum EReturnCode : int32_t {
    RC_OK = 0,
    RC_FAILED = -1,                 // failed on this frame; a group goes on
    RC_ERROR = -2,
    RC_DID_NOT_PASS = -3,           // the frame did not pass; a stop-at-first list stops
    RC_ALREADY_INITIALIZED = -4,
    RC_MISSING_OBJECT = -5,
    RC_INVALID_IMAGE_FORMAT = -6,
};
