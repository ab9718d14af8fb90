#include "manager/CFileRecorder.h"

#include <chrono>
#include <cstdio>
#include <cwchar>
#include <filesystem>
#include <map>
#include <mutex>

#include "Vyr3dLogger/Logger.h"
#include "infra/CConfig.h"
#include "infra/WideText.h"
#include "platform/video/AviWriter.h"
#include "manager/CTcpServer.h"

namespace {
ILoggerPointer s_fileRecorderLogger = LoggerLauncher::GetInstance().CreateLogger("Vyr3dManager.FileRecorder");

std::mutex g_hookLock;
CFileRecorder::CloseApplicationHook g_closeHook;

const WriterConfig kWriterConfig{480, 640, 30, 1, 240000, 1, 1, 3};

std::string NarrowPath(const wchar_t* text) { return WideToUtf8(text); }

// What a failed write of the AVI writer means to a user.
std::string WriteFailureText(int32_t result) {
    const auto r = static_cast<video::Result>(result);
    if (r == video::kAccessDenied) return "access denied";
    if (r == video::kPathNotFound) return "the folder is gone";
    if (r == video::kWriteFault) return "a write error of the device";
    if (r == video::kNotInitialized) return "no file open";
    char code[32];
    std::snprintf(code, sizeof code, "error 0x%08x", static_cast<unsigned>(result));
    return code;
}
}  // namespace

std::wstring NextRecordingFileName(const std::wstring& path) {
    std::wstring name = path.substr(0, CFileRecorder::kMaxPath - 1);
    const size_t extension = name.find(L".avi");
    if (extension != std::wstring::npos) name.resize(extension);
    size_t digits = 0;
    while (digits < name.size() && iswdigit(name[name.size() - 1 - digits]) && name[name.size() - 1 - digits] < 128) {
        ++digits;
    }
    if (digits > 0) {
        const std::wstring number = name.substr(name.size() - digits);
        unsigned long long n = 0;
        for (wchar_t c : number) n = n * 10 + static_cast<unsigned>(c - L'0');
        wchar_t format[16];
        std::swprintf(format, 16, L"%%0%zullu", digits);
        wchar_t next[64];
        std::swprintf(next, 64, format, n + 1);
        name.resize(name.size() - digits);
        name += next;
    } else {
        name += L"_001";
    }
    return name + L".avi";
}

void CFileRecorder::SetCloseApplicationHook(CloseApplicationHook hook) {
    std::lock_guard lock(g_hookLock);
    g_closeHook = std::move(hook);
}

CFileRecorder::CFileRecorder() { m_fileWriter.SetCreateNewOnly(true); }

CFileRecorder::~CFileRecorder() {
    if (m_recorderThread.joinable()) Close();
    std::lock_guard lock(m_writerLock);
    if (m_fileOpen) FinishFile();
}

VYR3D_ERROR_e CFileRecorder::Init(IFileRecorderListener* listener, CImagesQueue* queue) {
    if (queue == nullptr) {
        VYR_ERROR(s_fileRecorderLogger, "pointer queue is null");
        return VYR3D_ERROR_NULL_ARGUMENT;
    }
    m_listener = listener;
    m_queue = queue;
    m_closeOnLimit = CConfig::GetInstance().GetBoolean(L"/Manager/AdditionalServices/RecordingOnLaunch/CloseOnLimitReached");
    m_stop = false;
    m_threadRunning = true;
    try {
        m_recorderThread = std::thread([this] { RecorderProc(); });
    } catch (const std::system_error& e) {
        m_threadRunning = false;
        VYR_ERROR(s_fileRecorderLogger, "CreateRecorderThread() failed: " << e.code().value());
        return VYR3D_ERROR_GENERAL;
    }
    VYR_INFO(s_fileRecorderLogger, "initialized successfully");
    return VYR3D_SUCCESS;
}

std::wstring CFileRecorder::GetCurrentPath() const {
    std::lock_guard lock(m_writerLock);
    return m_path;
}

uint64_t CFileRecorder::GetFolderLimitBytes() const {
    std::lock_guard lock(m_writerLock);
    return m_folderLimitBytes;
}

