#ifndef DRAVO_EXPORT_H
#define DRAVO_EXPORT_H

/* Marks the symbols libdravo-1 exports; everything else stays hidden. */
#if defined(DRAVO_BUILDING)
#define DRAVO_API __attribute__((visibility("default")))
#else
#define DRAVO_API
#endif

#endif
