/*
 * Keeps marked symbols exported even when the build hides symbols by default.
 */
#ifndef VORNEX_EXPORT_H
#define VORNEX_EXPORT_H
#define VORNEX_API __attribute__((visibility("default")))
#endif
