#pragma once
// The head as the foreground extractor uses it, in 640 x 480 pixels; w and h are half extents.
struct facePose_type {
    bool valid = false;
    float x = -1.0f;
    float y = -1.0f;
    float scale = 1.0f;
    float attitude = 0.0f;   // carried over from the head, not used here
    float w = 0.0f;
    float h = 0.0f;
};