namespace {
namespace fs = std::filesystem;

uint64_t FolderBytes(const fs::path& folder) {
    uint64_t bytes = 0;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error)) {
        if (it->is_regular_file(error) && !it->is_symlink(error)) bytes += it->file_size(error);
    }
    return bytes;
}

// What the file system of `folder` has free for a user; false when it cannot be told.
bool FreeBytes(const fs::path& folder, uint64_t* free, uint64_t* size) {
    std::error_code error;
    const fs::space_info space = fs::space(folder, error);
    if (error) return false;
    *free = space.available;
    if (size != nullptr) *size = space.capacity;
    return true;
}

// A write refused for its size: no room left on the disk, or the file at the largest size its
// file system or format allows. The free space tells which, unless it is between the two.
std::string TooLargeText(const fs::path& folder) {
    constexpr uint64_t kFrameRoom = 1u << 20;    // an image and its index entry
    constexpr uint64_t kRoomyDisk = 16u << 20;   // far more than one image needs
    uint64_t free = 0;
    if (FreeBytes(folder, &free, nullptr)) {
        if (free < kFrameRoom) return "the disk is full";
        if (free >= kRoomyDisk) return "the file reached its largest size";
    }
    return "the disk is full or the file reached its largest size";
}

// Within one run of the service, a folder's recordings take at most half the space free when
// the first of them started there, so that recordings one after another cannot fill the disk.
uint64_t DefaultFolderLimit(const fs::path& folder, uint64_t folderBytes) {
    static std::mutex lock;
    static std::map<std::wstring, uint64_t> limits;
    std::lock_guard guard(lock);
    const auto known = limits.find(folder.wstring());
    if (known != limits.end()) return known->second;
    uint64_t free = 0;
    if (!FreeBytes(folder, &free, nullptr)) return 0;
    const uint64_t limit = folderBytes + free / 2;
    limits.emplace(folder.wstring(), limit);
    return limit;
}
}  // namespace

// A recording may fill its folder up to the configured size. By default it leaves a share of its
// file system free, whatever folder and whichever launch of the service records there, and stays
// within the cap taken at the service's first recording in its folder.
void CFileRecorder::StartFolderBudget(const std::wstring& path) {
    std::error_code error;
    const fs::path folder = fs::absolute(fs::path(path), error).parent_path();
    m_folder = folder.wstring();
    m_folderBytesBefore = FolderBytes(folder);
    m_earlierFilesKB = 0;
    m_folderFull = false;
    const int32_t limitMB = CConfig::GetInstance().GetInteger(L"/Manager/AdditionalServices/RecordingFolderLimitMB");
    m_folderLimitBytes = limitMB > 0 ? static_cast<uint64_t>(limitMB) << 20 : 0;
    if (limitMB == 0) m_folderLimitBytes = DefaultFolderLimit(folder, m_folderBytesBefore);
    m_keepFreeBytes = 0;
    uint64_t free = 0, size = 0;
    if (limitMB == 0 && FreeBytes(folder, &free, &size)) m_keepFreeBytes = size / kKeepFreeShare;
    if (limitMB == 0 && m_keepFreeBytes == 0) {
        VYR_WARNING(s_fileRecorderLogger, "The size of the file system of " << NarrowPath(m_folder.c_str())
                                                                            << " is unknown: recording without a bound");
    }
    VYR_INFO(s_fileRecorderLogger, "Recording folder " << NarrowPath(m_folder.c_str()) << " holds " << m_folderBytesBefore
                                                       << " bytes, at most " << m_folderLimitBytes << " bytes in all; "
                                                       << m_keepFreeBytes << " bytes of its file system stay free");
}

bool CFileRecorder::KeepsFreeShare() const {
    uint64_t free = 0;
    return m_keepFreeBytes == 0 || !FreeBytes(fs::path(m_folder), &free, nullptr) || free >= m_keepFreeBytes;
}

uint64_t CFileRecorder::GetKeepFreeBytes() const {
    std::lock_guard lock(m_writerLock);
    return m_keepFreeBytes;
}

