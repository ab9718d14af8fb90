#pragma once
// What the three sound filters share: a DSP of one type on the channel of a target sound
// (or on the whole output), two of its parameters as properties, and the activity wanted.
// The low- and high-pass filters use the behaviour here; the pitch shift changes it.
#include <string>

#include "sound/CSound.h"
#include "sound/CSoundFilterInstance.h"
#include "core/CBaseClass.h"
#include "core/CObjectRef.h"

namespace brisko {

class CClassInfo;

class CSoundFilter : public CBaseClass {
public:
    ~CSoundFilter() override;

    Result Initialize() override;
    Result Uninitialize() override;

    CSound* GetSound() const;
    bool GetIsActived() const { return m_isActived; }
    float GetParameter0() const { return m_parameters[0]; }
    float GetParameter1() const { return m_parameters[1]; }
    CSoundFilterInstance& GetInstance() { return m_instance; }

    void StoreSound(CSound* sound) { m_sound.Set(sound); }
    void StoreIsActived(bool v) { m_isActived = v; }
    void StoreParameter0(float v) { m_parameters[0] = v; }
    void StoreParameter1(float v) { m_parameters[1] = v; }

    virtual void SetSound(CSound* sound);
    virtual void SetIsActived(bool active);
    virtual void SetParameter(int index, float value);
    void SetParameter0(float v) { SetParameter(0, v); }
    void SetParameter1(float v) { SetParameter(1, v); }

protected:
    explicit CSoundFilter(sound::DspType type) : m_type(type) {}
    static void RegisterFilterProperties(CClassInfo* ci, const char* name0, float default0, const char* name1,
                                         float default1);
    // Low- and high-pass show the DSP's own parameter values once it exists.
    virtual bool ReadsBackOnInitialize() const { return true; }
    // The Sound setter is being called because the sound is being destroyed.
    bool SoundIsDying() const;
    void ReadBack(int index) { m_parameters[index] = m_instance.GetParameter(index); }
    void ApplyParameter(int index) { m_parameters[index] = m_instance.SetParameter(index, m_parameters[index]); }

    sound::DspType m_type;
    CObjectRef m_sound;
    bool m_isActived = false;
    float m_parameters[2] = {};
    CSoundFilterInstance m_instance;
};

}  // namespace brisko
