#pragma once
// A fuzz target's private temporary folder for the files it hands to the code under test: made
// with mkdtemp under the system's temporary folder on first use, removed with everything in it
// when the program exits, so that two runs (or two targets) never share a file.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace fuzz {

class TempFolder {
public:
    explicit TempFolder(const std::string& prefix) {
        std::error_code ec;
        std::filesystem::path base = std::filesystem::temp_directory_path(ec);
        if (ec) base = "/tmp";
        std::string pattern = (base / (prefix + "XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        path_ = pattern + "/";
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder's path, ending with '/'.
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// The program's one folder, made on the first call (the prefix names it for whoever finds one
// left behind by a crash).
inline const std::string& TempPath(const std::string& prefix) {
    static const TempFolder folder(prefix);
    return folder.Path();
}

}  // namespace fuzz