VYR3D_ERROR_e CFileRecorder::StartRecording(const wchar_t* path, SRecordingLimits limits) {
    if (path == nullptr) {
        VYR_ERROR(s_fileRecorderLogger, "pointer path is null");
        return VYR3D_ERROR_NULL_ARGUMENT;
    }
    std::lock_guard lock(m_writerLock);
    StartFolderBudget(path);
    if (m_folderLimitBytes > 0 && m_folderBytesBefore >= m_folderLimitBytes) {
        VYR_ERROR(s_fileRecorderLogger, "Recording folder limit of " << m_folderLimitBytes << " bytes reached: recording to "
                                                                     << NarrowPath(path) << " refused");
        return VYR3D_ERROR_GENERAL;
    }
    if (!KeepsFreeShare()) {
        VYR_ERROR(s_fileRecorderLogger, "Recording to " << NarrowPath(path) << " refused: its file system has less than "
                                                        << m_keepFreeBytes << " bytes (1/" << kKeepFreeShare
                                                        << " of its size) free");
        return VYR3D_ERROR_GENERAL;
    }
    return OpenFile(path, limits);
}

VYR3D_ERROR_e CFileRecorder::OpenFile(const wchar_t* path, SRecordingLimits limits) {
    // A file still open is finished first: no recording is left unfinished.
    if (m_fileOpen) {
        m_recording = false;
        FinishFile();
    }
    if (std::wcslen(path) >= kMaxPath) {
        m_recording = false;
        VYR_ERROR(s_fileRecorderLogger, "Refused file name longer than " << kMaxPath - 1 << " characters: " << NarrowPath(path));
        return VYR3D_ERROR_GENERAL;
    }
    std::wcscpy(m_path, path);
    m_limits = limits;
    VYR3D_ERROR_e result = m_fileWriter.Init(m_path, &kWriterConfig);
    if (result != VYR3D_SUCCESS) {
        m_recording = false;
        VYR_ERROR(s_fileRecorderLogger, "Error initializing m_fileWriter");
        return result;
    }
    m_fileOpen = true;
    result = m_fileWriter.Start();
    if (result != VYR3D_SUCCESS) {
        VYR_ERROR(s_fileRecorderLogger, "Error starting m_fileWriter");
        return result;
    }
    VYR_INFO(s_fileRecorderLogger, "File size limit: " << limits.fileSizeLimitMB << "MB, time limit: " << limits.timeLimitSeconds
                                           << "seconds, frame limit: " << limits.frameLimit << " frames.");
    if (m_limits.fileSizeLimitMB == 0) m_limits.fileSizeLimitMB = kDefaultFileSizeLimitMB;
    m_timeLimitEnd = 0;
    m_writeOnFlush = true;
    m_frameCount = 0;
    m_framesInFile = 0;
    m_writeFailed = false;
    m_kbWritten = 0;
    m_recording = true;
    VYR_INFO(s_fileRecorderLogger, "started " << NarrowPath(m_path));
    return VYR3D_SUCCESS;
}

VYR3D_ERROR_e CFileRecorder::FinishFile() {
    if (FlushImagesInBuffer() != VYR3D_SUCCESS) VYR_ERROR(s_fileRecorderLogger, "Error flushing images in buffer");
    VYR3D_ERROR_e result = m_fileWriter.Stop();
    if (result != VYR3D_SUCCESS) {
        VYR_ERROR(s_fileRecorderLogger, "Error stopping fileWriter");
        return result;
    }
    result = m_fileWriter.Close();
    if (result != VYR3D_SUCCESS) {
        VYR_ERROR(s_fileRecorderLogger, "Error closing fileWriter");
        return result;
    }
    m_fileWriter.CloseAll();
    m_fileOpen = false;
    if (m_framesInFile == 0 && (m_folderFull || m_writeFailed)) {
        // Ended by the folder's cap or the disk before its first image: no empty file stays.
        std::error_code error;
        std::filesystem::remove(std::filesystem::path(m_path), error);
    }
    return VYR3D_SUCCESS;
}

VYR3D_ERROR_e CFileRecorder::StopRecording() {
    m_recording = false;
    std::lock_guard lock(m_writerLock);
    if (!m_fileOpen) {
        // Nothing open: the images still queued belong to no file.
        if (m_queue != nullptr) m_queue->Flush();
        return VYR3D_SUCCESS;
    }
    const VYR3D_ERROR_e result = FinishFile();
    if (result != VYR3D_SUCCESS) return result;
    VYR_INFO(s_fileRecorderLogger, "stopped successfully");
    return VYR3D_SUCCESS;
}

