#pragma once
// The application's view of the depth camera behind one engine handle: frame update and
// locking, the registry of data items and parameters, start and stop, and the managers that
// serve the device.
#include <cstdint>

#include "mv/Array.h"
#include "mv/Attributes.h"
#include "mv/Export.h"
#include "mv/RawData.h"
#include "mv/Return.h"
#include "mv/String.h"
#include "mv/TypeInfo.h"
#include "mv/TypeTraits.h"

namespace MV {

class CommandManager;
class DataFrame;
class EventManager;

// Device status flags.
namespace DeviceStatus {
inline constexpr uint32_t kInitialized = 1;
inline constexpr uint32_t kRunning = 4;
inline constexpr uint32_t kDestroying = 8;
}  // namespace DeviceStatus

struct ULVO_API Device {
    class ULVO_API Configuration {
    public:
        Configuration();
        Configuration(const Configuration& other);
        Configuration& operator=(const Configuration& other);
        ~Configuration();

        bool asynchronous;  // false for a camera-driven device
        bool enableServer;
        bool extraBuffer;
        String moviePath;
        String camera;
    };

    virtual uint32_t getStatus() = 0;
    virtual int32_t getFrameId() = 0;
    // Makes the newest frame current; timeoutMs 0 waits without limit.
    virtual Return<void> updateFrame(bool flag, int timeoutMs) = 0;
    virtual void lockFrame() = 0;
    virtual void releaseFrame() = 0;
    virtual DataFrame& getDataFrame() = 0;
    virtual Return<String> getDataName(unsigned int index, bool flag) = 0;
    virtual Return<unsigned int> getDataCount(bool flag) = 0;
    virtual Return<String> getParameterName(unsigned int index) = 0;
    virtual Return<int> getParameterCount() = 0;
    virtual Return<void> start() = 0;
    virtual Return<void> stop(bool flag) = 0;
    virtual CommandManager& getCommandManager() = 0;
    virtual EventManager& getEventManager() = 0;
    virtual Return<Attributes> getAttributes(const String& path) = 0;
    virtual Return<TypeInfo> getDataType(const String& path) = 0;
    virtual Return<TypeInfo> getParameterType(const String& path) = 0;
    virtual Return<void> setDataAutoUpdateFlag(int dataId, bool autoUpdate) = 0;
    virtual Return<bool> isDataAutoUpdated(int dataId) = 0;
    virtual Return<int> registerData(const String& path, const TypeInfo& type, bool flag) = 0;
    virtual Return<void> unregisterData(int dataId) = 0;
    virtual Return<void> unregisterParameter(int parameterId) = 0;
    virtual Return<int> registerParameter(const String& path, const TypeInfo& type) = 0;
    virtual ~Device();
    virtual Return<RawData> getMetaInfo(const String& path, const TypeInfo& metaInfoType) = 0;
    virtual Return<RawData> getParameter(int parameterId, const TypeInfo& type) = 0;
    virtual Return<void> setParameter(int parameterId, const RawData& value) = 0;

    // Typed reads and writes over the untyped pair above.
    template <RegisteredType T>
    Return<T> getParameter(int parameterId) {
        Return<RawData> raw = getParameter(parameterId, typeInfoOf<T>());
        if (raw.failed()) {
            return Return<T>(raw.toResult());
        }
        RawData copy = raw.get();
        copy.acquire();  // take the value over when the device handed it out unowned
        if (!copy.isValid() || copy.getType().typeID() != typeInfoOf<T>().typeID()) {
            return Return<T>(Return<void>("Wrong data type", 1283, 0));
        }
        return Return<T>(*static_cast<const T*>(copy.getData()));
    }

    template <RegisteredType T>
    Return<void> setParameter(int parameterId, const T& value) {
        const RawData raw(const_cast<T*>(&value), typeInfoOf<T>(), false);
        return setParameter(parameterId, raw);
    }
};

}  // namespace MV
