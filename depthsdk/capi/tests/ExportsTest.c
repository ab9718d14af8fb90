/* Loads the SDK library by path and resolves every name of the golden export list.
 * Arguments: the library path, the list file (one name a line). */
#include <dlfcn.h>
#include <stdio.h>
#include <string.h>

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: %s library names\n", argv[0]);
        return 2;
    }
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (library == NULL) {
        fprintf(stderr, "dlopen: %s\n", dlerror());
        return 1;
    }
    FILE* names = fopen(argv[2], "r");
    if (names == NULL) {
        perror(argv[2]);
        return 1;
    }
    char line[256];
    int missing = 0;
    int resolved = 0;
    while (fgets(line, sizeof line, names) != NULL) {
        line[strcspn(line, "\r\n")] = '\0';
        if (line[0] == '\0') {
            continue;
        }
        if (dlsym(library, line) == NULL) {
            fprintf(stderr, "not resolved: %s\n", line);
            ++missing;
        } else {
            ++resolved;
        }
    }
    fclose(names);
    dlclose(library);
    printf("%d resolved, %d missing\n", resolved, missing);
    return missing == 0 && resolved > 0 ? 0 : 1;
}
