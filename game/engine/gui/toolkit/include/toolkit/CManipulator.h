#pragma once
// The editor's in-viewport handle set for moving, turning and scaling the selection: picking of
// its handles along a mouse ray, the operation a press chooses, and what each drag records when
// it starts. The owner (the edition context) places it and turns mouse motion into the edit.
#include <cstdint>

#include "core/CAxisAlignedBox.h"
#include "core/CBaseClass.h"
#include "core/CMatrix.h"
#include "core/CVector2.h"
#include "core/ClassMacros.h"

namespace brisko {

// What a drag tells the edited selection, in slot order.
class IManipulationHandler {
public:
    virtual ~IManipulationHandler() = default;
    // kind: 0 translate, 1 rotate, 2 scale.
    virtual void BeginManipulation(int32_t kind) = 0;
    // flag: 0 normal end, 1 after a cancel's reset.
    virtual void EndManipulation(int32_t kind, int32_t flag) = 0;
    virtual void SetTranslation(const CVector3& translation) = 0;
    virtual void SetRotation(const CMatrix& rotation) = 0;
    virtual void SetScale(const CVector3& scale) = 0;
};

// The camera the handle size is measured with: eye, forward and up rows, vertical field of view
// and the viewport height in pixels.
struct CManipulatorView {
    CVector3 eye;
    CVector3 forward{0, 0, 1};
    CVector3 up{0, 1, 0};
    float fov = 0.7853982f;
    float heightPixels = 0.0f;
};

// Closest approach between a line and a ray: t along the line, s along the ray (never negative).
float LineRayClosestApproach(const CRay& line, const CRay& ray, float& t, float& s);

class CManipulator : public CBaseClass {
    BRISKO_UNLISTED_CLASS(CManipulator, CBaseClass)
public:
    static constexpr float kMiss = 3.4028235e38f;
    enum EMode : int32_t { kTranslate = 0, kRotate = 1, kScale = 2, kNoHandles = 3 };

    // Where the camera comes from: the editor's main viewport window. False: no such window.
    using ViewSource = bool (*)(CManipulatorView* out);
    static void SetViewSource(ViewSource source);

    CManipulator() { BRISKO_NAME_CLASS(); }

    float HitTest(const CRay& worldRay);
    void BeginDrag(const CRay& worldRay, int32_t button, bool ctrlHeld);
    void StartOperation(int32_t operation);
    void EndDrag();
    void CancelDrag();
    // The screen-constant size at the manipulator's position; false when it cannot be measured
    // (no view, an empty viewport or the manipulator behind the camera).
    bool ScreenSize(float& size) const;
    // The operation a left press on a handle chooses.
    static int32_t OperationForHandle(int32_t handle, bool ctrlHeld);

    bool isActive = false;
    bool isDragging = false;
    int32_t hoveredHandle = 0;
    CRay localRay;
    float size = 1.0f;
    CMatrix inverseWorld;
    CVector3 startPoint;
    CVector3 startDirection;
    float startAngle = 0.0f;
    CMatrix worldMatrix = CMatrix::Identity();
    CVector2 mouseStart;
    int32_t moveFlag = 0;
    IManipulationHandler* target = nullptr;
    int32_t mode = kNoHandles;
    int32_t currentOperation = 0;
    int32_t lastTranslateOperation = 3;
    int32_t lastScaleOperation = 9;
    int32_t lastRotateOperation = 21;
    int32_t translateKind = 1;
    int32_t scaleKind = 7;
    int32_t rotateKind = 5;
    int32_t translatePlane = 0;
    int32_t scalePlane = 3;

private:
    void LinearDrag(const CVector3& axis);
    void PlanarDrag(const CVector3& normal);
    void AxisRotation(const CVector3& axis);
    void FreeRotation();
    void RecordMouseStart();
    void Begin(int32_t kind);
    CVector3 LocalViewDirection() const;
};

}  // namespace brisko
