// Pixel tests on the software rasteriser: screen rectangles, a turned textured quad, dotted
// lines, and a skinned mesh drawn by the processor and by the shader.
#include <cmath>

#include "BuildPaths.h"
#include "brisko_render_testing/RenderTestUtil.h"
#include "sceneobjects/CDrawPrimitives.h"
#include "render/CIndexBuffer.h"
#include "sceneobjects/CMesh.h"
#include "sceneobjects/CMeshInstance.h"
#include "sceneobjects/CMeshSkeletonInfo.h"
#include "sceneobjects/CMeshSkinningInfo.h"
#include "sceneobjects/CBone.h"
#include "sceneobjects/CPrimitiveSet.h"
#include "render/CRenderer.h"
#include "render/CShaderEffect.h"
#include "render/CTexture.h"
#include "render/CVertexBuffer.h"
#include "render/CVertexDeclaration.h"
#include "scene/SceneClasses.h"

namespace brisko::test {
namespace {

constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// Gives each test a black 16 by 16 target, a renderer and a drawing helper. Pixels come back row
// by row, so the one at (x, y) is element y * 16 + x.
class DrawPixelTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        RegisterSceneClasses();
        m_device = UseGlDevice(16, 16);
        ASSERT_NE(m_device, nullptr);
        CFilename::SetDataDirectory(BRISKO_SOURCE_DATA_DIR);
        m_renderer = static_cast<CRenderer*>(CRenderer::CreateInstance());
        m_renderer->Initialize();
        m_draw = static_cast<CDrawPrimitives*>(CDrawPrimitives::CreateInstance());
        ASSERT_EQ(m_draw->Initialize(), 0);
        Clear();
    }
    void TearDown() override {
        // TearDown also runs when an assertion ends SetUp early, so either pointer may still be
        // null.
        if (m_draw) m_draw->Uninitialize();
        if (m_renderer) m_renderer->Uninitialize();
        RenderFixture::TearDown();
    }
    // Opens the scene that Pixels closes. SetUp has already called it once, so a test needs it
    // again only before a further picture.
    void Clear() {
        m_device->Clear(0, nullptr, gfx::D3DCLEAR_TARGET | gfx::D3DCLEAR_ZBUFFER, kBlack, 1.0f, 0);
        m_device->BeginScene();
    }
    std::vector<uint32_t> Pixels() {
        m_device->EndScene();
        return ReadBackBuffer(*m_device);
    }

    gfx::GlDevice* m_device = nullptr;
    CRenderer* m_renderer = nullptr;
    CDrawPrimitives* m_draw = nullptr;
};

TEST_F(DrawPixelTest, FilledRectangleCoversExactlyItsPixels) {
    m_draw->SetCurrentColor(CColor(1, 1, 1, 1));
    // The right and bottom edges are not part of the rectangle: columns 2 to 5 and rows 3 to 6 are
    // filled, 16 pixels in all.
    m_draw->DrawRect2d(2, 3, 6, 7, 0);
    const auto px = Pixels();
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ(px[y * 16 + x], (x >= 2 && x < 6 && y >= 3 && y < 7) ? kWhite : kBlack) << x << "," << y;
}

