#pragma once
// Test support for a data set copy whose archive is packed again from the source data after an
// edit of the sources (a package left out, a tuning value changed).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>

#include "BuildPaths.h"

namespace brisko::test {

// Copies the source data's archive folder to `scratch`, lets `edit` change the copy (false stops)
// and packs it over the archive of the data set at `gamedata`; false when a step failed.
inline bool RepackArchive(const std::filesystem::path& gamedata, const std::filesystem::path& scratch,
                          const std::function<bool(const std::filesystem::path&)>& edit) {
    std::filesystem::copy(std::filesystem::path(BRISKO_SOURCE_DATA_DIR) / "Quillmoor", scratch,
                          std::filesystem::copy_options::recursive);
    if (!edit(scratch)) return false;
    // Run without a shell, so that no path needs quoting; the tool's listing goes to /dev/null.
    const std::string tool = BRISKO_PAK_TOOL, archive = (gamedata / "Quillmoor.pak").string(), folder = scratch.string();
    char* const argv[] = {const_cast<char*>(tool.c_str()), const_cast<char*>(archive.c_str()),
                          const_cast<char*>(folder.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return false;
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const bool spawned = posix_spawn(&child, tool.c_str(), &actions, nullptr, argv, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (!spawned) return false;
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// In archive sources: the text of the package at `path` (relative to `sources`) changed by `edit`,
// which returns false when what it changes is missing, and written back; false then, the file left
// as it was, or when the write fails.
template <class Edit>
bool EditPackageText(const std::filesystem::path& sources, const char* path, Edit edit) {
    const std::filesystem::path package = sources / path;
    std::string text;
    {
        std::ifstream in(package, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    if (!edit(text)) return false;
    std::ofstream out(package, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out.flush());
}

// In archive sources: the times on screen of the introduction and of the warning (4 and 5 s as
// shipped) set to `introSeconds` and `warningSeconds`; false when a board or its time is missing.
inline bool SetStartSplashTimes(const std::filesystem::path& sources, int introSeconds, int warningSeconds) {
    return EditPackageText(sources, "Games/ZovoVize/Quillmoor/Screens.pkg", [=](std::string& text) {
        const std::string key = "\tSplashTimeDuration = ";
        for (const auto& [board, seconds] : {std::pair{"ID = ID_INTRODUCTION_BOARD\n", introSeconds},
                                             std::pair{"ID = ID_WARNING_BOARD\n", warningSeconds}}) {
            const size_t at = text.find(board);
            const size_t line = at == std::string::npos ? at : text.find(key, at);
            // The board's own time comes before the next board.
            if (line == std::string::npos || text.find("\nID = ", at + 1) < line) return false;
            const size_t value = line + key.size();
            text.replace(value, text.find('\n', value) - value, std::to_string(seconds));
        }
        return true;
    });
}

// The same, both set to `seconds`, for runs that only pass them.
inline bool ShortenStartSplashes(const std::filesystem::path& sources, int seconds) {
    return SetStartSplashTimes(sources, seconds, seconds);
}

// In archive sources: the menus' hover gauge filled at `perSecond` of its length a second (1 as
// shipped: an entry held for a second is chosen); false when the gauge or its speed is missing.
inline bool SetCursorGaugeSpeed(const std::filesystem::path& sources, const char* perSecond) {
    return EditPackageText(sources, "Games/ZovoVize/Quillmoor/MenuScreens.pkg", [perSecond](std::string& text) {
        const std::string key = "\tMovingSpeed = ";
        const size_t at = text.find("ID = ID_HUD_CURSOR_GAUGE\n");
        const size_t line = at == std::string::npos ? at : text.find(key, at);
        // The gauge's own speed comes before the next object.
        if (line == std::string::npos || text.find("\nID = ", at + 1) < line) return false;
        const size_t value = line + key.size();
        text.replace(value, text.find('\n', value) - value, perSecond);
        return true;
    });
}

}  // namespace brisko::test
