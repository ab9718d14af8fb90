#pragma once
// Helpers the track editor's classes share: the time offset of any kind of track item record,
// and a float as the object model writes it.
#include <string>

namespace brisko {

class CBaseClass;

// The record's TimeOffset (walls, gems, spline gems, bumpers); 0 for none or another class.
float ItemTimeOffset(CBaseClass* item);
void SetItemTimeOffset(CBaseClass* item, float value);
std::string FloatText(float value);

}  // namespace brisko
