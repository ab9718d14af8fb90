#pragma once
// A point of a mesh or point cloud: position, colour and two 16-bit fields for the user.
#include <cstdint>

#include "mv/Color4c.h"
#include "mv/Vector3.h"

namespace MV {

class Vertex {
public:
    Vertex() : position(0.0f, 0.0f, 0.0f), color(255, 255, 255, 255), field1(0), field2(0) {}

    Vector3 position;
    Color4c color;
    uint16_t field1;
    uint16_t field2;
};

}  // namespace MV
