#pragma once
// Small drawing and cursor helpers shared by the toolkit's controls.
#include <cstdint>

#include "core/CColor.h"

namespace brisko {

class CBitmapFrame;
struct CSkinPart;
class CTexture;

// Sets the window manager's cursor shape when its cursor has more than `shape` shapes.
void SetCursorShapeIfPresent(int32_t shape);
void FillRect(int32_t left, int32_t top, int32_t right, int32_t bottom, const CColor& color);
void DrawFrame(CBitmapFrame* frame, int32_t left, int32_t top, int32_t right, int32_t bottom);
void DrawPart(const CSkinPart* part, int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t flags = 0);
void DrawTexture(CTexture* texture, int32_t left, int32_t top, int32_t right, int32_t bottom, float u1 = 1.0f,
                 float v1 = 1.0f);
// Icon `index` of the shared icon strip `strip`, or null.
const CSkinPart* SharedIcon(int32_t strip, int32_t index);

}  // namespace brisko
