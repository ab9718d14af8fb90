#ifndef QUENBY_QUENBY_H
#define QUENBY_QUENBY_H

/* Registration of a time-of-flight depth image with the image of its colour camera.
 * One process-wide state; calls must not overlap. Every function returns 0 on success
 * and -1 on failure. Pairs and triples are interleaved floats in caller-owned arrays. */

#include <stdint.h>

#if defined(QUENBY_BUILDING)
#define QUENBY_API __attribute__((visibility("default")))
#else
#define QUENBY_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Calibration record: 40 little-endian floats, 160 bytes.
 *  0-8   colour camera matrix (fx 0 cx / 0 fy cy / 0 0 1)
 *  9-13  colour distortion k1 k2 p1 p2 k3
 *  14-22 depth camera matrix
 *  23-27 depth distortion k1 k2 p1 p2 k3
 *  28-36 rotation, depth to colour camera, row-major
 *  37-39 translation in thousandths of the depth unit */
#define QUENBY_CALIBRATION_FLOATS 40

/* Marks a missing value in per-pixel results: the most negative finite float. */
#define QUENBY_SENTINEL (-3.4028235e38f)

QUENBY_API int32_t quenby_init(const float *calibration, int32_t colour_height, int32_t colour_width,
                               int32_t depth_height, int32_t depth_width, int32_t confidence_threshold, float range);
QUENBY_API int32_t quenby_exit(void);

/* Undistorted normalised ray (x', y') of every depth pixel. */
QUENBY_API int32_t quenby_get_3D_Mapping(float *rays_out);
/* (x' s, y' s, s) per depth pixel: times a raw depth value it gives the point. */
QUENBY_API int32_t quenby_get_3D_Mapping_fp(float *scaled_rays_out);
/* Pixel position of count points; camera != 0: colour camera through the calibrated pose,
 * camera 0: depth camera. */
QUENBY_API int32_t quenby_get_2D_Projection(float *pixels_out, const float *points, int32_t count, int32_t camera);
/* Normalised colour position of every depth pixel, from point triples (Z read) or raw depth. */
QUENBY_API int32_t quenby_get_full_uv_mapping(float *uv_out, const float *points);
QUENBY_API int32_t quenby_get_full_uv_mapping_fp(float *uv_out, const int16_t *raw_depth);
/* Normalised colour position of count listed depth-image positions (column, row). */
QUENBY_API int32_t quenby_get_uv_mapping(float *uv_out, const float *points, const float *positions, int32_t count);
QUENBY_API int32_t quenby_get_uv_mapping_fp(float *uv_out, const int16_t *raw_depth, const float *positions,
                                            int32_t count);
/* The YUYV colour image as BGR, 3 bytes per pixel. */
QUENBY_API int32_t quenby_get_rgb_data(uint8_t *bgr_out, const uint8_t *yuyv);
/* BGR colour at each depth pixel; black where it falls outside the colour image. */
QUENBY_API int32_t quenby_get_mapped_rgb_data(uint8_t *bgr_out, const uint8_t *yuyv, const float *points);
QUENBY_API int32_t quenby_get_mapped_rgb_data_fp(uint8_t *bgr_out, const uint8_t *yuyv, const int16_t *raw_depth);
/* Depth resampled onto the colour image with holes filled, as colour-camera points. */
QUENBY_API int32_t quenby_get_mapped_depth_data(float *points_out, const float *points, const uint16_t *confidences);

#ifdef __cplusplus
}
#endif

#endif
