/* The C interface from C, through the shared library only: type ids, strings, images,
 * meta-information, enum mappers and arrays, then the context, handle, configurator, device and
 * data-frame exports against the stand-in engine.
 * Arguments: the engine library to load. */
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "CCheck.h"
#include "CClient.h"
#include "mv/UlvoC.h"

static void typeIds(void) {
    MvString* name = ulvo_createString();
    CHECK(MvTypeInfo_getTypeID(123) == 1);
    MvTypeInfo_getName(123, name);
    CHECK(textIs(name, "Unknown Type"));
    CHECK(MvTypeInfo_getTypeID(0) == 0);
    MvTypeInfo_getName(0, name);
    CHECK(textIs(name, "Void"));
    MvTypeInfo_getName(1000052, name);
    CHECK(textIs(name, "ULVO DATA TYPE : Array< int32_t >"));
    CHECK(MvTypeInfo_getCharacteristics(1000000) == 48);
    CHECK(MvTypeInfo_getCharacteristics(1000004) == 98);
    CHECK(MvTypeInfo_getCharacteristics(3000000) == 8);

    /* id, removeReturn, removeArray, removeConstRef */
    static const uint32_t removals[][4] = {
        {2000070, 0, 2000070, 2000070},
        {2000141, 2000141, 2000141, 2000140},
        {2000140, 1000050, 2000140, 2000140},
        {2000080, 1000192, 2000080, 2000080},
        {1000004, 1000004, 1000004, 1000002},
        {1000002, 1000002, 1000000, 1000002},
        {2000122, 2000122, 2000120, 2000122},
        {3000003, 3000003, 3000003, 3000000},
        {1000190, 1000190, 1000190, 1000190},
        {1000005, 1000005, 1000005, 1000005},
        {3, 3, 3, 3},
        {4, 4, 4, 4},
        {5, 1, 1, 1},
        {6, 1, 1, 1},
        {1000006, 1, 1, 1},
        {123, 1, 1, 1},
    };
    for (size_t i = 0; i < sizeof removals / sizeof removals[0]; ++i) {
        const uint32_t* r = removals[i];
        if (MvTypeInfo_removeReturn(r[0]) != r[1] || MvTypeInfo_removeArray(r[0]) != r[2] ||
            MvTypeInfo_removeConstRef(r[0]) != r[3]) {
            fprintf(stderr, "removals of %u\n", r[0]);
            ++failures;
        }
    }
    ulvo_destroyString(name);
}

static void functionTypeIds(void) {
    MvString* name = ulvo_createString();
    CHECK(MvFunctionTypeInfo_getTypeID(5) == 0);
    MvFunctionTypeInfo_getName(5, name);
    CHECK(textIs(name, "Unknown Function Type"));
    CHECK(MvFunctionTypeInfo_getNumberOfParameter(5) == 0);
    CHECK(MvFunctionTypeInfo_getReturnTypeInfo(5) == 1);
    /* 27: Return<int32_t>(const String&, const TypeInfo&, bool) */
    CHECK(MvFunctionTypeInfo_getTypeID(27) == 27);
    MvFunctionTypeInfo_getName(27, name);
    CHECK(textIs(name, "FUNCTION : Return<int32_t>(const String&, const TypeInfo&, bool)"));
    CHECK(MvFunctionTypeInfo_getReturnTypeInfo(27) == 2000140);
    CHECK(MvFunctionTypeInfo_getNumberOfParameter(27) == 3);
    CHECK(MvFunctionTypeInfo_getParameterTypeInfo(27, 0) == 1000191);
    CHECK(MvFunctionTypeInfo_getParameterTypeInfo(27, 1) == 2000171);
    CHECK(MvFunctionTypeInfo_getParameterTypeInfo(27, 2) == 1000000);
    CHECK(MvFunctionTypeInfo_getParameterTypeInfo(27, 3) == 1);
    CHECK(MvFunctionTypeInfo_getReturnTypeInfo(9) == 0);
    ulvo_destroyString(name);
}

