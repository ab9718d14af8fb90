#include "core/CAxisAlignedBox.h"

namespace brisko {

void CAxisAlignedBox::FromStridedPoints(const void* first, size_t count, size_t strideBytes) {
    constexpr float kBig = 3.4028235e38f;
    minimum = CVector3(kBig, kBig, kBig);
    maximum = CVector3(-kBig, -kBig, -kBig);
    for (size_t i = 0; i < count; ++i) {
        const auto& p = *reinterpret_cast<const CVector3*>(static_cast<const char*>(first) + i * strideBytes);
        if (p.x < minimum.x) minimum.x = p.x;
        if (p.y < minimum.y) minimum.y = p.y;
        if (p.z < minimum.z) minimum.z = p.z;
        if (p.x > maximum.x) maximum.x = p.x;
        if (p.y > maximum.y) maximum.y = p.y;
        if (p.z > maximum.z) maximum.z = p.z;
    }
}

}  // namespace brisko
