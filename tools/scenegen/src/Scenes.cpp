// Appearances, named sequences, image helpers and the measures of the engine's results.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <sstream>

#include "scenegen/SceneGen.h"

namespace scenegen {

namespace {

uint32_t Hash(uint32_t v)
{
    v ^= v >> 16;
    v *= 0x7feb352dU;
    v ^= v >> 15;
    v *= 0x846ca68bU;
    return v ^ (v >> 16);
}

const char* const kScriptNames[] = {"empty",  "enter",      "psi",        "t",    "phi",     "auto",  "wave",
                                    "reach",  "across",     "sidesteps",  "nearfar", "leave", "second",
                                    "point",  "hold"};

const char* const kJointNames[kJoints] = {
    "HipCenter", "Spine",      "ShoulderCenter", "Head",      "ShoulderLeft", "ElbowLeft", "WristLeft",
    "HandLeft",  "ShoulderRight", "ElbowRight",  "WristRight", "HandRight",   "HipLeft",   "KneeLeft",
    "AnkleLeft", "FootLeft",   "HipRight",       "KneeRight", "AnkleRight",   "FootRight"};

} // namespace

Appearance RandomAppearance(uint32_t seed)
{
    static const Rgb hair[] = {{30, 22, 18}, {70, 45, 25}, {140, 95, 50}, {200, 170, 110}, {110, 110, 110}};
    static const Rgb shirts[] = {{40, 90, 170}, {170, 40, 40}, {40, 130, 70}, {230, 230, 225}, {30, 30, 35}, {200, 160, 40}};
    static const Rgb trousers[] = {{45, 45, 60}, {40, 60, 110}, {90, 80, 60}, {25, 25, 25}};
    Appearance a;
    a.skinTone = static_cast<int>(Hash(seed) % 5);
    a.hair = hair[Hash(seed + 1) % 5];
    a.longSleeves = (Hash(seed + 2) & 1) != 0;
    a.sleeves = static_cast<SleeveStyle>(Hash(seed + 3) % 4);
    a.shirt = shirts[Hash(seed + 4) % 6];
    a.trousers = trousers[Hash(seed + 5) % 4];
    a.height = 1.6f + static_cast<float>(Hash(seed + 6) % 30) / 100.0f;
    return a;
}

std::vector<Segment> NamedSequence(const std::string& name)
{
    if (name == "calibration") {
        return {{Script::EmptyRoom, 40}, {Script::Enter, 30}, {Script::HoldPsi, 60}, {Script::HoldT, 45},
                {Script::HoldPhi, 45}, {Script::SwayAuto, 60}};
    }
    if (name == "tracking") {
        return {{Script::EmptyRoom, 40}, {Script::Enter, 30}, {Script::HoldPsi, 30}, {Script::Wave, 60},
                {Script::SideSteps, 80}, {Script::NearFar, 80}, {Script::Leave, 30}, {Script::EmptyRoom, 20},
                {Script::Enter, 30}, {Script::HoldPsi, 30}};
    }
    if (name == "all") {
        return {{Script::EmptyRoom, 40}, {Script::Enter, 30}, {Script::HoldPsi, 45}, {Script::HoldT, 30},
                {Script::HoldPhi, 30}, {Script::SwayAuto, 45}, {Script::Wave, 45}, {Script::Reach, 60},
                {Script::ArmsAcross, 30}, {Script::SideSteps, 60}, {Script::NearFar, 60}, {Script::SecondPerson, 60},
                {Script::Leave, 30}};
    }
    if (name == "player") {
        // 6 s of empty room for the engine's waiting and background frames: played at its own
        // rate, the video runs on while the engine starts up (a second or two on a loaded machine),
        // and the engine must still learn the room before the player walks in. Then 4 s of "T" so
        // that a loaded machine still initialises, then 60 s (1800 frames) of play, the player
        // staying in view. The right hand drives the game's menu cursor once the "T" is taken: it
        // stays raised and points along the top and the right of the view, where the menus have no
        // entry, so the cursor moves without ever resting on one. The last pose is held 3 s, so
        // that a tracker that takes few frames of a busy machine still settles on it.
        return {{Script::EmptyRoom, 180}, {Script::Enter, 30}, {Script::HoldT, 120},
                {Script::Point, 90},      {Script::Point, 90}, {Script::Point, 1620}, {Script::Hold, 90}};
    }
    return {{Script::EmptyRoom, 40}, {Script::Enter, 30}, {Script::HoldPsi, 60}, {Script::Wave, 45},
            {Script::Reach, 45}, {Script::SideSteps, 60}, {Script::Leave, 30}};
}

SceneSetup ShortTPoseScene()
{
    SceneSetup setup;
    setup.seed = 21;
    setup.person = RandomAppearance(21);
    setup.person.skinTone = 1;
    setup.person.longSleeves = false;
    setup.segments = {{Script::EmptyRoom, 40}, {Script::Enter, 30}, {Script::HoldT, 40}};
    setup.distance = 1.8f;
    return setup;
}

SceneSetup PlayerScene()
{
    // The look and distance of the short "T" scene, which the engine is known to track; no sensor
    // noise or compression artefacts, so that the still room compresses to little.
    SceneSetup setup = ShortTPoseScene();
    setup.segments = NamedSequence("player");
    setup.noiseSigma = 0.0f;
    setup.jpegQuality = 0;
    return setup;
}

const char* ScriptName(Script script) { return kScriptNames[static_cast<int>(script)]; }
const char* JointName(int joint) { return joint >= 0 && joint < kJoints ? kJointNames[joint] : ""; }

std::vector<uint8_t> ToGrey(const std::vector<uint8_t>& rgb)
{
    std::vector<uint8_t> grey(rgb.size() / 3);
    for (size_t i = 0; i < grey.size(); ++i) {
        const float y = 0.299f * rgb[3 * i] + 0.587f * rgb[3 * i + 1] + 0.114f * rgb[3 * i + 2];
        grey[i] = static_cast<uint8_t>(std::min(255.0f, y + 0.5f));
    }
    return grey;
}

std::vector<uint8_t> Halve(const std::vector<uint8_t>& grey, int width, int height)
{
    const int w = width / 2, h = height / 2;
    std::vector<uint8_t> out(static_cast<size_t>(w * h));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const size_t i = static_cast<size_t>(2 * y * width + 2 * x);
            out[static_cast<size_t>(y * w + x)] =
                static_cast<uint8_t>((grey[i] + grey[i + 1] + grey[i + width] + grey[i + width + 1] + 2) / 4);
        }
    }
    return out;
}