static void strings(void) {
    MvString* s = ulvo_createString();
    CHECK(MvString_size(s) == 0 && textIs(s, ""));
    /* The record layout of the header matches the library's string. */
    CHECK(s->size == 1 && s->text == MvString_ptr(s));
    MvString_copyFrom(s, "abcdef", 3);
    CHECK(MvString_size(s) == 3 && textIs(s, "abc"));
    MvString_resize(s, 1);
    CHECK(MvString_size(s) == 1 && textIs(s, "a"));
    MvString_copyFrom(s, "x\0y", 3);
    CHECK(MvString_size(s) == 3 && memcmp(MvString_ptr(s), "x\0y", 4) == 0);
    MvString_copyFrom(s, "abc", 0);
    CHECK(MvString_size(s) == 0 && textIs(s, ""));

    /* Refused lengths leave the string as it was. */
    MvString_copyFrom(s, "keep", 4);
    MvString_copyFrom(s, "zz", -1);
    MvString_copyFrom(s, NULL, 2);
    MvString_copyFrom(s, NULL, 0);
    MvString_resize(s, 0xFFFFFFFFu);
    CHECK(MvString_size(s) == 4 && textIs(s, "keep"));

    /* Null handles are answered without effect. */
    CHECK(MvString_ptr(NULL) == NULL && MvString_size(NULL) == 0);
    MvString_resize(NULL, 3);
    MvString_copyFrom(NULL, "a", 1);
    ulvo_destroyString(NULL);
    ulvo_destroyString(s);
}

static void images(void) {
    MvImage* image = ulvo_createImage();
    MvImageInfos infos;
    MvImage_getImageInfos(image, &infos);
    CHECK(infos.width == 0 && infos.height == 0 && infos.channels == 0 && infos.depth == 7 && infos.pixelType == 7);
    CHECK(MvImage_getRAW(image) == NULL);

    MvImageInfos vga = {640, 480, 1, 1, 0};
    MvImage_resize(image, &vga, 0);
    unsigned char* first = MvImage_getRAW(image);
    CHECK(first != NULL && (uintptr_t)first % 16 == 0);
    memset(first, 7, 640 * 480);
    MvImage_resize(image, &vga, 0);
    CHECK(MvImage_getRAW(image) == first);
    MvImage_resize(image, &vga, 5);
    CHECK(MvImage_getRAW(image) != NULL && (uintptr_t)MvImage_getRAW(image) % 16 == 0);

    /* A copy takes the description and exactly its bytes, into a buffer of the same size. */
    MvImageInfos small = {3, 2, 1, 3, 0};
    MvImage_resize(image, &small, 0);
    unsigned char* pixels = MvImage_getRAW(image);
    for (int i = 0; i < 12; ++i) {
        pixels[i] = (unsigned char)(i + 1);
    }
    MvImage* copy = ulvo_createImage();
    MvImage_resize(copy, &small, 0);
    unsigned char* kept = MvImage_getRAW(copy);
    MvImage_copyImage(image, copy);
    MvImage_getImageInfos(copy, &infos);
    CHECK(infos.width == 3 && infos.height == 2 && infos.depth == 3);
    CHECK(MvImage_getRAW(copy) == kept && memcmp(kept, pixels, 12) == 0);

    /* One byte still gets a buffer. */
    MvImageInfos one = {1, 1, 1, 1, 0};
    MvImage_resize(copy, &one, 0);
    CHECK(MvImage_getRAW(copy) != NULL);

    /* Descriptions the image cannot take leave it unchanged. */
    MvImageInfos badDepth = {4, 4, 1, 9, 0};
    MvImageInfos huge = {65536, 65536, 1, 6, 0};
    MvImage_resize(image, &badDepth, 1);
    MvImage_resize(image, &huge, 1);
    MvImage_getImageInfos(image, &infos);
    CHECK(infos.width == 3 && infos.height == 2 && infos.depth == 3 && MvImage_getRAW(image) == pixels);

    /* Width 0 releases the buffer. */
    MvImageInfos none = {0, 480, 1, 1, 0};
    MvImage_resize(image, &none, 0);
    CHECK(MvImage_getRAW(image) == NULL);

    MvImage_resize(NULL, &vga, 0);
    MvImage_getImageInfos(NULL, &infos);
    MvImage_copyImage(NULL, copy);
    ulvo_destroyImage(NULL);
    ulvo_destroyImage(copy);
    ulvo_destroyImage(image);
}

