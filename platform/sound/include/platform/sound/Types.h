#pragma once
// Result codes, mode bits and enumerations shared by the sound interface.
#include <cstdint>

namespace sound {

enum Result : int32_t {
    kOk = 0,
    kErrInvalidParam,     // an argument is null or out of range
    kErrInvalidHandle,    // the channel plays nothing (stopped, ended or taken by another sound)
    kErrUninitialized,    // the system has not been initialised
    kErrInitialized,      // the call is only allowed before initialisation
    kErrOutput,           // the output is not available or failed to open
    kErrFormat,           // the data is not a sound file this library reads
    kErrChannelStolen,    // every channel plays something more important
    kErrNotCallerDriven,  // Render needs a loopback or fake output
    kErrUnsupported,      // the operation does not apply to this kind of object
};

const char* ResultText(Result r);

// Version the interface reports; callers check it against the one they were built for.
constexpr uint32_t kVersion = 0x00043004;

// Mode bits of a sound. The values are those the game's data code passes.
using Mode = uint32_t;
constexpr Mode kLoopOff = 0x1;
constexpr Mode kLoopNormal = 0x2;
constexpr Mode k2D = 0x8;
// Kept on the sound; no 3D position or listener is ever set, so a 3D sound plays as a
// 2D one (pan applies).
constexpr Mode k3D = 0x10;
constexpr Mode kCreateStream = 0x80;
// Sounds are always read from memory; the bit is accepted for the callers that pass it.
constexpr Mode kOpenMemory = 0x800;

enum class TimeUnit : uint32_t {
    Ms = 1,    // milliseconds
    Pcm = 2,   // sample frames at the sound's own rate
};

enum class OutputType : int32_t {
    Auto = 0,       // the device when one opens, otherwise NoSound
    NoSound = 2,    // mixes in real time on a thread and discards the result
    Device = 7,     // the default playback device through OpenAL
    Loopback = 32,  // OpenAL's loopback device, rendered by System::Render
};

enum class DspType : int32_t {
    LowPass = 3,     // resonant low-pass: 0 cutoff Hz, 1 resonance
    HighPass = 5,    // resonant high-pass: 0 cutoff Hz, 1 resonance
    PitchShift = 11, // 0 pitch ratio, 1 FFT size
};

// Channel priorities: 0 is the most important, 256 the least.
constexpr int32_t kPriorityHighest = 0;
constexpr int32_t kPriorityDefault = 128;
constexpr int32_t kPriorityLowest = 256;

// Every mix and output runs at this rate, in interleaved stereo float frames.
constexpr uint32_t kMixRate = 48000;

constexpr int32_t kMaxChannels = 1024;

}  // namespace sound
