#pragma once
// One storage file opened through the file system: the stream and the storage on it.
#include <cstdint>
#include <memory>
#include <string>

#include "core/CFilename.h"
#include "core/CStructuredStorage.h"
#include "core/IDataStream.h"

namespace brisko {

class CStorageFile {
public:
    enum State : int32_t { kClosed = 0, kWriting = 1, kReading = 2 };
    static constexpr const char* kFormatName = "Persistence File Format v1.0";

    CStorageFile() = default;
    ~CStorageFile() { Close(); }
    CStorageFile(const CStorageFile&) = delete;
    CStorageFile& operator=(const CStorageFile&) = delete;

    // Archives first, then disk; text or binary by the first byte (0 is binary).
    bool OpenForReading(const CFilename& name);
    // Text form, created anew, with missing folders; writes the format comment.
    bool OpenForWriting(const std::string& fullPath);
    // Flushes and closes. False when a write or the close failed.
    bool Close();

    CStructuredStorage* GetStorage() const { return m_storage.get(); }
    IDataStream* GetStream() const { return m_stream.get(); }
    State GetState() const { return m_state; }

private:
    std::unique_ptr<IDataStream> m_stream;
    std::unique_ptr<CStructuredStorage> m_storage;
    State m_state = kClosed;
};

}  // namespace brisko
