#ifndef CELDRA_EXPORT_H
#define CELDRA_EXPORT_H

#if defined(CELDRA_BUILDING_LIBRARY)
#define CELDRA_API __attribute__((visibility("default")))
#else
#define CELDRA_API
#endif

#endif
