/*
 * Holds the settings of an editing grid and tells registered listeners whenever one of them is
 * set. Each setter stores its value and then calls Notify, which passes no details, so a listener
 * has to read back what it needs. ComputeGridMatrix combines step, offset and origin into the
 * matrix that places the grid.
 */
#include "scene/CGridContext.h"

#include <algorithm>

#include "core/PropertyRegistration.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CGridContext, CBaseClass, false)

void CGridContext::RegisterProperties(CClassInfo* ci) {
    using VectorGetter = const CVector3& (CGridContext::*)() const;
    using VectorSetter = void (CGridContext::*)(const CVector3&);
    using MatrixGetter = const CMatrix& (CGridContext::*)() const;
    using MatrixSetter = void (CGridContext::*)(const CMatrix&);
    using BoolGetter = bool (CGridContext::*)() const;
    using BoolSetter = void (CGridContext::*)(bool);
    RegisterValueProperty<CVector3, CGridContext>(ci, "GridStep", VectorGetter(&CGridContext::GetGridStep), nullptr,
                                                  VectorSetter(&CGridContext::SetGridStep), CVector3(0.5f, 1.0f, 0.5f));
    RegisterValueProperty<CVector3, CGridContext>(ci, "GridStepOffset", VectorGetter(&CGridContext::GetGridStepOffset),
                                                  nullptr, VectorSetter(&CGridContext::SetGridStepOffset),
                                                  CVector3(0, 0, 0));
    RegisterValueProperty<CMatrix, CGridContext>(ci, "GridOrigin", MatrixGetter(&CGridContext::GetGridOrigin), nullptr,
                                                 MatrixSetter(&CGridContext::SetGridOrigin), CMatrix::Identity());
    RegisterValueProperty<bool, CGridContext>(ci, "ShowGrid", BoolGetter(&CGridContext::GetShowGrid), nullptr,
                                              BoolSetter(&CGridContext::SetShowGrid), true);
}

// Reading the size again on each turn keeps the index within the vector when a callback erases an
// entry, where an iterator would be invalidated.
void CGridContext::Notify() {
    // A listener may remove itself while being told.
    for (size_t i = 0; i < m_listeners.size(); ++i) m_listeners[i]->OnGridContextChanged();
}

void CGridContext::SetGridStep(const CVector3& v) {
    // Store first, so that listeners reading the grid during Notify see the new value. Setting an
    // equal value still notifies.
    m_gridStep = v;
    Notify();
}

void CGridContext::SetGridStepOffset(const CVector3& v) {
    m_gridStepOffset = v;
    Notify();
}

void CGridContext::SetGridOrigin(const CMatrix& m) {
    m_gridOrigin = m;
    Notify();
}

void CGridContext::SetShowGrid(bool on) {
    m_showGrid = on;
    Notify();
}

// Call this before a listener is destroyed, since Notify calls through the stored pointers. A
// listener that is not registered is ignored.
void CGridContext::RemoveListener(IGridContextListener* listener) {
    auto it = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (it != m_listeners.end()) m_listeners.erase(it);
}

CMatrix& CGridContext::ComputeGridMatrix(CMatrix& out) const {
    CMatrix steps;
    // The offset counts in grid steps, not in units: a step of 0.5 with an offset of 3 moves the
    // grid by 1.5.
    steps.SetTranslation(CVector3(m_gridStepOffset.x * m_gridStep.x, m_gridStepOffset.y * m_gridStep.y,
                                  m_gridStepOffset.z * m_gridStep.z));
    // The offset comes first in the product, so it runs along the axes of the grid origin and
    // turns with them.
    CMatrix::Multiply(steps, m_gridOrigin, out);
    return out;
}

}  // namespace brisko
