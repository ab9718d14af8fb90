/* The command-manager and event-manager exports from C, through the shared library only.
 *   local ENGINE         the stand-in engine in this process: listeners on both roads, called on
 *                        the engine's threads; commands collected by ticket.
 *   remote SERVER CONFIG ulvo-server in a process of its own: the catalogue, commands, listeners,
 *                        the remote manager's error texts, and the client once the server is gone. */
#include <pthread.h>
#include <signal.h>
#include <stdatomic.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "CClient.h"

/* The record is copied into t_ first, so a call passed as the argument runs once even though its
   code and message are read several times. A mismatch is printed and counted in failures, and the
   test goes on, so one run can report several mismatches. The expected code and text are evaluated
   again when printed and must be free of side effects. */
#define CHECK_TEXT(record, wantCode, wantText)                                                      \
    do {                                                                                            \
        MvErrorRecord t_ = (record);                                                                \
        if (t_.code != (wantCode) || strcmp(t_.message, (wantText)) != 0) {                         \
            fprintf(stderr, "%s:%d: code %u (%s), want %u (%s)\n", __FILE__, __LINE__, t_.code,     \
                    t_.message, (unsigned)(wantCode), (wantText));                                  \
            ++failures;                                                                             \
        }                                                                                           \
    } while (0)

/* Listener signatures of the events used here. */
enum { kStatusSignature = 60, kFrameSignature = 72, kUserSignature = 69 };

/* Set at the start of main, before a listener can be registered, because note() compares the
   calling thread against it. */
static pthread_t mainThread;

/* What the listeners saw; written on the engine's threads. */
struct Seen {
    /* Doubles as the signal that the other two fields are filled in: note() raises it last, and
       waitForCalls() polls it. */
    atomic_int calls;
    atomic_int onOtherThread;
    atomic_uint last;
};
/* These start at zero as statics. A process runs either the local or the remote test, so neither
   finds counts left over from the other. */
static struct Seen statusPlain, statusStd, framePlain, frameStd, userPlain, userStd;

/* Shared by the listeners, possibly on several engine threads at once, hence the atomics.
   onOtherThread is sticky: one call from a foreign thread sets it to 1 and nothing clears it. */
static void note(struct Seen* seen, uint32_t value) {
    atomic_store(&seen->last, value);
    if (!pthread_equal(pthread_self(), mainThread)) {
        atomic_store(&seen->onOtherThread, 1);
    }
    /* Counting comes after the two stores. With the default sequentially consistent order, a
       thread that reads calls > 0 also sees the value and the thread flag of that call. Counting
       first would let the test read last while it is still 0. */
    atomic_fetch_add(&seen->calls, 1);
}

static void onStatusPlain(const MvString* name, const MvEnum* status) {
    (void)name;
    note(&statusPlain, status->value);
}
static void MV_STDCALL onStatusStd(const MvString* name, const MvEnum* status) {
    (void)name;
    note(&statusStd, status->value);
}
static void onFramePlain(const MvString* name, uint32_t frame) {
    note(&framePlain, frame);
    (void)name;
}
static void MV_STDCALL onFrameStd(const MvString* name, uint32_t frame) {
    /* By-reference parameters are SDK objects, read through the exports. */
    if (strcmp(MvString_ptr((MvString*)name), "DEVICE.DataFrame") == 0) {
        /* The call counts only if the name reads back correctly. A damaged name argument would
           leave calls at 0 and show up as a timeout in waitForCalls(). */
        note(&frameStd, frame);
    }
}
static void onUserPlain(const MvString* name, int8_t user) {
    (void)name;
    /* The signed byte is widened before it becomes unsigned, so a user of -1 would be kept as
       4294967295, not 255. */
    note(&userPlain, (uint32_t)user);
}
static void MV_STDCALL onUserStd(const MvString* name, int8_t user) {
    (void)name;
    note(&userStd, (uint32_t)user);
}
/* Has a valid status signature but is handed only to an unregister call, so that the refusal comes
   from the missing registration and not from a wrong signature. */
static void neverRegistered(const MvString* name, const MvEnum* status) {
    (void)name;
    (void)status;
}

