#pragma once
#include <string>

namespace brisko {

class CBaseClass;

// A list label of an object: its pointer text (class, then ":Name" when named) and its address
// at full pointer width.
std::string ObjectListLabel(CBaseClass* object);

}  // namespace brisko
