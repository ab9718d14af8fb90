#pragma once
// Building-block list files: records of an entry name and an extent, in the text or binary
// storage form.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/CVector3.h"

namespace brisko {

struct BlockRecord {
    std::string name;
    CVector3 extent;
};

// Where the records come from. ReadRecord answers whether a whole record was read; Position is the
// count of bytes consumed so far; AtEnd peeks one character and answers whether the input is over.
class IBlockRecordSource {
public:
    virtual ~IBlockRecordSource() = default;
    virtual bool ReadRecord(BlockRecord& record) = 0;
    virtual int64_t Position() = 0;
    virtual bool AtEnd() = 0;
};

// Hands every whole record to add, skipping incomplete ones, until the source ends. A record that
// fails without consuming input ends the reading with a warning naming the list.
void ReadBlockRecords(IBlockRecordSource& source, const std::string& listName,
                      const std::function<void(const BlockRecord&)>& add);

// Whether the bytes of a list file are in the binary form. A first record that reads as text makes
// the list text; otherwise binary records that end exactly at the end of the bytes make it binary;
// otherwise a leading zero byte decides, as for other storage files.
bool IsBinaryBlockList(const std::string& bytes);

// The records of a list file's bytes, in the form they are written in. The bytes must outlive the source.
std::unique_ptr<IBlockRecordSource> OpenBlockRecordSource(const std::string& bytes);

}  // namespace brisko
