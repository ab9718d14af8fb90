#pragma once
// The window toolkit's mouse cursor: its shapes and the index of the one to show, and the pointer
// position the application window sets every frame.
#include <cstdint>
#include <vector>

#include "core/CBaseClass.h"
#include "core/ClassMacros.h"

namespace brisko {

enum ECursorShape : int32_t {
    CURSOR_SHAPE_Arrow = 0,
    CURSOR_SHAPE_SizeHorizontal = 1,
    CURSOR_SHAPE_SizeVertical = 2,
    CURSOR_SHAPE_SizeDiagonalRising = 3,   // top-right to bottom-left
    CURSOR_SHAPE_SizeDiagonalFalling = 4,  // top-left to bottom-right
    CURSOR_SHAPE_Move = 5,
};

class CCursor : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CCursor, CBaseClass)
public:
    struct Shape {
        CBaseClass* Image = nullptr;  // owned; released by Uninitialize
    };

    CCursor() { BRISKO_CONSTRUCT_CLASS(); }

    // Releases every shape's image; ends with the object deleted.
    Result Uninitialize() override;

    // Takes ownership of the image.
    void AddShape(CBaseClass* image) { Shapes.push_back(Shape{image}); }
    // Changes the shape only when the index is below the number of shapes.
    void SetShape(int32_t index);
    int32_t GetShape() const { return CurrentShape; }
    void SetPosition(int32_t x, int32_t y) {
        PositionX = x;
        PositionY = y;
    }

    std::vector<Shape> Shapes;
    int32_t CurrentShape = CURSOR_SHAPE_SizeHorizontal;
    int32_t PositionX = 0;
    int32_t PositionY = 0;
};

}  // namespace brisko