TEST_F(DrawPixelTest, QuarterTurnedTextureLandsInTheTurnedQuadrants) {
    auto* texture = static_cast<CTexture*>(CTexture::CreateInstance());
    texture->StoreFormat(TEXTURE_FORMAT_A8R8G8B8);
    texture->StoreWidth(2);
    texture->StoreHeight(2);
    ASSERT_EQ(texture->Initialize(), 0);
    const uint32_t texels[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u};
    gfx::D3DLOCKED_RECT lr{};
    ASSERT_EQ(texture->GetD3DTexture()->LockRect(0, &lr, nullptr, 0), gfx::S_OK);
    // Copied row by row, because the pitch may be larger than the 8 bytes that two texels take.
    for (int y = 0; y < 2; ++y) std::memcpy(static_cast<uint8_t*>(lr.pBits) + y * lr.Pitch, texels + 2 * y, 8);
    texture->GetD3DTexture()->UnlockRect(0);
    // Texel centres only, so that filtering keeps the four colours apart.
    const CTextureRegion region{0.25f, 0.25f, 0.75f, 0.75f, texture};
    m_draw->DrawTexturedRect2d(4, 4, 12, 12, region, 0.0f, kPrimRotate90);
    const auto px = Pixels();
    // The texel nearest in colour to a pixel (filtering blends towards the quad's middle).
    auto nearest = [&](int x, int y) {
        const uint32_t p = px[static_cast<size_t>(y * 16 + x)];
        // The distance adds up the differences in red, green and blue and leaves alpha out. It is
        // at most 3 * 255 = 765, so the starting value always loses to the first texel.
        int best = -1, bestDistance = 1 << 30;
        for (int t = 0; t < 4; ++t) {
            int d = 0;
            for (int shift : {0, 8, 16}) d += std::abs(int((p >> shift) & 0xFF) - int((texels[t] >> shift) & 0xFF));
            if (d < bestDistance) best = t, bestDistance = d;
        }
        return best;
    };
    // Turned a quarter: the top-left texel (red) shows at the bottom left, green at the top left.
    EXPECT_EQ(nearest(4, 4), 1);
    // Yellow, at the bottom right of the texture, has moved to the top right, and blue from the
    // bottom left to the bottom right, which completes the anticlockwise turn.
    EXPECT_EQ(nearest(11, 4), 3);
    EXPECT_EQ(nearest(4, 11), 0);
    EXPECT_EQ(nearest(11, 11), 2);
    // Both pixels lie outside the quad; (12, 12) is the first one past its exclusive corner.
    EXPECT_EQ(px[2 * 16 + 2], kBlack);
    EXPECT_EQ(px[12 * 16 + 12], kBlack);
    texture->Uninitialize();
}

TEST_F(DrawPixelTest, DottedLineAlternatesEveryFourPixels) {
    m_draw->DrawDottedLine2d(CVector2(0, 8), CVector2(16, 8));
    const auto px = Pixels();
    // Dashes cover columns 0 to 3 and 8 to 11. Only their inner pixels are tested, so the result
    // does not hang on how the ends are rounded.
    for (int x : {1, 2, 9, 10}) EXPECT_EQ(px[8 * 16 + x] & 0xFFFFFFu, 0xFFFFFFu) << x;
    for (int x : {5, 6, 13, 14}) EXPECT_EQ(px[8 * 16 + x] & 0xFFFFFFu, 0u) << x;
}

