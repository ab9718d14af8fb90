/*
 * Keeps marked classes and functions visible outside their shared library, even when symbols are
 * hidden by default.
 */
#pragma once

#define VYR3D_LOGGER_API __attribute__((visibility("default")))
