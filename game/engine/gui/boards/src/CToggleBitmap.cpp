/*
 * Draws a bitmap whose texture is chosen from a list by an index. AdvanceToggle steps the index
 * round the list, and Render2d turns it into the current texture just before the base class draws,
 * so a change of index or list shows at the next draw.
 */
#include "boards/CToggleBitmap.h"

#include <algorithm>

#include "core/PropertyRegistration.h"
#include "render/CTextureAsset.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CToggleBitmap, CHudBitmap, false)

void CToggleBitmap::RegisterProperties(CClassInfo* ci) {
    using C = CToggleBitmap;
    RegisterValueProperty<int32_t, C>(ci, "Toggle", &C::GetToggle, nullptr, &C::SetToggle, 0)->SetSaved(false);
    ArrayOperations<C, CTextureAsset*> textures;
    textures.add = &C::AddTexture;
    textures.clear = &C::ClearTextures;
    textures.getCount = &C::GetTextureCount;
    textures.getAt = &C::GetTextureAt;
    textures.insert = &C::InsertTextureAt;
    textures.removeAt = &C::RemoveTextureAt;
    textures.reserve = &C::ReserveTextures;
    textures.setAt = &C::SetTextureAt;
    RegisterArrayProperty<CTextureAsset*>(ci, "Textures", textures, "CTextureAsset");
}

CToggleBitmap::~CToggleBitmap() { m_textures.Clear(); }

CTextureAsset* CToggleBitmap::GetTextureAt(int32_t index) const {
    if (index < 0 || index >= GetTextureCount()) return nullptr;
    return static_cast<CTextureAsset*>(m_textures[static_cast<size_t>(index)]);
}
void CToggleBitmap::InsertTextureAt(int32_t index, CTextureAsset* texture) {
    // An index equal to the count is allowed here, unlike in the other indexed methods, and
    // inserts at the end.
    if (index < 0 || index > GetTextureCount()) return;
    m_textures.Insert(static_cast<size_t>(index), texture);
}
void CToggleBitmap::RemoveTextureAt(int32_t index) {
    if (index < 0 || index >= GetTextureCount()) return;
    m_textures.RemoveAt(static_cast<size_t>(index));
}
void CToggleBitmap::SetTextureAt(int32_t index, CTextureAsset* texture) {
    if (index < 0 || index >= GetTextureCount()) return;
    m_textures.SetAt(static_cast<size_t>(index), texture);
}
void CToggleBitmap::ReserveTextures(int32_t count) {
    // The cap bounds the memory one request can set aside: 10000 reserves 4096, and zero or a
    // negative count does nothing.
    if (count > 0) m_textures.Reserve(static_cast<size_t>(std::min(count, 4096)));
}

Result CToggleBitmap::Render2d() {
    // An index outside the list leaves the texture set earlier in place.
    if (m_toggle >= 0 && m_toggle < GetTextureCount()) SetTexture(GetTextureAt(m_toggle));
    CHudBitmap::Render2d();
    return kOk;
}

void CToggleBitmap::AdvanceToggle() {
    const int32_t count = GetTextureCount();
    // Also keeps the remainder below from dividing by zero.
    if (count == 0) return;
    // The remainder truncates toward zero: -2 with two entries gives -1.
    m_toggle = static_cast<int32_t>((int64_t{m_toggle} + 1) % count);
}

}  // namespace brisko