VYR3D_ERROR_e CFileRecorder::FlushImagesInBuffer() {
    if (m_queue == nullptr) return VYR3D_SUCCESS;
    while (RecordedImage image = m_queue->Pop()) {
        if (!m_writeOnFlush) continue;
        const VYR3D_ERROR_e result = RecordImageToFile(image);
        if (result != VYR3D_SUCCESS) {
            VYR_ERROR(s_fileRecorderLogger, "Error " << result << " while recording image " << image->m_frameId
                                         << " with timestamp " << image->m_timeStamp << " to file");
            return result;
        }
    }
    return VYR3D_SUCCESS;
}

VYR3D_ERROR_e CFileRecorder::StartRecordingToNextFile() {
    std::wstring next;
    {
        std::lock_guard lock(m_writerLock);
        StopRecording();
        m_earlierFilesKB += m_kbWritten;
        std::error_code error;
        // The next name stays in the first file's folder, as the first name had to.
        if (!ResolveRecordingFile(m_folder, fs::absolute(fs::path(NextRecordingFileName(m_path)), error).wstring(), next)) {
            VYR_ERROR(s_fileRecorderLogger, "Refused next file " << NarrowPath(NextRecordingFileName(m_path).c_str())
                                                                 << ": not an .avi file inside " << NarrowPath(m_folder.c_str()));
            return VYR3D_ERROR_GENERAL;
        }
        const VYR3D_ERROR_e result = OpenFile(next.c_str(), m_limits);
        if (result != VYR3D_SUCCESS) return result;
    }
    if (m_listener != nullptr) m_listener->OnStartedRecordingToNewFile(next.c_str());
    return VYR3D_SUCCESS;
}

bool CFileRecorder::IsWithinLimits(int64_t timeStampMs) {
    m_writeOnFlush = false;
    if (m_frameCount == 1 && m_limits.timeLimitSeconds != 0) {
        m_timeLimitEnd = timeStampMs + static_cast<int64_t>(m_limits.timeLimitSeconds) * 1000;
    }
    if (m_limits.frameLimit > 0 && m_frameCount > m_limits.frameLimit) {
        VYR_INFO(s_fileRecorderLogger, "Recording frame limit of " << m_limits.frameLimit << " has been reached");
        return false;
    }
    if (m_timeLimitEnd != 0 && timeStampMs > m_timeLimitEnd) {
        VYR_INFO(s_fileRecorderLogger, "Recording time limit reached");
        return false;
    }
    if (m_limits.fileSizeLimitMB > 0 &&
        static_cast<uint64_t>(m_kbWritten) > static_cast<uint64_t>(m_limits.fileSizeLimitMB) * 1024u) {
        VYR_INFO(s_fileRecorderLogger, "Recording file size limit  of " << m_limits.fileSizeLimitMB << " reached");
        return false;
    }
    if (m_folderLimitBytes > 0 &&
        m_folderBytesBefore + (m_earlierFilesKB + m_kbWritten) * 1000u > m_folderLimitBytes) {
        VYR_INFO(s_fileRecorderLogger, "Recording folder limit of " << m_folderLimitBytes << " bytes reached");
        m_folderFull = true;
        return false;
    }
    if (!KeepsFreeShare()) {
        VYR_INFO(s_fileRecorderLogger, "The file system of " << NarrowPath(m_folder.c_str()) << " has less than "
                                                             << m_keepFreeBytes << " bytes (1/" << kKeepFreeShare
                                                             << " of its size) free: the recording stops");
        m_folderFull = true;
        return false;
    }
    return true;
}

VYR3D_ERROR_e CFileRecorder::RecordImageToFile(const RecordedImage& image) {
    std::lock_guard lock(m_writerLock);
    m_lastWriteResult = m_fileOpen ? m_fileWriter.WriteSample(image->m_imageData, image.get()) : video::kNotInitialized;
    if (m_lastWriteResult != 0) {
        const std::string cause = m_lastWriteResult == video::kFileTooLarge
                                      ? TooLargeText(fs::path(m_path).parent_path())
                                      : WriteFailureText(m_lastWriteResult);
        VYR_ERROR(s_fileRecorderLogger, "Error writing image to file " << NarrowPath(m_path) << ": " << cause);
        return VYR3D_ERROR_GENERAL;
    }
    return VYR3D_SUCCESS;
}

