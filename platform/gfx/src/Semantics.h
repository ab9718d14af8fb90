#pragma once
// Where vertex inputs and stage-to-stage values live in the translated shaders, keyed by the
// semantic the declarations and shader signatures use. The vertex layout binds by these numbers,
// so the device and the effect compiler share this one table.
#include <cstdint>
#include <string>

namespace gfx {

// Vertex attribute location of a declaration usage and usage index; -1 when it has none.
int AttributeLocation(uint8_t usage, uint8_t usageIndex);
// Location of a value passed from vertex to pixel shader; -1 when the semantic has none.
int VaryingLocation(const std::string& upperName, int index);
// Splits "TEXCOORD3" into "TEXCOORD" and 3 (upper-cased; index 0 when there are no digits).
void SplitSemantic(const std::string& semantic, std::string* name, int* index);
// Declaration usage of a semantic name, or -1.
int UsageOfSemantic(const std::string& upperName);

}  // namespace gfx
