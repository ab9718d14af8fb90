/* The C interface's context, handle, configurator, device and data-frame exports, driven from C
 * through the shared library only, against the stand-in engine.
 * Arguments: the engine library to load. */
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

static const char* kEngineConfig =
    "<?xml version=\"1.0\"?><CONFIG><OPTIONS><AUTOCONFIG>1</AUTOCONFIG>"
    "<LOG_TO_STANDARD_OUTPUT>0</LOG_TO_STANDARD_OUTPUT></OPTIONS>"
    "<ENGINE><FRAME_RATE>100</FRAME_RATE><TIME_SCALE>8</TIME_SCALE><IMAGE_WIDTH>80</IMAGE_WIDTH>"
    "<IMAGE_HEIGHT>60</IMAGE_HEIGHT></ENGINE></CONFIG>";

static char folder[256];

static void writeFile(const char* path, const char* text) {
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
static const char* makeEngineFolder(const char* engineLibrary, char* app, size_t size) {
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

static MvString* makeString(const char* text) {
    MvString* s = ulvo_createString();
    MvString_copyFrom(s, text, (int32_t)strlen(text));
    return s;
}

/* Updates frames until the datum has a value in the frame. */
static void* waitForData(MvDevice* device, int32_t dataId, uint32_t typeId) {
    for (int i = 0; i < 200; ++i) {
        void* value = NULL;
        if (MvDevice_updateFrame(device, 1).code == 0 && MvDevice_getData(device, dataId, typeId, &value).code == 0) {
            return value;
        }
    }
    return NULL;
}

static void parameters(MvDevice* device) {
    MvString* users = makeString("UM.UserCount");
    int32_t id = -1;
    CHECK_RECORD(MvDevice_registerParameter(device, users, 1000050, &id), 0);
    uint32_t type = 0;
    CHECK_RECORD(MvDevice_getParameterType(device, users, &type), 0);
    CHECK(type == 1000050);
    int32_t value = 1;
    MvErrorRecord r = MvDevice_setParameter(device, id, &value, 1000050);
    CHECK(r.code == 0 && strcmp(r.message, "Success") == 0);
    value = 0;
    CHECK_RECORD(MvDevice_getParameter(device, id, 1000050, &value), 0);
    CHECK(value == 1);
    /* Another type: refused, the destination untouched. */
    float asFloat = 7.0f;
    r = MvDevice_getParameter(device, id, 1000020, &asFloat);
    CHECK(r.code != 0 && asFloat == 7.0f);
    int32_t count = 0;
    CHECK_RECORD(MvDevice_getParameterCount(device, &count), 0);
    CHECK(count > 0);
    MvString* name = ulvo_createString();
    CHECK_RECORD(MvDevice_getParameterName(device, 0, name), 0);
    CHECK(MvString_size(name) > 0);

    MvString* camera = makeString("SOURCE.CAMERA.Name");
    int32_t cameraId = -1;
    CHECK_RECORD(MvDevice_registerParameter(device, camera, 1000190, &cameraId), 0);
    CHECK_RECORD(MvDevice_getParameter(device, cameraId, 1000190, name), 0);
    CHECK(strcmp(MvString_ptr(name), "Synthetic depth camera") == 0);

    /* The meta-information of a parameter. */
    MvMetaInfo* meta = NULL;
    CHECK_RECORD(MvDevice_getMetaInfo(device, users, &meta), 0);
    CHECK(meta != NULL && MvMetaInfo_getNumberOfAttributes(meta) == 4);
    ulvo_destroyMetaInfo(meta);
    MvString* nothing = makeString("NO.SUCH.PATH");
    meta = NULL;
    r = MvDevice_getMetaInfo(device, nothing, &meta);
    CHECK(r.code != 0 && meta == NULL);
    id = -7;
    r = MvDevice_registerParameter(device, nothing, 1000020, &id);
    CHECK(r.code == 1282 && id == -7);

    CHECK_RECORD(MvDevice_unregisterParameter(device, cameraId), 0);
    ulvo_destroyString(nothing);
    ulvo_destroyString(camera);
    ulvo_destroyString(name);
    ulvo_destroyString(users);
}

static void data(MvDevice* device) {
    MvString* labels = makeString("SCENE.LabelImage");
    MvString* active = makeString("USER1.IsActive");
    int32_t labelsId = -1;
    int32_t activeId = -1;
    CHECK_RECORD(MvDevice_registerData(device, labels, 1000150, &labelsId), 0);
    CHECK_RECORD(MvDevice_registerData(device, active, 1000000, &activeId), 0);
    uint32_t type = 0;
    CHECK_RECORD(MvDevice_getDataType(device, labels, &type), 0);
    CHECK(type == 1000150);
    int32_t flag = -1;
    CHECK_RECORD(MvDevice_isDataAutoUpdated(device, labelsId, &flag), 0);
    CHECK(flag == 0 || flag == 1);
    int32_t count = 0;
    CHECK_RECORD(MvDevice_getDataCount(device, 0, &count), 0);
    CHECK(count > 0);

    CHECK_RECORD(MvDevice_start(device), 0);
    MvImage* image = waitForData(device, labelsId, 1000150);
    CHECK(image != NULL);
    if (image != NULL) {
        MvImageInfos infos;
        MvImage_getImageInfos(image, &infos);
        CHECK(infos.width == 80 && infos.height == 60);
    }
    int32_t status = 0;
    CHECK_RECORD(MvDevice_getStatus(device, &status), 0);
    CHECK((status & 4) != 0);

    /* The same datum through the data frame, under its lock. */
    MvDataFrame* frame = NULL;
    CHECK_RECORD(MvDevice_getDataFrame(device, &frame), 0);
    CHECK_RECORD(MvDataFrame_lock(frame), 0);
    void* value = NULL;
    CHECK_RECORD(MvDataFrame_get(frame, labelsId, 1000150, &value), 0);
    CHECK(value != NULL);
    int32_t valid = -1;
    CHECK_RECORD(MvDataFrame_isValid(frame, labelsId, &valid), 0);
    CHECK(valid == 0 || valid == 1);
    int32_t frameId = -1;
    CHECK_RECORD(MvDataFrame_getFrameID(frame, &frameId), 0);
    MvDataFrameHandles* all = NULL;
    CHECK_RECORD(MvDataFrame_getAll(frame, &all), 0);
    CHECK(all != NULL);
    void* untouched = &value;
    MvErrorRecord r = MvDataFrame_get(frame, 100000, 1000150, &untouched);
    CHECK(r.code == 1282 && strcmp(r.message, "Wrong data ID") == 0 && untouched == &value);
    r = MvDataFrame_get(frame, -1, 1000150, &untouched);
    CHECK(r.code == 1282 && untouched == &value);
    r = MvDataFrame_get(frame, labelsId, 1000050, &untouched);
    CHECK(r.code == 1283 && untouched == &value);
    CHECK_RECORD(MvDataFrame_unlock(frame), 0);

    /* The meta-information of a datum. */
    MvMetaInfo* meta = NULL;
    CHECK_RECORD(MvDevice_getMetaInfo(device, active, &meta), 0);
    CHECK(meta != NULL && MvMetaInfo_getNumberOfAttributes(meta) == 2);
    ulvo_destroyMetaInfo(meta);

    CHECK_RECORD(MvDevice_setDataAutoUpdateFlag(device, activeId, 256), 0);
    CHECK_RECORD(MvDevice_unregisterData(device, activeId), 0);
    CHECK_RECORD(MvDevice_stop(device, 0), 0);
    ulvo_destroyString(active);
    ulvo_destroyString(labels);
}

static void hostileCalls(void) {
    MvErrorRecord r = MvDevice_start(NULL);
    CHECK(r.code == 1024 && strcmp(r.message, "Invalid handle!") == 0);
    CHECK_RECORD(MvDevice_getData(NULL, 0, 1000150, NULL), 1024);
    CHECK_RECORD(MvDataFrame_get(NULL, 0, 1000150, NULL), 1024);
    CHECK_RECORD(ulvoHandle_getDevice(NULL, NULL), 1024);
    CHECK_RECORD(MvContext_createHandle(NULL, NULL, NULL), 1024);
    CHECK_RECORD(ulvo_getContext(NULL), 256);
    CHECK_RECORD(ulvo_destroyConfigurator(NULL), 0);
    MvApplicationConfigurator* configurator = NULL;
    MvString* missing = makeString("/nonexistent/folder/app.xml");
    r = ulvo_createConfigurator(missing, &configurator);
    CHECK(r.code == 769 && configurator == NULL);
    ulvo_destroyString(missing);
}

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: %s engine-library\n", argv[0]);
        return 2;
    }
    char app[512];
    makeEngineFolder(argv[1], app, sizeof app);

    MvContext* context = NULL;
    CHECK_RECORD(ulvo_getContext(&context), 0);
    MvString* path = makeString(app);
    MvApplicationConfigurator* configurator = NULL;
    CHECK_RECORD(ulvo_createConfigurator(path, &configurator), 0);
    MvUlvoHandle* handle = NULL;
    CHECK_RECORD(MvContext_createHandleFromConfig(context, configurator, &handle), 0);
    if (handle == NULL) {
        fprintf(stderr, "no handle\n");
        return 1;
    }
    MvString* version = ulvo_createString();
    CHECK_RECORD(ulvoHandle_getVersion(handle, version), 0);
    CHECK(strcmp(MvString_ptr(version), "1.0.0 stand-in engine") == 0);
    int32_t initialized = -1;
    CHECK_RECORD(ulvoHandle_isDeviceInitialized(handle, &initialized), 0);
    CHECK(initialized == 0);
    MvDevice* device = NULL;
    CHECK_RECORD(ulvoHandle_getDevice(handle, &device), 1024);
    CHECK_RECORD(ulvoHandle_initializeDeviceFromConfig(handle, configurator, &device), 0);
    CHECK(device != NULL);
    MvDevice* again = NULL;
    CHECK_RECORD(ulvoHandle_getDevice(handle, &again), 0);
    CHECK(again == device);
    MvCommandManager* commands = NULL;
    MvEventManager* events = NULL;
    CHECK_RECORD(MvDevice_getCommandManager(device, &commands), 0);
    CHECK_RECORD(MvDevice_getEventManager(device, &events), 0);
    CHECK(commands != NULL && events != NULL);

    if (device != NULL) {
        parameters(device);
        data(device);
    }
    hostileCalls();

    /* The context refuses a handle it does not hold and destroys its own. */
    MvErrorRecord r = MvContext_destroyHandle(context, (MvUlvoHandle*)version);
    CHECK(r.code == 256);
    r = MvContext_destroyHandle(context, handle);
    CHECK(r.code == 0 && strcmp(r.message, "Success") == 0);
    CHECK_RECORD(MvContext_flushLogs(context), 0);
    CHECK_RECORD(MvContext_finalize(context), 0);

    ulvo_destroyString(version);
    ulvo_destroyString(path);
    CHECK_RECORD(ulvo_destroyConfigurator(configurator), 0);

    char command[1024];
    snprintf(command, sizeof command, "rm -rf '%s'", folder);
    if (system(command) != 0) {
        fprintf(stderr, "could not remove %s\n", folder);
    }
    return finish();
}
