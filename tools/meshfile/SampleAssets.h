#pragma once
// The sample assets of the default data set: a skinned figure with a looping walk, and the
// teapot mesh with the teapot and camera animations of the camera-animation check scene, and
// the cube of the sample scene.
#include <string>
#include <vector>

#include "mesh/CMeshFileReader.h"

namespace brisko::tools {

// Seven boxes, each skinned to one of the bones Hips, Spine, Head, LeftLeg, RightLeg,
// LeftArm, RightArm (in that skeleton order), standing on y = 0 and facing +z.
CMeshFileReader MakeHero();
// One second of walking: a mesh-transform track moving along -z and one track per bone of
// MakeHero, in skeleton order, keyed every quarter second.
CMeshFileReader MakeHeroWalk();
// A small round teapot body.
CMeshFileReader MakeCheckTeapot();
// The teapot circling the origin in 4 s; the camera circling it in 6 s facing the centre.
// Both only have the mesh-transform track.
CMeshFileReader MakeCheckTeapotAnimation();
CMeshFileReader MakeCheckCameraAnimation();

// The menu's three flat rings, 6 units in front of their origin along +z and facing back along
// -z (the outer one with every third arc open), and their turn about z once in 8 s.
CMeshFileReader MakeMenuCircles();
CMeshFileReader MakeMenuCirclesTurn();

// A gem path: the first bone, "Path", arcs x = sin(pi t / 2), y = (1 - cos(pi t / 2)) / 2 over
// 2 s, keyed every quarter second.
CMeshFileReader MakeGemPath();
// The bumper: a flattened dome of radius 0.5 bulging towards -z.
CMeshFileReader MakeBumper();
// The bumper's 115 frames at 30 a second (last key at 114 / 30 s), on the mesh-transform track:
// rest to frame 20, approach to frame 100, strike to frame 114.
CMeshFileReader MakeBumperAnimation();

// The battle wall's photo camera: a body, a lens pointing at the players (-z) and a flash lamp
// on top, all on the one bone kPhotoCameraBone at the origin.
inline constexpr const char* kPhotoCameraFile = "Quillmoor/Games/ZovoVize/Quillmoor/Objects/Common/Camera/PhotoCamera.3DO";
inline constexpr const char* kPhotoCameraAnimationFile =
    "Quillmoor/Games/ZovoVize/Quillmoor/Objects/Common/Camera/CameraAnimation01.ANM";
inline constexpr const char* kPhotoCameraBone = "Camera";
inline constexpr float kPhotoCameraFlyInLength = 4.0f;
CMeshFileReader MakePhotoCamera();
// The camera's fly-in over kPhotoCameraFlyInLength seconds on its bone, keyed every quarter
// second: it comes down from above turned away, swings round towards the players with a
// dying sway and ends still, facing them, pushed a little forward for the shot.
CMeshFileReader MakePhotoCameraFlyIn();
// The incoming wall: the picture panel (material 1, texture coordinates 0-1 over the panel with
// v = 0 at its bottom) over the given box in the z = 0 plane facing -z, and a frame (material 0)
// around and behind it, standing on y = 0.
inline constexpr const char* kIncomingWallFile =
    "Quillmoor/Games/ZovoVize/Quillmoor/Objects/Common/BattleWall/IncomingWall.3DO";
CMeshFileReader MakeIncomingWall(float minX, float minY, float width, float height);

// The depth animation's test figure: 22 bones named as the applier's defaults (Ground, Pelvis,
// Spine, ... RightFoot), every rest orientation the identity, the pelvis the given height above
// the ground bone; facing +z with its left side towards -x.
inline constexpr float kTrackingFigurePelvisHeight = 1.0f;
inline constexpr const char* kTrackingFigureFile = "Common/Objects/Tracking/TrackingFigure.3DO";
CMeshFileReader MakeTrackingFigure();

// The editor's building blocks: name and size, in the order of their list file.
struct BlockShape {
    const char* name;
    float width, height, depth;
};
constexpr BlockShape kEditorBlocks[] = {{"BlockCube", 1, 1, 1}, {"BlockWall", 2, 1, 0.5f}, {"BlockSlab", 2, 0.5f, 2}};
constexpr const char* kEditorBlocksFolder = "Samples/Editor/Blocks/";

// Every sample file: its data-relative path (with '/') and its bytes.
struct SampleFile {
    std::string path;
    std::string bytes;
};
std::vector<SampleFile> SampleFiles();

}  // namespace brisko::tools