// A skinned strip over two bones: drawn once skinned by the processor and once by the shader,
// the images are the same and show the bent shape.
TEST_F(DrawPixelTest, SkinnedMeshLooksTheSameSkinnedByProcessorOrShader) {
    struct SkinnedVertex {
        float x, y, z;
        float w[4];
        float i[4];
    };
    // The byte offsets follow the struct above: 12 bytes of position, then 16 of weights, then 16
    // of indices, 44 in all.
    auto* decl = static_cast<CVertexDeclaration*>(CVertexDeclaration::CreateInstance());
    decl->SetElementCount(3);
    decl->SetElement(0, 0, VERTEX_TYPE_Float3, VERTEX_USAGE_Position, 0);
    decl->SetElement(1, 12, VERTEX_TYPE_Float4, VERTEX_USAGE_BlendWeight, 0);
    decl->SetElement(2, 28, VERTEX_TYPE_Float4, VERTEX_USAGE_BlendIndices, 0);
    ASSERT_EQ(decl->Initialize(), 0);
    // A quad from y = -0.5 to 0.5: the bottom follows bone 0, the top bone 1.
    const SkinnedVertex vertices[4] = {{-0.5f, -0.5f, 0.5f, {1, 0, 0, 0}, {0, 0, 0, 0}},
                                       {0.5f, -0.5f, 0.5f, {1, 0, 0, 0}, {0, 0, 0, 0}},
                                       {-0.5f, 0.5f, 0.5f, {0, 1, 0, 0}, {0, 1, 0, 0}},
                                       {0.5f, 0.5f, 0.5f, {0, 1, 0, 0}, {0, 1, 0, 0}}};
    // Two triangles that share the diagonal between vertices 1 and 2.
    const uint32_t indices[6] = {0, 2, 1, 1, 2, 3};
    auto* mesh = static_cast<CMesh*>(CMesh::CreateInstance());
    mesh->SetVertexCount(4);
    mesh->SetIndexCount(6);
    mesh->SetVertexSize(sizeof(SkinnedVertex));
    mesh->SetVertexDeclaration(decl);
    ASSERT_EQ(mesh->Initialize(), 0);
    ASSERT_GE(mesh->GetVertexBuffer()->Lock(), 0);
    std::memcpy(mesh->GetVertexBuffer()->GetLockedData(), vertices, sizeof vertices);
    mesh->GetVertexBuffer()->Unlock();
    ASSERT_GE(mesh->GetIndexBuffer()->Lock(), 0);
    std::memcpy(mesh->GetIndexBuffer()->GetLockedData(), indices, sizeof indices);
    mesh->GetIndexBuffer()->Unlock();
    mesh->SetPartCount(1);
    ASSERT_EQ(mesh->CreateIndexedPart(0, 2, 4, 0), 0);

    auto* skeleton = static_cast<CMeshSkeletonInfo*>(CMeshSkeletonInfo::CreateInstance());
    skeleton->AddBone(0, -1, "Low");
    skeleton->AddBone(1, 0, "High");
    // Turns parent id 0 of the second bone into a list index, which CreateBoneNodes needs to hang
    // it under the first.
    skeleton->ResolveParents();
    auto* skin = static_cast<CMeshSkinningInfo*>(CMeshSkinningInfo::CreateInstance());
    // With both kinds of data present, the strategy alone decides which way is taken.
    skin->SetHasSoftwareSkinningInfo(true);
    skin->SetHasHardwareSkinningInfo(true);
    skin->AllocateSkinBones(2);
    skin->SkinBones()[0].skeletonBone = 0;
    skin->SkinBones()[1].skeletonBone = 1;
    skin->AllocateSkinVertices(4);
    // The same binding as in the vertex data, now for the processor: vertices 0 and 1 follow skin
    // bone 0 and the others skin bone 1, at full weight, each feeding just the buffer vertex of
    // its own number.
    for (int v = 0; v < 4; ++v)
        skin->SkinVertices()[static_cast<size_t>(v)] = {CVector3(vertices[v].x, vertices[v].y, vertices[v].z),
                                                        {{v < 2 ? 0 : 1, 1.0f}}, {v}};
    skin->AllocatePalettes(1);
    ASSERT_TRUE(skin->SetPalette(0, {0, 1}));
    mesh->SetSkeletonInfo(skeleton);
    mesh->SetSkinningInfo(skin);
    CShaderEffect* solid = m_draw->GetShader(BASIC_SHADER_Solid);
    solid->StoreTechnique("DefaultTechnique");
    solid->SetTechnique("DefaultTechnique");
    mesh->AddShader(solid);
    const float white[4] = {1, 1, 1, 1};
    solid->SetVectorByName("Color", white);

    auto* instance = static_cast<CMeshInstance*>(CMeshInstance::CreateInstance());
    instance->SetMesh(mesh);
    ASSERT_EQ(instance->Initialize(), 0);
    // These three calls read from the mesh, so they come after SetMesh and after the skeleton has
    // been attached.
    instance->CreateVertexBufferCopy();
    instance->CreateBoneNodes();
    instance->CopyMeshBounds();
    // The upper bone moves the top edge right by a quarter of the view.
    instance->GetBoneNode(1)->SetLocalMatrix(CMatrix(CVector3(0.25f, 0.25f, 0)));

    // With identity matrices, world coordinates are screen coordinates from -1 to 1, so one unit
    // is 8 pixels: y = 0.75 lands on row (1 - 0.75) * 8 = 2.
    m_renderer->SetViewMatrix(CMatrix::Identity());
    m_renderer->SetProjectionMatrix(CMatrix::Identity());
    std::vector<uint32_t> images[2];
    const EMeshSkinningStrategy strategies[2] = {MESH_SKINNING_STATEGY_PreferSoftware,
                                                 MESH_SKINNING_STATEGY_PreferHardware};
    for (int k = 0; k < 2; ++k) {
        instance->SetSkinning(strategies[k]);
        // Guards the comparison below, which would prove nothing if both rounds took the same
        // path.
        EXPECT_EQ(instance->UseHardwareSkinning(), k == 1);
        Clear();
        // Clears the marks left by the previous round before the mesh is drawn again.
        instance->PrepareRender();
        EXPECT_EQ(instance->Render(), 0);
        images[k] = Pixels();
    }
    EXPECT_EQ(images[0], images[1]);
    // Pixel rows: bottom at y = -0.5 (row 12), moved top at y = 0.75 (row 2); the top edge
    // spans x from -0.25 to 0.75.
    EXPECT_EQ(images[0][13 * 16 + 8], kBlack);
    EXPECT_EQ(images[0][11 * 16 + 8], kWhite);
    // The centre of row 3 is at y = 0.5625, where the slanted sides stand at about x = -0.29 and
    // 0.71. Column 13 is therefore just inside and column 5 just outside. An unbent quad would end
    // at row 4 and leave both black.
    EXPECT_EQ(images[0][3 * 16 + 13], kWhite);
    EXPECT_EQ(images[0][3 * 16 + 5], kBlack);

    // With a scale on the instance the shader path's palette correction gives the same picture.
    instance->SetScale(CVector3(0.5f, 0.5f, 0.5f));
    for (int k = 0; k < 2; ++k) {
        instance->SetSkinning(strategies[k]);
        Clear();
        instance->PrepareRender();
        EXPECT_EQ(instance->Render(), 0);
        images[k] = Pixels();
    }
    EXPECT_EQ(images[0], images[1]);
    // Two empty pictures would be equal too, so some white has to be there.
    int lit = 0;
    for (uint32_t p : images[0]) lit += p == kWhite;
    EXPECT_GT(lit, 8);

    instance->Uninitialize();
    // The solid shader came from m_draw, so it is taken off the mesh before the mesh is torn down.
    mesh->ClearShaders();
    mesh->Uninitialize();
    skin->Uninitialize();
    skeleton->Uninitialize();
    decl->Uninitialize();
}

