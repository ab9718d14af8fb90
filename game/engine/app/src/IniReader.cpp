/*
 * Reads configuration text as a run of key, separator and value entries and applies each to the
 * settings object as it is met. ReadIniFile opens the file and passes its stream to ReadIniStream,
 * which does the parsing and fills a report with the applied keys and the first error. Entries
 * before an error stay applied; those after it are not read.
 */
#include "app/IniReader.h"

#include <algorithm>
#include <cstdlib>

#include "app/CApplicationSettings.h"
#include "core/CFileSystem.h"
#include "core/CMemoryStream.h"
#include "core/CStreamHelper.h"
#include "core/ReportingHooks.h"

namespace brisko {

namespace {
// The longest side of a display mode.
constexpr int32_t kMaxDisplaySide = 16384;

int32_t LineAt(const unsigned char* data, size_t position) {
    return 1 + static_cast<int32_t>(std::count(data, data + position, '\n'));
}
}  // namespace

bool IniReadReport::Applied(const std::string& key) const {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

IniReadReport ReadIniStream(IDataStream& source, CApplicationSettings& settings, const std::string& fileName) {
    IniReadReport report;
    // The whole file in memory: the reader needs byte positions to name lines.
    void* data = nullptr;
    size_t size = 0;
    if (Failed(source.ReadAll(data, size))) {
        report.errorLine = 1;
        report.message = fileName + ": cannot be read";
        Warn(report.message.c_str());
        return report;
    }
    CMemoryStream stream;
    stream.Attach(data, size, false, false);
    // This buffer backs both the parsing stream and the line count, so it is handed back to the
    // source only after the loop.
    const auto* bytes = static_cast<const unsigned char*>(data);
    CStreamHelper helper(&stream);

    for (;;) {
        if (Failed(helper.SkipBlanks())) break;   // end of file
        int64_t start = 0;
        stream.Tell(start);
        // Taken at the start of the key, so an error in a value that continues on a later line is
        // still reported at its key.
        const int32_t line = LineAt(bytes, static_cast<size_t>(start));
        std::string key;
        const char* problem = nullptr;
        char separator = 0;
        if (Failed(helper.ReadIdentifier(key)) || key.empty()) {
            problem = "expected a key";
        } else if (Failed(helper.ReadChar(separator))) {
            // Any one character separates: "=" by convention.
            problem = "missing separator after the key";
        } else if (key == "WindowTitle") {
            std::string title;
            if (Succeeded(helper.ReadString(title))) settings.SetWindowTitle(title);
            else problem = "malformed value";
        } else if (key == "FullScreenWidth" || key == "FullScreenHeight") {
            const bool width = key == "FullScreenWidth";
            // The parser writes straight into the settings, so the old value is saved first to be
            // put back if the new one is out of range.
            const int32_t before = width ? settings.GetFullScreenWidth() : settings.GetFullScreenHeight();
            if (!settings.ParseConfigKey(key, helper) || helper.HasError()) {
                problem = "malformed value";
            } else if (const int32_t v = width ? settings.GetFullScreenWidth() : settings.GetFullScreenHeight();
                       v < 1 || v > kMaxDisplaySide) {
                // No display has such a mode: the value before it stays and reading goes on.
                width ? settings.SetFullScreenWidth(before) : settings.SetFullScreenHeight(before);
                const std::string text = fileName + "(" + std::to_string(line) + "): impossible display mode " + key +
                                         " = " + std::to_string(v) + "; " + std::to_string(before) + " applies";
                DebugOutput(text.c_str());
                // Skips the key list below, so Applied is false for this key. With 1280 set,
                // "FullScreenWidth = 0" leaves 1280 and the next entry is read.
                continue;
            }
        } else if (!settings.ParseConfigKey(key, helper) || helper.HasError()) {
            problem = "malformed value";
        }
        // Duplicate keys are listed once for each entry.
        if (!problem) report.keys.push_back(key);
        if (problem) {
            report.errorLine = line;
            report.message = fileName + "(" + std::to_string(line) + "): " + problem + (key.empty() ? "" : " '" + key + "'") +
                             "; the rest of the file is ignored";
            // Not a message box: the file still counts as read.
            DebugOutput(report.message.c_str());
            break;
        }
    }
    // Each way out of the loop is a break, so the buffer is released after an error as well as at
    // the end of the file.
    source.FreeData(data);
    return report;
}

Result ReadIniFile(const std::string& fullPath, CApplicationSettings& settings, IniReadReport* report) {
    CFilename name(fullPath, fullPath, false);
    auto stream = CFileSystem::Get()->OpenFile(name, CFileSystem::kModeText, CFileSystem::kArchivesThenDisk);
    if (!stream) return kErrFileDoesNotExist;
    IniReadReport r = ReadIniStream(*stream, settings, fullPath);
    if (report) *report = r;
    // Success means the file was opened. Read and syntax errors show only in the report, so a
    // caller passing null does not learn of them here.
    return kOk;
}

}  // namespace brisko
