/*
 * Provides the fixture and object builders that the batching tests share. SetUp registers the
 * classes and picks a GL or a recording device, then creates a renderer. Tests build effects into
 * groups, meshes into decorations and swaps into batch data, which goes to the shared manager.
 * Most builders pass their objects to Own, and TearDown releases those in reverse order after the
 * manager.
 */
#pragma once
// Batched decorations on the recording device: effects compiled from test sources, plain
// decoration meshes built in code (FLOAT4 position and colour), and the batch manager.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "brisko_render_testing/RenderTestUtil.h"
#include "decorations/CBatchBufferManager.h"
#include "decorations/CDecorationObject.h"
#include "decorations/DecorationClasses.h"
#include "render/CIndexBuffer.h"
#include "render/CRenderer.h"
#include "render/CShaderEffect.h"
#include "render/CShaderEffectAsset.h"
#include "render/CShaderGroup.h"
#include "render/CVertexBuffer.h"
#include "render/CVertexDeclaration.h"
#include "sceneobjects/CMesh.h"
#include "sceneobjects/RenderMeshClasses.h"
#include "wall/WallClasses.h"
#include "wallobjects/WallObjectClasses.h"

namespace brisko::test {

// The colour is a blend from BlackColor to WhiteColor by the vertex colour's x. Batching has to
// reproduce this blend in the vertices, since the batch effect below has neither parameter.
inline const char* kSourceFx = R"(
float4x4 WorldViewProj : WORLDVIEWPROJECTION;
float4 WhiteColor = float4(1, 1, 1, 1);
float4 BlackColor = float4(0, 0, 0, 1);
float4 Palette[4];
int PaletteCount = 0;
struct VI { float4 p : POSITION; float4 c : COLOR0; };
struct VO { float4 p : POSITION; float4 c : COLOR0; };
VO VS(VI i) { VO o; o.p = mul(i.p, WorldViewProj); o.c = lerp(BlackColor, WhiteColor, i.c.x); return o; }
float4 PS(float4 c : COLOR0) : COLOR0 { return c + Palette[0] * (float)PaletteCount; }
technique DefaultTechnique { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); } }
)";

// One draw covers many objects: each vertex picks its world matrix from the 28-entry table by its
// blend index. Colours arrive already baked. The second technique exists so that a white flash has
// something to switch to.
inline const char* kBatchFx = R"(
float4x4 TransformedBoneTable[28];
float4 Palette[4];
int PaletteCount = 0;
struct VI { float4 p : POSITION; float4 c : COLOR0; float4 b : BLENDINDICES; };
struct VO { float4 p : POSITION; float4 c : COLOR0; };
VO VS(VI i) { VO o; o.p = mul(float4(i.p.xyz, 1), TransformedBoneTable[(int)i.b.x]); o.c = i.c; return o; }
float4 PS(float4 c : COLOR0) : COLOR0 { return c + Palette[0] * (float)PaletteCount; }
technique DefaultTechnique { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); } }
technique WhiteFlashTechnique { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); } }
)";

