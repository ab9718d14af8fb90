/* What the C test programs share: record checks, strings, and a scratch folder with the
 * stand-in engine, its configuration and an application configuration naming them. */
#ifndef CAPI_TESTS_CCLIENT_H
#define CAPI_TESTS_CCLIENT_H

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "CCheck.h"
#include "mv/UlvoC.h"

#define CHECK_RECORD(record, wantCode)                                                              \
    do {                                                                                            \
        MvErrorRecord r_ = (record);                                                                \
        if (r_.code != (wantCode)) {                                                                \
            fprintf(stderr, "%s:%d: code %u (%s), want %u\n", __FILE__, __LINE__, r_.code, r_.message, \
                    (unsigned)(wantCode));                                                          \
            ++failures;                                                                             \
        }                                                                                           \
    } while (0)

static inline int textIs(MvString* s, const char* text) { return strcmp(MvString_ptr(s), text) == 0; }

static inline MvString* makeString(const char* text) {
    MvString* s = ulvo_createString();
    MvString_copyFrom(s, text, (int32_t)strlen(text));
    return s;
}

static const char* kEngineConfig =
    "<?xml version=\"1.0\"?><CONFIG><OPTIONS><AUTOCONFIG>1</AUTOCONFIG>"
    "<LOG_TO_STANDARD_OUTPUT>0</LOG_TO_STANDARD_OUTPUT></OPTIONS>"
    "<ENGINE><FRAME_RATE>100</FRAME_RATE><TIME_SCALE>8</TIME_SCALE><IMAGE_WIDTH>80</IMAGE_WIDTH>"
    "<IMAGE_HEIGHT>60</IMAGE_HEIGHT></ENGINE></CONFIG>";

static char folder[256];

static inline void writeFile(const char* path, const char* text) {
    FILE* f = fopen(path, "w");
    if (f == NULL) {
        perror(path);
        exit(2);
    }
    fputs(text, f);
    fclose(f);
}

/* A folder with the engine, its configuration and the application configuration; returns the
 * path of the application configuration. */
static inline const char* makeEngineFolder(const char* engineLibrary, char* app, size_t size) {
    char path[1024];
    snprintf(folder, sizeof folder, "%s/ulvo_capi_XXXXXX", getenv("TMPDIR") ? getenv("TMPDIR") : "/tmp");
    if (mkdtemp(folder) == NULL) {
        perror("mkdtemp");
        exit(2);
    }
    snprintf(path, sizeof path, "mkdir -p '%s/engine' '%s/logs'", folder, folder);
    if (system(path) != 0) {
        exit(2);
    }
    snprintf(path, sizeof path, "%s/engine/libulvo.so", folder);
    if (symlink(engineLibrary, path) != 0) {
        perror("symlink");
        exit(2);
    }
    snprintf(path, sizeof path, "%s/engine/ulvo_config.xml", folder);
    writeFile(path, kEngineConfig);
    char text[2048];
    snprintf(text, sizeof text,
             "<?xml version=\"1.0\"?><CONFIG><ULVO_BIN_DIR>%s/engine</ULVO_BIN_DIR>"
             "<ULVO_CONFIG_FILE>ulvo_config.xml</ULVO_CONFIG_FILE><OPTIONS><LOG_PATH>%s/logs</LOG_PATH>"
             "<LOG_TO_STANDARD_OUTPUT>0</LOG_TO_STANDARD_OUTPUT></OPTIONS></CONFIG>",
             folder, folder);
    snprintf(app, size, "%s/app.xml", folder);
    writeFile(app, text);
    return app;
}

/* Removes the scratch folder. */
static inline void removeEngineFolder(void) {
    char command[1024];
    snprintf(command, sizeof command, "rm -rf '%s'", folder);
    if (system(command) != 0) {
        fprintf(stderr, "could not remove %s\n", folder);
    }
}

#endif
