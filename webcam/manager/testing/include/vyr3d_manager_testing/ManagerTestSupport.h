/*
 * Stands in for the camera and the engine so that a test decides when each frame arrives and when
 * its result comes back. The manager's ReadASample leaves a request in the source. Deliver fills
 * that buffer and calls the manager back on the test's thread. The engine's Process then writes a
 * record and either reports it at once or holds it until Release. Both classes drop their lock
 * before calling out, because the manager may call back into them from there. ConfigFolder must
 * exist before the manager reads its settings, since it changes the process's working folder and
 * reloads the configuration.
 */
#pragma once
// Scripted image source and engine for the manager's tests, and a configuration folder.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "CMetadataEncoder.h"
#include "infra/CConfig.h"
#include "manager/CMultiClientManager.h"

namespace manager_test {

// Turns path-like keys into nested elements, the last part being the parameter's name.
// "/Manager/AdditionalServices/RecordingFolderLimitMB" with "-1" gives
// <Manager><AdditionalServices><param name="RecordingFolderLimitMB"
// value="-1"/></AdditionalServices></Manager>. Each entry opens and closes its own parents, so two
// keys with one parent give two sibling elements. Text is inserted as it is and must already be
// valid in XML.
inline std::string ConfigXml(const std::map<std::string, std::string>& entries) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<configuration>\n";
    for (const auto& [key, value] : entries) {
        std::vector<std::string> parts;
        // Starts behind the leading slash; without that slash the first letter of the key would be
        // lost.
        size_t start = 1;
        for (size_t slash; (slash = key.find('/', start)) != std::string::npos; start = slash + 1) {
            parts.push_back(key.substr(start, slash - start));
        }
        for (const std::string& p : parts) xml += "<" + p + ">";
        xml += "<param name=\"" + key.substr(start) + "\" value=\"" + value + "\"/>";
        for (auto it = parts.rbegin(); it != parts.rend(); ++it) xml += "</" + *it + ">";
        xml += "\n";
    }
    return xml + "</configuration>\n";
}

// A recording and its side file, removed however the test ends.
class RecordingFiles {
public:
    // The process id keeps test programs that run at the same time from sharing a file.
    explicit RecordingFiles(const std::string& stem)
        : m_avi(std::filesystem::path(testing::TempDir()) / (stem + "_" + std::to_string(getpid()) + ".avi")) {}
    ~RecordingFiles() {
        // The error_code overloads do not throw on a file system error, which would end the
        // process from inside a destructor. A recording that was never written is no error either.
        std::error_code ignored;
        std::filesystem::remove(m_avi, ignored);
        std::filesystem::remove(Side(), ignored);
    }
    // A copy would delete the files while the other object still names them.
    RecordingFiles(const RecordingFiles&) = delete;
    RecordingFiles& operator=(const RecordingFiles&) = delete;

    const std::filesystem::path& Avi() const { return m_avi; }
    std::string Side() const { return m_avi.string() + ".txt"; }

private:
    std::filesystem::path m_avi;
};

// The recording folder's cap; "-1" takes away the default bound too, which refuses a recording
// while the test machine's file system is nearly full: for tests of everything else.
inline constexpr const char* kRecordingFolderLimitKey = "/Manager/AdditionalServices/RecordingFolderLimitMB";
inline constexpr const char* kNoFolderBound = "-1";

// Runs in a folder of its own with a development configuration file.
class ConfigFolder {
public:
    // The working folder belongs to the whole process, so objects of this type must end in the
    // reverse order of their creation.
    explicit ConfigFolder(const std::map<std::string, std::string>& entries) {
        m_previous = std::filesystem::current_path();
        std::string pattern = testing::TempDir() + "/manager_XXXXXX";
        // mkdtemp replaces the six X in place, hence the writable buffer. A throw here leaves the
        // working folder as it was, which matters because the destructor does not run then.
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
        m_dir = pattern;
        std::filesystem::current_path(m_dir);
        // The stream is a temporary that is flushed and closed at the end of this statement, so
        // LoadValues on the next line finds the complete file.
        std::ofstream(ConfigFileNames()[ORIGIN_DEV_FILE]) << ConfigXml(entries);
        CConfig::GetInstance().LoadValues();
    }
    ~ConfigFolder() {
        // Leaves the folder before deleting it, then reloads so that these entries do not carry
        // over into the next test.
        std::filesystem::current_path(m_previous);
        std::filesystem::remove_all(m_dir);
        CConfig::GetInstance().LoadValues();
    }
    const std::filesystem::path& Dir() const { return m_dir; }

private:
    std::filesystem::path m_dir;
    std::filesystem::path m_previous;
};