/* Splits the time because tv_nsec must stay below one second: 1500 ms becomes 1 s and 500000000
   ns. A signal can end the sleep early, which does no harm to callers that poll in a loop. */
static void sleepMs(int ms) {
    struct timespec t = {ms / 1000, (long)(ms % 1000) * 1000000L};
    nanosleep(&t, NULL);
}

/* Waits (updating frames when a device is given) until every counter is positive. */
static int waitForCalls(MvDevice* device, struct Seen** seen, int count) {
    for (int round = 0; round < 3000; ++round) {
        int all = 1;
        for (int i = 0; i < count; ++i) {
            all = all && atomic_load(&seen[i]->calls) > 0;
        }
        if (all) {
            return 1;
        }
        /* The local test passes its device, so frames are updated from this thread between polls.
           The remote test passes NULL and relies on events arriving without any update call here. */
        if (device != NULL) {
            MvDevice_updateFrame(device, 0);
        }
        sleepMs(10);
    }
    return 0;
}

/* One entry point for four exports: stdcallRoad picks the calling convention and reg picks adding
   (1) or removing (0). Callers cast the listener to the generic MvListenerFunction, so the
   compiler no longer checks its parameters; the function, the road and the signature number have
   to be matched by hand. */
static MvErrorRecord listen(MvEventManager* events, int stdcallRoad, int reg, const char* event,
                            MvListenerFunction f, uint32_t signature) {
    MvString* name = makeString(event);
    MvErrorRecord r;
    if (stdcallRoad) {
        r = reg ? MvEventManager_registerStdCallEventListener(events, name, f, signature)
                : MvEventManager_unregisterStdCallEventListener(events, name, f, signature);
    } else {
        r = reg ? MvEventManager_registerCDeclEventListener(events, name, f, signature)
                : MvEventManager_unregisterCDeclEventListener(events, name, f, signature);
    }
    ulvo_destroyString(name); /* the name is copied */
    return r;
}

/* A failed lookup is counted by CHECK_RECORD and returns the initial 0, which equals none of the
   signature constants, so the caller's comparison fails as well. */
static uint32_t eventType(MvEventManager* events, const char* event) {
    MvString* name = makeString(event);
    uint32_t id = 0;
    CHECK_RECORD(MvEventManager_getEventType(events, name, &id), 0);
    ulvo_destroyString(name);
    return id;
}

/* Sends one command and returns the ticket with which its value is collected later. A refused send
   is printed and counted but does not stop the test; the caller then goes on with whatever ticket
   holds, 0 if the call left it alone. */
static uint64_t send(MvCommandManager* commands, const char* command, uint32_t signature, void** args) {
    MvString* name = makeString(command);
    uint64_t ticket = 0;
    MvErrorRecord r = MvCommandManager_sendCommand(commands, name, signature, args, 0, &ticket);
    if (r.code != 0 || strcmp(r.message, "Success") != 0) {
        fprintf(stderr, "send %s: %u %s\n", command, r.code, r.message);
        ++failures;
    }
    ulvo_destroyString(name);
    return ticket;
}

/* Polls until the ticket's value is there. */
static int whenReady(MvCommandManager* commands, uint64_t ticket) {
    for (int round = 0; round < 2000; ++round) {
        /* Reset to -1 in each round, so a call that reports success without writing its answer is
           not taken for "ready". */
        int32_t ready = -1;
        MvErrorRecord r = MvCommandManager_isReturnValueReady(commands, ticket, &ready);
        if (r.code != 0) {
            fprintf(stderr, "isReturnValueReady: %u %s\n", r.code, r.message);
            return 0;
        }
        if (ready == 1) {
            return 1;
        }
        sleepMs(5);
    }
    return 0;
}

