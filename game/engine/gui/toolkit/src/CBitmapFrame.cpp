/*
 * Draws a rectangle from up to nine textured parts, whose positions are worked out from the
 * current rect and the part sizes at each draw. Callers fill the slots first; empty ones are
 * skipped when drawing. Without an effect the primitives draw directly, otherwise each part runs
 * through all the effect's passes.
 */
#include "toolkit/CBitmapFrame.h"

#include "sceneobjects/CDrawPrimitives.h"
#include "render/CShaderEffect.h"
#include "render/CTexture.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CBitmapFrame, CBaseClass, false)
void CBitmapFrame::RegisterProperties(CClassInfo*) {}

Result CBitmapFrame::Uninitialize() {
    // Parts go before the base teardown, which deletes the object; no member may be touched after
    // it.
    for (auto& part : m_parts) part.reset();
    return Failed(CBaseClass::Uninitialize()) ? kGenericFailure : kOk;
}

// Stores a copy, replacing any earlier part in that slot; an index outside 0 to 8 is ignored.
void CBitmapFrame::SetPart(int32_t index, const CSkinPart& part) {
    if (index < 0 || index > 8) return;
    m_parts[static_cast<size_t>(index)] = std::make_unique<CSkinPart>(part);
}

const CSkinPart* CBitmapFrame::GetPart(int32_t index) const {
    return index >= 0 && index <= 8 ? m_parts[static_cast<size_t>(index)].get() : nullptr;
}

// Slots run row by row from the top left. Corners keep their size and edges stretch between them:
// with left 0, right 100 and corners 8 and 10 wide, slot 1 spans 8 to 90.
void CBitmapFrame::GetPartRect(int32_t index, CIntRect& out) const {
    auto w = [this](int32_t i) { return PartWidth(GetPart(i)); };
    auto h = [this](int32_t i) { return PartHeight(GetPart(i)); };
    const int32_t L = rect.left, T = rect.top, R = rect.right, B = rect.bottom;
    switch (index) {
    case 0: out = CIntRect(L, T, L + w(0), T + h(0)); break;
    case 1: out = CIntRect(L + w(0), T, R - w(2), T + h(1)); break;
    case 2: out = CIntRect(R - w(2), T, R, T + h(2)); break;
    case 3: out = CIntRect(L, T + h(0), L + w(3), B - h(6)); break;
    case 4: out = CIntRect(L + w(3), T + h(1), R - w(5), B - h(7)); break;
    case 5: out = CIntRect(R - w(5), T + h(2), R, B - h(8)); break;
    case 6: out = CIntRect(L, B - h(6), L + w(6), B); break;
    case 7: out = CIntRect(L + w(6), B - h(7), R - w(8), B); break;
    case 8: out = CIntRect(R - w(8), B - h(8), R, B); break;
    default: out = CIntRect(); break;
    }
}

void CBitmapFrame::Draw(const CColor& color, CShaderEffect* effect) {
    CDrawPrimitives* primitives = CDrawPrimitives::Get();
    if (!primitives) return;
    primitives->SetCurrentColor(color);
    for (int32_t i = 0; i < 9; ++i) {
        const CSkinPart* part = GetPart(i);
        if (!part) continue;
        CIntRect r;
        GetPartRect(i, r);
        const CTextureRegion region{part->texLeft, part->texTop, part->texRight, part->texBottom, part->texture};
        if (!effect) {
            primitives->DrawTexturedRect2d(r.left, r.top, r.right, r.bottom, region, 0.0f, 0);
            continue;
        }
        // Set again for each part, before Begin, because parts can come from different textures.
        effect->SetTextureByName("DiffuseMap", part->texture);
        effect->Begin();
        const uint32_t passes = effect->GetPassCount();
        for (uint32_t pass = 0; pass < passes; ++pass) {
            effect->BeginPass(pass);
            primitives->DrawTexturedRect2d(r.left, r.top, r.right, r.bottom, region, 0.0f, kPrimCallerShader);
            effect->EndPass();
        }
        effect->End();
    }
}

}  // namespace brisko
