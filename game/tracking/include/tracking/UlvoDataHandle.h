/*
 * Turns a path on the depth device into an integer id and does its reads, writes and validity
 * checks through that id. A handle holds only a counted pointer to a record with the path, device,
 * id and last registration result, so registering or unregistering through one copy changes what
 * the others see. An id of -1 means unregistered; the constructor taking a device tries to
 * register at once, and isValid tries again while the id is still -1. The typed get and set calls
 * pass through isValid first and answer failure with a default value or a failed Return. The
 * device pointer is not owned, so the device must outlive the use of its handles.
 */
#pragma once
// Typed windows on one named datum of the depth device's data frame (DataHandle) or on one
// device parameter (ParameterHandle). Copies share one record through a counted pointer; a
// failed registration is kept in the record and retried by every validity check. Nothing logs.
#include <cstdio>
#include <exception>
#include <string>

#include "mv/Attributes.h"
#include "mv/DataFrame.h"
#include "mv/Device.h"
#include "mv/RawData.h"
#include "mv/Return.h"
#include "mv/SharedPtr.h"
#include "mv/String.h"
#include "mv/TypeTraits.h"

namespace MV {

// Hides the value type T, so code can check, describe and unregister handles of different types
// through one pointer type.
class IUlvoDataExtractor {
public:
    virtual ~IUlvoDataExtractor() {}
    virtual bool isValid() = 0;
    virtual String getErrorDescription() = 0;
    virtual String getPath() = 0;
    virtual Return<Attributes> getAttributes() = 0;
    virtual void unregister() = 0;
};

namespace handle_detail {

inline constexpr const char* kNoDescription = "No error description available";

inline Return<void> InvalidHandle() { return Return<void>("Invalid data handle", 1284, 0); }
inline Return<void> InvalidDevice() { return Return<void>("Invalid device", 1024, 0); }

// The registration outcome: success, or the device's error as the cause of a 256 failure.
inline Return<void> Registered(const Return<int>& result, const String& path, int& id) {
    // On failure id is left untouched at -1, which is what makes the next registration attempt go
    // to the device again instead of returning early.
    if (result.failed()) {
        const std::string message = std::string("Failed to register m_path ") + path.ptr();
        Return<void> failure(result, message.c_str(), 256, 0);
        result.ignoreError();
        return failure;
    }
    id = result.get();
    return Return<void>::NoError;
}

// What data and parameter handles answer alike from their shared record.
template <typename Info>
class HandleCommon : public IUlvoDataExtractor {
public:
    // Only registration writes m_lastResult. A handle that is invalid because the frame lacks its
    // datum, or because a parameter read failed, still reports the text of the last registration.
    String getErrorDescription() override {
        return m_info.get() ? m_info.get()->m_lastResult.getDescription() : String(kNoDescription);
    }
    String getPath() override { return m_info.get() ? m_info.get()->m_path : String(); }
    // Asks the device by path rather than by id, so attributes can be requested even while the
    // handle is unregistered.
    Return<Attributes> getAttributes() override {
        Info* info = m_info.get();
        if (!info) return Return<Attributes>(InvalidHandle());
        if (!info->m_device) return Return<Attributes>(InvalidDevice());
        return info->m_device->getAttributes(info->m_path);
    }

protected:
    SharedPtr<Info> m_info;
};

}  // namespace handle_detail

// One per bound data handle, shared by its copies.
template <typename T>
struct DataHandleInfo {
    DataHandleInfo(Device* device, const String& path)
        : m_path(path), m_device(device), m_lastResult(Return<void>::NoError) {}
    // The end of the record does not unregister the id; only an explicit unregister() does that.
    ~DataHandleInfo() { m_lastResult.ignoreError(); }

    // Does nothing while an id is held, so repeated calls are cheap and keep the stored result.
    // Because unregister sets the id back to -1, it is not final: the next isValid,
    // isDataAvailable or get registers the path again.
    void registerData() {
        if (m_id != -1) return;
        if (!m_device) {
            m_lastResult = handle_detail::InvalidDevice();
            return;
        }
        m_lastResult = handle_detail::Registered(m_device->registerData(m_path, typeInfoOf<T>(), m_registerFlag),
                                                 m_path, m_id);
    }

    String m_path;
    Device* m_device;
    Return<void> m_lastResult;
    int m_id = -1;
    bool m_registerFlag = true;
};

template <typename T>
class DataHandle : public handle_detail::HandleCommon<DataHandleInfo<T>> {
    using handle_detail::HandleCommon<DataHandleInfo<T>>::m_info;

public:
    using DataInfo = DataHandleInfo<T>;

    // A default-constructed handle has no record: isValid is false, the path is empty and
    // unregister does nothing until a bound handle is assigned to it.
    DataHandle() = default;
    // A null device is accepted here. Registration then stores the invalid-device failure instead
    // of dereferencing the pointer.
    DataHandle(Device* device, const String& path) {
        auto* info = new DataInfo(device, path);
        info->registerData();
        m_info = SharedPtr<DataInfo>(info);
    }
    DataHandle(const DataHandle&) = default;
    DataHandle& operator=(const DataHandle&) = default;
    ~DataHandle() override = default;

