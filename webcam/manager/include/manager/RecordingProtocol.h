#pragma once
// The recording control messages exchanged with the recording tool: little-endian records of a
// 32-bit type, a 32-bit total size and a fixed payload; names in 260 UTF-16 code units.
#include <cstddef>
#include <cstdint>

enum ECommandType : int32_t {
    START_RECORDING = 0,
    STOP_RECORDING = 1,
    LIMIT_REACHED_RECORDING_STOPPED = 2,
    STARTED_RECORDING_NEW_FILE = 3,
    START_PLAYING = 4,
    STOP_PLAYING = 5,
    FRAME_RATE = 6,
    RECORDER_FRAME_LOST = 8,
    START_RECORDING_FAILED = 11,
    START_PLAYING_FAILED = 12,
    SET_PLAYBACK_FILE = 13,
    PLAYBACK_COMPLETED = 14,
    PAUSE_PLAYBACK = 15,
    RESUME_PLAYBACK = 16,
    SET_SOURCE = 17,
};

constexpr int32_t kWireNameUnits = 260;

struct SCommandBase {
    int32_t m_commandType;
    int32_t m_commandSize;
};

struct SRecordCommand {
    int32_t m_commandType;
    int32_t m_commandSize;
    char16_t m_fileName[kWireNameUnits];
    int32_t timeLimitSeconds;
    int32_t fileSizeLimitMB;
    int32_t frameLimit;
    uint8_t recordToNextFile;
    uint8_t padding[3];
    int32_t m_recorderSource;
};

struct SFileCommand {
    int32_t m_commandType;
    int32_t m_commandSize;
    char16_t m_fileName[kWireNameUnits];
};

struct SSourceCommand {
    int32_t m_commandType;
    int32_t m_commandSize;
    int32_t m_sourceType;
};

struct SFrameRateCommand {
    int32_t m_commandType;
    int32_t m_commandSize;
    int32_t m_frameRate;
};

static_assert(sizeof(SCommandBase) == 8);
static_assert(sizeof(SRecordCommand) == 548);
static_assert(offsetof(SRecordCommand, timeLimitSeconds) == 528);
static_assert(offsetof(SRecordCommand, recordToNextFile) == 540);
static_assert(offsetof(SRecordCommand, m_recorderSource) == 544);
static_assert(sizeof(SFileCommand) == 528);
static_assert(sizeof(SSourceCommand) == 12);
static_assert(sizeof(SFrameRateCommand) == 12);

// The size a message of this type must at least announce: its layout (8 for unknown types).
constexpr int32_t CommandLayoutSize(int32_t type) {
    switch (type) {
    case START_RECORDING: return static_cast<int32_t>(sizeof(SRecordCommand));
    case STARTED_RECORDING_NEW_FILE:
    case SET_PLAYBACK_FILE: return static_cast<int32_t>(sizeof(SFileCommand));
    case FRAME_RATE:
    case SET_SOURCE: return static_cast<int32_t>(sizeof(SSourceCommand));
    default: return static_cast<int32_t>(sizeof(SCommandBase));
    }
}
