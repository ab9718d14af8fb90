// brisko-texgen DATA_FOLDER: writes the default textures (floor checker, sprite dot) under the
// data folder.
#include <cstdio>
#include <string>

#include "TextureGen.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: brisko-texgen DATA_FOLDER\n");
        return 2;
    }
    std::string error;
    if (!brisko::texgen::WriteDefaultTextures(argv[1], error)) {
        std::fprintf(stderr, "brisko-texgen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
