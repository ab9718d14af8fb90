#pragma once
// Settings of the editor's placement grid shared by several viewports; every change is
// told to the registered listeners.
#include <vector>

#include "core/CBaseClass.h"
#include "core/CMatrix.h"
#include "core/ClassMacros.h"

namespace brisko {

class IGridContextListener {
public:
    virtual void OnGridContextChanged() = 0;

protected:
    ~IGridContextListener() = default;
};

class CGridContext : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CGridContext, CBaseClass)
public:
    CGridContext() {
        m_gridOrigin.SetIdentity();
        BRISKO_CONSTRUCT_CLASS();
    }

    const CVector3& GetGridStep() const { return m_gridStep; }
    void SetGridStep(const CVector3& v);
    const CVector3& GetGridStepOffset() const { return m_gridStepOffset; }
    void SetGridStepOffset(const CVector3& v);
    const CMatrix& GetGridOrigin() const { return m_gridOrigin; }
    void SetGridOrigin(const CMatrix& m);
    bool GetShowGrid() const { return m_showGrid; }
    void SetShowGrid(bool on);

    // Listeners are not owned; the same one may be added twice.
    void AddListener(IGridContextListener* listener) { m_listeners.push_back(listener); }
    // Removes the first entry of the listener.
    void RemoveListener(IGridContextListener* listener);
    const std::vector<IGridContextListener*>& GetListeners() const { return m_listeners; }

    // Whole steps in the grid's own frame, then the origin frame.
    CMatrix& ComputeGridMatrix(CMatrix& out) const;

private:
    void Notify();

    CVector3 m_gridStep{0.5f, 1.0f, 0.5f};
    CVector3 m_gridStepOffset;
    CMatrix m_gridOrigin;
    bool m_showGrid = true;
    std::vector<IGridContextListener*> m_listeners;
};

}  // namespace brisko