// The editor overlay draws a node in its identity colour; the colour read back names the node.
TEST_F(DrawPixelTest, OverlayColourReadBackFindsTheNode) {
    auto* decl = static_cast<CVertexDeclaration*>(CVertexDeclaration::CreateInstance());
    decl->SetElementCount(1);
    decl->SetElement(0, 0, VERTEX_TYPE_Float3, VERTEX_USAGE_Position, 0);
    ASSERT_EQ(decl->Initialize(), 0);
    // The quad fills the whole view, so the centre pixel is sure to hit it.
    const float vertices[4][3] = {{-1, -1, 0.5f}, {1, -1, 0.5f}, {-1, 1, 0.5f}, {1, 1, 0.5f}};
    auto* mesh = static_cast<CMesh*>(CMesh::CreateInstance());
    mesh->SetVertexCount(4);
    mesh->SetVertexSize(12);
    mesh->SetVertexDeclaration(decl);
    ASSERT_EQ(mesh->Initialize(), 0);
    ASSERT_GE(mesh->GetVertexBuffer()->Lock(), 0);
    std::memcpy(mesh->GetVertexBuffer()->GetLockedData(), vertices, sizeof vertices);
    mesh->GetVertexBuffer()->Unlock();
    mesh->SetPartCount(1);
    m_renderer->SetViewMatrix(CMatrix::Identity());
    m_renderer->SetProjectionMatrix(CMatrix::Identity());

    std::vector<CMeshInstance*> nodes;
    // All three nodes share the mesh and cover the same pixels, so only the identity colour can
    // tell them apart.
    for (int i = 0; i < 3; ++i) {
        auto* node = static_cast<CMeshInstance*>(CMeshInstance::CreateInstance());
        node->SetMesh(mesh);
        ASSERT_EQ(node->Initialize(), 0);
        nodes.push_back(node);
    }
    // One strip part drawn without indices.
    ASSERT_EQ(mesh->CreateIndexedPart(0, 2, 4, 0), 0);
    // As a strip, the four vertices in buffer order form the triangles 0-1-2 and 1-2-3, which fill
    // the square without any index data.
    mesh->GetPart(0)->SetIndexed(false);
    mesh->GetPart(0)->SetPrimitiveKind(kPrimitiveTriangleStrip);
    for (CMeshInstance* node : nodes) {
        Clear();
        ASSERT_EQ(node->RenderEditorOverlay(), 0);
        const uint32_t pixel = Pixels()[8 * 16 + 8];
        // The mask removes alpha, leaving the 24 bits of the id that red, green and blue carry.
        EXPECT_EQ(CMeshInstance::FindByOverlayId(pixel & 0xFFFFFFu), node);
    }
    // The id is noted while the node is still alive; after teardown the lookup must no longer find
    // it.
    const uint32_t gone = nodes[1]->GetOverlayId();
    nodes[1]->Uninitialize();
    EXPECT_EQ(CMeshInstance::FindByOverlayId(gone), nullptr);
    nodes[0]->Uninitialize();
    nodes[2]->Uninitialize();
    mesh->Uninitialize();
    decl->Uninitialize();
}

}  // namespace
}  // namespace brisko::test
