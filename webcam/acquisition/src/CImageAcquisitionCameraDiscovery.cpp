// Finding the capture devices, ordering them plugged-in first, and opening one.
#include <cstring>
#include <cwchar>
#include <vector>

#include "Vyr3dLogger/Logger.h"
#include "acquisition/CImageAcquisitionCamera.h"
#include "infra/WideText.h"
#include "platform/devices/DeviceInterfaces.h"
#include "platform/video/SourceReader.h"

namespace {

// Narrow text of at most capacity - 1 bytes; false when it does not fit.
bool ToNarrow(const wchar_t* text, size_t length, size_t capacity, std::string* out) {
    *out = WideToUtf8(std::wstring(text, length));
    // The limit is strict so that one byte is left for a terminator: with a capacity of 256, a
    // text of 255 bytes passes and one of 256 fails. What counts is the UTF-8 length, which can
    // exceed the number of wide characters. The output is filled even when the answer is false.
    return out->size() < capacity;
}

// Stops at the terminator or at capacity, whichever comes first, so a slot without a terminator is
// not read past its end.
size_t SlotLength(const wchar_t* slot, size_t capacity) {
    size_t n = 0;
    while (n < capacity && slot[n] != L'\0') ++n;
    return n;
}

}  // namespace

// Enumerates into m_devices and copies the friendly names into camerasList, one flat block of
// maxCameraNum slots of maxCameraNameLength characters. Slot i belongs to m_devices[i], and
// InitializeCameraList relies on that pairing. The caller must pass a zeroed block, because names
// are copied without a terminator and a skipped slot is not written at all.
VYR3D_ERROR_e CImageAcquisitionCamera::GetCamerasList(wchar_t* camerasList, uint32_t maxCameraNum,
                                                      uint32_t maxCameraNameLength, uint32_t* numCameras) {
    if (camerasList == nullptr) {
        VYR_ERROR(s_logger, "pointer " << "camerasList" << " is null");
        return VYR3D_ERROR_NULL_ARGUMENT;
    }
    if (numCameras == nullptr) {
        VYR_ERROR(s_logger, "pointer " << "numCameras" << " is null");
        return VYR3D_ERROR_NULL_ARGUMENT;
    }
    const video::Result r = video::EnumerateCaptureDevices(&m_devices);
    if (video::Failed(r)) {
        VYR_ERROR(s_logger, "Error " << r << " enumerating device");
        return VYR3D_ERROR_ACQUISITION;
    }
    m_deviceCount = static_cast<uint32_t>(m_devices.size());
    VYR_DEBUG(s_logger, m_deviceCount << " Cameras were found");
    // The device vector is cut together with the count, so both stay equal and the loop below
    // cannot write past the caller's block. With 12 devices and room for 10, the last two are
    // dropped and the call still succeeds.
    if (m_deviceCount > maxCameraNum) {
        VYR_WARNING(s_logger, "CImageAcquisitionCamera::GetCamerasList" << ": " << m_deviceCount
                                                                        << "cameras were found, while only " << maxCameraNum
                                                                        << " number of cameras are allowed by user...");
        m_deviceCount = maxCameraNum;
        m_devices.resize(maxCameraNum);
    }
    *numCameras = m_deviceCount;
    for (uint32_t i = 0; i < m_deviceCount; ++i) {
        // The member serves as the loop variable here, so afterwards it refers to the last device
        // visited, not to a chosen camera. SelectCameraByActivate sets it to the chosen one.
        m_activate = m_devices[i];
        const std::wstring& name = m_activate->FriendlyName();
        // A name as long as the slot is refused too, which keeps the last character free as
        // terminator. The camera is still counted and its slot stays empty, so later slots keep
        // lining up with m_devices.
        if (name.size() >= maxCameraNameLength) {
            VYR_ERROR(s_logger, "Camera name length is too long - " << name.size() << "  while maximum allowed - "
                                                                    << maxCameraNameLength);
            continue;
        }
        std::wmemcpy(camerasList + static_cast<size_t>(i) * maxCameraNameLength, name.data(), name.size());
        std::string narrow;
        // The narrow text is needed for the log only, yet a name of 1024 or more UTF-8 bytes ends
        // the whole call with an error, after *numCameras has been set.
        if (!ToNarrow(name.data(), name.size(), 1024, &narrow)) {
            VYR_ERROR(s_logger, "Failed to convert from wide character to single byte string!");
            return VYR3D_ERROR_GENERAL;
        }
        VYR_DEBUG(s_logger, "Detected camera " << i << " - " << narrow);
    }
    return VYR3D_SUCCESS;
}

