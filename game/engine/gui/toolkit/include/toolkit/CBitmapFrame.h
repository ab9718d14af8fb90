#pragma once
// A nine-part frame stretched over any rectangle: corners keep their size, edges stretch along
// their side, the centre fills the rest. Parts: 0 top-left, 1 top, 2 top-right, 3 left,
// 4 centre, 5 right, 6 bottom-left, 7 bottom, 8 bottom-right.
#include <array>
#include <memory>

#include "core/CBaseClass.h"
#include "core/CColor.h"
#include "core/ClassMacros.h"
#include "scene/CIntRect.h"
#include "toolkit/CSkinPart.h"

namespace brisko {

class CShaderEffect;

class CBitmapFrame : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CBitmapFrame, CBaseClass)
public:
    CBitmapFrame() { BRISKO_CONSTRUCT_CLASS(); }

    // Deletes the parts; ends with the object deleted.
    Result Uninitialize() override;

    // Stores a copy of the part at index 0 to 8.
    void SetPart(int32_t index, const CSkinPart& part);
    const CSkinPart* GetPart(int32_t index) const;
    void GetPartRect(int32_t index, CIntRect& out) const;
    // Draws the present parts with the primitive colour set to color; effect may be null.
    void Draw(const CColor& color, CShaderEffect* effect);

    CIntRect rect;

private:
    std::array<std::unique_ptr<CSkinPart>, 9> m_parts;
};

}  // namespace brisko
