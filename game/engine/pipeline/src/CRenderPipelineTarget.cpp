/*
 * Holds the settings of one pipeline texture, such as its size rule and format, and turns a
 * viewport size into the texture's size in pixels.
 */
#include "pipeline/CRenderPipelineTarget.h"

#include "core/PropertyRegistration.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CRenderPipelineTarget, CBaseClass, false)

void CRenderPipelineTarget::RegisterProperties(CClassInfo* ci) {
    using C = CRenderPipelineTarget;
    RegisterValueProperty<float, C>(ci, "ScaleFactor", &C::GetScaleFactor, nullptr, &C::SetScaleFactor, 1.0f);
    RegisterValueProperty<bool, C>(ci, "UseFixedSize", &C::GetUseFixedSize, nullptr, &C::SetUseFixedSize, false);
    RegisterValueProperty<int32_t, C>(ci, "FixedWidth", &C::GetFixedWidth, nullptr, &C::SetFixedWidth, 256);
    RegisterValueProperty<int32_t, C>(ci, "FixedHeight", &C::GetFixedHeight, nullptr, &C::SetFixedHeight, 256);
    RegisterEnumProperty<ETextureFormat, C>(ci, "Format", "ETextureFormat", TextureFormatConverter(),
                                            TextureFormatSerializer(), &C::GetFormat, nullptr, &C::SetFormat,
                                            TEXTURE_FORMAT_A8R8G8B8);
    RegisterValueProperty<bool, C>(ci, "DepthStencil", &C::GetDepthStencil, nullptr, &C::SetDepthStencil, false);
}

void CRenderPipelineTarget::ComputeSize(int32_t width, int32_t height, int32_t& outWidth, int32_t& outHeight) const {
    // A fixed size ignores both the viewport and the scale factor.
    if (m_useFixedSize) {
        outWidth = m_fixedWidth;
        outHeight = m_fixedHeight;
        return;
    }
    // Products in single precision, truncated toward zero.
    const float w = static_cast<float>(width) * m_scaleFactor;
    const float h = static_cast<float>(height) * m_scaleFactor;
    // Casting a float beyond the int range is undefined in C++, so both ends are clamped first.
    // The tests are negated so that NaN fails the first one and becomes INT32_MIN. A width of 1023
    // at scale 0.5 gives 511.5, which becomes 511.
    auto truncate = [](float v) {
        if (!(v > -2147483648.0f)) return INT32_MIN;
        if (!(v < 2147483647.0f)) return INT32_MAX;
        return static_cast<int32_t>(v);
    };
    outWidth = truncate(w);
    outHeight = truncate(h);
}

}  // namespace brisko