// Fills two parallel blocks from the USB device interfaces: slot k of names and slot k of policies
// describe the same device, and both use a stride of nameLenMax. There is no status to return. A
// null argument leaves *devNum untouched, so the caller should set it to 0 beforehand, and a
// system that cannot be asked gives 0 devices.
void CImageAcquisitionCamera::GetDevProperties(wchar_t* names, wchar_t* policies, uint32_t devNumMax,
                                               uint32_t nameLenMax, uint32_t* devNum) {
    if (names == nullptr || policies == nullptr || devNum == nullptr) return;
    std::vector<devices::DeviceInterface> usb;
    devices::Interfaces().List(devices::kUsbDeviceClass, &usb);   // none when the system cannot be asked
    *devNum = 0;
    for (const devices::DeviceInterface& device : usb) {
        if (*devNum >= devNumMax) break;
        if (device.instanceId.empty()) continue;   // no identifier: no slot
        wchar_t* nameSlot = names + static_cast<size_t>(*devNum) * nameLenMax;
        wchar_t* policySlot = policies + static_cast<size_t>(*devNum) * nameLenMax;
        if (device.hasName) {
            const std::wstring name = Utf8ToWide(device.friendlyName);
            // The extra character is the terminator, which is copied along: with nameLenMax at
            // 128, a name of 127 characters fits. A longer one is logged and the device keeps its
            // slot without a name.
            if (name.size() + 1 <= nameLenMax) {
                std::wmemcpy(nameSlot, name.c_str(), name.size() + 1);
                VYR_DEBUG(s_logger, "SPDRP_FRIENDLYNAME: " << device.friendlyName);
            } else {
                VYR_ERROR(s_logger, "property name is too long - " << name.size() + 1 << "  while maximum allowed - "
                                                                   << nameLenMax);
            }
        }
        // IsExternalCamera reads the first character of this slot back as a number, so the block
        // must arrive zeroed for devices that report no policy.
        if (device.removalPolicy != devices::kRemovalPolicyNone && nameLenMax >= 2) {
            // The policy number, little-endian, at the start of the slot.
            policySlot[0] = static_cast<wchar_t>(device.removalPolicy);
            VYR_DEBUG(s_logger, "SPDRP_REMOVAL_POLICY: " << device.removalPolicy);
        }
        ++*devNum;
    }
    VYR_DEBUG(s_logger, "Found " << *devNum << " devices");
}

// Looks for a USB device with exactly the camera's friendly name and the surprise-removal policy.
// Slots are stepped by kCameraNameLength, so the two blocks must come from GetDevProperties called
// with that same length. When an error is returned, isExternal is false.
VYR3D_ERROR_e CImageAcquisitionCamera::IsExternalCamera(const wchar_t* names, const wchar_t* policies,
                                                        uint32_t devicesCount, const wchar_t* cameraName,
                                                        bool& isExternal) {
    isExternal = false;
    const size_t nameLength = SlotLength(cameraName, kCameraNameLength);
    std::string narrowCamera;
    if (!ToNarrow(cameraName, nameLength, 256, &narrowCamera)) {
        VYR_ERROR(s_logger, "Failed to convert from wide character to single byte string!");
        return VYR3D_ERROR_GENERAL;
    }
    VYR_DEBUG(s_logger, "Checking if device " << narrowCamera << " is an external camera");
    for (uint32_t k = 0; k < devicesCount; ++k) {
        const wchar_t* nameSlot = names + static_cast<size_t>(k) * kCameraNameLength;
        const auto policy = static_cast<uint32_t>(policies[static_cast<size_t>(k) * kCameraNameLength]);
        // The policy has to fit in one byte. A larger number ends the check with an error instead
        // of skipping that device.
        if (policy > 0xFF) {
            VYR_ERROR(s_logger, "Failed to convert from wide character to single byte string!");
            return VYR3D_ERROR_GENERAL;
        }
        const size_t slotLength = SlotLength(nameSlot, kCameraNameLength);
        std::string narrowDevice;
        if (!ToNarrow(nameSlot, slotLength, 256, &narrowDevice)) {
            VYR_ERROR(s_logger, "Failed to convert from wide character to single byte string!");
            return VYR3D_ERROR_GENERAL;
        }
        VYR_DEBUG(s_logger, " device " << k << " : " << narrowDevice << " removePolicy: " << policy);
        // Comparing the lengths first rules out names that merely share a beginning: "HD Cam" (6)
        // does not match "HD Cam 2" (8). A device with the right name but another policy does not
        // end the search, since a later one may still match.
        if (slotLength == nameLength && std::wmemcmp(nameSlot, cameraName, nameLength) == 0 &&
            policy == devices::kRemovalPolicySurpriseRemoval) {
            isExternal = true;
            VYR_DEBUG(s_logger, "External camera detected at device index " << k << " : " << narrowCamera);
            break;
        }
    }
    if (!isExternal) VYR_DEBUG(s_logger, narrowCamera << " is not an external camera");
    return VYR3D_SUCCESS;
}

