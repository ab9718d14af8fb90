/*
 * Plays the kernel's part for one device node. After Attach, each ioctl arrives at OnIoctl, and
 * Handle fetches its argument and passes it to Dispatch. A submitted URB is carried out in Submit
 * and parked in m_done until a reap request collects it. Handling runs under m_mutex, which also
 * lets a test copy the call list through Calls at any time.
 */
#pragma once
// A USB camera behind a mocked usbfs node: answers the usbdevfs ioctls that libusb sends
// (capabilities, claim, alternate settings, URBs, clear halt) from a register file and queued
// frame chunks. URBs complete at once and are reaped in order.
#include <linux/usbdevice_fs.h>
#include <sys/ioctl.h>
#include <umockdev.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace celdra::test {

class UsbfsPeer {
public:
    struct Chunk {
        int status;   // 0 or a negative errno (-EPIPE: stall)
        // May be longer or shorter than the buffer the driver offers; the bytes are delivered even
        // when status is an error.
        std::vector<uint8_t> bytes;
    };

    // One entry for each 16-bit address, so an index cast to uint16_t stays inside the vector.
    std::vector<uint8_t> registers = std::vector<uint8_t>(65536);
    std::deque<Chunk> frames;
    // A streaming camera: each chunk served goes back to the end of the queue, so the queued
    // frames play round for as long as the driver reads. Set before the driver reads.
    bool repeatFrames = false;
    // Alternate settings answered with EINVAL; the attempt still shows up in Calls.
    std::vector<int> refusedAlts;
    bool unplugged = false;   // every URB then fails as on a vanished device

    // The signal carries this as a raw pointer, so the peer must outlive the traffic on the
    // attached node.
    UsbfsPeer() : m_handler(umockdev_ioctl_base_new()) {
        g_signal_connect(m_handler, "handle-ioctl", G_CALLBACK(&UsbfsPeer::OnIoctl), this);
    }
    ~UsbfsPeer() { g_object_unref(m_handler); }