/* Commands answering Return<void>: the value goes out as its record, by each way of collecting. */
static void recordCommands(MvCommandManager* commands) {
    MvErrorRecord stored;
    uint64_t ticket = send(commands, "SCENE.BACKGROUND.Reset", 43, NULL);
    /* Filled with 0xAB so that the later check of stored.code == 0 passes only if the call really
       wrote the record. A zeroed record would look like success without any write. The same is
       done before each way of collecting. */
    memset(&stored, 0xAB, sizeof stored);
    CHECK_TEXT(MvCommandManager_waitForReturnValue(commands, 2000070, &ticket, &stored), 0, "Success");
    CHECK(stored.code == 0);

    MvEnum mode = {1};
    void* args[] = {&mode};
    ticket = send(commands, "SCENE.BACKGROUND.TakeSnapshot", 81, args);
    /* Overwritten between send and wait: if the argument were read later than the send, the engine
       would get mode 77 instead of 1. */
    mode.value = 77; /* read during the send only */
    memset(&stored, 0xAB, sizeof stored);
    CHECK_RECORD(MvCommandManager_waitForReturnValueTimed(commands, 2000070, 5000, &ticket, &stored), 0);
    CHECK(stored.code == 0);

    ticket = send(commands, "SCENE.CALIBRATION.Reset", 43, NULL);
    /* tryGetReturnValue is used without a wait of its own, so the ticket has to be ready first;
       otherwise a slow engine could fail the check that follows. */
    CHECK(whenReady(commands, ticket));
    memset(&stored, 0xAB, sizeof stored);
    CHECK_TEXT(MvCommandManager_tryGetReturnValue(commands, 2000070, &ticket, &stored), 0, "Success");
    CHECK(stored.code == 0);

    /* A null argument array for a signature with a parameter is refused before sending. */
    MvString* name = makeString("SCENE.BACKGROUND.TakeSnapshot");
    /* An arbitrary marker. The refused send must leave the caller's ticket variable alone, so 4242
       has to be there afterwards. */
    uint64_t untouched = 4242;
    CHECK_RECORD(MvCommandManager_sendCommand(commands, name, 81, NULL, 0, &untouched), 256);
    CHECK(untouched == 4242);
    /* The arguments are valid here, so code 1024 can be put down to the null manager, as distinct
       from 256 for the null argument array above. */
    CHECK_RECORD(MvCommandManager_sendCommand(NULL, name, 81, args, 0, &untouched), 1024);
    ulvo_destroyString(name);
}

/* Cdecl and stdcall listeners of one event: each road removes only its own registration. */
static void unregisterBothRoads(MvEventManager* events, const char* event, MvListenerFunction plain,
                                MvListenerFunction std, uint32_t signature, uint32_t missingCode) {
    CHECK_RECORD(listen(events, 1, 0, event, plain, signature), missingCode);
    CHECK_RECORD(listen(events, 0, 0, event, std, signature), missingCode);
    CHECK_TEXT(listen(events, 0, 0, event, plain, signature), 0, "Success");
    CHECK_TEXT(listen(events, 1, 0, event, std, signature), 0, "Success");
    CHECK_RECORD(listen(events, 0, 0, event, plain, signature), missingCode);
    CHECK_RECORD(listen(events, 1, 0, event, std, signature), missingCode);
}

/* A handle and its device from an application configuration; the session's objects. */
struct Session {
    MvContext* context;
    MvString* path;
    MvApplicationConfigurator* configurator;
    MvUlvoHandle* handle;
    MvDevice* device;
};

/* Builds the chain context, configurator, handle, device, each step using the results before it.
   Returns 1 only if a device came out; the single steps also count their own failures. The path
   string and the configurator are kept in the session until closeSession() releases them. */
static int openSession(struct Session* s, const char* app) {
    /* Clearing the struct gives the null tests below a defined value to see when a call fails
       without writing its output. */
    memset(s, 0, sizeof *s);
    CHECK_RECORD(ulvo_getContext(&s->context), 0);
    s->path = makeString(app);
    CHECK_RECORD(ulvo_createConfigurator(s->path, &s->configurator), 0);
    CHECK_RECORD(MvContext_createHandleFromConfig(s->context, s->configurator, &s->handle), 0);
    if (s->handle != NULL) {
        CHECK_RECORD(ulvoHandle_initializeDeviceFromConfig(s->handle, s->configurator, &s->device), 0);
    }
    return s->device != NULL;
}