// Runs GetCamerasList and GetDevProperties, then lets IsExternalCamera decide at which end of the
// list each camera goes. The list is not cleared first, and after an error in the loop it keeps
// the cameras added so far.
VYR3D_ERROR_e CImageAcquisitionCamera::InitializeCameraList(std::list<SCameraInfo>& list) {
    // The zero fill supplies the terminators that GetCamerasList leaves out.
    std::vector<wchar_t> cameraNames(static_cast<size_t>(kMaxCameras) * kCameraNameLength, L'\0');
    uint32_t count = 0;
    const VYR3D_ERROR_e listed = GetCamerasList(cameraNames.data(), kMaxCameras, kCameraNameLength, &count);
    if (listed != VYR3D_SUCCESS) {
        VYR_ERROR(s_logger, "GetCamerasList error " << listed);
        return listed;
    }
    VYR_DEBUG(s_logger, "Found " << count << " cameras in the computer");
    // Finding nothing is a success for GetCamerasList, but here it becomes an error of its own.
    if (count == 0) {
        VYR_ERROR(s_logger, "No cameras found! ( " << count << " cameras)");
        return VYR3D_ERROR_NO_DEVICE;
    }
    std::vector<wchar_t> deviceNames(static_cast<size_t>(kMaxDevices) * kCameraNameLength, L'\0');
    std::vector<wchar_t> devicePolicies(static_cast<size_t>(kMaxDevices) * kCameraNameLength, L'\0');
    uint32_t deviceCount = 0;
    // No status comes back. If no devices could be listed, deviceCount is 0 and every camera is
    // classed as not external.
    GetDevProperties(deviceNames.data(), devicePolicies.data(), kMaxDevices, kCameraNameLength, &deviceCount);
    for (uint32_t i = 0; i < count; ++i) {
        SCameraInfo info;
        info.activate = m_devices[i];
        const wchar_t* slot = cameraNames.data() + static_cast<size_t>(i) * kCameraNameLength;
        if (!ToNarrow(slot, SlotLength(slot, kCameraNameLength), 1024, &info.name)) {
            VYR_ERROR(s_logger, "Failed to convert from wide character to single byte string!  Index: " << i);
            return VYR3D_ERROR_GENERAL;
        }
        const VYR3D_ERROR_e checked =
            IsExternalCamera(deviceNames.data(), devicePolicies.data(), deviceCount, slot, info.isExternal);
        if (checked != VYR3D_SUCCESS) {
            VYR_ERROR(s_logger, "Error finding external camera " << info.name);
            return checked;
        }
        // Adding at the front reverses the external cameras among themselves, while the others
        // keep their enumeration order. If A (external), C (built in) and B (external) are found
        // in that order, an empty list ends up as B, A, C.
        if (info.isExternal) {
            list.push_front(std::move(info));
        } else {
            list.push_back(std::move(info));
        }
    }
    return VYR3D_SUCCESS;
}

// Opens the source of one device, normally the activate member of an SCameraInfo.
// InitializeInterfaces has to run afterwards, because the controls, the type handler and the
// reader are taken from m_source there. With a null device the call fails and m_source is left
// empty.
VYR3D_ERROR_e CImageAcquisitionCamera::SelectCameraByActivate(const video::CaptureDevicePtr& activate) {
    m_activate = activate;
    m_source.reset();   // released, not shut down: the device still holds it
    const video::Result r = m_activate ? m_activate->ActivateObject(&m_source) : video::kPointer;
    if (video::Failed(r)) {
        VYR_ERROR(s_logger, "SelectCameraByIndex failed with HRESULT code - " << r);
        return VYR3D_ERROR_ACQUISITION;
    }
    return VYR3D_SUCCESS;
}