void CFileRecorder::HandleLimit() {
    if (m_writeFailed) {
        // The failed write was the error; this is what follows from it.
        VYR_INFO(s_fileRecorderLogger, "Writing to " << NarrowPath(m_path) << " failed after " << m_framesInFile
                                                     << " images: the recording stops");
    } else if (m_folderFull) {
        // A full folder ends the recording: neither a next file nor the host's close.
    } else if (m_closeOnLimit) {
        CloseApplicationHook hook;
        {
            std::lock_guard lock(g_hookLock);
            hook = g_closeHook;
        }
        if (hook) {
            const int32_t windows = hook();
            VYR_INFO(s_fileRecorderLogger, "Found " << windows << " windows");
            m_stop = true;
            return;
        }
        VYR_WARNING(s_fileRecorderLogger, "No host closes the application at a limit: the recording stops");
    } else if (m_limits.recordToNextFile != 0) {
        if (StartRecordingToNextFile() == VYR3D_SUCCESS) return;
        VYR_ERROR(s_fileRecorderLogger, "Error starting recording");
    }
    // The client is told once the file is whole (closed, or removed when it holds no image).
    if (StopRecording() != VYR3D_SUCCESS) VYR_ERROR(s_fileRecorderLogger, "Error stopping recording");
    if (m_listener != nullptr) m_listener->OnRecordingStopped();
    // Images that came while the file closed belong to no recording.
    if (m_queue != nullptr) m_queue->Flush();
}

unsigned CFileRecorder::RecorderProc() {
    // The thread keeps the ordinary priority: raising it needs rights a user session lacks.
    while (!m_stop) {
        const int32_t index = m_queue->WaitPendingOrInterrupt();
        if (index == 0) {
            VYR_INFO(s_fileRecorderLogger, "Close event signaled");
            m_stop = true;
            break;
        }
        if (!m_recording) continue;
        const auto started = std::chrono::steady_clock::now();
        // Counters, limits and the writer belong to the file being written.
        std::lock_guard lock(m_writerLock);
        if (!m_recording) continue;
        RecordedImage image = m_queue->Pop();
        if (!image) continue;   // a wake-up whose image a flush took
        ++m_frameCount;
        if (IsWithinLimits(image->m_timeStamp)) {
            if (RecordImageToFile(image) != VYR3D_SUCCESS) {
                // A failed write (a full disk) ends the recording as a limit does; the file
                // keeps every image written before.
                m_writeFailed = true;
                HandleLimit();
                continue;
            }
            ++m_framesInFile;
            m_kbWritten = m_fileWriter.GetKBWritten();
            const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - started);
            VYR_DEBUG(s_fileRecorderLogger, "Successfully wrote the " << m_frameCount << " th frame with id " << image->m_frameId
                                                          << " in " << spent.count()
                                                          << " milliseconds. Recording queue size is "
                                                          << m_queue->GetSize());
        } else {
            HandleLimit();
        }
    }
    VYR_INFO(s_fileRecorderLogger, "Exiting RecorderProc");
    m_threadRunning = false;
    return 0;
}

VYR3D_ERROR_e CFileRecorder::Close() {
    const VYR3D_ERROR_e result = StopRecording();
    if (result != VYR3D_SUCCESS) {
        VYR_ERROR(s_fileRecorderLogger, "Error stopping recording");
        return result;
    }
    m_stop = true;
    if (m_queue != nullptr) m_queue->Interrupt();
    if (m_recorderThread.joinable()) {
        VYR_DEBUG(s_fileRecorderLogger, "Waiting for recorderThread to terminate");
        m_recorderThread.join();
        VYR_DEBUG(s_fileRecorderLogger, "recorderThread terminated");
    }
    VYR_INFO(s_fileRecorderLogger, "FileRecorder closed successfully");
    return VYR3D_SUCCESS;
}
