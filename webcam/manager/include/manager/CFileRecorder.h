#pragma once
// Writes the images of a CImagesQueue to AVI files on a thread of its own, within time, size
// and frame limits per file.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "acquisition/CImageAcquisitionFileWriter.h"
#include "manager/CImagesQueue.h"
#include "manager/ManagerExport.h"
#include "webcam/Vyr3dErrors.h"

struct SRecordingLimits {
    int32_t timeLimitSeconds;   // per file, on the images' time stamps; 0: none
    int32_t fileSizeLimitMB;    // units of 1024 writer kilobytes; 0 becomes 4150 at start, < 1 after: none
    int32_t frameLimit;         // per file; <= 0: none
    uint8_t recordToNextFile;   // at a limit, continue in the next numbered file
    uint8_t reserved[3];
};
static_assert(sizeof(SRecordingLimits) == 16);

class VYR3D_MANAGER_API IFileRecorderListener {
public:
    virtual VYR3D_ERROR_e OnRecordingStopped() = 0;
    virtual VYR3D_ERROR_e OnStartedRecordingToNewFile(const wchar_t* fileName) = 0;

protected:
    ~IFileRecorderListener() = default;
};

// The next file of a recording: cut at the first ".avi", then count up a trailing number
// (keeping its width, growing when needed) or append "_001"; then ".avi".
VYR3D_MANAGER_API std::wstring NextRecordingFileName(const std::wstring& path);

class VYR3D_MANAGER_API CFileRecorder {
public:
    static constexpr int32_t kDefaultFileSizeLimitMB = 4150;
    static constexpr size_t kMaxPath = 260;

    // The host's way to close its application windows at a limit; answers how many it asked
    // to close. Without one, a limit with close-on-limit stops the recording.
    using CloseApplicationHook = std::function<int32_t()>;
    static void SetCloseApplicationHook(CloseApplicationHook hook);

    CFileRecorder();
    ~CFileRecorder();
    CFileRecorder(const CFileRecorder&) = delete;
    CFileRecorder& operator=(const CFileRecorder&) = delete;

    VYR3D_ERROR_e Init(IFileRecorderListener* listener, CImagesQueue* queue);
    VYR3D_ERROR_e StartRecording(const wchar_t* path, SRecordingLimits limits);
    VYR3D_ERROR_e StopRecording();
    VYR3D_ERROR_e StartRecordingToNextFile();
    uint32_t GetUnreadBufferCount() const { return m_queue != nullptr ? m_queue->GetSize() : 0; }
    VYR3D_ERROR_e Close();

    bool IsRecording() const { return m_recording.load(); }
    bool IsThreadRunning() const { return m_threadRunning.load(); }
    std::wstring GetCurrentPath() const;
    // What the recording's folder may hold in all (0: no cap).
    uint64_t GetFolderLimitBytes() const;
    // What the recording leaves free of its file system (0: no bound): by default, without a
    // folder cap configured, 1/kKeepFreeShare of the file system's size.
    uint64_t GetKeepFreeBytes() const;
    static constexpr uint64_t kKeepFreeShare = 20;

protected:
    unsigned RecorderProc();
    bool IsWithinLimits(int64_t timeStampMs);
    VYR3D_ERROR_e RecordImageToFile(const RecordedImage& image);
    VYR3D_ERROR_e FlushImagesInBuffer();

private:
    VYR3D_ERROR_e OpenFile(const wchar_t* path, SRecordingLimits limits);
    VYR3D_ERROR_e FinishFile();
    void HandleLimit();
    void StartFolderBudget(const std::wstring& path);
    // Whether the recording's file system still has the share free that the recording leaves.
    bool KeepsFreeShare() const;

    CImagesQueue* m_queue = nullptr;
    CImageAcquisitionFileWriter m_fileWriter;
    std::thread m_recorderThread;
    std::atomic<bool> m_threadRunning{false};
    IFileRecorderListener* m_listener = nullptr;
    int32_t m_frameCount = 0;
    int32_t m_framesInFile = 0;   // images written to the open file
    bool m_writeFailed = false;   // a write to the open file failed: the recording ends
    int32_t m_lastWriteResult = 0;   // the writer's result of the last write
    uint32_t m_kbWritten = 0;
    int64_t m_timeLimitEnd = 0;   // milliseconds; 0: not set
    std::atomic<bool> m_writeOnFlush{true};
    bool m_closeOnLimit = false;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_recording{false};
    bool m_fileOpen = false;
    wchar_t m_path[kMaxPath] = {};
    SRecordingLimits m_limits{};
    // The folder of a recording's first file, which its next files must stay in, and what the
    // folder may hold in all (0: no cap).
    std::wstring m_folder;
    uint64_t m_folderLimitBytes = 0;
    uint64_t m_folderBytesBefore = 0;   // what the folder held when the recording started
    uint64_t m_earlierFilesKB = 0;      // the recording's finished files
    uint64_t m_keepFreeBytes = 0;
    bool m_folderFull = false;
    // The writer: a write, a start and a finish never overlap.
    mutable std::recursive_mutex m_writerLock;
};
