#pragma once
// Symbols of the skeleton engine library that other libraries and the tests may use.
#if defined(VYR3D_SKELETON_BUILD)
#define VYR3D_SKELETON_API __attribute__((visibility("default")))
#else
#define VYR3D_SKELETON_API
#endif