video::Result CImageAcquisitionCamera::InitializeInterfaces() {
    VYR_DEBUG(s_logger, "WMF used asynchronously");
    // Everything obtained from an earlier source is dropped first, so that an early return leaves
    // null pointers, which the other methods test for, and not controls of the previous camera.
    m_videoProcAmp.reset();
    m_cameraControl.reset();
    m_typeHandler.reset();
    m_type.reset();
    m_reader.reset();
    if (!m_source) return video::kPointer;
    m_videoProcAmp = m_source->VideoProcAmp();
    // A camera without this control, or without the one below, can still deliver video, so its
    // absence is only logged. The property methods check the pointers themselves.
    if (!m_videoProcAmp) {
        VYR_ERROR(s_logger, "Error calling QueryInterface IID_IAMVideoProcAmp from source " << m_source.get());
    }
    m_cameraControl = m_source->CameraControl();
    if (!m_cameraControl) {
        VYR_ERROR(s_logger, "Error calling QueryInterface IID_IAMCameraControl from source " << m_source.get());
    }
    // Must be set before GetVideoFormatByMediaType is called below, as that method returns an
    // error without a type handler.
    m_typeHandler = m_source;
    video::Result r = m_source->CreateReader(this, &m_reader);
    if (video::Failed(r)) {
        VYR_ERROR(s_logger, "Error calling MFCreateSourceReaderFromMediaSource");
        return r;
    }
    // The first native type is only the starting point. SelectVideoFormat replaces m_type through
    // SetVideoFormatByIndex.
    r = m_reader->GetNativeMediaType(video::kFirstVideoStream, 0, &m_type);
    if (video::Failed(r)) {
        VYR_ERROR(s_logger, "Error calling GetNativeMediaType((DWORD)MF_SOURCE_READER_FIRST_VIDEO_STREAM, 0, &m_type)");
        return r;
    }
    const VYR3D_ERROR_e described = GetVideoFormatByMediaType(m_type.get(), m_videoFormat);
    if (described != VYR3D_SUCCESS) VYR_ERROR(s_logger, "Error " << described << " when calling GetVideoFormatByMediaType");
    // Replaces the format code, depth and size just filled in, so that the header describes a
    // 24-bit image of the camera's dimensions. For 640 x 480 the size is 24 * 480 * 640 / 8 =
    // 921600 bytes. The product is in bits, hence the 64-bit arithmetic before the division.
    m_videoFormat->m_fourCC = 0;
    m_videoFormat->m_bitsPerPixel = 24;
    m_videoFormat->m_sizeImage =
        static_cast<uint32_t>(24 * static_cast<int64_t>(m_videoFormat->m_height) * m_videoFormat->m_width / 8);
    return r;
}

// Keeps a copy of its own, terminator included, so the caller may release link afterwards. Nothing
// is opened until SelectCameraBySymbolicLink runs.
VYR3D_ERROR_e CImageAcquisitionCamera::SetCameraSymbolicLink(const wchar_t* link) {
    const size_t length = link != nullptr ? std::wcslen(link) : 0;
    if (link == nullptr) {
        VYR_ERROR(s_logger, "Error copying camera symbolic link: " << "(null)" << " with length of " << length);
        return VYR3D_ERROR_GENERAL;
    }
    m_symbolicLink = std::make_unique<wchar_t[]>(length + 1);
    std::wmemcpy(m_symbolicLink.get(), link, length + 1);
    return VYR3D_SUCCESS;
}

// The new source stays in a local until it has been created, so a failure leaves m_source as it
// was. SelectCameraByActivate, in contrast, lets go of the old source first. Here too
// InitializeInterfaces has to follow before the new source is used.
VYR3D_ERROR_e CImageAcquisitionCamera::SelectCameraBySymbolicLink() {
    const std::string link = m_symbolicLink ? WideToUtf8(m_symbolicLink.get()) : std::string();
    video::CaptureSourcePtr source;
    const video::Result r = video::CreateCaptureSource(link, &source);
    if (video::Failed(r)) {
        VYR_ERROR(s_logger, "Error " << r << " when creating media source");
        return VYR3D_ERROR_ACQUISITION;
    }
    m_source = std::move(source);
    return VYR3D_SUCCESS;
}
