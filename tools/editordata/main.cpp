// brisko-editordata DATA_FOLDER: writes the editor's workspace (with the property graph's settings
// and two bookmarks) and asset packages, their pictures, the building-block list (brisko-meshgen
// writes the blocks' meshes), and the level editing list's level selection with its loose sample
// level (from the game's, under Quillmoor/) under the data folder.
#include <cstdio>
#include <string>

#include "EditorData.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: brisko-editordata DATA_FOLDER\n");
        return 2;
    }
    std::string folder = argv[1];
    if (folder.back() != '/') folder += '/';
    brisko::editordata::RegisterEditorDataClasses();
    std::string error;
    if (!brisko::editordata::WriteEditorData(folder, error) ||
        !brisko::editordata::WriteEditorLevelSelection(folder + "Quillmoor/", folder, error)) {
        std::fprintf(stderr, "brisko-editordata: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
