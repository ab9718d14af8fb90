#pragma once
// Simple closed meshes in the reader's lists: the unit cube of the tests and the light
// volumes of the default data set. The files store faces clockwise seen from outside; the
// loader reverses them to face outward.
#include <cstdint>

#include "mesh/CMeshFileReader.h"

namespace brisko::tools {

// 8 corners (+-1), 6 normals, 4 texture coordinates, 12 faces of material 0.
CMeshFileReader MakeCube();
// A box of the given size standing on y = 0, centred on x and z, with MakeCube's normals and
// texture coordinates.
CMeshFileReader MakeBlock(float width, float height, float depth);
// A sphere around the origin whose flat faces lie outside the unit sphere.
CMeshFileReader MakeSphere(int32_t rings, int32_t segments);
// Apex at the origin, opening along +z to a base circle of radius 1 at z = 1, enclosing it.
CMeshFileReader MakeCone(int32_t segments);
// The +z half of MakeSphere, closed by a disc at z = 0.
CMeshFileReader MakeHalfSphere(int32_t segments);
// A flat star of `rays` points in the z = 0 plane facing -z: tips at radius 1, notches at
// radius 0.35, texture coordinates mapping the unit square onto x and y (v downwards).
CMeshFileReader MakeBurst(int32_t rays);
// An eight-sided cut gem around the y axis, table up: a table of four quads, crown, girdle and
// pavilion rings of eight quads and eight culet triangles. Positions and colours only, one
// colour per facet shaded from above, so it loads as 136 vertices and 192 indices of position
// and colour, four floats each.
CMeshFileReader MakeGem();
// The debris brick: a 1 x 0.5 x 0.5 box of positions and one colour a face (24 vertices, 36
// indices, 32 bytes a vertex once loaded).
CMeshFileReader MakeBrick();
// The pickups' shadow: a flat disc of radius 1 in the y = 0 plane facing up, black, half
// transparent in the middle and clear at the rim.
CMeshFileReader MakeShadow(int32_t segments);

}  // namespace brisko::tools
