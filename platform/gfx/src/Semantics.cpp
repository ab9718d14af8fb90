/*
 * Fixed tables that turn semantics into shader locations, plus the parsing that gets a name and
 * index out of a semantic string. SplitSemantic upper-cases the name, which the lookups by name
 * rely on because they compare exactly.
 */
#include "Semantics.h"

#include <cctype>

#include "platform/gfx/Types.h"

namespace gfx {

// COLOR takes slots 5 and 6 and TEXCOORD 7 to 14, so TEXCOORD7 lands on 14, just below TANGENT at
// 15.
int AttributeLocation(uint8_t usage, uint8_t i) {
  // Sixteen attribute slots: the usages a vertex carries, with room for eight texture coordinates.
  switch (usage) {
    case D3DDECLUSAGE_POSITION:
    case D3DDECLUSAGE_POSITIONT: return i == 0 ? 0 : -1;
    case D3DDECLUSAGE_BLENDWEIGHT: return i == 0 ? 1 : -1;
    case D3DDECLUSAGE_BLENDINDICES: return i == 0 ? 2 : -1;
    case D3DDECLUSAGE_NORMAL: return i == 0 ? 3 : -1;
    case D3DDECLUSAGE_BINORMAL:
    case D3DDECLUSAGE_PSIZE: return i == 0 ? 4 : -1;  // never both in one vertex
    case D3DDECLUSAGE_COLOR: return i < 2 ? 5 + i : -1;
    case D3DDECLUSAGE_TEXCOORD: return i < 8 ? 7 + i : -1;
    case D3DDECLUSAGE_TANGENT: return i == 0 ? 15 : -1;
    default: return -1;
  }
}

// The ranges must not overlap, since one shader may pass any of these values together. POSITION1
// to POSITION3 take 25 to 27, between FOG at 24 and BLENDWEIGHT at 28.
int VaryingLocation(const std::string& n, int i) {
  if (i < 0) return -1;
  if (n == "TEXCOORD") return i < 16 ? i : -1;
  if (n == "COLOR") return i < 4 ? 16 + i : -1;
  if (n == "NORMAL") return i < 2 ? 20 + i : -1;
  if (n == "TANGENT") return i == 0 ? 22 : -1;
  if (n == "BINORMAL") return i == 0 ? 23 : -1;
  if (n == "FOG") return i == 0 ? 24 : -1;
  if (n == "POSITION") return i >= 1 && i < 4 ? 24 + i : -1;  // POSITION0 is the clip position
  if (n == "BLENDWEIGHT") return i == 0 ? 28 : -1;
  if (n == "BLENDINDICES") return i == 0 ? 29 : -1;
  if (n == "DEPTH") return i == 0 ? 30 : -1;
  return -1;
}

void SplitSemantic(const std::string& s, std::string* name, int* index) {
  size_t end = s.size();
  while (end > 0 && std::isdigit(static_cast<unsigned char>(s[end - 1]))) --end;
  name->clear();
  for (size_t k = 0; k < end; ++k) name->push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(s[k]))));
  *index = end < s.size() ? std::stoi(s.substr(end)) : 0;
}

int UsageOfSemantic(const std::string& n) {
  static const char* kNames[] = {"POSITION", "BLENDWEIGHT", "BLENDINDICES", "NORMAL", "PSIZE", "TEXCOORD", "TANGENT",
                                 "BINORMAL", "TESSFACTOR", "POSITIONT", "COLOR", "FOG", "DEPTH", "SAMPLE"};
  // The place in kNames is the D3DDECLUSAGE value itself, so TEXCOORD gives 5. Reordering the
  // names would change the results, and the bound must match their count.
  for (int k = 0; k < 14; ++k)
    if (n == kNames[k]) return k;
  return -1;
}

}  // namespace gfx