static void metaInformation(void) {
    MvMetaInfo* meta = ulvo_createMetaInfo(1000055);
    CHECK(meta != NULL);
    MvString* text = makeString("not empty");
    MvMetaInfo_getDescription(meta, text);
    CHECK(textIs(text, ""));
    CHECK(MvMetaInfo_getNumberOfAttributes(meta) == 4);
    static const char* const names[] = {"DEFAULT_VALUE", "HAS_DEFAULT_VALUE", "RANGE_MIN", "RANGE_MAX", ""};
    for (uint32_t i = 0; i < 5; ++i) {
        MvString* name = MvMetaInfo_getAttributeName(meta, i);
        CHECK(textIs(name, names[i]));
        ulvo_destroyString(name);
    }
    CHECK(MvMetaInfo_getAttributeTypeFromID(meta, 2) == 1000050);
    CHECK(MvMetaInfo_getAttributeTypeFromID(meta, 4) == 1);

    MvString* rangeMin = makeString("RANGE_MIN");
    MvString* rangeMax = makeString("RANGE_MAX");
    MvString* missing = makeString("ENUM_MAPPER");
    CHECK(MvMetaInfo_getAttributeType(meta, rangeMin) == 1000050);
    CHECK(MvMetaInfo_getAttributeType(meta, missing) == 1);

    int32_t value = 5;
    MvErrorRecord r = MvMetaInfo_getAttribute(meta, rangeMin, 1000050, &value);
    CHECK(r.code == 0 && strcmp(r.message, "Success") == 0 && value == INT32_MIN);
    r = MvMetaInfo_getAttribute(meta, rangeMax, 1000050, &value);
    CHECK(r.code == 0 && value == INT32_MAX);
    uint32_t unsignedValue = 9;
    r = MvMetaInfo_getAttribute(meta, rangeMin, 1000090, &unsignedValue);
    CHECK(r.code == 1283 && unsignedValue == 9);
    r = MvMetaInfo_getAttribute(meta, missing, 1000050, &value);
    CHECK(r.code == 1289 && strcmp(r.message, "No such attributes") == 0);

    value = 5;
    r = MvMetaInfo_getAttributeFromID(meta, 2, 1000050, &value);
    CHECK(r.code == 0 && r.message[0] == '\0' && value == INT32_MIN);
    r = MvMetaInfo_getAttributeFromID(meta, 4, 1000050, &value);
    CHECK(r.code == 1289 && strcmp(r.message, "Invalid ID") == 0);
    /* Another type id than the attribute's is refused before anything is written. */
    unsigned char byte = 0xAB;
    r = MvMetaInfo_getAttributeFromID(meta, 1, 1000050, &byte);
    CHECK(r.code == 256 && strcmp(r.message, "bad type") == 0 && byte == 0xAB);

    /* Hostile calls: named records, nothing written. */
    r = MvMetaInfo_getAttribute(NULL, rangeMin, 1000050, &value);
    CHECK(r.code == 1024 && strcmp(r.message, "Invalid handle!") == 0);
    r = MvMetaInfo_getAttribute(meta, rangeMin, 1000050, NULL);
    CHECK(r.code == 256);
    r = MvMetaInfo_getAttributeFromID(NULL, 0, 1000050, &value);
    CHECK(r.code == 1024);
    CHECK(MvMetaInfo_getNumberOfAttributes(NULL) == 0 && MvMetaInfo_getAttributeName(NULL, 0) == NULL);
    CHECK(MvMetaInfo_getAttributeType(meta, NULL) == 1);

    /* An Enum meta-information hands its mapper into a client mapper. */
    MvMetaInfo* enumMeta = ulvo_createMetaInfo(1000135);
    MvEnumMapper* mapper = ulvo_createEnumMapper();
    MvString* mapperName = makeString("ENUM_MAPPER");
    MvString* seven = makeString("seven");
    MvEnumMapper_add(mapper, 7, seven);
    CHECK(MvMetaInfo_getAttributeType(enumMeta, mapperName) == 2000010);
    r = MvMetaInfo_getAttribute(enumMeta, mapperName, 2000010, mapper);
    CHECK(r.code == 0 && MvEnumMapper_getNumID(mapper) == 0);

    CHECK(MvMetaInfo_supportDefaultValue(1000050) == 0);
    CHECK(MvMetaInfo_supportDefaultValue(1000055) == 0);
    CHECK(ulvo_createMetaInfo(1000050) == NULL && ulvo_createMetaInfo(123) == NULL && ulvo_createMetaInfo(3) == NULL);

    ulvo_destroyMetaInfo(NULL);
    ulvo_destroyEnumMapper(mapper);
    ulvo_destroyMetaInfo(enumMeta);
    ulvo_destroyMetaInfo(meta);
    ulvo_destroyString(seven);
    ulvo_destroyString(mapperName);
    ulvo_destroyString(missing);
    ulvo_destroyString(rangeMax);
    ulvo_destroyString(rangeMin);
    ulvo_destroyString(text);
}

