/*
 * Each forwarded call raises a counter under the method's own name, then passes its arguments
 * unchanged to the held effect and returns that effect's result. Wrap puts a new wrapper around an
 * effect, and Count reads a tally afterwards. The tallies sit in one map shared by all wrappers,
 * and nothing here empties it, so a test that needs counts from zero clears Counts() first.
 */
#pragma once
// An effect that counts every call by name and hands it to the effect it wraps; installed through
// the platform effect's filter so tests see what the engine asks of its effects.
#include <map>
#include <string>

#include "platform/gfx/Effect.h"

namespace brisko::test {

// Only calls made through the wrapper are counted; what the inner effect calls on itself goes past
// it.
class CountingEffect : public gfx::Effect {
public:
    explicit CountingEffect(gfx::Effect* inner) : m_inner(inner) {}

    // Built on first use and returned by reference, so a test can clear it as well as read it.
    static std::map<std::string, int>& Counts() {
        static std::map<std::string, int> counts;
        return counts;
    }
    // Looks up with find instead of operator[], so asking for a method that was not called gives 0
    // and adds no entry. The name must match the method's spelling exactly, such as
    // "SetTechnique".
    static int Count(const std::string& name) {
        auto it = Counts().find(name);
        return it == Counts().end() ? 0 : it->second;
    }
    static gfx::Effect* Wrap(gfx::Effect* created) { return new CountingEffect(created); }

// Params and Args bring their own parentheses, which keeps their commas from splitting the macro
// arguments. With SetBool the key is "SetBool" and the call is m_inner->SetBool(h, v). The counter
// goes up before the call, so failing calls count too, and override stops the build if a signature
// drifts from the interface.
#define BRISKO_FORWARD(R, Name, Params, Args) \
    R Name Params override {                  \
        ++Counts()[#Name];                    \
        return m_inner->Name Args;            \
    }
    using H = gfx::D3DXHANDLE;
    using HR = gfx::HRESULT;
    // A pure virtual of the interface left out of this list would make the class abstract and stop
    // Wrap from compiling.
    BRISKO_FORWARD(HR, GetDesc, (gfx::D3DXEFFECT_DESC* d), (d))
    BRISKO_FORWARD(H, GetParameter, (H p, uint32_t i), (p, i))
    BRISKO_FORWARD(H, GetParameterByName, (H p, const char* n), (p, n))
    BRISKO_FORWARD(H, GetParameterBySemantic, (H p, const char* s), (p, s))
    BRISKO_FORWARD(H, GetParameterElement, (H p, uint32_t i), (p, i))
    BRISKO_FORWARD(HR, GetParameterDesc, (H p, gfx::D3DXPARAMETER_DESC* d), (p, d))
    BRISKO_FORWARD(H, GetAnnotation, (H o, uint32_t i), (o, i))
    BRISKO_FORWARD(H, GetAnnotationByName, (H o, const char* n), (o, n))
    BRISKO_FORWARD(H, GetTechnique, (uint32_t i), (i))
    BRISKO_FORWARD(H, GetTechniqueByName, (const char* n), (n))
    BRISKO_FORWARD(HR, GetTechniqueDesc, (H t, gfx::D3DXTECHNIQUE_DESC* d), (t, d))
    BRISKO_FORWARD(H, GetPass, (H t, uint32_t i), (t, i))
    BRISKO_FORWARD(HR, GetPassDesc, (H p, gfx::D3DXPASS_DESC* d), (p, d))
    BRISKO_FORWARD(HR, SetTechnique, (H t), (t))
    BRISKO_FORWARD(H, GetCurrentTechnique, (), ())
    BRISKO_FORWARD(HR, ValidateTechnique, (H t), (t))
    BRISKO_FORWARD(HR, FindNextValidTechnique, (H a, H* n), (a, n))
    BRISKO_FORWARD(HR, SetValue, (H h, const void* d, uint32_t b), (h, d, b))
    BRISKO_FORWARD(HR, GetValue, (H h, void* d, uint32_t b), (h, d, b))
    BRISKO_FORWARD(HR, SetBool, (H h, bool v), (h, v))
    BRISKO_FORWARD(HR, GetBool, (H h, bool* v), (h, v))
    BRISKO_FORWARD(HR, SetBoolArray, (H h, const bool* v, uint32_t c), (h, v, c))
    BRISKO_FORWARD(HR, SetInt, (H h, int32_t v), (h, v))
    BRISKO_FORWARD(HR, GetInt, (H h, int32_t* v), (h, v))
    BRISKO_FORWARD(HR, SetIntArray, (H h, const int32_t* v, uint32_t c), (h, v, c))
    BRISKO_FORWARD(HR, SetFloat, (H h, float v), (h, v))
    BRISKO_FORWARD(HR, GetFloat, (H h, float* v), (h, v))
    BRISKO_FORWARD(HR, SetFloatArray, (H h, const float* v, uint32_t c), (h, v, c))
    BRISKO_FORWARD(HR, GetFloatArray, (H h, float* v, uint32_t c), (h, v, c))
    BRISKO_FORWARD(HR, SetVector, (H h, const gfx::D3DXVECTOR4* v), (h, v))
    BRISKO_FORWARD(HR, GetVector, (H h, gfx::D3DXVECTOR4* v), (h, v))
    BRISKO_FORWARD(HR, SetVectorArray, (H h, const gfx::D3DXVECTOR4* v, uint32_t c), (h, v, c))
    BRISKO_FORWARD(HR, SetMatrix, (H h, const gfx::D3DXMATRIX* m), (h, m))
    BRISKO_FORWARD(HR, GetMatrix, (H h, gfx::D3DXMATRIX* m), (h, m))
    BRISKO_FORWARD(HR, SetMatrixArray, (H h, const gfx::D3DXMATRIX* m, uint32_t c), (h, m, c))
    BRISKO_FORWARD(HR, SetMatrixTranspose, (H h, const gfx::D3DXMATRIX* m), (h, m))
    BRISKO_FORWARD(HR, SetTexture, (H h, gfx::BaseTexture* t), (h, t))
    BRISKO_FORWARD(HR, GetTexture, (H h, gfx::BaseTexture** t), (h, t))
    BRISKO_FORWARD(HR, GetString, (H h, const char** t), (h, t))
    BRISKO_FORWARD(HR, Begin, (uint32_t* p, uint32_t f), (p, f))
    BRISKO_FORWARD(HR, BeginPass, (uint32_t p), (p))
    BRISKO_FORWARD(HR, CommitChanges, (), ())
    BRISKO_FORWARD(HR, EndPass, (), ())
    BRISKO_FORWARD(HR, End, (), ())
    BRISKO_FORWARD(HR, BeginParameterBlock, (), ())
    BRISKO_FORWARD(H, EndParameterBlock, (), ())
    BRISKO_FORWARD(HR, ApplyParameterBlock, (H b), (b))
    BRISKO_FORWARD(HR, DeleteParameterBlock, (H b), (b))
    BRISKO_FORWARD(HR, OnLostDevice, (), ())
    BRISKO_FORWARD(HR, OnResetDevice, (), ())
    BRISKO_FORWARD(gfx::Device*, GetDevice, (), ())
#undef BRISKO_FORWARD

private:
    // Must not be null once a call is forwarded, since the macro goes straight through it.
    gfx::Ref<gfx::Effect> m_inner;
};

}  // namespace brisko::test
