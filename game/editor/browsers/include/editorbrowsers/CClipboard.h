#pragma once
// The editor's own clipboard: one object, matrix or vector at a time. The object is held by a
// linked reference, so the clipboard empties when the object dies.
#include <cstdint>

#include "core/CBaseClass.h"
#include "core/CMatrix.h"
#include "core/CVector3.h"
#include "core/ClassMacros.h"

namespace brisko {

class CClipboard : public CBaseClass, private IRefListener {
    BRISKO_REFLECTED_CLASS(CClipboard, CBaseClass)
public:
    enum EKind : int32_t { kEmpty = 0, kMatrix = 1, kVector = 2, kObject = 3 };

    CClipboard();
    ~CClipboard() override;

    // The one instance, created on first use.
    static CClipboard* GetInstance();
    // The instance when there is one.
    static CClipboard* Instance();

    void Empty() { kind = kEmpty; m_object.Reset(); }
    // The object may be none.
    void PutObject(CBaseClass* object);
    void PutMatrix(const CMatrix& value);
    void PutVector(const CVector3& value);
    CBaseClass* GetObject() const { return m_object.Get(); }

    int32_t kind = kEmpty;
    CMatrix matrix;
    CVector3 vector{0.0f, 0.0f, 0.0f};

private:
    void OnReferenceCleared(CBaseClass* owner, int32_t index) override;

    CObjectRef m_object;
};

}  // namespace brisko