static void enumMappers(void) {
    MvEnumMapper* mapper = ulvo_createEnumMapper();
    CHECK(MvEnumMapper_getNumID(mapper) == 0 && MvEnumMapper_getEnum(mapper, 0) == NULL);
    MvString* a = makeString("A");
    MvString* b = makeString("B");
    MvString* c = makeString("C");
    MvEnumMapper_add(mapper, 1, a);
    MvEnumMapper_add(mapper, 2, b);
    MvEnumMapper_add(mapper, 1, c);
    CHECK(MvEnumMapper_getNumID(mapper) == 2);

    MvString* out = ulvo_createString();
    MvErrorRecord r = MvEnumMapper_getName(mapper, 1, out);
    CHECK(r.code == 0 && r.message[0] == '\0' && textIs(out, "C"));
    uint32_t id = 99;
    r = MvEnumMapper_getID(mapper, b, &id);
    CHECK(r.code == 0 && id == 2);

    MvEnumValue* second = MvEnumMapper_getEnum(mapper, 1);
    CHECK(second != NULL && second->id == 2);
    CHECK(textIs(&second->name, "B") && MvString_size(&second->name) == 1);
    CHECK((char*)MvEnumMapper_getEnum(mapper, 1) - (char*)MvEnumMapper_getEnum(mapper, 0) == sizeof(MvEnumValue));
    CHECK(MvEnumMapper_getEnum(mapper, 2) == NULL && MvEnumMapper_getEnum(mapper, 0xFFFFFFFFu) == NULL);

    MvString* lower = makeString("b");
    id = 99;
    r = MvEnumMapper_getID(mapper, lower, &id);
    CHECK(r.code == 258 && strcmp(r.message, "Name not found") == 0 && id == 99);
    r = MvEnumMapper_getName(mapper, 5, out);
    CHECK(r.code == 258 && strcmp(r.message, "Id not found") == 0 && textIs(out, "C"));

    r = MvEnumMapper_getName(NULL, 1, out);
    CHECK(r.code == 1024);
    r = MvEnumMapper_getID(mapper, b, NULL);
    CHECK(r.code == 256);
    MvEnumMapper_add(NULL, 1, a);
    MvEnumMapper_add(mapper, 3, NULL);
    CHECK(MvEnumMapper_getNumID(mapper) == 2 && MvEnumMapper_getNumID(NULL) == 0);

    ulvo_destroyEnumMapper(NULL);
    ulvo_destroyEnumMapper(mapper);
    ulvo_destroyString(lower);
    ulvo_destroyString(out);
    ulvo_destroyString(c);
    ulvo_destroyString(b);
    ulvo_destroyString(a);
}

static void arrays(void) {
    void* ints = ulvo_createArray(1000050);
    void* intArrays = ulvo_createArray(1000052);
    CHECK(ints != NULL && intArrays != NULL);
    CHECK(MvArray_getSize(ints, 1000050) == 0 && MvArray_getPtr(ints, 1000050) == NULL);
    CHECK(MvArray_getElementPtr(ints, 1000052, 0) == NULL);
    CHECK(ulvo_createArray(1000051) == NULL && ulvo_createArray(1000054) == NULL && ulvo_createArray(0) == NULL);
    CHECK(ulvo_createArray(1000055) == NULL && ulvo_createArray(123) == NULL);
    ulvo_destroyArray(ints, 1000052);  /* the sibling form destroys it */
    ulvo_destroyArray(intArrays, 1000050);
    ulvo_destroyArray(NULL, 1000050);
    ulvo_destroyArray(NULL, 0);
    CHECK(MvArray_getSize(NULL, 1000050) == 0 && MvArray_getSize(NULL, 0) == 0);
    CHECK(MvArray_getSize(NULL, 4000001) == 0 && MvArray_getPtr(NULL, 3000000) == NULL);

    /* A string array filled through a meta-information's text attribute is not reachable from
     * C; an array of results of arrays is an array of strings. */
    void* strings = ulvo_createArray(2000080);
    CHECK(strings != NULL && MvArray_getSize(strings, 1000190) == 0);
    CHECK(MvArray_getSize(strings, 1000194) == 0);
    ulvo_destroyArray(strings, 1000192);
    void* results = ulvo_createArray(2000082);
    CHECK(results != NULL);
    ulvo_destroyArray(results, 2000082);
}

