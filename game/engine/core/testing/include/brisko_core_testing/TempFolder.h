/*
 * Makes a uniquely named directory when constructed, lets a test fill it through relative names,
 * and deletes the whole tree when the object goes out of scope.
 */
#pragma once
// A scratch folder under /tmp, removed with its content at the end of the test.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace brisko::test {

class TempFolder {
public:
    TempFolder() {
        char pattern[] = "/tmp/brisko_core_XXXXXX";
        const char* made = mkdtemp(pattern);
        m_path = made ? made : "/tmp";
        m_path += '/';
    }
    ~TempFolder() {
        std::error_code ec;
        // The error_code overload reports failure without throwing a filesystem error out of the
        // destructor.
        std::filesystem::remove_all(m_path, ec);
    }
    // A copy would delete the same tree a second time, while the other object still uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Ends with '/'.
    const std::string& Path() const { return m_path; }

    void Write(const std::string& relative, const std::vector<uint8_t>& bytes) const {
        std::filesystem::path p(m_path + relative);
        // Lets relative name subfolders that do not exist yet.
        std::filesystem::create_directories(p.parent_path());
        FILE* f = std::fopen(p.c_str(), "wb");
        if (!f) return;
        if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    void Write(const std::string& relative, const std::string& text) const {
        Write(relative, std::vector<uint8_t>(text.begin(), text.end()));
    }

private:
    std::string m_path;
};

}  // namespace brisko::test