// Waits up to `limit` (10 s) for a condition that other threads make true.
inline bool Eventually(const std::function<bool()>& condition,
                       std::chrono::steady_clock::duration limit = std::chrono::seconds(10)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    // The condition is tried before the clock, so it runs at least once even with a limit of zero.
    // It runs on the calling thread about every millisecond and must lock or use atomics for what
    // other threads write.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// An image source that delivers only when the test says so, on the test's thread.
class ScriptedSource : public IImageAcquisition {
public:
    explicit ScriptedSource(EImageAcquisitionType type = IMAGE_ACQUISITION_TYPE_CAMERA) : m_type(type) {}

    VYR3D_ERROR_e Init() override { return VYR3D_SUCCESS; }
    VYR3D_ERROR_e Close() override { return VYR3D_SUCCESS; }
    VYR3D_ERROR_e Start() override {
        ++starts;
        // The state becomes started even when startResult is a failure; a test of failing starts
        // sees both.
        m_state = IMAGE_ACQUISITION_STATE_STARTED;
        return startResult;
    }
    VYR3D_ERROR_e Stop() override {
        ++stops;
        m_state = IMAGE_ACQUISITION_STATE_INITIALIZED;
        return VYR3D_SUCCESS;
    }
    // Keeps just the pointer, so the header and its pixel buffer must live until Deliver. A second
    // request before a delivery replaces the first, and the request is kept even when readResult
    // is a failure.
    VYR3D_ERROR_e ReadASample(SImageHeader* header) override {
        std::lock_guard lock(m_lock);
        ++reads;
        m_requested = header;
        return readResult;
    }
    VYR3D_ERROR_e SetImageAcquisitionCallback(ImageAcquisitionCallback callback, void* user) override {
        m_callback = callback;
        m_user = user;
        return VYR3D_SUCCESS;
    }
    void GetImageAcquisitionCallback(ImageAcquisitionCallback* callback, void** user) override {
        *callback = m_callback;
        *user = m_user;
    }
    VYR3D_ERROR_e SetCompletionCallback(PlaybackCompletionCallback callback) override {
        completion = callback;
        return VYR3D_SUCCESS;
    }
    EImageAcquisitionState GetImageAcquisitionState() override { return m_state; }
    EImageAcquisitionType GetImageAcquisitionType() override { return m_type; }
    VYR3D_ERROR_e SetImageParameters(SImageInfo*) override { return VYR3D_SUCCESS; }
    int GetHeight() override { return 480; }
    int GetWidth() override { return 640; }
    int GetBitsPerPixel() override { return 24; }
    // 640 x 480 pixels of 3 bytes.
    int GetImageSize() override { return 921600; }
    uint32_t GetFourCC() override { return fourCC; }

    // Fills the buffer of the last request with `fill` pixels, the time word, then calls back.
    int32_t Deliver(uint32_t frameId, uint8_t fill, int64_t time100ns, bool nullPixels = false) {
        // The request is taken and cleared under the lock, so it is answered at most once. The
        // lock is released before the callback, which may ask for the next frame through
        // ReadASample on this same thread and would otherwise deadlock.
        SImageHeader* header = nullptr;
        {
            std::lock_guard lock(m_lock);
            header = m_requested;
            m_requested = nullptr;
        }
        // No read is pending: the callback is not called, and -100 tells the test so.
        if (header == nullptr) return -100;
        header->m_frameId = frameId;
        header->m_timeStamp = time100ns;
        header->m_sizeImage = sizeImage;
        // The real buffer is remembered because nullPixels hides it from the callback; it is still
        // filled, and is put back into the header afterwards.
        uint8_t* pixels = header->m_imageData;
        if (nullPixels) header->m_imageData = nullptr;
        if (bgrPattern) {
            // Pixel i is B = fill, G = fill + 1, R = fill + 2 in memory order.
            for (uint32_t i = 0; i + 2 < header->m_sizeImage; i += 3) {
                pixels[i] = fill;
                pixels[i + 1] = static_cast<uint8_t>(fill + 1);
                pixels[i + 2] = static_cast<uint8_t>(fill + 2);
            }
        } else {
            std::memset(pixels, fill, header->m_sizeImage);
        }
        // Units of 100 ns become milliseconds, so 330000 gives 33. The word covers the first four
        // bytes, that is pixel 0 and the blue of pixel 1, so a check of the fill must look behind
        // them. sizeImage must fit the requester's buffer.
        const uint32_t ms = static_cast<uint32_t>(time100ns / 10000);
        std::memcpy(pixels, &ms, 4);
        const int32_t result = m_callback(header, m_user);
        if (nullPixels) header->m_imageData = pixels;
        return result;
    }
    bool HasRequest() {
        std::lock_guard lock(m_lock);
        return m_requested != nullptr;
    }

    // Atomic because the manager's threads may count while the test reads. The plain fields below
    // are to be set while no other thread uses the source.
    std::atomic<int> starts{0}, stops{0}, reads{0};
    VYR3D_ERROR_e startResult = VYR3D_SUCCESS;
    VYR3D_ERROR_e readResult = VYR3D_SUCCESS;
    uint32_t fourCC = 0;
    uint32_t sizeImage = 921600;
    bool bgrPattern = false;
    PlaybackCompletionCallback completion = nullptr;

protected:
    void SetImageAcquisitionState(EImageAcquisitionState state) override { m_state = state; }

private:
    EImageAcquisitionType m_type;
    std::atomic<EImageAcquisitionState> m_state{IMAGE_ACQUISITION_STATE_INITIALIZED};
    std::mutex m_lock;
    SImageHeader* m_requested = nullptr;
    ImageAcquisitionCallback m_callback = nullptr;
    void* m_user = nullptr;
};

// An engine that records its calls and answers each frame with a record of the script's
// elements (serial = frame id). Frames are reported at once, or held until Release.
class ScriptedEngine : public IEngineWrapper {
public:
    // What is needed to report a frame later. The three pointers refer to the caller's buffers,
    // which must stay valid until the frame is reported or dropped.
    struct Frame {
        uint32_t frameId;
        int64_t timeStamp;
        uint8_t firstPixels[8];
        uint8_t* metadata;
        SEngineWarnings* warnings;
        uint8_t* output;
    };

    VYR3D_ERROR_e Init(uint32_t access, VYR3D_RANGE_e, SImageInfo*, EngineCallback cb, void* ctx) override {
        std::lock_guard lock(m_lock);
        calls.push_back("Init");
        accessValue = access;
        m_callback = cb;
        m_context = ctx;
        return initResult;
    }
    VYR3D_ERROR_e Close() override {
        std::lock_guard lock(m_lock);
        // m_inProcess covers the record's filling and an immediate report, so the log shows a
        // Close that came while Process was running.
        calls.push_back(m_inProcess ? "Close inside Process" : "Close");
        // Held frames are dropped without a report; a later Release does not touch their buffers.
        held.clear();
        return VYR3D_SUCCESS;
    }
    VYR3D_ERROR_e Reset() override {
        std::lock_guard lock(m_lock);
        calls.push_back("Reset");
        held.clear();
        return VYR3D_SUCCESS;
    }
    VYR3D_ERROR_e SetPreInitParams(const char**, const char**, int32_t count) override {
        std::lock_guard lock(m_lock);
        calls.push_back("SetPreInitParams " + std::to_string(count));
        return VYR3D_SUCCESS;
    }
    VYR3D_ERROR_e Process(SImageHeader* image, uint8_t* metadata, int32_t*, SEngineWarnings* warnings,
                          uint8_t* output) override {
        // The wait comes before m_inProcess is set, so a Close during it is logged as a plain
        // "Close".
        if (blockProcess) {
            std::unique_lock lock(m_lock);
            m_processBlocked = true;
            m_changed.notify_all();
            m_changed.wait(lock, [&] { return !blockProcess; });
        }
        m_inProcess = true;
        // Clears the flag on each way out of Process, an exception included.
        struct Leave {
            std::atomic<bool>& flag;
            ~Leave() { flag = false; }
        } leave{m_inProcess};
        Frame frame{image->m_frameId, image->m_timeStamp, {}, metadata, warnings, output};
        std::memcpy(frame.firstPixels, image->m_imageData, 8);
        {
            std::lock_guard lock(m_lock);
            calls.push_back("Process " + std::to_string(image->m_frameId));
            processed.push_back(frame);
        }
        // Set after the frame was added to the list, so a test that sees this id also finds the
        // frame in Processed.
        lastProcessedId = image->m_frameId;
        // The record is complete before the frame can be held, so Release has nothing left to
        // fill.
        FillRecord(frame);
        if (holdResults) {
            std::lock_guard lock(m_lock);
            held.push_back(frame);
        } else {
            // Runs the manager's callback inside Process with m_lock free, as the callback may
            // lead to further engine calls.
            Report(frame);
        }
        return VYR3D_SUCCESS;
    }
    VYR3D_ERROR_e EnableGestures(int32_t count, const tagVYR3D_MD_GESTURE_e* kinds) override {
        std::lock_guard lock(m_lock);
        // Replaces the previous set, so this holds what the last call enabled.
        union_ = std::vector<int32_t>(kinds, kinds + count);
        return VYR3D_SUCCESS;
    }
    VYR3D_ERROR_e GetVersion(char* buffer, int32_t length) override {
        std::snprintf(buffer, static_cast<size_t>(length), "9.8.7.6");
        return VYR3D_SUCCESS;
    }

    // Writes the elements in the order given to SetElements. The state element carries one word,
    // the others are empty.
    void FillRecord(const Frame& frame) {
        CMetadataEncoder encoder;
        encoder.Reset();
        std::vector<int32_t> ids;
        {
            std::lock_guard lock(m_lock);
            ids = elements;
        }
        for (int32_t id : ids) {
            if (id == VYR3D_MD_STATE) {
                const uint32_t word = static_cast<uint32_t>(state);
                encoder.AddElement(id, 1, &word);
            } else {
                encoder.AddElement(id, 0, nullptr);
            }
        }
        encoder.CopyTo(frame.metadata);
        SetRecordSerialNum(frame.metadata, frame.frameId);
        SetRecordTimeStamp(frame.metadata, static_cast<uint32_t>(frame.timeStamp));   // as the engine does
        frame.warnings->count = 0;
        // Marks the output with the low byte of the id, so frame 258 gives sixteen bytes of 2.
        std::memset(frame.output, static_cast<int>(frame.frameId & 0xFF), 16);
    }
    // The size is fixed, so the metadata buffer must hold 4096 bytes.
    void Report(const Frame& frame) { m_callback(frame.metadata, 4096, 0, frame.output, frame.warnings, m_context); }
    // Reports the held frames, oldest first.
    void Release() {
        std::vector<Frame> frames;
        {
            std::lock_guard lock(m_lock);
            // Swapping empties the list under the lock, so each held frame is reported once and
            // the callbacks run unlocked. holdResults stays as it is: frames processed meanwhile
            // wait for the next Release.
            frames.swap(held);
        }
        for (const Frame& f : frames) Report(f);
    }
    void Unblock() {
        std::lock_guard lock(m_lock);
        // Changed under the lock, so that Process cannot miss the notification between testing the
        // flag and going to sleep.
        blockProcess = false;
        m_changed.notify_all();
    }
    // False if no Process call has blocked within 10 s.
    bool WaitBlocked() {
        std::unique_lock lock(m_lock);
        return m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_processBlocked; });
    }
    std::vector<std::string> Calls() {
        std::lock_guard lock(m_lock);
        return calls;
    }
    std::vector<Frame> Processed() {
        std::lock_guard lock(m_lock);
        return processed;
    }
    // Applies to records filled from now on; those of held frames are already written.
    void SetElements(std::vector<int32_t> ids, int32_t engineState = 3) {
        std::lock_guard lock(m_lock);
        elements = std::move(ids);
        state = engineState;
    }

    VYR3D_ERROR_e initResult = VYR3D_SUCCESS;
    std::atomic<bool> holdResults{false};
    std::atomic<bool> blockProcess{false};   // read by the worker, set by the test
    std::atomic<uint32_t> lastProcessedId{0};   // the id of the frame Process was called with last
    uint32_t accessValue = 0;
    std::vector<int32_t> union_;

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_processBlocked = false;
    std::atomic<bool> m_inProcess{false};
    std::vector<std::string> calls;
    std::vector<Frame> processed;
    std::vector<Frame> held;
    std::vector<int32_t> elements{VYR3D_MD_SKELETON};
    int32_t state = 3;
    EngineCallback m_callback = nullptr;
    void* m_context = nullptr;
};

}  // namespace manager_test