/* Destroying the handle ends its managers and every listener still registered. */
static void closeSession(struct Session* s) {
    CHECK_RECORD(MvContext_destroyHandle(s->context, s->handle), 0);
    CHECK_RECORD(MvContext_finalize(s->context), 0);
    ulvo_destroyString(s->path);
    CHECK_RECORD(ulvo_destroyConfigurator(s->configurator), 0);
}

static int runLocal(const char* engine) {
    char app[512];
    makeEngineFolder(engine, app, sizeof app);
    struct Session session;
    if (!openSession(&session, app)) {
        fprintf(stderr, "no device\n");
        return 1;
    }
    MvDevice* device = session.device;
    MvEventManager* events = NULL;
    MvCommandManager* commands = NULL;
    CHECK_RECORD(MvDevice_getEventManager(device, &events), 0);
    CHECK_RECORD(MvDevice_getCommandManager(device, &commands), 0);

    /* The numbers passed when registering are first compared with what the manager itself reports,
       so a changed signature fails here by name and not only as a refused registration. */
    CHECK(eventType(events, "DEVICE.Status") == kStatusSignature);
    CHECK(eventType(events, "DEVICE.DataFrame") == kFrameSignature);
    CHECK(eventType(events, "UM.UserActivated") == kUserSignature);

    CHECK_TEXT(listen(events, 0, 1, "DEVICE.Status", (MvListenerFunction)onStatusPlain, kStatusSignature), 0, "Success");
    CHECK_TEXT(listen(events, 1, 1, "DEVICE.Status", (MvListenerFunction)onStatusStd, kStatusSignature), 0, "Success");
    CHECK_RECORD(listen(events, 0, 1, "DEVICE.DataFrame", (MvListenerFunction)onFramePlain, kFrameSignature), 0);
    CHECK_RECORD(listen(events, 1, 1, "DEVICE.DataFrame", (MvListenerFunction)onFrameStd, kFrameSignature), 0);
    CHECK_RECORD(listen(events, 0, 1, "UM.UserActivated", (MvListenerFunction)onUserPlain, kUserSignature), 0);
    CHECK_RECORD(listen(events, 1, 1, "UM.UserActivated", (MvListenerFunction)onUserStd, kUserSignature), 0);
    /* The engine checks the signature; a null function is refused by the library. */
    CHECK_RECORD(listen(events, 0, 1, "DEVICE.Status", (MvListenerFunction)onFramePlain, kFrameSignature), 1284);
    CHECK_RECORD(listen(events, 1, 1, "DEVICE.Status", NULL, kStatusSignature), 256);

    /* Started only after all six listeners are in place, so events raised early in the run are not
       missed. */
    CHECK_RECORD(MvDevice_start(device), 0);
    struct Seen* all[] = {&statusPlain, &statusStd, &framePlain, &frameStd, &userPlain, &userStd};
    CHECK(waitForCalls(device, all, 6));
    for (int i = 0; i < 6; ++i) {
        CHECK(atomic_load(&all[i]->onOtherThread) == 1);
    }
    /* Both roads must deliver the same enum, read through the pointer. Checking the value, and not
       just the count, shows that the arguments arrive intact under each calling convention. */
    CHECK(atomic_load(&statusPlain.last) == 1 && atomic_load(&statusStd.last) == 1);

    /* Runs while the device is started and the listeners are still registered, so commands are
       collected while events keep coming in. */
    recordCommands(commands);

    unregisterBothRoads(events, "DEVICE.Status", (MvListenerFunction)onStatusPlain, (MvListenerFunction)onStatusStd,
                        kStatusSignature, 1284);
    unregisterBothRoads(events, "DEVICE.DataFrame", (MvListenerFunction)onFramePlain, (MvListenerFunction)onFrameStd,
                        kFrameSignature, 1284);
    unregisterBothRoads(events, "UM.UserActivated", (MvListenerFunction)onUserPlain, (MvListenerFunction)onUserStd,
                        kUserSignature, 1284);
    CHECK_RECORD(MvDevice_stop(device, 0), 0);

    /* One stdcall function under two names: removed from one, the other keeps it; the manager
     * frees what is left when the handle ends. */
    CHECK(eventType(events, "UM.UserDeactivated") == kUserSignature);
    CHECK_RECORD(listen(events, 1, 1, "UM.UserActivated", (MvListenerFunction)onUserStd, kUserSignature), 0);
    CHECK_RECORD(listen(events, 1, 1, "UM.UserDeactivated", (MvListenerFunction)onUserStd, kUserSignature), 0);
    CHECK_RECORD(listen(events, 1, 0, "UM.UserActivated", (MvListenerFunction)onUserStd, kUserSignature), 0);
    /* The second removal under the same name fails, although the function is still registered for
       UM.UserDeactivated. Registrations are therefore told apart by event name as well as by
       function. */
    CHECK_RECORD(listen(events, 1, 0, "UM.UserActivated", (MvListenerFunction)onUserStd, kUserSignature), 1284);
    closeSession(&session);
    removeEngineFolder();
    return finish();
}

