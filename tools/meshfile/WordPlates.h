#pragma once
// The plate the level's words of praise are drawn on, and its pop: a flat card on one bone that
// springs up from nothing, holds, and shrinks away, after which the word is taken off the scene.
#include "mesh/CMeshFileReader.h"

namespace brisko::tools {

inline constexpr const char* kWordPlateMesh = "Common\\Objects\\SuccessTexts\\WordPlate.3DO";
inline constexpr const char* kWordPopAnimation = "Common\\Objects\\SuccessTexts\\WordPop.ANM";
inline constexpr const char* kWordPlateBone = "Plate";
// The card's size in scene units; its picture has the same 4:1 shape.
inline constexpr float kWordPlateWidth = 2.4f;
inline constexpr float kWordPlateHeight = 0.6f;
// The pop's keys: time in seconds and the bone's uniform scale.
struct SWordPopKey {
    float time;
    float scale;
};
inline constexpr SWordPopKey kWordPopKeys[] = {
    {0.0f, 0.05f}, {0.12f, 1.25f}, {0.22f, 0.92f}, {0.3f, 1.0f}, {1.0f, 1.0f}, {1.2f, 0.02f},
};
inline constexpr float kWordPopLength = 1.2f;

// A card in the z = 0 plane facing -z, centred on the origin, its four corners skinned to the
// one bone; texture coordinates put the picture upright (v downwards).
CMeshFileReader MakeWordPlate();
// The pop on the plate's bone, through kWordPopKeys.
CMeshFileReader MakeWordPop();

}  // namespace brisko::tools