float JointErrorPixels(const JointTruth& truth, float x, float y)
{
    if (!truth.visible || x < 0 || y < 0) {
        return -1.0f;
    }
    return std::hypot(truth.x - x, truth.y - y);
}

void AddToFoundRate(FoundRate& rate, const JointTruth& truth, bool estimated, float x, float y, float maxError)
{
    if (!truth.visible) {
        return;
    }
    ++rate.frames;
    if (estimated) {
        const float e = JointErrorPixels(truth, x, y);
        rate.found += (e >= 0.0f && e <= maxError) ? 1 : 0;
    }
}

bool IsLeftRightSwap(const JointTruth& left, const JointTruth& right, float leftX, float leftY, float rightX, float rightY)
{
    const float straight = std::hypot(left.x - leftX, left.y - leftY) + std::hypot(right.x - rightX, right.y - rightY);
    const float swapped = std::hypot(right.x - leftX, right.y - leftY) + std::hypot(left.x - rightX, left.y - rightY);
    return swapped < straight;
}

float BoxIoU(const Box& a, const Box& b)
{
    const int iw = std::min(a.right, b.right) - std::max(a.left, b.left);
    const int ih = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    if (iw <= 0 || ih <= 0) {
        return 0.0f;
    }
    const float inter = static_cast<float>(iw * ih);
    const float uni = static_cast<float>(a.Width() * (a.bottom - a.top) + b.Width() * (b.bottom - b.top)) - inter;
    return inter / uni;
}

std::string TruthText(const FrameTruth& truth)
{
    std::ostringstream out;
    out.setf(std::ios::fixed);
    out.precision(2);
    out << "frame " << truth.frame << " " << truth.timeMs << " " << (truth.person.present ? 1 : 0) + (truth.second.present ? 1 : 0)
        << "\n";
    for (const PersonTruth* p : {&truth.person, &truth.second}) {
        if (!p->present) {
            continue;
        }
        out << "person " << (p == &truth.person ? "main" : "second") << " head " << p->head.left << " " << p->head.top << " "
            << p->head.right << " " << p->head.bottom << " face " << p->face.left << " " << p->face.top << " "
            << p->face.right << " " << p->face.bottom << "\n";
        for (int j = 0; j < kJoints; ++j) {
            const JointTruth& jt = p->joints[j];
            out << "joint " << JointName(j) << " " << jt.x << " " << jt.y << " " << jt.X << " " << jt.Y << " " << jt.Z << " "
                << (jt.visible ? 1 : 0) << "\n";
        }
    }
    return out.str();
}

} // namespace scenegen