/* ulvo-server on a free port; its pid, and the port it printed. */
static pid_t startServer(const char* server, const char* config, int* port) {
    int out[2];
    if (pipe(out) != 0) {
        return -1;
    }
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        execl(server, server, "--config", config, "--port", "0", (char*)NULL);
        /* Reached only if execl fails. _exit skips the exit handlers and stdio buffers copied from
           the parent, which exit would run and flush a second time. */
        _exit(127);
    }
    /* The parent must drop its copy of the write end. Otherwise fgets would never see end of file
       if the server died early, and the test would hang here. */
    close(out[1]);
    FILE* lines = fdopen(out[0], "r");
    char line[256];
    *port = 0;
    while (lines != NULL && fgets(line, sizeof line, lines) != NULL) {
        /* The last colon is taken because the address may hold colons too: a line ending in
           ":5000" gives port 5000. The 25 compared characters are the whole prefix, including its
           trailing space. */
        const char* colon = strrchr(line, ':');
        if (strncmp(line, "ulvo-server listening on ", 25) == 0 && colon != NULL) {
            *port = atoi(colon + 1);
            break;
        }
    }
    /* Leave the pipe open so that the server's later output has somewhere to go. */
    return pid;
}

static void remoteCommands(MvCommandManager* commands) {
    int32_t count = 0;
    CHECK_RECORD(MvCommandManager_getCommandCount(commands, &count), 0);
    CHECK(count > 40);
    MvString* name = ulvo_createString();
    CHECK_RECORD(MvCommandManager_getCommandName(commands, 0, name), 0);
    CHECK(MvString_size(name) > 1);
    MvString* version = makeString("SYSTEM.GetVersion");
    uint32_t id = 0;
    CHECK_RECORD(MvCommandManager_getCommandType(commands, version, &id), 0);
    CHECK(id == 29);
    CHECK_RECORD(MvCommandManager_getMetaInfoType(commands, version, &id), 0);
    CHECK(id == 4000191);
    MvString* missing = makeString("NO.SUCH.Command");
    CHECK(MvCommandManager_getCommandType(commands, missing, &id).code != 0);
    /* A failed lookup must not touch the output, so id still holds the meta-information type from
       the call before. */
    CHECK(id == 4000191);

    /* A String, an int and a Return<void> record, by wait, timed wait and ready then try-get. */
    uint64_t ticket = send(commands, "SYSTEM.GetVersion", 29, NULL);
    CHECK_TEXT(MvCommandManager_waitForReturnValue(commands, 1000190, &ticket, name), 0, "Success");
    CHECK(textIs(name, "1.0.0 stand-in engine"));

    ticket = send(commands, "SYSTEM.CONFIG.getPathCount", 74, NULL);
    int32_t paths = -1;
    CHECK_RECORD(MvCommandManager_waitForReturnValueTimed(commands, 1000050, 5000, &ticket, &paths), 0);
    CHECK(paths > 0);

    ticket = send(commands, "SYSTEM.CONFIG.getPathCount", 74, NULL);
    /* Waiting first makes sure that the refusal below is about the requested type and not about a
       value that has not arrived yet. */
    CHECK(whenReady(commands, ticket));
    MvString_copyFrom(name, "unchanged", 9);
    /* The command answers with an int (1000050) but a String (1000190) is asked for. The mismatch
       must be refused before the output is written, so name keeps "unchanged". */
    CHECK_TEXT(MvCommandManager_tryGetReturnValue(commands, 1000190, &ticket, name), 256, "bad type");
    CHECK(textIs(name, "unchanged"));

    MvString* key = makeString("/CONFIG/ENGINE/FRAME_RATE");
    void* args[] = {key};
    ticket = send(commands, "SYSTEM.CONFIG.getString", 30, args);
    /* The reverse case: a String answer requested as an int. The marker -5 shows that nothing was
       written. */
    int32_t notAString = -5;
    CHECK_TEXT(MvCommandManager_waitForReturnValue(commands, 1000050, &ticket, &notAString), 256, "bad type");
    CHECK(notAString == -5);

    recordCommands(commands);
    ulvo_destroyString(key);
    ulvo_destroyString(missing);
    ulvo_destroyString(version);
    ulvo_destroyString(name);
}

