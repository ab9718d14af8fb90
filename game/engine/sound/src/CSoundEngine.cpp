/*
 * Keeps the one engine object in g_engine and, through it, the library system that sounds use.
 * CreateSingleton makes the object, Initialize fixes the channel count and brings the system up,
 * and ReleaseSystem takes it down. The engine also advances the running fades of the sounds
 * registered with it.
 */
#include "sound/CSoundEngine.h"

#include <cstdio>
#include <vector>

#include "sound/CSound.h"
#include "core/CObjectRegistry.h"
#include "core/PropertyRegistration.h"
#include "core/ReportingHooks.h"
#include "platform/sound.h"

namespace brisko {

namespace {
CSoundEngine* g_engine = nullptr;
}  // namespace

BRISKO_IMPLEMENT_CLASS_COMMON(CSoundEngine, CBaseClass, true, &CSoundEngine::CreateSingleton)

CBaseClass* CSoundEngine::CreateInstance() { return CreateSingleton(); }

// Repeated calls return the same object, which is entered in the registry only when it is made.
CBaseClass* CSoundEngine::CreateSingleton() {
    if (g_engine) return g_engine;
    g_engine = new CSoundEngine();
    CObjectRegistry::Get()->AddLiveObject(g_engine);
    return g_engine;
}

void CSoundEngine::RegisterProperties(CClassInfo* ci) {
    RegisterValueProperty<int32_t, CSoundEngine>(ci, "MaxSoftwareChannels", &CSoundEngine::GetMaxSoftwareChannels,
                                                 &CSoundEngine::SetMaxSoftwareChannels,
                                                 &CSoundEngine::SetMaxSoftwareChannels, 32);
}

CSoundEngine::~CSoundEngine() {
    ReleaseSystem();
    if (g_engine == this) g_engine = nullptr;
}

CSoundEngine* CSoundEngine::Get() { return g_engine; }

sound::System* CSoundEngine::GetEngineSystem() { return g_engine ? g_engine->m_system : nullptr; }

Result CSoundEngine::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    // Copied once, so a later change of MaxSoftwareChannels counts from the next Initialize.
    m_channelCount = m_maxSoftwareChannels;
    // The engine initialises even when no system comes up; m_system is then null, and users of
    // GetEngineSystem must allow for that.
    InitializeSystem();
    return kOk;
}

Result CSoundEngine::Uninitialize() {
    ReleaseSystem();
    return CBaseClass::Uninitialize();
}

// Runs from both Uninitialize and the destructor; the null left behind turns the second call into
// a no-op.
void CSoundEngine::ReleaseSystem() {
    if (!m_system) return;
    m_system->Close();
    m_system->Release();
    m_system = nullptr;
}

Result CSoundEngine::InitializeSystem() {
    ReleaseSystem();
    sound::System* system = nullptr;
    if (sound::System::Create(&system) != sound::kOk || system == nullptr) return kGenericFailure;

    uint32_t version = 0;
    system->GetVersion(&version);
    // Versions compare as plain numbers: 0x00043003 is refused and 0x00043004 accepted.
    if (version < kRequiredVersion) {
        std::printf("Error!  You are using an old version of FMOD %08x.  This program requires %08x\n", version,
                    kRequiredVersion);
        // A system that was never initialised is of no use to anyone: give it back.
        system->Release();
        return kGenericFailure;
    }

    // The output is chosen before Init. If the device is refused, the silent output lets the
    // system still be set up.
    if (system->SetOutput(sound::OutputType::Device) != sound::kOk) {
        Warn("FMod failed to initiliaze");
        system->SetOutput(sound::OutputType::NoSound);
    }
    system->Init(m_channelCount);
    // Published only at the end, so the early returns above leave m_system null.
    m_system = system;
    return kOk;
}

void CSoundEngine::UpdateFades(float seconds) {
    // A fade that ends takes its sound out of the set, so walk a copy.
    const std::vector<CSound*> fading(m_fading.begin(), m_fading.end());
    for (CSound* s : fading)
        if (m_fading.count(s)) s->AdvanceFade(seconds);
}

}  // namespace brisko
