#ifndef VYR3D_ACCESS_VALUE_H
#define VYR3D_ACCESS_VALUE_H
/* The value the API hands to the tracking service and the skeleton engine checks at open.
   Both sides read it from the configuration key below; without the key both use the default,
   so they agree out of the box. Compiles as C. */
#include <stdint.h>

#define VYR3D_ACCESS_VALUE_KEY L"/Service/AccessValue"
#define VYR3D_ACCESS_VALUE_DEFAULT ((uint32_t)0x2B6E4C19u)

#endif
