/*
 * Creates, lists and destroys engine handles, and starts the system object and its logging on
 * first use. A local handle comes from an engine library loaded at run time, and a remote one from
 * a network client; both end up in one shared list. Handles must be destroyed before the library
 * whose code they run, which dictates the order in removeHandle and in the destructor. Callers are
 * expected to call finalize before the program ends. Log text is gathered in small stream objects
 * that write when they are destroyed.
 */
#include "mv/Context.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <iostream>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "EngineLibrary.h"
#include "RemoteUlvoHandle.h"
#include "mv/DynamicLibrary.h"
#include "mv/DynamicLibraryLoader.h"
#include "mv/Path.h"
#include "mv/SharedUlvoHandle.h"

namespace MV {

struct Context::State {
    bool systemCreated = false;
    // Only local handles created here have an entry. It outlives a handle destroyed without
    // freeing its library.
    std::map<UlvoHandle*, DynamicLibrary*> libraries;
    std::vector<UlvoHandle*> handles;
    // Recursive because finalize holds it while calling destroyHandle, which locks it again.
    std::recursive_mutex lock;
    // Serialises the first-time start of the system object between threads.
    std::mutex startLock;
};

Context Context::instance;

Context::Context() : state(new State()) {}

Context::~Context() {
    if (state->systemCreated) {
        if (System* system = System::installed()) {
            system->shutdown();
        }
    }
    // Handles still listed may need engine code, so their libraries are deliberately left loaded
    // and only a notice is printed.
    if (!state->handles.empty()) {
        std::cout << "***Improper shutdown, please call Context::finalize()***" << std::endl;
    } else {
        // No handle is left to run engine code: the engine libraries can go.
        for (auto& [handle, library] : state->libraries) {
            delete library;
        }
    }
    delete state;
}

Context& Context::Instance() {
    return instance;
}

size_t Context::handleCount() const {
    std::lock_guard<std::recursive_mutex> guard(state->lock);
    return state->handles.size();
}

// Only the first successful call has an effect: the logging settings of later configurations are
// ignored. The lock is held throughout, so a second thread waits until the system is fully
// started.
Return<void> Context::startSystem(const UlvoHandle::Configuration& configuration) {
    std::lock_guard<std::mutex> guard(state->startLock);
    if (state->systemCreated) {
        return Return<void>::NoError;
    }
    auto* system = new SystemImpl();
    if (!system->init()) {
        // The flag stays false after a failed init, so the next createHandle tries again.
        delete system;
        return Return<void>("Failed to initialize system", 256, 0);
    }
    System::install(system);
    state->systemCreated = true;
    MV::Logger* logger = system->getLogger();
    logger->setLogToStandardOutput(configuration.logToStandardOutput);
    String folder = configuration.logPath;
    if (folder.size() == 0 && configuration.isLocal) {
        // With binDir "/opt/ulvo" and no log path, logs go to "/opt/ulvo/logs".
        folder = configuration.binDir + "/logs";
    }
    // A remote configuration without a log folder has no engine folder to log under either.
    if (folder.size() != 0) {
        logger->init(folder.ptr());
    }
    return Return<void>::NoError;
}

// Starts the system first because the engine entry is handed the installed System. The caller gets
// a pointer, but the context keeps ownership and deletes the handle in removeHandle.
Return<UlvoHandle*> Context::createHandle(const UlvoHandle::Configuration& configuration) {
    Return<void> started = startSystem(configuration);
    if (started.failed()) {
        return Return<UlvoHandle*>(started);
    }
    if (!configuration.isLocal) {
        Return<RemoteUlvoHandle&> remote = RemoteUlvoHandle::create(configuration);
        if (remote.failed()) {
            return Return<void>(remote.toResult(), "Could not create remote handle", 256, 0);
        }
        UlvoHandle* handle = &remote.get();
        std::lock_guard<std::recursive_mutex> guard(state->lock);
        state->handles.push_back(handle);
        return handle;
    }

    Singleton<DynamicLibraryLoader> loaderSingleton;
    DynamicLibraryLoader* loader = Singleton<DynamicLibraryLoader>::get();
    loader->setLibraryDirectory(Path(configuration.binDir).getPath());
    const String libraryPath = loader->resolve(Path(configuration.binDir + "/" + kEngineLibraryName).getPath());
    Return<DynamicLibrary*> loaded = loader->load(libraryPath);
    if (loaded.failed()) {
        ErrorMessage message("Could not load ulvo dll '");
        message << libraryPath << "'";
        return Return<void>(loaded.toResult(), message, 256, 0);
    }
    DynamicLibrary* library = loaded.get();
    auto entry = reinterpret_cast<CreateLocalHandleFunction>(library->getSymbol(kEngineEntryName));
    if (entry == nullptr) {
        delete library;
        return Return<void>("Could not import dll api", 256, 0);
    }

    UlvoHandle* handle = nullptr;
    MvErrorRecord record {};
    // Exceptions become a record with code 256, so a throwing entry and one that reports an error
    // share the failure path below.
    try {
        record = entry(configuration, System::installed(), &handle);
    } catch (const std::exception& e) {
        record.code = 256;
        std::strncpy(record.message, e.what(), sizeof record.message - 1);
    } catch (...) {
        record.code = 256;
        std::strncpy(record.message, "unknown exception in the engine entry", sizeof record.message - 1);
    }
    // The engine fills the record itself and might use the whole buffer, so the end is forced
    // before the text is read.
    record.message[sizeof record.message - 1] = '\0';
    // A zero code with a null handle is a failure too and gets code 256 with its own message.
    if (record.code != 0 || handle == nullptr) {
        const Return<void> engineError(record.code != 0 ? record.message : "The engine returned no handle",
                                       record.code != 0 ? record.code : 256, record.moduleId);
        delete library;
        return Return<void>(engineError, "Could not create local handle", 256, 0);
    }

    // Locked only now, so loading the library and running the engine entry do not block other
    // users of the list.
    std::lock_guard<std::recursive_mutex> guard(state->lock);
    // A new handle can land at the address of one destroyed earlier without freeing its library.
    // The old entry under that address is released before being replaced.
    auto stale = state->libraries.find(handle);
    if (stale != state->libraries.end()) {
        delete stale->second;
        state->libraries.erase(stale);
    }
    state->libraries[handle] = library;
    state->handles.push_back(handle);
    return handle;
}

Return<UlvoHandle*> Context::createHandle(const ApplicationConfigurator& configurator) {
    Return<UlvoHandle::Configuration> configuration = configurator.getHandleConfiguration();
    if (configuration.failed()) {
        return Return<void>(configuration.toResult(), "Failed get create handle", 256, 0);
    }
    const UlvoHandle::Configuration copy = configuration.get();
    return createHandle(copy);
}

// Registering twice has no effect. The handle must have been made with new, because removeHandle
// and finalize delete it.
void Context::registerHandle(UlvoHandle& handle) {
    std::lock_guard<std::recursive_mutex> guard(state->lock);
    if (std::find(state->handles.begin(), state->handles.end(), &handle) == state->handles.end()) {
        state->handles.push_back(&handle);
    }
}

// Common path of both destroy calls. An unlisted handle counts as success, so destroying an
// already removed address does nothing; a shared one is refused and stays listed.
Return<void> Context::removeHandle(UlvoHandle& handle, bool freeLibrary) {
    DynamicLibrary* library = nullptr;
    {
        std::lock_guard<std::recursive_mutex> guard(state->lock);
        auto it = std::find(state->handles.begin(), state->handles.end(), &handle);
        if (it == state->handles.end()) {
            return Return<void>::NoError;  // not listed: left alone
        }
        if (SharedUlvoHandle::sharesOf(handle) != 0) {
            return Return<void>("The handle is still shared: destroy its shared handles first", 256, 0);
        }
        state->handles.erase(it);
        delete &handle;
        if (freeLibrary) {
            auto entry = state->libraries.find(&handle);
            if (entry != state->libraries.end()) {
                library = entry->second;
                state->libraries.erase(entry);
            }
        }
    }
    // Freed after the handle, whose destructor may be engine code, and outside the lock.
    delete library;
    return Return<void>::NoError;
}

// Keeps the library loaded: its entry stays in the map until the address is reused or the context
// is destroyed.
Return<void> Context::destroyHandle(UlvoHandle& handle) {
    return removeHandle(handle, false);
}

Return<void> Context::destroyHandleAndFreeLibrary(UlvoHandle& handle) {
    return removeHandle(handle, true);
}

void Context::finalize() {
    flushLogs();
    std::lock_guard<std::recursive_mutex> guard(state->lock);
    // Shared handles go before their targets. A target still shared by a handle the context
    // does not own is left alive and unlisted.
    bool destroyed = true;
    // Each round removes one unshared handle. With target T and its shared handle S, the first
    // round skips T and destroys S, and the second destroys T. The loop ends when a whole pass
    // finds nothing to destroy.
    while (destroyed) {
        destroyed = false;
        for (UlvoHandle* handle : state->handles) {
            if (SharedUlvoHandle::sharesOf(*handle) == 0) {
                destroyHandle(*handle).ignoreError();
                destroyed = true;
                // destroyHandle has erased from the list being walked, which invalidates the
                // iterators, so the search starts over.
                break;
            }
        }
    }
    state->handles.clear();
}

void Context::flushLogs() {
    if (!state->systemCreated) {
        return;
    }
    if (System* system = System::installed()) {
        if (MV::Logger* logger = system->getLogger()) {
            logger->flush();
        }
    }
}

Context::Logger Context::log() {
    return Logger();
}

void Context::addLog(const char* text) {
    if (text == nullptr || *text == '\0') {
        return;
    }
    // Nothing is written yet; the line goes to the logger when it leaves scope.
    LogLine line(LogLevel::kApp);
    line << text;
}

Context::LogLine::LogLine(int32_t l) : text(std::ios::out), level(l) {}

// Writes the collected text as one entry. Empty text is skipped, and text logged before the system
// exists is dropped.
Context::LogLine::~LogLine() {
    const std::string collected = text.str();
    if (collected.empty()) {
        return;
    }
    System* system = System::installed();
    MV::Logger* logger = system != nullptr ? system->getLogger() : nullptr;
    if (logger != nullptr) {
        logger->log(level, collected.c_str());
    }
}

// Copies share this stream, so text added through any of them is gathered in one place.
Context::Logger::Logger() : stream(new std::ostringstream(std::ios::out)) {}
Context::Logger::Logger(const Logger& other) = default;
Context::Logger& Context::Logger::operator=(const Logger& other) = default;

Context::Logger::~Logger() {
    // Only the last remaining copy writes, which keeps a message passed through several copies
    // from being logged more than once.
    if (stream.useCount() == 1) {
        const std::string text = stream.get()->str();
        Context::Instance().addLog(text.c_str());
    }
}

}  // namespace MV