    bool isValid() override {
        DataInfo* info = m_info.get();
        if (!info) return false;
        info->registerData();
        // Must come before the device is used: with a null device registerData has just stored a
        // failure, so this return keeps the code below from dereferencing it.
        if (info->m_lastResult.failed()) return false;
        // A device without a current frame answers "not valid" rather than throwing on the
        // game thread, where nothing would catch it.
        try {
            Return<bool> valid = info->m_device->getDataFrame().isValid(info->m_id);
            const bool ok = valid.succeeded() && valid.get();
            valid.ignoreError();
            return ok;
        } catch (const std::exception&) {
            return false;
        }
    }
    void unregister() override {
        DataInfo* info = m_info.get();
        if (!info) return;
        // The record stays alive with its path and device; only the id goes, and it goes for all
        // copies at once because they share it.
        if (info->m_id != -1 && info->m_device) info->m_device->unregisterData(info->m_id).ignoreError();
        info->m_id = -1;
    }

    // Stricter than isValid: the lookup must also succeed and the handle found must carry valid
    // data.
    bool isDataAvailable() {
        if (!isValid()) return false;
        DataFrame::Handle handle;
        return lookUp(handle) && handle.data.isValid();
    }
    // Looks the datum up again after isDataAvailable, since that call's handle was local to it; if
    // the second lookup fails the default is returned. The reference points into frame storage, so
    // copy the value when it is needed longer than that frame.
    const T& get() {
        DataFrame::Handle handle;
        if (!isDataAvailable() || !lookUp(handle)) return defaultValue();
        // The value lives in the frame the device keeps; the handle's copy only counts it.
        return *static_cast<const T*>(handle.data.getData());
    }

    // Static because get returns a reference, which must stay valid after the call. The value is
    // value-initialised, so a number reads as zero.
    static const T& defaultValue() {
        static const T value{};
        return value;
    }

private:
    // Dereferences the record and its device unchecked, so call it only after isValid has returned
    // true. Exceptions and failed results both become false.
    bool lookUp(DataFrame::Handle& out) {
        DataInfo* info = m_info.get();
        try {
            Return<DataFrame::Handle> found = info->m_device->getDataFrame().get(info->m_id, typeInfoOf<T>());
            if (found.failed()) {
                found.ignoreError();
                return false;
            }
            out = found.get();
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }
};

// One per bound parameter handle, shared by its copies.
template <typename T>
struct ParameterHandleInfo {
    ParameterHandleInfo(Device* device, const String& path)
        : m_device(device), m_path(path), m_lastResult(Return<void>::NoError) {}
    ~ParameterHandleInfo() { m_lastResult.ignoreError(); }

    void registerParameter() {
        if (m_id != -1) return;
        if (!m_device) {
            m_lastResult = handle_detail::InvalidDevice();
            return;
        }
        m_lastResult =
            handle_detail::Registered(m_device->registerParameter(m_path, typeInfoOf<T>()), m_path, m_id);
    }

    Device* m_device;
    int m_id = -1;
    String m_path;
    Return<void> m_lastResult;
};

// Works like DataHandle but needs no data frame: the device is asked for the parameter itself, and
// values can be written as well as read.
template <typename T>
class ParameterHandle : public handle_detail::HandleCommon<ParameterHandleInfo<T>> {
    using handle_detail::HandleCommon<ParameterHandleInfo<T>>::m_info;

public:
    using ParameterInfo = ParameterHandleInfo<T>;

    ParameterHandle() = default;
    ParameterHandle(Device* device, const String& path) {
        auto* info = new ParameterInfo(device, path);
        info->registerParameter();
        m_info = SharedPtr<ParameterInfo>(info);
    }
    ParameterHandle(const ParameterHandle&) = default;
    ParameterHandle& operator=(const ParameterHandle&) = default;
    ~ParameterHandle() override = default;

    bool isValid() override {
        ParameterInfo* info = m_info.get();
        if (!info) return false;
        info->registerParameter();
        if (info->m_lastResult.failed()) return false;
        // Validity is proved by actually reading the parameter, so each check costs one device
        // read and get() costs two.
        Return<T> read = info->m_device->template getParameter<T>(info->m_id);
        const bool ok = read.succeeded();
        read.ignoreError();
        return ok;
    }
    void unregister() override {
        ParameterInfo* info = m_info.get();
        if (!info) return;
        if (info->m_id != -1 && info->m_device) info->m_device->unregisterParameter(info->m_id).ignoreError();
        info->m_id = -1;
    }

    // A failed check yields an error naming the path, or an empty path when there is no record.
    // Otherwise the device's own result is passed on, and the caller has to deal with it.
    Return<void> set(const T& value) {
        if (!isValid()) {
            const std::string message =
                std::string("m_path not registered properly ") + (m_info.get() ? m_info.get()->m_path.ptr() : "");
            return Return<void>(message.c_str(), 1284, 0);
        }
        return m_info.get()->m_device->template setParameter<T>(m_info.get()->m_id, value);
    }
    // Returns a copy, unlike DataHandle::get. The second read can fail although the check just
    // succeeded, so it is tested again.
    T get() {
        if (!isValid()) return defaultValue();
        Return<T> read = m_info.get()->m_device->template getParameter<T>(m_info.get()->m_id);
        if (read.failed()) {
            read.ignoreError();
            return defaultValue();
        }
        return read.get();
    }

    static const T& defaultValue() {
        static const T value{};
        return value;
    }
};

// Binds target to the path: the pattern formatted with the index, or as written for -1.
template <typename T>
void BindDataHandle(Device* device, DataHandle<T>& target, const std::string& pattern, int index) {
    // The pattern serves as a printf format, so with an index it needs one integer conversion:
    // "user%d" with index 2 gives "user2". Text beyond 4095 characters is cut off.
    std::string path = pattern;
    if (index != -1) {
        char text[4096];
        std::snprintf(text, sizeof text, pattern.c_str(), index);
        path = text;
    }
    // Assignment gives target a new record; copies taken from target earlier keep the old one.
    DataHandle<T> bound(device, String(path.c_str()));
    target = bound;
}

}  // namespace MV
