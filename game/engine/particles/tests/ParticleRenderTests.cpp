// Drawing: the sprite vertices and the scoped device states on the recording device, and seeded
// sprite and trail emitters drawn with the shipped particle effects on the software rasteriser.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "BuildPaths.h"
#include "brisko_render_testing/GoldenImage.h"
#include "ParticleTestSupport.h"
#include "core/FilePaths.h"
#include "particles/CParticleAttractor.h"
#include "particles/CParticleEmitterShape.h"
#include "particles/CParticleEngine.h"
#include "particles/CParticleRendererSprite.h"
#include "particles/CParticleRendererTrails.h"
#include "platform/os/Random.h"
#include "render/CShader.h"
#include "render/CShaderEffect.h"
#include "render/CShaderEffectAsset.h"
#include "render/CTexture.h"
#include "render/CTextureAsset.h"
#include "render/CVertexBuffer.h"
#include "render/DeviceRenderStates.h"
#include "render/CVertexDeclaration.h"
#include "core/CObjectRegistry.h"
#include "scene/IScenePrimitives.h"

namespace brisko::test {
namespace {

// Render states take a 32-bit integer, so a float value is passed as its bit pattern. Copying with
// memcpy avoids the undefined behaviour of a pointer cast; the result is the number that appears
// in the recorded call.
uint32_t Bits(float v) {
    uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// Counts its passes' begins; draws with whatever the device holds.
class PassCountingShader : public CShader {
public:
    // Two passes instead of one, so a test can tell work done once per pass from work done once
    // per render.
    uint32_t GetPassCount() override { return 2; }
    void BeginPass(uint32_t) override { ++passes; }
    // Runs on over several renders with the same shader object; it is never reset here.
    int passes = 0;
};

class SpriteRenderTest : public ParticleTest {
protected:
    // Makes a square white texture from a PNG held in memory, so no file is needed. The object
    // goes into m_made like the others the tests create.
    CTexture* MakeTexture(uint32_t size) {
        auto* t = static_cast<CTexture*>(CTexture::CreateInstance());
        t->SetMemoryImage(ImageFile(size, size, 0xFFFFFFFFu, gfx::D3DXIFF_PNG));
        EXPECT_EQ(t->Initialize(), kOk);
        m_made.push_back(t);
        return t;
    }
    // An emitter with `count` running particles of size 0.5.
    CParticleEmitter* Running(int32_t count) {
        // The pool holds 100 records, so the helper serves counts up to 100; beyond that the check
        // on the live count fails.
        CParticlePool* pool = MakePool(100);
        CParticleEmitter* e = MakeEmitter(pool, count);
        e->SetSpawnInterval(0.01f);
        e->SetFinalSize(0.5f);
        // The extra half interval keeps rounding from costing a particle: for 3 particles the
        // frame is 0.035 s, which gives three spawns and leaves 0.005.
        e->Update(0.01f * static_cast<float>(count) + 0.005f);
        EXPECT_EQ(e->GetLiveCount(), count);
        return e;
    }
    // Reads back what the last render wrote. The vertices are copied out because the locked
    // pointer must not be used after Unlock, and GetWrittenCount limits the copy to the part of
    // the buffer that was filled.
    static std::vector<ParticleSpriteVertex> Written(CParticleRendererSprite* r) {
        r->GetVertexBuffer()->Lock();
        const auto* v = static_cast<const ParticleSpriteVertex*>(r->GetVertexBuffer()->GetLockedData());
        std::vector<ParticleSpriteVertex> out(v, v + r->GetWrittenCount());
        r->GetVertexBuffer()->Unlock();
        return out;
    }
};

TEST_F(SpriteRenderTest, PointSizeIsTheTextureHeightTimesTheSize) {
    CParticleEmitter* e = Running(3);
    auto* sprite = static_cast<CParticleRendererSprite*>(e->GetRenderer());
    PassCountingShader shader;
    // A height of 0 stands for drawing without a texture, where the factor falls back to 1.
    for (uint32_t height : {0u, 256u}) {
        CTexture* texture = height ? MakeTexture(height) : nullptr;
        sprite->Render(e->GetSlots(), &shader, texture, 64.0f);
        const auto v = Written(sprite);
        ASSERT_EQ(v.size(), 3u);
        for (size_t i = 0; i < v.size(); ++i) {
            // With the 256 texel texture the point size is 0.5 x 256 = 128; without one it is 0.5.
            EXPECT_FLOAT_EQ(v[i].size, 0.5f * (height ? 256.0f : 1.0f));
            // Vertices come in slot order, since depth sorting is not switched on here; that is
            // why index i can be compared directly.
            EXPECT_EQ(v[i].position[1], e->GetSlots()[i]->position.y);
            EXPECT_EQ(v[i].color[0], 1.0f);
        }
    }
    // Two renders with two passes each.
    EXPECT_EQ(shader.passes, 4);
}

TEST_F(SpriteRenderTest, ScopedStatesAreRestoredAndUnchangedOnesMakeNoCall) {
    // The shadow decides which calls reach the device, so it must start from known values for the
    // list of calls to be predictable.
    GetDeviceStateShadow().FillWithDefaults();
    CParticleEmitter* e = Running(4);
    auto* sprite = static_cast<CParticleRendererSprite*>(e->GetRenderer());
    PassCountingShader shader;
    // Cleared after the emitter is built, so that only calls made by Render are examined.
    m_recording->ClearCalls();
    sprite->Render(e->GetSlots(), &shader, nullptr, 48.0f);
    std::vector<std::string> states;
    for (const std::string& call : m_recording->Calls())
        if (call.rfind("SetRenderState", 0) == 0) states.push_back(call);
    // No viewport is being rendered: the field of view is pi / 4.
    const float k = std::tan(0.78539819f / 2.0f) * std::tan(0.78539819f / 2.0f);
    auto Call = [](uint32_t state, uint32_t value) {
        return "SetRenderState(" + std::to_string(state) + ", " + std::to_string(value) + ")";
    };
    // The four states are set and then restored in reverse order, as scoped objects are when they
    // are destroyed. The first entry of the second half puts 64 back where 48 was set. For a field
    // of view of pi / 4, k is tan(pi / 8) squared, about 0.1716.
    const std::vector<std::string> expected = {
        Call(14, 0),           Call(156, 1),          Call(160, Bits(k)),    Call(166, Bits(48.0f)),
        Call(166, Bits(64.0f)), Call(160, Bits(0.0f)), Call(156, 0),          Call(14, 1)};
    EXPECT_EQ(states, expected);
    // The states are switched once around the whole draw, while the primitive is drawn once in
    // each of the two passes.
    EXPECT_EQ(m_recording->CountOf("DrawPrimitive"), 2u);
    // The shadow must agree with the device afterwards, or a later change back to the default
    // would be skipped as unchanged.
    for (uint32_t s : {14u, 156u, 160u, 166u}) EXPECT_EQ(GetDeviceStateShadow().Get(s), DeviceStateShadow::DefaultValue(s));

    // A state already holding the value, or locked, makes no call and is not restored.
    GetDeviceStateShadow().Lock(14, 1);
    // Sets up the second case before the log is cleared: state 156 already holds the value the
    // renderer wants, so it needs neither a call nor a restore.
    SetDeviceRenderState(156, 1);
    m_recording->ClearCalls();
    sprite->Render(e->GetSlots(), &shader, nullptr, 64.0f);
    states.clear();
    for (const std::string& call : m_recording->Calls())
        if (call.rfind("SetRenderState", 0) == 0) states.push_back(call);
    // Only state 160 is left: 14 is locked, 156 already holds 1, and the maximum of 64 passed this
    // time equals the default of state 166.
    EXPECT_EQ(states, (std::vector<std::string>{Call(160, Bits(k)), Call(160, Bits(0.0f))}));
    // The shadow is shared beyond this test, so the lock has to be taken off again.
    GetDeviceStateShadow().Unlock(14);
}

// Both early exits are tested: an emitter that was never updated, with a valid shader, and running
// particles with no shader. In neither case may a state be switched, because there is nothing to
// draw.
TEST_F(SpriteRenderTest, NothingRunningOrNoShaderLeavesTheDeviceStatesAlone) {
    GetDeviceStateShadow().FillWithDefaults();
    CParticlePool* pool = MakePool(10);
    CParticleEmitter* idle = MakeEmitter(pool, 5);
    auto* sprite = static_cast<CParticleRendererSprite*>(idle->GetRenderer());
    PassCountingShader shader;
    m_recording->ClearCalls();
    sprite->Render(idle->GetSlots(), &shader, nullptr, 64.0f);
    EXPECT_EQ(m_recording->CountOf("SetRenderState"), 0u);
    // Not even a pass is begun when there are no vertices.
    EXPECT_EQ(shader.passes, 0);
    CParticleEmitter* e = Running(2);
    m_recording->ClearCalls();
    static_cast<CParticleRendererSprite*>(e->GetRenderer())->Render(e->GetSlots(), nullptr, nullptr, 64.0f);
    EXPECT_EQ(m_recording->CountOf("SetRenderState"), 0u);
    EXPECT_EQ(m_recording->CountOf("DrawPrimitive"), 0u);
}

TEST_F(SpriteRenderTest, ASharedRendererNeverWritesPastItsCapacity) {
    CParticleEmitter* e = Running(6);
    // A renderer that is not the emitter's own does not follow its particle count, so its capacity
    // of 4 can be smaller than the 6 running particles.
    auto* shared = static_cast<CParticleRendererSprite*>(CParticleRendererSprite::CreateInstance());
    shared->Initialize();
    shared->SetParticleCapacity(4);
    m_made.push_back(shared);
    PassCountingShader shader;
    shared->Render(e->GetSlots(), &shader, nullptr, 64.0f);
    // The write stops at the capacity: four vertices go into the buffer and the other two
    // particles are left out of the draw.
    EXPECT_EQ(shared->GetWrittenCount(), 4);
    shared->SetParticleCapacity(0);
    // A capacity of 0 is not an error; the call returns kOk and the written count drops back to 0
    // instead of keeping the earlier 4.
    EXPECT_EQ(shared->Render(e->GetSlots(), &shader, nullptr, 64.0f), kOk);
    EXPECT_EQ(shared->GetWrittenCount(), 0);
}

TEST_F(SpriteRenderTest, TrailsWithoutAShaderStillSwitchAndRestoreTheirStates) {
    GetDeviceStateShadow().FillWithDefaults();
    auto* trails = static_cast<CParticleRendererTrails*>(CParticleRendererTrails::CreateInstance());
    trails->Initialize();
    m_made.push_back(trails);
    CParticlePool* pool = MakePool(20);
    CParticleEmitter* e = MakeEmitter(pool, 3);
    e->SetRenderer(trails);
    e->SetOriginalVelocity(3.0f);
    e->SetSpawnInterval(0.01f);
    // Ten steps of 0.05 s at a speed of 3 let a particle travel up to 1.5 units, which gives the
    // trails a path to build triangles from.
    for (int i = 0; i < 10; ++i) e->Update(0.05f);
    ASSERT_GT(trails->GetTriangleCount(), 0);
    m_recording->ClearCalls();
    // Goes through the emitter, which has no shader to draw with, so the state calls appear
    // without a single indexed draw.
    e->RenderTransparent();
    std::vector<std::string> states;
    for (const std::string& call : m_recording->Calls())
        if (call.rfind("SetRenderState", 0) == 0) states.push_back(call);
    // Two states are changed and put back in reverse order: 14 goes from 1 to 0, 22 from 3 to 1,
    // and then both return.
    EXPECT_EQ(states, (std::vector<std::string>{"SetRenderState(14, 0)", "SetRenderState(22, 1)",
                                                "SetRenderState(22, 3)", "SetRenderState(14, 1)"}));
    EXPECT_EQ(m_recording->CountOf("DrawIndexedPrimitive"), 0u);
    PassCountingShader shader;
    m_recording->ClearCalls();
    // Called directly with a shader, the trail renderer draws once per pass and makes no state
    // call, so a caller that bypasses the emitter has to set the states itself.
    trails->Render(e->GetSlots(), &shader, nullptr, 1.0f);
    EXPECT_EQ(m_recording->CountOf("DrawIndexedPrimitive"), 2u);
    EXPECT_EQ(m_recording->CountOf("SetRenderState"), 0u);
}

// ---- On the software rasteriser with the shipped effects.

constexpr uint32_t kImageSize = 128;

// Fixture for the picture tests. It loads the two shipped effects, starts the particle engine,
// which picks them up by Id, makes two textures and sets a fixed camera. A test then builds an
// emitter, steps it and passes it to Draw, which returns the pixels.
class ParticlePixelTest : public ParticleTest {
protected:
    void SetUp() override {
        // The image size is set before the base SetUp runs; the device is expected to exist after
        // it.
        m_glSize = kImageSize;
        ParticleTest::SetUp();
        ASSERT_NE(m_gl, nullptr);
        m_sprite = LoadEffect("ParticleAdditive.fx", "ID_SHADER_PARTICLE_ADDITIVE");
        m_trail = LoadEffect("ParticleTrailAdditive.fx", "ID_SHADER_PARTICLE_TRAIL_ADDITIVE");
        m_engine = static_cast<CParticleEngine*>(CParticleEngine::CreateInstance());
        ASSERT_EQ(m_engine->Initialize(), kOk);
        // Shows that the engine bound the effects loaded just above, so the pictures are drawn
        // with them and not with nothing.
        ASSERT_EQ(m_engine->GetSpriteShader(), m_sprite);
        ASSERT_EQ(m_engine->GetTrailShader(), m_trail);
        m_dot = MakeDot(64, "Dot");
        m_white = MakeDot(8, "White", true);
        CMatrix view, projection;
        // The camera stands at (0, 2, -6) and looks at (0, 1, 0), about 6 units away. Moving it
        // changes the stored pictures and the pixel counts expected below.
        view.SetLookAtView(CVector3(0, 2, -6), CVector3(0, 1, 0), CVector3(0, 1, 0));
        projection.SetProjection(0.78539819f, 0.1f, 100.0f);
        m_renderer->SetViewMatrix(view);
        m_renderer->SetProjectionMatrix(projection);
        // Seeded last, so random numbers drawn during the setup cannot shift the sequence that the
        // emitters see.
        os::Srand(2024);
    }
    void TearDown() override {
        // A failed ASSERT in SetUp still leads to TearDown, so the engine may be null here. It is
        // shut down before the base class tears down the rest.
        if (m_engine) m_engine->Uninitialize();
        ParticleTest::TearDown();
    }
    // Copies a shipped effect into the test's own files, loads it as an asset and builds the
    // effect on it. The asset's file name and the effect's asset must be stored before the
    // respective Initialize; the Id is what the engine looks for.
    CShaderEffect* LoadEffect(const std::string& file, const std::string& id) {
        std::ifstream in(std::string(BRISKO_SOURCE_DATA_DIR) + "Common/Shaders/Particles/" + file);
        std::stringstream text;
        text << in.rdbuf();
        // A missing source file would give an empty text, so it is reported here by name rather
        // than later as an effect that did not build.
        EXPECT_FALSE(text.str().empty()) << file;
        WriteFile("Shaders/" + file, text.str());
        auto* asset = static_cast<CShaderEffectAsset*>(CShaderEffectAsset::CreateInstance());
        asset->StoreAssetFilename(Name("Shaders\\" + file));
        EXPECT_EQ(asset->Initialize(), kOk);
        auto* effect = static_cast<CShaderEffect*>(CShaderEffect::CreateInstance());
        effect->StoreShaderEffectAsset(asset);
        EXPECT_EQ(effect->Initialize(), kOk);
        EXPECT_NE(effect->GetD3DEffect(), nullptr) << file;
        effect->SetId(id);
        m_made.push_back(effect);
        m_made.push_back(asset);
        return effect;
    }
    // A white dot whose alpha falls off towards its rim.
    CTextureAsset* MakeDot(uint32_t size, const std::string& name, bool solid = false) {
        // A separate recording device creates and encodes the picture, so the device under test
        // sees only the finished file being loaded.
        gfx::RecordingDevice encoder;
        gfx::Ref<gfx::Texture> t;
        encoder.CreateTexture(size, size, 1, 0, gfx::D3DFMT_A8R8G8B8, gfx::D3DPOOL_MANAGED, t.put());
        gfx::D3DLOCKED_RECT lr{};
        t->LockRect(0, &lr, nullptr, 0);
        // The centre lies between texels for an even size: 64 gives 31.5, so dx runs from -1 at x
        // = 0 to 1 at x = 63.
        const float c = (static_cast<float>(size) - 1.0f) / 2.0f;
        for (uint32_t y = 0; y < size; ++y)
            for (uint32_t x = 0; x < size; ++x) {
                const float dx = (static_cast<float>(x) - c) / c, dy = (static_cast<float>(y) - c) / c;
                // In the corners the distance would be about 1.41; limiting it to 1 keeps the
                // alpha from going below zero.
                const float d = std::min(1.0f, std::sqrt(dx * dx + dy * dy));
                // Alpha is 255 near the centre and 0 at the rim; halfway out, at 0.5, it is 127.5,
                // rounded to 128. With `solid` the whole square is opaque.
                const auto a = solid ? 255u : static_cast<uint32_t>(std::lround((1.0f - d) * 255.0f));
                // Rows are addressed through the pitch in bytes, because a locked row may be
                // longer than size x 4.
                reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(lr.pBits) + y * uint32_t(lr.Pitch))[x] =
                    (a << 24) | 0x00FFFFFFu;
            }
        t->UnlockRect(0);
        gfx::Ref<gfx::D3DXBuffer> file;
        gfx::D3DXSaveTextureToFileInMemory(file.put(), gfx::D3DXIFF_PNG, t.get(), nullptr);
        const auto* p = static_cast<const uint8_t*>(file->GetBufferPointer());
        // The bytes are copied into a vector while the encoder's buffer is still alive, then
        // loaded again through the normal asset path.
        WriteFile("Textures/" + name + ".png", std::vector<uint8_t>(p, p + file->GetBufferSize()));
        auto* asset = static_cast<CTextureAsset*>(CTextureAsset::CreateInstance());
        asset->StoreAssetFilename(Name("Textures\\" + name + ".png"));
        EXPECT_EQ(asset->Initialize(), kOk);
        EXPECT_NE(asset->GetTexture(), nullptr);
        m_made.push_back(asset);
        return asset;
    }
    // Draws one frame on a cleared black target and reads it back. Because the background is
    // black, a pixel with colour in it was touched by the emitter. The particles are not stepped,
    // so it can be called repeatedly on the same state.
    std::vector<uint32_t> Draw(CParticleEmitter* emitter) {
        m_gl->BeginScene();
        m_renderer->Clear(kClearTarget | kClearDepth, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f);
        emitter->RenderTransparent();
        m_gl->EndScene();
        return ReadBackBuffer(*m_gl);
    }
    static std::string GoldenDir() { return std::string(BRISKO_SOURCE_DIR) + "/game/engine/particles/tests/golden"; }

    CShaderEffect* m_sprite = nullptr;
    CShaderEffect* m_trail = nullptr;
    // Unlike the effects and textures, the engine is not in m_made; TearDown shuts it down.
    CParticleEngine* m_engine = nullptr;
    CTextureAsset* m_dot = nullptr;
    CTextureAsset* m_white = nullptr;
};

TEST_F(ParticlePixelTest, SeededFountainOfSprites) {
    CParticlePool* pool = MakePool(200);
    CParticleEmitter* e = MakeEmitter(pool, 100);
    auto* disc = static_cast<CParticleEmitterShapeDisc*>(CParticleEmitterShapeDisc::CreateInstance());
    disc->Initialize();
    disc->SetRadiusMax(0.3f);
    disc->SetRadiusMin(0.1f);
    disc->SetNormalAngleMax(0.5f);
    m_made.push_back(disc);
    e->SetEmitterShape(disc);
    auto* gravity = static_cast<CParticleAttractorWorld*>(CParticleAttractorWorld::CreateInstance());
    gravity->Initialize();
    // The three axes are all set, so the picture does not depend on the attractor's default force.
    gravity->SetForceX(0.0f);
    gravity->SetForceY(-3.0f);
    gravity->SetForceZ(0.0f);
    m_made.push_back(gravity);
    e->AddAttractor(gravity);
    e->SetMass(1.0f);
    e->SetOriginalVelocity(3.0f);
    e->SetScattering(0.2f);
    e->SetLifetime(1.5f);
    e->SetSpawnInterval(0.04f);
    e->SetInitialColor(CColor(1.0f, 0.6f, 0.2f, 1.0f));
    e->SetFinalColor(CColor(0.2f, 0.3f, 1.0f, 0.2f));
    e->SetInitialSize(0.6f);
    e->SetFinalSize(0.2f);
    e->SetTexture(m_dot);
    // Thirty steps make one second. At an interval of 0.04 that is about 25 particles, within the
    // 100 slots, and none has reached its lifetime of 1.5 s.
    for (int i = 0; i < 30; ++i) e->Update(1.0f / 30.0f);
    ASSERT_GT(e->GetLiveCount(), 10);
    const std::vector<uint32_t> pixels = Draw(e);
    size_t lit = 0;
    // The mask drops alpha, since the cleared background is opaque and would otherwise count as
    // lit.
    for (uint32_t p : pixels) lit += (p & 0x00FFFFFFu) != 0 ? 1 : 0;
    // Guards against an empty picture, which could still match if the stored image had been made
    // from an empty one.
    EXPECT_GT(lit, 50u);
    ExpectMatchesGolden(pixels, kImageSize, kImageSize, GoldenDir(), "ParticleSprites", 3, 0.005);
}

TEST_F(ParticlePixelTest, SeededTrailsAroundASphereAttractor) {
    CParticlePool* pool = MakePool(200);
    CParticleEmitter* e = MakeEmitter(pool, 12, false);
    auto* trails = static_cast<CParticleRendererTrails*>(CParticleRendererTrails::CreateInstance());
    // The triangle count is stored before Initialize, and the renderer is given to the emitter
    // before the emitter's own Initialize.
    trails->StoreMaxTriangleCount(16);
    trails->Initialize();
    trails->SetLateralSize(0.1f);
    trails->SetTotalLength(1.5f);
    trails->SetDecreaseTime(0.5f);
    m_made.push_back(trails);
    e->SetRenderer(trails);
    e->Initialize();
    e->SetEmitterPool(pool);
    auto* sphere = static_cast<CParticleAttractorSphere*>(CParticleAttractorSphere::CreateInstance());
    sphere->Initialize();
    CMatrix at;
    at.SetIdentity();
    // The attractor sits at the point the camera looks at, so the trails that bend around it stay
    // in view.
    at.SetTranslation(CVector3(0, 1, 0));
    sphere->SetLocalMatrix(at);
    sphere->SetRadius(5.0f);
    sphere->SetForce(8.0f);
    m_made.push_back(sphere);
    e->AddAttractor(sphere);
    e->SetMass(1.0f);
    e->SetFrictionForce(0.0f);
    e->SetOriginalVelocity(3.0f);
    e->SetScattering(1.0f);
    e->SetLifetime(2.0f);
    e->SetSpawnInterval(0.2f);
    e->SetInitialColor(CColor(0.3f, 1.0f, 0.5f, 1.0f));
    e->SetFinalColor(CColor(1.0f, 0.2f, 0.8f, 1.0f));
    e->SetTexture(m_white);
    // 45 steps are 1.5 s. An interval of 0.2 gives about 7 trails, fewer than the 12 slots, and
    // none has ended yet at a lifetime of 2 s.
    for (int i = 0; i < 45; ++i) e->Update(1.0f / 30.0f);
    ASSERT_GT(trails->GetTriangleCount(), 0);
    const std::vector<uint32_t> pixels = Draw(e);
    size_t lit = 0;
    for (uint32_t p : pixels) lit += (p & 0x00FFFFFFu) != 0 ? 1 : 0;
    EXPECT_GT(lit, 50u);
    ExpectMatchesGolden(pixels, kImageSize, kImageSize, GoldenDir(), "ParticleTrails", 3, 0.005);
}

TEST_F(ParticlePixelTest, MaximumScaleBoundsTheSpriteOnScreen) {
    CParticlePool* pool = MakePool(1);
    CParticleEmitter* e = MakeEmitter(pool, 1);
    CMatrix at;
    at.SetIdentity();
    at.SetTranslation(CVector3(0, 1, 0));
    e->SetLocalMatrix(at);
    e->SetOriginalVelocity(0.0f);
    e->SetInitialSize(5.0f);
    e->SetFinalSize(5.0f);
    e->SetTexture(m_white);
    // Spawned directly and never updated, so the particle stays at the emitter's position and both
    // draws show the same one.
    ASSERT_TRUE(e->SpawnParticle());
    // Redraws the same particle with another limit and counts the lit pixels; the texture is solid
    // white, so the count is the area of the sprite.
    auto lit = [&](float maximumScale) {
        e->SetMaximumScale(maximumScale);
        size_t count = 0;
        for (uint32_t p : Draw(e)) count += (p & 0x00FFFFFFu) != 0 ? 1 : 0;
        return count;
    };
    // 5 x 8 texels seen from about 6 units: some 16 pixels across, unless the scale bounds it.
    EXPECT_GT(lit(64.0f), 200u);
    // A limit of 8 should give about 8 x 8 = 64 pixels. The range from 49 to 81, 7 x 7 to 9 x 9,
    // allows one pixel more or less per side.
    const size_t bounded = lit(8.0f);
    EXPECT_GE(bounded, 49u);
    EXPECT_LE(bounded, 81u);
}

}  // namespace
}  // namespace brisko::test