    // The node file must exist in the testbed's /dev before the handler takes it over.
    bool Attach(UMockdevTestbed* bed, const std::string& node) {
        gchar* root = umockdev_testbed_get_root_dir(bed);
        const std::string file = std::string(root) + node;
        g_free(root);
        const std::string dir = file.substr(0, file.rfind('/'));
        g_mkdir_with_parents(dir.c_str(), 0755);
        g_file_set_contents(file.c_str(), "", 0, nullptr);
        return umockdev_testbed_attach_ioctl(bed, node.c_str(), m_handler, nullptr);
    }
    std::vector<std::string> Calls() {
        std::lock_guard<std::mutex> g(m_mutex);
        return m_calls;
    }

private:
    static gboolean OnIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer self) {
        return static_cast<UsbfsPeer*>(self)->Handle(client);
    }

    gboolean Handle(UMockdevIoctlClient* client) {
        // Held for the whole request, so nothing called from here may lock m_mutex again;
        // std::mutex is not recursive.
        std::lock_guard<std::mutex> g(m_mutex);
        const gulong request = umockdev_ioctl_client_get_request(client);
        // The argument is a pointer into the client; what it points to is fetched on demand.
        UMockdevIoctlData* pointer = umockdev_ioctl_client_get_arg(client);
        // The ioctl number itself encodes the argument's size, for example 4 bytes for
        // USBDEVFS_CLEAR_HALT.
        UMockdevIoctlData* arg = umockdev_ioctl_data_resolve(pointer, 0, static_cast<gsize>(_IOC_SIZE(request)), nullptr);
        if (arg == nullptr)
            return Complete(client, -1, EFAULT);
        const gboolean handled = Dispatch(client, request, arg);
        // Drops the reference of this call alone; Submit takes a second one for a URB that must
        // live until it is reaped.
        g_object_unref(arg);
        return handled;
    }

    gboolean Dispatch(UMockdevIoctlClient* client, gulong request, UMockdevIoctlData* arg) {
        switch (request) {
        case USBDEVFS_GET_CAPABILITIES: {
            // With no packet size limit announced, libusb need not split a large bulk transfer, so
            // one transfer can take one chunk from frames.
            const uint32_t caps = USBDEVFS_CAP_BULK_CONTINUATION | USBDEVFS_CAP_NO_PACKET_SIZE_LIM;
            std::memcpy(arg->data, &caps, sizeof caps);
            return Complete(client, 0, 0);
        }
        case USBDEVFS_GETDRIVER:
            // The kernel gives this answer when no driver is bound to the interface, so there is
            // nothing to detach.
            return Complete(client, -1, ENODATA);
        case USBDEVFS_CLAIMINTERFACE:
            m_calls.push_back("claim");
            return Complete(client, 0, 0);
        case USBDEVFS_RELEASEINTERFACE:
            m_calls.push_back("release");
            return Complete(client, 0, 0);
        case USBDEVFS_SETINTERFACE: {
            usbdevfs_setinterface s;
            std::memcpy(&s, arg->data, sizeof s);
            m_calls.push_back("alt " + std::to_string(s.altsetting));
            for (int refused : refusedAlts)
                if (refused == static_cast<int>(s.altsetting))
                    return Complete(client, -1, EINVAL);
            return Complete(client, 0, 0);
        }
        case USBDEVFS_CLEAR_HALT: {
            unsigned int endpoint;
            std::memcpy(&endpoint, arg->data, sizeof endpoint);
            // The endpoint is written in decimal: 0x82 appears as "clear halt 130".
            m_calls.push_back("clear halt " + std::to_string(endpoint));
            return Complete(client, 0, 0);
        }
        case USBDEVFS_SUBMITURB:
            // Submission is what fails; URBs already in m_done can still be reaped.
            if (unplugged)
                return Complete(client, -1, ENODEV);
            return Submit(client, arg);
        case USBDEVFS_REAPURB:
        case USBDEVFS_REAPURBNDELAY: {
            // Nothing has finished. The blocking request gets the same answer and does not wait
            // here.
            if (m_done.empty())
                return Complete(client, -1, EAGAIN);
            UMockdevIoctlData* urb = m_done.front();
            m_done.pop_front();
            // Hands the client the address of its own URB, by which libusb finds the transfer. The
            // reference held by m_done is released afterwards.
            umockdev_ioctl_data_set_ptr(arg, 0, urb);
            g_object_unref(urb);
            return Complete(client, 0, 0);
        }
        default:
            return Complete(client, -1, ENOTTY);
        }
    }

    gboolean Submit(UMockdevIoctlClient* client, UMockdevIoctlData* arg) {
        usbdevfs_urb* urb = reinterpret_cast<usbdevfs_urb*>(arg->data);
        GError* error = nullptr;
        // The URB holds a pointer into the client's memory, so its buffer has to be fetched
        // separately. If that fails, the submission fails and nothing is queued.
        UMockdevIoctlData* buffer = umockdev_ioctl_data_resolve(arg, offsetof(usbdevfs_urb, buffer),
                                                                static_cast<gsize>(urb->buffer_length), &error);
        if (buffer == nullptr) {
            g_clear_error(&error);
            return Complete(client, -1, EFAULT);
        }
        uint8_t* data = buffer->data;
        const int length = urb->buffer_length;
        int status = 0, actual = 0;
        // A control buffer starts with the 8-byte setup packet: direction in bit 7 of byte 0,
        // index in bytes 4 and 5, length in bytes 6 and 7, low byte first. Bytes 34 12 at offset 4
        // thus select register 0x1234, and data starts at offset 8.
        if (urb->type == USBDEVFS_URB_TYPE_CONTROL) {
            const uint8_t requestType = data[0];
            const uint16_t index = static_cast<uint16_t>(data[4] | data[5] << 8);
            const uint16_t wLength = static_cast<uint16_t>(data[6] | data[7] << 8);
            for (uint16_t i = 0; i < wLength; ++i) {
                if (requestType & 0x80)
                    data[8 + i] = registers[static_cast<uint16_t>(index + i)];
                else
                    registers[static_cast<uint16_t>(index + i)] = data[8 + i];
            }
            m_calls.push_back(std::string(requestType & 0x80 ? "control in " : "control out ") + std::to_string(index));
            // The setup packet is not counted, as in the kernel's own result.
            actual = wLength;
        } else if (urb->endpoint == 0x01) {   // bulk command: 0xAA 0xFF reads, 0xAA 0xFE writes a register
            // Here the address comes high byte first, unlike the control index: AA FF 12 34 loads
            // register 0x1234 into m_reply, which the next read on endpoint 0x81 returns.
            if (length >= 4 && data[0] == 0xAA && data[1] == 0xFF)
                m_reply = registers[static_cast<uint16_t>(data[2] << 8 | data[3])];
            if (length >= 5 && data[0] == 0xAA && data[1] == 0xFE)
                registers[static_cast<uint16_t>(data[2] << 8 | data[3])] = data[4];
            m_calls.push_back("bulk out " + std::to_string(length));
            actual = length;
        } else if (urb->endpoint == 0x81) {   // bulk reply
            data[0] = m_reply;
            actual = length;
        } else if (urb->endpoint == 0x82) {
            if (frames.empty()) {
                // An empty queue completes the URB with an error at once instead of leaving it
                // pending.
                status = -ETIMEDOUT;
            } else {
                Chunk chunk = std::move(frames.front());
                frames.pop_front();
                // Bytes beyond the buffer are dropped, not kept for the next URB: a 600-byte chunk
                // read with 512 delivers 512. A repeated chunk goes back whole.
                actual = std::min<int>(length, static_cast<int>(chunk.bytes.size()));
                std::memcpy(data, chunk.bytes.data(), static_cast<size_t>(actual));
                status = chunk.status;
                if (repeatFrames)
                    frames.push_back(std::move(chunk));
            }
        }
        urb->status = status;
        urb->actual_length = actual;
        g_object_unref(buffer);
        // The extra reference keeps the URB alive after Handle returns. The submission itself
        // reports success even when status holds an error, which the driver sees on reaping.
        m_done.push_back(static_cast<UMockdevIoctlData*>(g_object_ref(arg)));
        return Complete(client, 0, 0);
    }

    // TRUE tells umockdev that the request was handled, so each path has to complete the client
    // exactly once before returning it.
    static gboolean Complete(UMockdevIoctlClient* client, glong result, gint error) {
        umockdev_ioctl_client_complete(client, result, error);
        return TRUE;
    }

    UMockdevIoctlBase* m_handler;
    std::mutex m_mutex;
    std::vector<std::string> m_calls;
    std::deque<UMockdevIoctlData*> m_done;
    uint8_t m_reply = 0;
};

}  // namespace celdra::test
