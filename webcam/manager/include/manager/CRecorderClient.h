#pragma once
// The recording controller's client of the manager: keeps the records that suit the recording
// source and hands their images, with a header of their own, to its listener.
#include <atomic>
#include <cstdint>

#include "manager/ManagerExport.h"
#include "webcam/ImageRecords.h"
#include "webcam/Vyr3dErrors.h"

enum ERecorderSource : int32_t {
    RECORDER_SOURCE_ALGORITHM = 0,   // the images the engine processed
    RECORDER_SOURCE_CAMERA = 1,      // every accepted camera image
};

class VYR3D_MANAGER_API IRecorderClientListener {
public:
    virtual VYR3D_ERROR_e OnImageReceived(SImageHeader* image) = 0;

protected:
    ~IRecorderClientListener() = default;
};

class VYR3D_MANAGER_API CRecorderClient {
public:
    static constexpr int64_t kFrameDuration = 300000;   // 100 ns units

    CRecorderClient();
    ~CRecorderClient() = default;
    CRecorderClient& operator=(const CRecorderClient& other) {
        m_listener = other.m_listener;
        m_recorderSource = other.m_recorderSource.load();
        return *this;
    }

    VYR3D_ERROR_e Init(IRecorderClientListener* listener);
    static CRecorderClient* GetInstance() { return m_recorderClient; }
    // Makes `client` the process-wide recorder client (or none).
    static void SetInstance(CRecorderClient* client) { m_recorderClient = client; }
    ERecorderSource GetSource() const { return m_recorderSource; }
    void SetSource(ERecorderSource source) { m_recorderSource = source; }
    void SetListener(IRecorderClientListener* listener) { m_listener = listener; }
    VYR3D_ERROR_e Close() { return VYR3D_SUCCESS; }

    static VYR3D_ERROR_e ClientRecorderCallback(void* metadata, int32_t metadataSize, void* image,
                                                SImageInfo* imageInfo, void* userData);
    VYR3D_ERROR_e ManagerProcessCallback(void* metadata, int32_t metadataSize, void* image, SImageInfo* imageInfo,
                                         void* userData);
    // False for a record of another source, and for a record whose header cannot be read.
    bool IsMetadataRelevant(void* metadata) const;

private:
    IRecorderClientListener* m_listener = nullptr;
    std::atomic<ERecorderSource> m_recorderSource{RECORDER_SOURCE_CAMERA};

    static CRecorderClient* m_recorderClient;
};
