#pragma once

#define VYR3D_MANAGER_API __attribute__((visibility("default")))