static void remoteEvents(MvEventManager* events, MvDevice* device) {
    int32_t count = 0;
    CHECK_RECORD(MvEventManager_getEventCount(events, &count), 0);
    CHECK(count > 5);
    MvString* name = ulvo_createString();
    CHECK_RECORD(MvEventManager_getEventName(events, 0, name), 0);
    CHECK(MvString_size(name) > 1);
    ulvo_destroyString(name);
    CHECK(eventType(events, "DEVICE.Status") == kStatusSignature);

    CHECK_TEXT(listen(events, 0, 1, "NO.SUCH.Event", (MvListenerFunction)onStatusPlain, kStatusSignature), 1284,
               "Event NO.SUCH.Eventdoes not exists");
    CHECK_TEXT(listen(events, 1, 1, "NO.SUCH.Event", (MvListenerFunction)onStatusStd, kStatusSignature), 1284,
               "Event NO.SUCH.Eventdoes not exists");
    /* For an unknown event the two operations differ in code: registering gives 1284 and removing
       gives 1282, with the same text. */
    CHECK_TEXT(listen(events, 0, 0, "NO.SUCH.Event", (MvListenerFunction)onStatusPlain, kStatusSignature), 1282,
               "Event NO.SUCH.Eventdoes not exists");

    CHECK_RECORD(listen(events, 0, 1, "DEVICE.Status", (MvListenerFunction)onStatusPlain, kStatusSignature), 0);
    CHECK_RECORD(listen(events, 1, 1, "DEVICE.Status", (MvListenerFunction)onStatusStd, kStatusSignature), 0);
    CHECK_RECORD(listen(events, 0, 1, "DEVICE.DataFrame", (MvListenerFunction)onFramePlain, kFrameSignature), 0);
    CHECK_RECORD(listen(events, 1, 1, "DEVICE.DataFrame", (MvListenerFunction)onFrameStd, kFrameSignature), 0);
    /* The event exists here and only the listener is unknown. The code is 1284, the same as for
       registering on an unknown event, so the text is what tells the two apart. */
    CHECK_TEXT(listen(events, 0, 0, "DEVICE.Status", (MvListenerFunction)neverRegistered, kStatusSignature), 1284,
               "Event Listener does not exists");

    CHECK_RECORD(MvDevice_start(device), 0);
    struct Seen* all[] = {&statusPlain, &statusStd, &framePlain, &frameStd};
    CHECK(waitForCalls(NULL, all, 4));
    for (int i = 0; i < 4; ++i) {
        CHECK(atomic_load(&all[i]->onOtherThread) == 1);
    }
    unregisterBothRoads(events, "DEVICE.Status", (MvListenerFunction)onStatusPlain, (MvListenerFunction)onStatusStd,
                        kStatusSignature, 1284);
    unregisterBothRoads(events, "DEVICE.DataFrame", (MvListenerFunction)onFramePlain, (MvListenerFunction)onFrameStd,
                        kFrameSignature, 1284);
    CHECK_RECORD(MvDevice_stop(device, 0), 0);
}

