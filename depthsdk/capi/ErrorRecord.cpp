#include "ErrorRecord.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "mv/Error.h"

namespace capi {

namespace {

constexpr size_t kMessageField = sizeof(MvErrorRecord{}.message);
// Longest text before a tail: room for "\n..." and the terminator.
constexpr size_t kTextBound = kMessageField - 2 - 3;
constexpr const char* kCauseSeparator = "\n   >> ";

void writeText(MvErrorRecord& record, const std::string& text) {
    const size_t n = std::min(text.size(), kMessageField - 1);
    std::memcpy(record.message, text.data(), n);
    record.message[n] = '\0';
}

}  // namespace

MvErrorRecord zeroRecord() { return MvErrorRecord{}; }

MvErrorRecord errorRecord(uint32_t code, uint32_t moduleId, const char* text) {
    MvErrorRecord record{};
    record.code = code;
    record.moduleId = moduleId;
    writeText(record, text == nullptr ? std::string() : std::string(text));
    return record;
}

MvErrorRecord toErrorRecord(const MV::ReturnBase& result) {
    const MV::Error error = result.getError();
    MvErrorRecord record{};
    record.code = error.getCode();
    record.moduleId = error.getModuleID();
    std::string text = error.getMessage().ptr();
    if (text.size() > kTextBound) {
        text.resize(kTextBound);
        text += "...";
    } else {
        for (const MV::Error* cause = error.getChild(); cause != nullptr; cause = cause->getChild()) {
            std::string candidate = text + kCauseSeparator + cause->getMessage().ptr();
            if (candidate.size() > kTextBound) {
                text += "\n...";
                break;
            }
            text = std::move(candidate);
        }
    }
    writeText(record, text);
    result.ignoreError();
    return record;
}

}  // namespace capi
