#pragma once
// The pages of an Ogg stream in memory: their stream serial set anew, each page's checksum
// computed again.
#include <cstdint>
#include <string>
#include <vector>

namespace brisko::tools {

// A serial that depends only on the name (FNV-1a of its bytes), so a file written again under
// the same name has the same bytes.
uint32_t OggSerialForName(const std::string& name);

// Sets every page's stream serial. False, with the byte offset in error, when the bytes are not
// a whole, non-empty sequence of Ogg pages of structure version 0.
bool SetOggStreamSerial(std::vector<uint8_t>& bytes, uint32_t serial, std::string& error);

}  // namespace brisko::tools
