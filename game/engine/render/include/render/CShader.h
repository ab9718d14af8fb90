#pragma once
// What a mesh draws with: Begin, the passes, End. The base class draws nothing.
#include <cstdint>

#include "core/CBaseClass.h"
#include "core/ClassMacros.h"

namespace brisko {

class CShader : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CShader, CBaseClass)
public:
    CShader() { BRISKO_CONSTRUCT_CLASS(); }

    virtual uint32_t GetPassCount() { return 0; }
    virtual void BeginPass(uint32_t /*pass*/) {}
    virtual void EndPass() {}
    virtual void Begin() {}
    virtual void End() {}

    // True when the current technique is annotated "IsTransparent" with true.
    bool IsTransparent() const { return m_isTransparent; }
    void SetTransparent(bool on) { m_isTransparent = on; }

private:
    bool m_isTransparent = false;
};

}  // namespace brisko
