#pragma once
// The placement of a camera (eye, target, up) with its camera and view matrices, rebuilt
// only when one is asked for after a change. The scene's camera class keeps one.
#include "core/CMatrix.h"

namespace brisko {

class CCameraView {
public:
    CCameraView() = default;
    CCameraView(const CVector3& eye, const CVector3& target, const CVector3& up)
        : m_eye(eye), m_target(target), m_up(up) {}

    const CVector3& GetEye() const { return m_eye; }
    const CVector3& GetTarget() const { return m_target; }
    const CVector3& GetUp() const { return m_up; }
    void SetEye(const CVector3& v) {
        m_eye = v;
        m_stale = true;
    }
    void SetTarget(const CVector3& v) {
        m_target = v;
        m_stale = true;
    }
    void SetUp(const CVector3& v) {
        m_up = v;
        m_stale = true;
    }

    // World to camera space.
    const CMatrix& GetViewMatrix() {
        Rebuild();
        return m_view;
    }
    // The camera's own orientation and position (third row the viewing direction).
    const CMatrix& GetCameraMatrix() {
        Rebuild();
        return m_camera;
    }
    bool IsStale() const { return m_stale; }

private:
    void Rebuild() {
        if (!m_stale) return;
        m_camera.SetOrientation(m_eye, m_target, m_up);
        m_view.SetLookAtView(m_eye, m_target, m_up);
        m_stale = false;
    }

    CVector3 m_eye{0, 0, -1};
    CVector3 m_target{0, 0, 0};
    CVector3 m_up{0, 1, 0};
    CMatrix m_camera;
    CMatrix m_view;
    bool m_stale = true;
};

}  // namespace brisko
