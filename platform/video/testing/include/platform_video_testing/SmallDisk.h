#pragma once
// A small file system of its own (a tmpfs mounted on a temporary folder) for tests of a full
// disk; unmounted and removed again when it goes. Mounting needs the rights to do so: Ready()
// is false where the process lacks them.
#include <sys/mount.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace video_testing {

class SmallDisk {
public:
    explicit SmallDisk(size_t bytes) {
        std::string pattern = (std::filesystem::temp_directory_path() / "small_disk_XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) return;
        m_dir = pattern;
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
        m_mounted = ::mount("tmpfs", m_dir.c_str(), "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC, options.c_str()) == 0;
    }
    ~SmallDisk() {
        if (m_mounted) ::umount2(m_dir.c_str(), MNT_DETACH);
        std::error_code ignored;
        if (!m_dir.empty()) std::filesystem::remove_all(m_dir, ignored);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Ready() const { return m_mounted; }
    const std::filesystem::path& Dir() const { return m_dir; }

private:
    std::filesystem::path m_dir;
    bool m_mounted = false;
};

}  // namespace video_testing
