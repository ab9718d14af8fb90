#include "manager/CRecorderClient.h"

#include "Vyr3dLogger/Logger.h"
#include "Vyr3dMetadata/VYR3D_SDK_Metadata.h"

namespace {
ILoggerPointer s_recorderClientLogger = LoggerLauncher::GetInstance().CreateLogger("Vyr3dManager.CRecorderClient");
}

CRecorderClient* CRecorderClient::m_recorderClient = nullptr;

CRecorderClient::CRecorderClient() = default;

VYR3D_ERROR_e CRecorderClient::Init(IRecorderClientListener* listener) {
    m_recorderClient = this;
    m_listener = listener;
    return VYR3D_SUCCESS;
}

VYR3D_ERROR_e CRecorderClient::ClientRecorderCallback(void* metadata, int32_t metadataSize, void* image,
                                                      SImageInfo* imageInfo, void* userData) {
    CRecorderClient* client = m_recorderClient;
    if (client == nullptr) return VYR3D_SUCCESS;
    return client->ManagerProcessCallback(metadata, metadataSize, image, imageInfo, userData);
}

VYR3D_ERROR_e CRecorderClient::ManagerProcessCallback(void* metadata, int32_t, void* image, SImageInfo* imageInfo,
                                                      void*) {
    VYR_TRACE(s_recorderClientLogger, "Entering");
    if (metadata == nullptr || imageInfo == nullptr) {
        VYR_ERROR(s_recorderClientLogger, "pointer " << (metadata == nullptr ? "metadata" : "imageInfo") << " is null");
        return VYR3D_ERROR_NULL_ARGUMENT;
    }
    if (IsMetadataRelevant(metadata)) {
        const auto* record = static_cast<const uint8_t*>(metadata);
        VYR3D_MD_TIMESTAMP timeStamp = 0;
        uint32_t serial = 0;
        VYR3D_SDK_METADATA_GetMetadataTimeStamp(record, &timeStamp);
        VYR3D_SDK_METADATA_GetMetadataSerialNum(record, &serial);
        SImageHeader header{};
        header.m_headerSize = kImageHeaderSize;
        header.m_width = imageInfo->width;
        header.m_height = imageInfo->height;
        header.m_stride = imageInfo->stride;
        header.m_planes = 0;
        header.m_bitsPerPixel = static_cast<uint16_t>(imageInfo->bitsPerPixel);
        header.m_fourCC = static_cast<uint32_t>(imageInfo->format);
        header.m_sizeImage = static_cast<uint32_t>(imageInfo->width) * static_cast<uint32_t>(imageInfo->bitsPerPixel) *
                             static_cast<uint32_t>(imageInfo->height) / 8u;
        header.m_timeStamp = static_cast<int64_t>(timeStamp);
        header.m_duration = kFrameDuration;
        header.m_frameId = serial;
        header.m_imageData = static_cast<uint8_t*>(image);
        if (m_listener != nullptr) {
            const VYR3D_ERROR_e result = m_listener->OnImageReceived(&header);
            if (result != VYR3D_SUCCESS) {
                VYR_ERROR(s_recorderClientLogger, "OnRelevantData returned error");
                return result;
            }
        }
    }
    VYR_TRACE(s_recorderClientLogger, "Exiting");
    return VYR3D_SUCCESS;
}

bool CRecorderClient::IsMetadataRelevant(void* metadata) const {
    if (m_recorderSource == RECORDER_SOURCE_CAMERA) return true;
    const auto* record = static_cast<const uint8_t*>(metadata);
    int32_t version = 0;
    int32_t count = 0;
    if (VYR3D_SDK_METADATA_GetMetadataHeader(record, &version, &count) != VYR3D_MD_OK) return false;
    for (int32_t i = 0; i < count; ++i) {
        int32_t id = 0;
        int32_t words = 0;
        if (VYR3D_SDK_METADATA_GetElementHeader(record, i, &id, &words) != VYR3D_MD_OK) return false;
        if (id == VYR3D_MD_PREVIEW) return false;
    }
    return true;
}