namespace brisko::test {
namespace {

// Logs the shapes and colours the gizmos draw; answers pick tests with a fixed hit.
class GizmoLog : public IScenePrimitives {
public:
    void SetWorldMatrix(const CMatrix& m) override { world = m; }
    const CMatrix& GetWorldMatrix() override { return world; }
    void SetColor(const CColor& c) override { Log("colour " + Text(c.r) + " " + Text(c.g) + " " + Text(c.b)); }
    // Logs the same text as setting white, so the tests do not depend on which of the two calls a
    // gizmo uses.
    void ResetColor() override { Log("colour 1 1 1"); }
    void SetSegmentCount(int32_t) override {}
    // Keeps the limit given by the caller, so that the distance returned later can be capped by
    // it.
    void BeginPickTest(const CRay&, float maximumDistance) override { maximum = maximumDistance; }
    // The pretended hit is at 3: with a limit of 10 the answer is 3, with a limit of 2 it is 2,
    // meaning nothing nearer was found.
    float GetPickDistance() override { return std::min(maximum, hit); }
    void DrawLine(const CVector3&, const CVector3&, uint32_t) override { Log("line"); }
    void DrawBox(const CVector3&, const CVector3&, uint32_t) override { Log("box"); }
    void DrawCenteredBox(const CVector3& s, uint32_t) override { Log("box " + Text(s.x) + " " + Text(s.y) + " " + Text(s.z)); }
    void DrawCircle(float r, uint32_t) override { Log("circle " + Text(r)); }
    void DrawDisc(float r, uint32_t) override { Log("disc " + Text(r)); }
    void DrawArc(float, float, float, uint32_t) override { Log("arc"); }
    // The pick flag becomes a prefix in the text, which lets a test tell a pick draw from a
    // visible one.
    void DrawSphere(float r, uint32_t flags) override { Log(std::string(flags & kDrawPick ? "pick " : "") + "sphere " + Text(r)); }
    void DrawSphereAt(float r, const CVector3&, uint32_t) override { Log("sphere at " + Text(r)); }
    void DrawCylinder(float, float, float, uint32_t) override { Log("cylinder"); }

