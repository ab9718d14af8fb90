/*
 * Keeps marked classes exported when a library hides symbols by default.
 */
#pragma once

#define VYR3D_ACQUISITION_API __attribute__((visibility("default")))
