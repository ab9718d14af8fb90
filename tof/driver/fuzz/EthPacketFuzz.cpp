// Packets from a camera: the input is what the peer sends, read as a frame reply and as a
// register reply.
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

#include "EthPacket.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0)
        return 0;
    // Keep inputs within what the socket buffer holds without a reader.
    if (size > 65536)
        size = 65536;
    celdra::SendAll(pair[0], data, static_cast<int32_t>(size));
    shutdown(pair[0], SHUT_WR);
    celdra::EthPacketReader reader;
    celdra::EthPacket packet;
    uint8_t reply[16];
    while (reader.Receive(pair[1], &packet, reply, sizeof reply) >= 0 || reader.Receive(pair[1], &packet) >= 0) {
    }
    close(pair[0]);
    close(pair[1]);
    return 0;
}