// m_useGl is read in SetUp, so a derived fixture that wants pixels must set it earlier. Only one
// of `device` and `gl` gets set; the other stays null.
class BatchTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        // The classes are registered before the first CreateInstance below.
        RegisterRenderMeshClasses();
        RegisterWallClasses();
        RegisterWallObjectClasses();
        RegisterDecorationClasses();
        if (m_useGl) {
            gl = UseGlDevice(kPixelWidth, kPixelHeight);
            ASSERT_NE(gl, nullptr);
        } else {
            device = UseRecordingDevice();
        }
        m_renderer = static_cast<CRenderer*>(CRenderer::CreateInstance());
        m_renderer->Initialize();
        // Warnings are collected as text, which CountWarnings then searches.
        WarningHook = [](const char* text) { Warnings().push_back(text); };
    }
    void TearDown() override {
        // The manager and its containers go first, while the effects, groups and decorations they
        // work with still exist. A test that made no manager skips this.
        if (CBatchBufferManager* m = CBatchBufferManager::Existing()) {
            m->ReleaseContainers();
            m->Uninitialize();
        }
        // Reverse order of creation releases users before what they use, for example a decoration
        // before its mesh.
        for (auto it = m_owned.rbegin(); it != m_owned.rend(); ++it) (*it)->Uninitialize();
        m_owned.clear();
        m_renderer->Uninitialize();
        RenderFixture::TearDown();
    }
    // Hands the object to TearDown and returns it, so creation can be wrapped in one expression. A
    // test must not uninitialize an owned object itself.
    template <typename T>
    T* Own(T* o) {
        m_owned.push_back(o);
        return o;
    }
    CShaderEffectAsset* EffectAsset(const std::string& relative, const char* source) {
        // The source has to be on disk before Initialize, as the asset is given only a filename.
        WriteFile(relative, source);
        auto* a = Own(static_cast<CShaderEffectAsset*>(CShaderEffectAsset::CreateInstance()));
        a->StoreAssetFilename(Name(relative));
        a->Initialize();
        return a;
    }
    // Each call makes a new effect, so two effects on one asset have separate parameters and
    // techniques.
    CShaderEffect* Effect(CShaderEffectAsset* asset) {
        auto* e = static_cast<CShaderEffect*>(CShaderEffect::CreateInstance());
        e->StoreShaderEffectAsset(asset);
        e->StoreTechnique("DefaultTechnique");
        e->Initialize();
        return Own(e);
    }
    CShaderGroup* Group(CShader* shader) {
        auto* g = Own(static_cast<CShaderGroup*>(CShaderGroup::CreateInstance()));
        g->Initialize();
        // A null shader gives an empty group, which stands for a decoration without colour
        // parameters.
        if (shader) g->AddShader(shader);
        return g;
    }
    // A row of `quads` unit quads: 4 vertices and 6 indices each, colour x = 1 on the first
    // vertex of each quad.
    CMesh* PlainMesh(int32_t quads) {
        auto* d = Own(static_cast<CVertexDeclaration*>(CVertexDeclaration::CreateInstance()));
        d->SetElementCount(2);
        d->SetElement(0, 0, VERTEX_TYPE_Float4, VERTEX_USAGE_Position, 0);
        d->SetElement(1, 16, VERTEX_TYPE_Float4, VERTEX_USAGE_Color, 0);
        d->Initialize();
        auto* m = Own(static_cast<CMesh*>(CMesh::CreateInstance()));
        m->SetVertexCount(4 * quads);
        m->SetIndexCount(6 * quads);
        // Two FLOAT4 elements of 16 bytes, at offsets 0 and 16, make the 32 bytes.
        m->SetVertexSize(32);
        m->SetVertexDeclaration(d);
        m->Initialize();
        m->GetVertexBuffer()->Lock();
        auto* v = static_cast<float*>(m->GetVertexBuffer()->GetLockedData());
        for (int32_t i = 0; i < 4 * quads; ++i) {
            // The corners run (0,0), (1,0), (1,1), (0,1), shifted by the quad number. Vertex 5 is
            // corner 1 of quad 1, so x = 1 + 1 = 2 and y = 0.
            const float x = static_cast<float>(i / 4) + ((i % 4 == 1 || i % 4 == 2) ? 1.0f : 0.0f);
            const float y = (i % 4 >= 2) ? 1.0f : 0.0f;
            // The colour's y, z and alpha are fixed at values that tests can recognise after
            // batching.
            const float vertex[8] = {x, y, 0.0f, 1.0f, i % 4 == 0 ? 1.0f : 0.0f, 0.5f, 0.5f, 0.25f};
            std::memcpy(v + 8 * i, vertex, sizeof vertex);
        }
        m->GetVertexBuffer()->Unlock();
        m->GetIndexBuffer()->Lock();
        uint32_t* ix = m->GetIndexBuffer()->GetLockedData();
        for (int32_t q = 0; q < quads; ++q) {
            const uint32_t b = static_cast<uint32_t>(4 * q);
            // Quad 1 has b = 4 and gets the indices 4, 6, 5, 4, 7, 6.
            const uint32_t tri[6] = {b, b + 2, b + 1, b, b + 3, b + 2};   // clockwise: front-facing
            std::memcpy(ix + 6 * q, tri, sizeof tri);
        }
        m->GetIndexBuffer()->Unlock();
        m->SetPartCount(1);
        // One part covers the whole row: two triangles and four vertices for each quad.
        m->CreateIndexedPart(0, 2 * quads, 4 * quads, 0);
        return m;
    }
    // A decoration drawn by the mesh with the group, at a track position.
    CDecorationObject* Decoration(CMesh* mesh, CShaderGroup* group, float position, const std::string& name = {}) {
        auto* o = Own(static_cast<CDecorationObject*>(CDecorationObject::CreateInstance()));
        o->Initialize();
        o->SetName(name);
        o->StoreTrackTimePosition(position);
        o->SetTrackPosition(position);
        // Not passed to Own: the instance belongs with the decoration, which gets it both as its
        // mesh instance and as a child.
        auto* instance = static_cast<CDecorationMeshInstance*>(CDecorationMeshInstance::CreateInstance());
        instance->SetMesh(mesh);
        instance->Initialize();
        instance->SetShaderGroup(group);
        o->SetMeshInstance(instance);
        o->AddChild(instance);
        return o;
    }
    // Batch data whose swaps send each source asset to the batch asset.
    CBatchData* Data(int32_t buffers, int32_t vertices, int32_t indices,
                     const std::vector<std::pair<CShaderEffectAsset*, CShaderEffectAsset*>>& swaps) {
        auto* data = Own(static_cast<CBatchData*>(CBatchData::CreateInstance()));
        data->Initialize();
        // The vertex and index limits are totals over all buffers: 2 buffers and 200 vertices give
        // 100 vertices each.
        data->SetBatchRenderBufferCount(buffers);
        data->SetMaximumVertexCount(vertices);
        data->SetMaximumIndexCount(indices);
        for (auto& s : swaps) {
            // Either asset of a pair may be null, which lets a test supply an unusable swap.
            auto* swap = Own(static_cast<CBatchBufferSwapData*>(CBatchBufferSwapData::CreateInstance()));
            swap->Initialize();
            swap->SetSourceShaderAsset(s.first);
            swap->SetBatchShaderAsset(s.second);
            data->AddSwap(swap);
        }
        return data;
    }
    // The manager is the shared instance and not owned by the fixture list, so TearDown handles it
    // separately.
    CBatchBufferManager* Manager(CBatchData* data) {
        CBatchBufferManager* m = CBatchBufferManager::GetInstance();
        m->Initialize();
        m->SetBatchData(data);
        return m;
    }
    // Clears to `background`, draws the containers or else each decoration by its own mesh
    // instance, and reads the picture back.
    std::vector<uint32_t> DrawDecorations(bool batched, CBatchBufferManager* manager,
                                          const std::vector<CDecorationObject*>& decorations, uint32_t background) {
        gl->Clear(0, nullptr, gfx::D3DCLEAR_TARGET | gfx::D3DCLEAR_ZBUFFER, background, 1.0f, 0);
        gl->BeginScene();
        if (batched) {
            for (int32_t i = 0; i < manager->GetContainerCount(); ++i) manager->GetContainerAt(i)->Render();
        } else {
            for (CDecorationObject* o : decorations) {
                // The mesh instance draws with its own colours, so the decoration's must be copied
                // over first. In the batched path they are already in the vertices.
                o->GetMeshInstance()->SetWhiteColor(o->GetWhiteColor());
                o->GetMeshInstance()->SetBlackColor(o->GetBlackColor());
                o->GetMeshInstance()->Render();
            }
        }
        gl->EndScene();
        return ReadBackBuffer(*gl);
    }
    // Counts the warnings containing `part`, so a test can check a fragment instead of the full
    // text.
    static int CountWarnings(const std::string& part) {
        int n = 0;
        for (const std::string& w : Warnings())
            if (w.find(part) != std::string::npos) ++n;
        return n;
    }

    static constexpr uint32_t kPixelWidth = 96;
    static constexpr uint32_t kPixelHeight = 64;
    bool m_useGl = false;
    gfx::RecordingDevice* device = nullptr;
    gfx::GlDevice* gl = nullptr;
    CRenderer* m_renderer = nullptr;
    std::vector<CBaseClass*> m_owned;
};

}  // namespace brisko::test
