#pragma once
// Renders a scene state as the camera sees it: depth (unsigned 16-bit millimetres), labels
// (the scene object id of each pixel, 0 for the background), confidence and colour images,
// and the 3D point of every pixel with a depth. People are drawn as spheres swept along the
// bones of their skeleton; the room is a floor plane and a back wall.
#include <cstdint>
#include <vector>

#include "SceneScript.h"
#include "mv/Image.h"
#include "mv/Vertex.h"

namespace depthengine {

struct CameraModel {
    int width = 320;
    int height = 240;
    float hfov = 1.0123f;  // radians
    float vfov = 0.7854f;
    float maxRange = 6.0f;  // metres; farther surfaces have no depth

    float fx() const;
    float fy() const;
};

struct RenderedFrame {
    MV::Image depth;       // 1 channel, unsigned short, millimetres, 0 = no depth
    MV::Image labels;      // 1 channel, unsigned char, scene object id
    MV::Image confidence;  // 1 channel, unsigned char, 0 = no depth
    MV::Image color;       // 3 channels RGB, unsigned char
    std::vector<MV::Vertex> points;  // one per pixel with depth, in row order; field1 column, field2 row

    // Gives the images' and the points' memory back.
    void release();
};

class SceneRenderer {
public:
    explicit SceneRenderer(const CameraModel& camera);

    void render(const SceneState& state, RenderedFrame& out);
    // Gives the working buffers' memory back; the next render makes them again.
    void release();
    const CameraModel& camera() const { return model; }

    // Pixel of a camera-space point (column, row); false behind the camera.
    bool project(const MV::Vector3& p, float& column, float& row) const;

private:
    void splat(const MV::Vector3& center, float radius, uint8_t label, const uint8_t* rgb);

    CameraModel model;
    std::vector<float> z;
    std::vector<uint8_t> label;
    std::vector<float> shade;
    std::vector<const uint8_t*> paint;
};

}  // namespace depthengine
