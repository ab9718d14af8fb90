// Sound files from the game data are outside input: decode them whole and as streams,
// and play a little of each.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/sound.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static sound::FakeBackend fake;
    fake.Install();
    sound::System* system = nullptr;
    sound::System::Create(&system);
    system->Init(4);
    std::vector<float> out(2 * 2048);
    for (sound::Mode mode : {sound::kOpenMemory | sound::kLoopNormal,
                             sound::kOpenMemory | sound::kCreateStream | sound::kLoopNormal}) {
        sound::Sound* s = nullptr;
        if (system->CreateSound(data, size, mode, &s) != sound::kOk) continue;
        sound::Channel* c = nullptr;
        system->PlaySound(s, false, &c);
        if (c != nullptr) c->SetFrequency(96000.0f);
        system->Render(out.data(), 2048);
        s->Release();
    }
    system->Release();
    fake.ClearCalls();
    return 0;
}
