/*
 * Turns the bytes of a building-block list, in text or binary form, into records of a name and
 * three floats, handed one at a time to a callback. IsBinaryBlockList settles the form first, by
 * trying a text read and then walking the bytes as binary records. OpenBlockRecordSource builds a
 * source in that form, and ReadBlockRecords pulls from it until the end or until a failed read
 * consumes nothing.
 */
#include "editorwindows/BlockList.h"

#include <cstring>
#include <memory>

#include "core/CMemoryStream.h"
#include "core/CStructuredStorage.h"
#include "core/ReportingHooks.h"

namespace brisko {

namespace {

// Records read through the structured storage over a memory stream of the list's bytes.
class CStorageBlockSource : public IBlockRecordSource {
public:
    CStorageBlockSource(const std::string& bytes, bool binary) {
        // The form is fixed when the storage is built over the stream.
        m_stream.Attach(const_cast<char*>(bytes.data()), bytes.size(), binary, false);
        m_storage = std::make_unique<CStructuredStorage>(&m_stream);
    }
    bool ReadRecord(BlockRecord& record) override {
        CStreamHelper& h = m_storage->Helper();
        const bool text = !m_storage->IsBinary();
        std::string key;
        float extent[3] = {0, 0, 0};
        // The key names are read but not compared.
        bool read = !text || (Succeeded(h.ReadIdentifier(key)) && Succeeded(m_storage->ReadSeparator()));
        read = read && Succeeded(h.ReadString(record.name));
        if (read && text) read = Succeeded(h.ReadIdentifier(key)) && Succeeded(m_storage->ReadSeparator());
        for (float& v : extent) read = read && Succeeded(h.ReadFloat(v));
        // Both error states are cleared, so that the caller can try again from wherever the
        // position stopped.
        if (!read) {
            h.ClearError();
            m_stream.ClearError();
            return false;
        }
        record.extent = CVector3(extent[0], extent[1], extent[2]);
        return true;
    }
    int64_t Position() override {
        int64_t position = 0;
        m_stream.Tell(position);
        return position;
    }
    bool AtEnd() override {
        CStreamHelper& h = m_storage->Helper();
        char next = 0;
        if (Failed(h.ReadChar(next))) return true;
        h.UngetChar(next);
        return false;
    }

private:
    CMemoryStream m_stream;
    std::unique_ptr<CStructuredStorage> m_storage;
};

// A record is a 16-bit length, that many name bytes and 12 bytes of floats: a 5-byte name takes 2
// + 5 + 12 = 19. The walk must land exactly on the end, so one stray trailing byte gives false, as
// does an empty list.
bool WalksAsBinaryRecords(const std::string& bytes) {
    size_t at = 0;
    while (at < bytes.size()) {
        if (bytes.size() - at < 2) return false;
        int16_t length = 0;
        std::memcpy(&length, bytes.data() + at, 2);
        // A negative length marks scrambled bytes of the same count.
        const size_t count = length < 0 ? static_cast<size_t>(-static_cast<int32_t>(length)) : length;
        at += 2;
        if (bytes.size() - at < count + 12) return false;
        at += count + 12;
    }
    return at > 0;
}

}  // namespace

void ReadBlockRecords(IBlockRecordSource& source, const std::string& listName,
                      const std::function<void(const BlockRecord&)>& add) {
    for (;;) {
        const int64_t before = source.Position();
        BlockRecord record;
        const bool read = source.ReadRecord(record);
        if (!read && source.Position() == before) {
            // Nothing consumed: the same bytes would fail again forever.
            if (!source.AtEnd())
                Warn(("Warning: the building-block list " + listName + " cannot be read past one of its records.")
                         .c_str());
            return;
        }
        // A failed record that did consume bytes is dropped without a warning, and reading goes on
        // after it.
        if (read) add(record);
        if (source.AtEnd()) return;
    }
}

// One complete text record is enough to call the list text. Bytes that fit neither form count as
// binary only when the first one is zero.
bool IsBinaryBlockList(const std::string& bytes) {
    BlockRecord first;
    if (CStorageBlockSource(bytes, false).ReadRecord(first)) return false;
    if (WalksAsBinaryRecords(bytes)) return true;
    return !bytes.empty() && bytes[0] == 0;
}

std::unique_ptr<IBlockRecordSource> OpenBlockRecordSource(const std::string& bytes) {
    return std::make_unique<CStorageBlockSource>(bytes, IsBinaryBlockList(bytes));
}

}  // namespace brisko
