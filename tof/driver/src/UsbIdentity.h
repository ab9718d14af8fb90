#pragma once
// Identity of UVC and audio capture devices from their interface paths: vendor and product from
// the path text, firmware revision and parent instance id from the system's device listing.
// Every failure sets the outputs that were given to 0 and returns false.
#include <cstdint>

#include "platform/devices/DeviceInterfaces.h"

namespace celdra {

// Reads the 36-character GUID text at fixed positions; the hyphens are not examined.
devices::ClassGuid parseGuidText(const char* text);
bool parseVidPid(const char* path, int32_t* vendor, int32_t* product);
bool lookupRevision(const char* path, int32_t* revision);
// Back-end 1 looks in the colour table, 2 in the depth table; others fail.
bool findDeviceId(int32_t backend, const char* path, int32_t* hardwareId, int32_t* vendor, int32_t* product,
                  int32_t* revision);
constexpr int32_t kInstanceIdSize = 256;
// `buffer` holds kInstanceIdSize characters; a longer id is cut.
bool getParentInstanceId(const char* path, char* buffer);
// The revision is looked up only when its output is given.
bool parseAudioIdentity(const char* text, int32_t* vendor, int32_t* product, int32_t* revision);

}  // namespace celdra