/* A string record over the caller's own text, as a C client builds one in place. */
static MvString textRecord(char* text) {
    MvString record;
    record.size = (uint32_t)strlen(text) + 1;
    record.text = text;
    return record;
}

/* A handle from a configuration record the client built field by field in C: the library reads
 * the record with the header's layout, and takes a flag byte other than 0 or 1 as true. */
static void handleFromRecord(MvContext* context) {
    static char binDir[300];
    static char logPath[300];
    static char configFile[] = "ulvo_config.xml";
    snprintf(binDir, sizeof binDir, "%s/engine", folder);
    snprintf(logPath, sizeof logPath, "%s/logs", folder);
    MvUlvoHandleConfiguration configuration;
    memset(&configuration, 0, sizeof configuration);
    configuration.isLocal = 2;
    configuration.port = 1234;
    configuration.configFile = textRecord(configFile);
    configuration.binDir = textRecord(binDir);
    configuration.logToStandardOutput = 0;
    configuration.logPath = textRecord(logPath);
    MvUlvoHandle* handle = NULL;
    CHECK_RECORD(MvContext_createHandle(context, &configuration, &handle), 0);
    CHECK(handle != NULL);
    if (handle == NULL) {
        return;
    }
    MvString* key = makeString("/CONFIG/ENGINE/FRAME_RATE");
    MvString* value = ulvo_createString();
    CHECK_RECORD(ulvoHandle_getConfigString(handle, key, value), 0);
    CHECK(strcmp(MvString_ptr(value), "100") == 0);
    ulvo_destroyString(key);
    ulvo_destroyString(value);
    MvDeviceConfiguration deviceRecord;
    memset(&deviceRecord, 0, sizeof deviceRecord);
    deviceRecord.asynchronous = 0x80;
    deviceRecord.extraBuffer = 0xFF;
    MvDevice* device = NULL;
    CHECK_RECORD(ulvoHandle_initializeDevice(handle, &deviceRecord, &device), 0);
    CHECK(device != NULL);
    /* The client's texts are only read. */
    CHECK(strcmp(configuration.binDir.text, binDir) == 0 && configuration.binDir.text == binDir);
    CHECK_RECORD(MvContext_destroyHandle(context, handle), 0);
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

    typeIds();
    functionTypeIds();
    strings();
    images();
    metaInformation();
    enumMappers();
    arrays();

    MvContext* context = NULL;
    CHECK_RECORD(ulvo_getContext(&context), 0);
    handleFromRecord(context);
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

    /* A handle the context does not hold is left alone with a success record; its own is destroyed. */
    MvUlvoHandle* shared = NULL;
    CHECK_RECORD(ulvoHandle_shareHandle(handle, &shared), 0);
    CHECK(shared != NULL && shared != handle);
    MvErrorRecord r = MvContext_destroyHandle(context, shared);
    CHECK(r.code == 0 && r.moduleId == 0 && strcmp(r.message, "Success") == 0);
    r = MvContext_destroyHandleAndFreeLibrary(context, shared);
    CHECK(r.code == 0 && strcmp(r.message, "Success") == 0);
    MvString* sharedVersion = ulvo_createString();
    CHECK_RECORD(ulvoHandle_getVersion(shared, sharedVersion), 0);
    CHECK(strcmp(MvString_ptr(sharedVersion), "1.0.0 stand-in engine") == 0);
    ulvo_destroyString(sharedVersion);
    CHECK_RECORD(MvContext_registerHandle(context, shared), 0);
    r = MvContext_destroyHandle(context, handle);
    CHECK(r.code == 0 && strcmp(r.message, "Success") == 0);
    CHECK_RECORD(MvContext_flushLogs(context), 0);
    CHECK_RECORD(MvContext_finalize(context), 0);

    ulvo_destroyString(version);
    ulvo_destroyString(path);
    CHECK_RECORD(ulvo_destroyConfigurator(configurator), 0);

    removeEngineFolder();
    return finish();
}
