// The control connection's receive path: bytes in pieces of any size, joined into messages and
// handed to the command handlers with a listener that checks every name it gets.
#include <cstdint>
#include <cstdlib>
#include <cwchar>
#include <algorithm>

#include "manager/CTcpServer.h"

namespace {

class CheckingListener : public ITcpConnectionListener {
public:
    VYR3D_ERROR_e OnStartRecording(const wchar_t* fileName, ERecorderSource, SRecordingLimits) override {
        Check(fileName);
        return VYR3D_ERROR_RECORDER_START;
    }
    VYR3D_ERROR_e OnStopRecording() override { return VYR3D_SUCCESS; }
    VYR3D_ERROR_e OnStartPlayback() override { return VYR3D_ERROR_GENERAL; }
    VYR3D_ERROR_e OnStopPlayback() override { return VYR3D_SUCCESS; }
    VYR3D_ERROR_e OnSetSourcePlaybackFile(const wchar_t* fileName) override {
        Check(fileName);
        return VYR3D_SUCCESS;
    }
    void SetRecordingBackEnabled(bool) override {}
    VYR3D_ERROR_e OnPausePlayback() override { return VYR3D_SUCCESS; }
    VYR3D_ERROR_e OnResumePlayback() override { return VYR3D_SUCCESS; }
    VYR3D_ERROR_e OnSetImageAcquisitionSource(EImageAcquisitionType) override { return VYR3D_SUCCESS; }

private:
    static void Check(const wchar_t* name) {
        // Resolved inside the recording folder: the folder and a name of at most 259 units.
        if (name == nullptr || std::wcslen(name) > 4096 + 259) std::abort();
    }
};

// A connection without a socket or thread: replies fail, which the handlers tolerate.
class DrivenConnection : public CTcpConnection {
public:
    explicit DrivenConnection(ITcpConnectionListener* listener) { m_listener = listener; }
    using CTcpConnection::HandleCommand;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static CheckingListener listener;
    static DrivenConnection connection(&listener);
    CCommandAssembler assembler;
    const size_t piece = 1 + data[0] % 64;
    for (size_t offset = 1; offset < size; offset += piece) {
        const size_t n = std::min(piece, size - offset);
        assembler.Feed(data + offset, static_cast<int32_t>(n),
                       [&](const SCommandBase* command) { connection.HandleCommand(command); });
        if (assembler.Held() < 0 || assembler.Held() > CCommandAssembler::kMaxMessage) std::abort();
    }
    return 0;
}
