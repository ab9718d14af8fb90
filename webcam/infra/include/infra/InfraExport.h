/*
 * Gives marked declarations default symbol visibility, so other modules can link them.
 */
#pragma once

#define VYR3D_INFRA_API __attribute__((visibility("default")))
