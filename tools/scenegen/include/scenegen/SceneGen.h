#pragma once
// Synthetic 640 x 480 camera sequences of a person with known joints, for the skeleton engine's
// tests: an articulated body with the engine's 20 joints, a frontal face, clothes, several
// backgrounds and lightings, sensor noise and JPEG artefacts. Deterministic per seed.
#include <cstdint>
#include <list>
#include <optional>
#include <string>
#include <vector>

namespace scenegen {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kJoints = 20;   // in the engine's joint order
constexpr int kFrameMs = 33;  // 30 frames a second, time words rounded to the millisecond

enum class Background { PlainWall, TexturedRoom, ClutteredShelves, BrightWindow };
enum class Lighting { Even, Dim, Uneven, Backlit, ExposureDrift, Banding50Hz, Banding60Hz };
enum class SleeveStyle { Plain, Striped, Grey, Textured };

// What the person does during a segment of the sequence.
enum class Script {
    EmptyRoom,     // nobody in the room
    Enter,         // walks in from the side to the centre
    HoldPsi,       // upper arms out, forearms up
    HoldT,         // arms straight out
    HoldPhi,       // hands on the hips
    SwayAuto,      // arms down, the body sways
    Wave,          // one forearm waves
    Reach,         // hands reach to changing places
    ArmsAcross,    // forearms cross in front of the body
    SideSteps,     // steps left and right
    NearFar,       // walks nearer to the camera and back farther
    Leave,         // walks out to the side
    SecondPerson,  // holds Psi while a second person passes behind
    Point,         // right arm raised, pointing along the top and right of the view while the body moves
    Hold,          // keeps the pose of the frame before the segment, still
};

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct Appearance {
    int skinTone = 1;          // 0 lightest .. 4 darkest
    Rgb hair{50, 35, 25};
    bool longSleeves = true;
    SleeveStyle sleeves = SleeveStyle::Plain;
    Rgb shirt{40, 90, 170};
    Rgb trousers{45, 45, 60};
    float height = 1.75f;      // metres
    friend bool operator==(const Appearance&, const Appearance&) = default;
};

struct Segment {
    Script script = Script::HoldPsi;
    int frames = 30;
    friend bool operator==(const Segment&, const Segment&) = default;
};

struct SceneSetup {
    uint32_t seed = 1;
    Background background = Background::PlainWall;
    Lighting lighting = Lighting::Even;
    Appearance person;
    std::vector<Segment> segments;
    float distance = 2.6f;      // metres from the camera while standing in the centre
    float noiseSigma = 2.0f;    // grey levels
    int jpegQuality = 80;       // 0: no compression artefacts
    friend bool operator==(const SceneSetup&, const SceneSetup&) = default;
};

// Boxes: columns left .. right - 1, rows top .. bottom - 1; all -1 when absent.
struct Box {
    int left = -1, right = -1, top = -1, bottom = -1;
    int Width() const { return right - left; }
    float CentreX() const { return (left + right) * 0.5f; }
    float CentreY() const { return (top + bottom) * 0.5f; }
};

struct JointTruth {
    float x = -1.0f, y = -1.0f;     // image pixels
    float X = 0.0f, Y = 0.0f, Z = 0.0f;   // camera metres: x right, y up, z away from the camera
    bool visible = false;           // projects inside the image
};

struct PersonTruth {
    bool present = false;
    JointTruth joints[kJoints];
    Box head;   // the head ellipse with hair
    Box face;   // the square a frontal face detector reports: brows to mouth
};

// Bits of the mask image of the main person.
constexpr uint8_t kMaskSilhouette = 1;
constexpr uint8_t kMaskSkin = 2;
constexpr uint8_t kMaskShirt = 4;

struct FrameTruth {
    uint32_t frame = 0;
    uint32_t timeMs = 0;
    PersonTruth person;         // the main person
    PersonTruth second;         // the second person of SecondPerson, else absent
    std::vector<uint8_t> masks; // kWidth x kHeight bits of the main person
};

struct Frame {
    std::vector<uint8_t> rgb;   // kWidth x kHeight x 3, R G B, rows top-down
    FrameTruth truth;
};

class SceneGenerator {
public:
    explicit SceneGenerator(SceneSetup setup);
    int FrameCount() const { return m_frameCount; }
    const SceneSetup& Setup() const { return m_setup; }
    Frame Render(int index) const;
    // The frame's joints, boxes and times as Render gives them, without the picture or masks.
    FrameTruth Truth(int index) const;

private:
    SceneSetup m_setup;
    int m_frameCount = 0;
    std::vector<uint8_t> m_background;   // RGB, before lighting
};

// The frames of one setup, each rendered on first use and then kept: a 640 x 480 frame with its
// masks takes 1.2 MB.
class RenderedSequence {
public:
    explicit RenderedSequence(SceneSetup setup);
    int FrameCount() const { return m_generator.FrameCount(); }
    const SceneSetup& Setup() const { return m_generator.Setup(); }
    // Frame index (std::out_of_range past the end); the reference lives as long as the sequence.
    const Frame& At(int index);
    int RenderedCount() const;   // frames rendered so far

private:
    SceneGenerator m_generator;
    std::vector<std::optional<Frame>> m_frames;
};

// The sequences of the last `capacity` (at least one) setups asked for, so that tests that run
// the same setup (in several modes, say) render its frames once. A kept sequence is reused only
// for a setup equal in every field, floats bit for bit. Not for use by several threads at once.
class SequenceStore {
public:
    explicit SequenceStore(size_t capacity = 1) : m_capacity(capacity > 0 ? capacity : 1) {}
    // The sequence of setup; a new one replaces the least recently used when the store is full.
    // The reference holds until a later call replaces that sequence.
    RenderedSequence& Get(const SceneSetup& setup);
    size_t Kept() const { return m_sequences.size(); }

private:
    size_t m_capacity;
    std::list<RenderedSequence> m_sequences;   // most recently used first
};

// An appearance drawn from the seed: skin tone, hair, sleeves and colours.
Appearance RandomAppearance(uint32_t seed);
// The segments of a named script sequence ("default", "calibration", "tracking", "all", "player").
std::vector<Segment> NamedSequence(const std::string& name);
// A short scene that takes the engine through every state to tracking with the "T" pose:
// an empty room, a person walking in, then holding T (110 frames).
SceneSetup ShortTPoseScene();
const char* ScriptName(Script script);
const char* JointName(int joint);

// RGB to the engine's grey (0.299 R + 0.587 G + 0.114 B, rounded).
std::vector<uint8_t> ToGrey(const std::vector<uint8_t>& rgb);
// Half size by 2 x 2 means.
std::vector<uint8_t> Halve(const std::vector<uint8_t>& grey, int width, int height);

// ---- measures
// Pixel distance of an estimated joint from the truth; negative when either is missing.
float JointErrorPixels(const JointTruth& truth, float x, float y);
// Share of frames with a present, visible truth in which the estimate was found and lies
// within maxError pixels.
struct FoundRate {
    int frames = 0;   // frames with truth
    int found = 0;    // frames with an estimate within maxError
    double Rate() const { return frames == 0 ? 0.0 : static_cast<double>(found) / frames; }
};
void AddToFoundRate(FoundRate& rate, const JointTruth& truth, bool estimated, float x, float y, float maxError);
// True when an estimated left/right pair lies nearer to the swapped truth than to the truth.
bool IsLeftRightSwap(const JointTruth& left, const JointTruth& right, float leftX, float leftY, float rightX,
                     float rightY);
float BoxIoU(const Box& a, const Box& b);

// The default player video of the game's data set: an empty room, the player walking in and
// holding the engine's "T" initialisation pose, then a level's length (60 s) of arm and body movement.
SceneSetup PlayerScene();

// Writes the frames as a recording (bottom-up BGR, each frame's time in ms in its first four
// bytes) and the ground truth beside it; false on a write failure. A path ending in ".mkv" is
// written losslessly compressed (RGB H.264 in Matroska), any other as uncompressed 24-bit AVI.
// Frames are rendered on up to `threads` threads; the mask file is written when `masks` is set.
bool WriteRecording(const SceneGenerator& generator, const std::string& videoPath, const std::string& truthPath,
                    bool masks = true, int threads = 1);
// One frame's truth as text lines of the ground-truth file.
std::string TruthText(const FrameTruth& truth);

} // namespace scenegen
