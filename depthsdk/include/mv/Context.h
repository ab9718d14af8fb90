#pragma once
// The process-wide entry of the SDK: turns a handle configuration into an engine handle
// (loading the engine library and calling its entry in local mode), owns every handle it
// created or was given together with the library that produced it, and starts the SDK's
// system object and logging at the first handle creation.
#include <cstddef>
#include <cstdint>
#include <sstream>

#include "mv/ApplicationConfigurator.h"
#include "mv/Export.h"
#include "mv/Logger.h"
#include "mv/MvErrorRecord.h"
#include "mv/Return.h"
#include "mv/SharedPtr.h"
#include "mv/System.h"
#include "mv/UlvoHandle.h"

namespace MV {

// The engine library's entry: configuration, the SDK's system object, and the handle pointer
// to fill (null before the call). Code 0 means the pointer now holds a live handle.
using CreateLocalHandleFunction = MvErrorRecord (*)(const UlvoHandle::Configuration&, System*, UlvoHandle**);

class ULVO_API Context {
public:
    static Context& Instance();

    Return<UlvoHandle*> createHandle(const UlvoHandle::Configuration& configuration);
    Return<UlvoHandle*> createHandle(const ApplicationConfigurator& configurator);
    // The context owns a registered handle from then on.
    void registerHandle(UlvoHandle& handle);
    // Deletes a listed handle; a handle the context does not list is left alone (success).
    Return<void> destroyHandle(UlvoHandle& handle);
    // As destroyHandle, and releases the engine library that produced the handle.
    Return<void> destroyHandleAndFreeLibrary(UlvoHandle& handle);
    // Flushes the logs and destroys every listed handle.
    void finalize();
    void flushLogs();

    size_t handleCount() const;

    // A text collected in a stream and delivered to the installed logger when released.
    class ULVO_API LogLine {
    public:
        explicit LogLine(int32_t level);
        ~LogLine();
        LogLine(const LogLine&) = delete;
        LogLine& operator=(const LogLine&) = delete;

        std::ostringstream& stream() { return text; }
        template <typename V>
        LogLine& operator<<(const V& value) {
            text << value;
            return *this;
        }

    private:
        std::ostringstream text;
        int32_t level;
    };

    // A shared text stream; when the last copy goes, its text is logged at level 3 ("app").
    class ULVO_API Logger {
    public:
        Logger();
        Logger(const Logger& other);
        Logger& operator=(const Logger& other);
        ~Logger();

        template <typename V>
        Logger& operator<<(const V& value) {
            *stream.get() << value;
            return *this;
        }

    private:
        SharedPtr<std::ostringstream> stream;
    };

    static Logger log();

protected:
    void addLog(const char* text);

private:
    Context();
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    Return<void> startSystem(const UlvoHandle::Configuration& configuration);
    Return<void> removeHandle(UlvoHandle& handle, bool freeLibrary);

    struct State;
    State* state;

    static Context instance;
};

}  // namespace MV
