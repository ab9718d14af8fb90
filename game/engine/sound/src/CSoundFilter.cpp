/*
 * Connects the filter's properties to the DSP in m_instance. Before Initialize the setters mainly
 * store values; afterwards they pass changes on to the DSP. Initialize creates the DSP, and
 * SetSound chooses the channel it works on and switches the filter on.
 */
#include "sound/CSoundFilter.h"

#include "sound/CSound.h"
#include "core/PropertyRegistration.h"

namespace brisko {

void CSoundFilter::RegisterFilterProperties(CClassInfo* ci, const char* name0, float default0, const char* name1,
                                            float default1) {
    using C = CSoundFilter;
    RegisterPointerProperty<CSound, C>(ci, "Sound", "CSound", &C::m_sound, &C::GetSound, &C::StoreSound,
                                       &C::SetSound);
    RegisterValueProperty<bool, C>(ci, "IsActived", &C::GetIsActived, &C::StoreIsActived, &C::SetIsActived, false);
    RegisterValueProperty<float, C>(ci, name0, &C::GetParameter0, &C::StoreParameter0, &C::SetParameter0, default0);
    RegisterValueProperty<float, C>(ci, name1, &C::GetParameter1, &C::StoreParameter1, &C::SetParameter1, default1);
}

CSoundFilter::~CSoundFilter() = default;

CSound* CSoundFilter::GetSound() const { return static_cast<CSound*>(m_sound.Get()); }

Result CSoundFilter::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    m_instance.Create(m_type);
    // Needs the DSP created above; the values read replace those stored earlier.
    if (ReadsBackOnInitialize()) {
        ReadBack(0);
        ReadBack(1);
    }
    // The stored Sound and IsActived are left as they are: nothing is attached until a setter
    // is used after initialisation.
    return kOk;
}

Result CSoundFilter::Uninitialize() {
    m_instance.Destroy();
    return CBaseClass::Uninitialize();
}

// Compares addresses, so only the clearing of this filter's own reference counts.
bool CSoundFilter::SoundIsDying() const { return CObjectRef::Current() == &m_sound; }

void CSoundFilter::SetSound(CSound* sound) {
    if (!IsInitialized() || SoundIsDying()) {
        // A sound that goes away takes the filter off it and nothing more.
        m_instance.SetTarget(nullptr);
        StoreSound(sound);
        return;
    }
    // The target is set before activation, so that the DSP is attached for the new sound. A filter
    // that was off is turned on here, even for a null sound, which means the whole output.
    m_instance.SetTarget(sound);
    StoreSound(sound);
    if (!m_isActived) {
        m_instance.SetActive(true);
        m_isActived = true;
    }
}

void CSoundFilter::SetIsActived(bool active) {
    // The comparison needs the old m_isActived, so the member is updated afterwards; an unchanged
    // value does not reach the instance.
    if (IsInitialized() && active != m_isActived) m_instance.SetActive(active);
    m_isActived = active;
}

// `index` must be 0 or 1, the size of m_parameters.
void CSoundFilter::SetParameter(int index, float value) {
    if (!IsInitialized()) {
        m_parameters[index] = value;
        return;
    }
    if (value == m_parameters[index]) return;
    // Keeps the value the instance returns, so the property shows what the DSP holds even where
    // that differs from `value`.
    m_parameters[index] = m_instance.SetParameter(index, value);
}

}  // namespace brisko