    std::vector<std::string> calls;
    CMatrix world;
    float maximum = 0.0f;
    float hit = 3.0f;

private:
    // Default stream formatting keeps six significant digits, so 0.1f prints as 0.1 and 1.0f as 1;
    // the expected strings rely on that.
    static std::string Text(float v) {
        std::ostringstream s;
        s << v;
        return s.str();
    }
    void Log(const std::string& text) { calls.push_back(text); }
};

class GizmoTest : public ParticleTest {
protected:
    void SetUp() override {
        ParticleTest::SetUp();
        // Installs the log as the primitives that gizmos fetch through GetScenePrimitives.
        SetScenePrimitives(&m_log);
    }
    void TearDown() override {
        // The log is a member of the fixture, so the global pointer is cleared before the member
        // is destroyed and would be left dangling.
        SetScenePrimitives(nullptr);
        ParticleTest::TearDown();
    }
    GizmoLog m_log;
};

TEST_F(GizmoTest, EmitterAndShapeGizmosAndPicks) {
    CParticleEmitter* e = MakeEmitter(MakePool(4), 4);
    auto* disc = static_cast<CParticleEmitterShapeDisc*>(CParticleEmitterShapeDisc::CreateInstance());
    disc->Initialize();
    disc->SetRadiusMax(2.0f);
    disc->SetRadiusMin(0.5f);
    m_made.push_back(disc);
    e->SetEmitterShape(disc);
    CMatrix at;
    at.SetIdentity();
    at.SetTranslation(CVector3(1, 2, 3));
    e->SetLocalMatrix(at);
    e->RenderGizmos();
    // First the emitter's marker in green and the reset to white, then the disc's outer and inner
    // circle in yellow and another reset. Each part restores white because the next user of the
    // primitives expects it.
    const std::vector<std::string> expected = {"colour 0 1 0", "sphere 0.1",  "colour 1 1 1", "colour 1 1 0",
                                               "circle 2",     "circle 0.5", "colour 1 1 1"};
    // Checked first and fatally, because the slice of seven entries below would run past the end
    // of a shorter log.
    ASSERT_GE(m_log.calls.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(m_log.calls.begin(), m_log.calls.begin() + 7), expected);
    // The disc's circles are drawn turned a quarter about X, then the emitter's matrix comes back.
    EXPECT_EQ(m_log.world.GetTranslation(), CVector3(1, 2, 3));
    m_log.calls.clear();
    e->SetSelected(true);
    e->RenderGizmos();
    // Selection overrides the green of the marker, so the first call now sets white.
    EXPECT_EQ(m_log.calls.front(), "colour 1 1 1");

    // The first pick takes the hit at 3 because it is nearer than 10. The second returns its own
    // limit of 2, as the hit lies behind it.
    EXPECT_EQ(e->GetPickDistance3d(CRay(), 10.0f), 3.0f);
    EXPECT_EQ(e->GetPickDistance3d(CRay(), 2.0f), 2.0f);
    EXPECT_EQ(m_log.calls.back(), "pick sphere 0.1");

    struct Case {
        CParticleEmitterShape* shape;
        std::string box;
    };
    auto* line = static_cast<CParticleEmitterShapeLine*>(CParticleEmitterShapeLine::CreateInstance());
    auto* quad = static_cast<CParticleEmitterShapeQuad*>(CParticleEmitterShapeQuad::CreateInstance());
    auto* cube = static_cast<CParticleEmitterShapeCube*>(CParticleEmitterShapeCube::CreateInstance());
    // The pointers are cast to their common base because a braced list in a range loop needs one
    // element type.
    for (CBaseClass* o : {static_cast<CBaseClass*>(line), static_cast<CBaseClass*>(quad), static_cast<CBaseClass*>(cube)}) {
        o->Initialize();
        m_made.push_back(o);
    }
    // Only the height differs from the defaults, so the 3 in the expected box shows that height is
    // the middle, vertical extent.
    cube->SetHeight(3.0f);
    // The line and the quad have no thickness of their own, so they appear as boxes with thin
    // sides of 0.01 and 0.02.
    for (const Case& c : {Case{line, "box 1 0.01 0.01"}, Case{quad, "box 1 0.02 1"}, Case{cube, "box 1 3 1"}}) {
        m_log.calls.clear();
        c.shape->DrawGizmo();
        EXPECT_EQ(m_log.calls, (std::vector<std::string>{"colour 1 1 0", c.box, "colour 1 1 1"}));
    }
}

TEST_F(GizmoTest, AttractorsDrawARedMarker) {
    auto* world = static_cast<CParticleAttractorWorld*>(CParticleAttractorWorld::CreateInstance());
    world->Initialize();
    m_made.push_back(world);
    world->RenderGizmos();
    ASSERT_GE(m_log.calls.size(), 3u);
    // Only the first three entries, the marker itself, are compared; an attractor may draw more
    // after them.
    EXPECT_EQ(std::vector<std::string>(m_log.calls.begin(), m_log.calls.begin() + 3),
              (std::vector<std::string>{"colour 1 0 0", "sphere 0.1", "colour 1 1 1"}));
    EXPECT_EQ(world->GetPickDistance3d(CRay(), 10.0f), 3.0f);
}

TEST_F(GizmoTest, EngineLayoutsAndShadersBoundByTheirIds) {
    auto* engine = static_cast<CParticleEngine*>(CParticleEngine::CreateInstance());
    EXPECT_EQ(CParticleEngine::CreateInstance(), engine);   // one instance
    ASSERT_EQ(engine->Initialize(), kOk);
    CVertexDeclaration* sprite = engine->GetSpriteDeclaration();
    CVertexDeclaration* trail = engine->GetTrailDeclaration();
    ASSERT_TRUE(sprite && trail);
    // The sprite layout is 12 bytes of position, 4 of point size and 16 of colour, 32 in all. The
    // trail has 8 bytes of texture coordinates in place of the size, which makes 36 and moves its
    // colour to 20.
    EXPECT_EQ(sprite->GetStride(), 32);
    EXPECT_EQ(trail->GetStride(), 36);
    EXPECT_EQ(sprite->GetOffset(VERTEX_USAGE_PointSize, 0), 12);
    EXPECT_EQ(sprite->GetOffset(VERTEX_USAGE_Color, 0), 16);
    EXPECT_EQ(trail->GetOffset(VERTEX_USAGE_TexCoord, 0), 12);
    EXPECT_EQ(trail->GetOffset(VERTEX_USAGE_Color, 0), 20);
    EXPECT_NE(sprite->GetD3DDeclaration(), nullptr);
    // This fixture loads no effects, so the engine starts with its layouts ready but without a
    // sprite shader.
    EXPECT_EQ(engine->GetSpriteShader(), nullptr);
    // An effect that appears later under the Id fills the reference.
    auto* effect = static_cast<CShaderEffect*>(CShaderEffect::CreateInstance());
    // Giving the effect its Id is enough: the engine was initialised earlier and is not told about
    // it separately.
    effect->SetId("ID_SHADER_PARTICLE_TRAIL_ADDITIVE");
    EXPECT_EQ(engine->GetTrailShader(), effect);
    effect->Uninitialize();
    // The reference empties when the effect goes away, so callers must be ready for a null shader
    // at a later draw.
    EXPECT_EQ(engine->GetTrailShader(), nullptr);
    engine->Uninitialize();
    EXPECT_EQ(CParticleEngine::Get(), nullptr);
}

// A shape whose direction is zero: with no scattering the sum has no direction either.
class ZeroDirectionShape : public CParticleEmitterShape {
public:
    bool GetSpawnPoint(CVector3& position, CVector3& direction) override {
        position = CVector3(0, 0, 0);
        direction = CVector3(0, 0, 0);
        // Returning true accepts the point, so the spawn goes ahead with the zero direction
        // instead of being refused.
        return true;
    }
};

TEST_F(GizmoTest, AZeroDirectionSumKeepsTheShapesDirection) {
    CParticleEmitter* e = MakeEmitter(MakePool(2), 2);
    auto* shape = new ZeroDirectionShape;
    // The object is made with new rather than by its class's CreateInstance, so it is added to the
    // registry by hand before use.
    CObjectRegistry::Get()->AddLiveObject(shape);
    shape->Initialize();
    m_made.push_back(shape);
    e->SetEmitterShape(shape);
    e->SetOriginalVelocity(2.0f);
    ASSERT_TRUE(e->SpawnParticle());
    // Normalising a zero vector would divide by zero and give NaN, which is not equal to 0 and
    // would fail here. The zero direction is kept instead, and zero times the speed of 2 is still
    // zero.
    EXPECT_EQ(e->GetSlots()[0]->velocity, CVector3(0, 0, 0));
}

}  // namespace
}  // namespace brisko::test
