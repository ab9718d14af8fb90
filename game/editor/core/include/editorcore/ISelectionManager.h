#pragma once
// The editor's interfaces, found on an object by name through its interface query:
// "ISelectionManager" (selection and transforms), "IViewportEventHandler" (viewport input, the
// toolkit's interface) and "IEditable" (an object edited in place).
#include <cstdint>

#include "core/CMatrix.h"
#include "core/CVector3.h"

namespace brisko {

class CWindow;
class IViewportEventHandler;

// Transform kinds of a drag.
enum ETransformKind : int32_t { TRANSFORM_Translate = 0, TRANSFORM_Rotate = 1, TRANSFORM_Scale = 2 };

class ISelectionManager {
public:
    virtual ~ISelectionManager() = default;
    virtual void SelectAll() = 0;
    virtual void ClearSelection() = 0;
    virtual void InvertSelection() = 0;
    virtual void DeleteSelection() = 0;
    // The manipulator's axes and position; false when nothing can be manipulated.
    virtual bool GetManipulatorMatrix(CMatrix& out) = 0;
    virtual void BeginTransform(int32_t kind) = 0;
    virtual void EndTransform(int32_t kind, bool cancelled) = 0;
    // Totals measured from the drag start.
    virtual void Translate(const CVector3& total) = 0;
    virtual void Rotate(const CMatrix& total) = 0;
    virtual void Scale(const CVector3& total) = 0;
    virtual int32_t GetReservedValue() = 0;
};

class IEditable {
public:
    virtual ~IEditable() = default;
    virtual ISelectionManager* GetSelectionManager() = 0;
    virtual IViewportEventHandler* GetEventHandler() = 0;
    // The panel to show while the object is edited, or none.
    virtual CWindow* GetEditPanel() = 0;
};

// Passed with every transform applied to the selection.
struct TransformOptions {
    int32_t space = 2;
    bool relative = true;
    uint8_t axisMask = 0xFF;   // bit 0 X, bit 1 Y, bit 2 Z
};

}  // namespace brisko
