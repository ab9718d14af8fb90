/*
 * Ties a stream to the structured storage that reads or writes through it, and tracks whether the
 * pair is closed, reading or writing. Both open methods close the previous pair first, and Close
 * reports whether the written data got out.
 */
#include "core/CStorageFile.h"

#include "core/CFileStream.h"
#include "core/CFileSystem.h"

namespace brisko {

bool CStorageFile::OpenForReading(const CFilename& name) {
    Close();
    CFileSystem* fs = CFileSystem::Get();
    if (!fs->FileExists(name)) return false;
    const bool binary = fs->IsBinaryFile(name);
    m_stream = fs->OpenFile(name, binary ? CFileSystem::kModeBinary : CFileSystem::kModeText,
                            CFileSystem::kArchivesThenDisk);
    if (!m_stream) return false;
    if (binary) {
        // A binary file starts with one byte that is not part of the data; it is consumed before
        // the storage sees the stream.
        char zero;
        if (Failed(m_stream->GetChar(zero))) {
            m_stream.reset();
            return false;
        }
    }
    m_storage = std::make_unique<CStructuredStorage>(m_stream.get());
    m_state = kReading;
    return true;
}

bool CStorageFile::OpenForWriting(const std::string& fullPath) {
    Close();
    m_stream = CFileSystem::Get()->OpenFileForWriting(fullPath, CFileStream::kWriteUpdate, CFileSystem::kModeText);
    if (!m_stream) return false;
    m_storage = std::make_unique<CStructuredStorage>(m_stream.get());
    // The '@' makes the format name a comment for text readers. No line break follows, so the
    // first output must begin a new line.
    m_stream->WriteString("@ ");
    m_stream->WriteString(kFormatName);
    m_state = kWriting;
    return true;
}

bool CStorageFile::Close() {
    bool ok = true;
    if (m_stream && m_state == kWriting) {
        ok = !m_stream->HasError() && !m_storage->Helper().HasError() && Succeeded(m_stream->Flush());
    }
    // The storage holds a raw pointer to the stream, so it has to go first.
    m_storage.reset();
    m_stream.reset();   // the file stream closes its file here
    m_state = kClosed;
    return ok;
}

}  // namespace brisko
