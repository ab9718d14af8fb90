// brisko-musicgen DATA_FOLDER LEVELS_TEXT: writes, under the archive folder's sound folder, the
// music of every level described in LEVELS_TEXT (drums, bass and chords on the level's beats)
// and the level's effect sounds, as Ogg Vorbis.
#include <cstdio>
#include <string>

#include "LevelGen.h"
#include "MusicGen.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: brisko-musicgen DATA_FOLDER LEVELS_TEXT\n");
        return 2;
    }
    std::string folder = argv[1];
    if (folder.back() != '/') folder += '/';
    std::vector<brisko::tools::SLevelText> levels;
    std::string error;
    if (!brisko::tools::ReadLevelsFile(argv[2], levels, error) ||
        !brisko::tools::WriteLevelSounds(levels, folder, error)) {
        std::fprintf(stderr, "brisko-musicgen: %s %s\n", argv[2], error.c_str());
        return 1;
    }
    return 0;
}