static int runRemote(const char* server, const char* serverConfig) {
    int port = 0;
    pid_t pid = startServer(server, serverConfig, &port);
    /* Port 0 covers a server that started but ended its output without the expected line. */
    if (pid <= 0 || port == 0) {
        fprintf(stderr, "ulvo-server did not start\n");
        return 1;
    }
    /* A writable array, not a pointer to a literal, because mkdtemp replaces the X characters in
       place. */
    char dir[] = "/tmp/ulvo_capi_remote_XXXXXX";
    if (mkdtemp(dir) == NULL) {
        return 2;
    }
    char client[300];
    char text[512];
    snprintf(client, sizeof client, "%s/client.xml", dir);
    /* The client configuration carries the port the server announced, and sends the client's log
       into the temporary directory so that it is removed with it. */
    snprintf(text, sizeof text,
             "<?xml version=\"1.0\"?><CONFIG><CAMERA>NETWORK_CLIENT</CAMERA><OPTIONS><NETWORK>"
             "<IP_ADDRESS>127.0.0.1</IP_ADDRESS><CLIENT_PORT_NUMBER>%d</CLIENT_PORT_NUMBER></NETWORK>"
             "<LOG_PATH>%s</LOG_PATH><LOG_TO_STANDARD_OUTPUT>0</LOG_TO_STANDARD_OUTPUT></OPTIONS></CONFIG>",
             port, dir);
    writeFile(client, text);

    struct Session session;
    if (!openSession(&session, client)) {
        kill(pid, SIGKILL);
        waitpid(pid, NULL, 0);
        fprintf(stderr, "no remote device\n");
        return 1;
    }
    MvCommandManager* commands = NULL;
    MvEventManager* events = NULL;
    CHECK_RECORD(ulvoHandle_getCommandManager(session.handle, &commands), 0);
    CHECK_RECORD(MvDevice_getEventManager(session.device, &events), 0);
    remoteCommands(commands);
    remoteEvents(events, session.device);

    /* The server goes away: sending fails, before anything is sent, as disconnected. */
    kill(pid, SIGKILL);
    /* Waiting reaps the child and ensures that the process is gone before the sends below begin. */
    waitpid(pid, NULL, 0);
    MvString* name = makeString("SYSTEM.GetVersion");
    MvErrorRecord r;
    memset(&r, 0, sizeof r);
    /* The client may notice the loss only after a while, so the send is repeated until it fails
       with the disconnect text, at most 1000 times. r outlives the loop because the last record is
       checked after it. */
    for (int round = 0; round < 1000; ++round) {
        uint64_t ticket = 0;
        r = MvCommandManager_sendCommand(commands, name, 29, NULL, 0, &ticket);
        if (strcmp(r.message, "Disconnected from server") == 0) {
            break; /* until the client notices, a send may also time out */
        }
        MvErrorRecord drop;
        MvString* ignored = ulvo_createString();
        /* Tries to collect the ticket for up to 50 ms. Its result is ignored, since while the
           connection is breaking down any outcome is acceptable. */
        drop = MvCommandManager_waitForReturnValueTimed(commands, 1000190, 50, &ticket, ignored);
        (void)drop;
        ulvo_destroyString(ignored);
        sleepMs(10);
    }
    CHECK_TEXT(r, 256, "Disconnected from server");
    ulvo_destroyString(name);

    /* Closing must still succeed in every step although the server is dead. It also comes before
       the directory is removed, because the client logs into it. */
    closeSession(&session);
    snprintf(text, sizeof text, "rm -rf '%s'", dir);
    if (system(text) != 0) {
        fprintf(stderr, "could not remove %s\n", dir);
    }
    return finish();
}

int main(int argc, char** argv) {
    mainThread = pthread_self();
    if (argc == 3 && strcmp(argv[1], "local") == 0) {
        return runLocal(argv[2]);
    }
    if (argc == 4 && strcmp(argv[1], "remote") == 0) {
        return runRemote(argv[2], argv[3]);
    }
    /* Wrong usage ends with status 2, apart from the 1 returned when no server or device could be
       had. */
    fprintf(stderr, "usage: %s local ENGINE | remote SERVER SERVER-CONFIG\n", argv[0]);
    return 2;
}
