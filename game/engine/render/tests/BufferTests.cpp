/*
 * Creates vertex buffers, index buffers and vertex declarations and checks what they ask of the
 * device and how they report their state. The usual path is to set counts, sizes or elements, call
 * Initialize, which makes the device object, then lock, write and unlock, and finally
 * Uninitialize. Most checks run on a recording device, whose list of calls gives the exact
 * arguments; the reset test uses the GL device because it needs a device that can be lost. The
 * last test compares the engine's usage and type numbers with Direct3D's without a device.
 */
#include <gtest/gtest.h>

#include "brisko_render_testing/RenderTestUtil.h"
#include "render/CIndexBuffer.h"
#include "render/CVertexBuffer.h"
#include "render/CVertexDeclaration.h"

namespace brisko {
namespace {

class BufferTest : public test::RenderFixture {};

TEST_F(BufferTest, BuffersAreManagedAndSizedByTheirCounts) {
    gfx::RecordingDevice* d = UseRecordingDevice();
    auto* vb = static_cast<CVertexBuffer*>(CVertexBuffer::CreateInstance());
    vb->SetVertexCount(256);
    vb->SetVertexSize(40);
    ASSERT_EQ(vb->Initialize(), kOk);
    // 256 vertices of 40 bytes make 10240 bytes.
    EXPECT_EQ(d->Calls().back(), "CreateVertexBuffer(10240, 0x00000000, 0x00000000, 1)");
    auto* ib = static_cast<CIndexBuffer*>(CIndexBuffer::CreateInstance());
    ib->SetIndexCount(384);
    ASSERT_EQ(ib->Initialize(), kOk);
    // An index takes four bytes: 384 * 4 = 1536.
    EXPECT_EQ(d->Calls().back(), "CreateIndexBuffer(1536, 0x00000000, 102, 1)");
    EXPECT_EQ(ib->GetD3DBuffer()->Length(), 1536u);

    // No count and no size were set, so Initialize has to fail and leave no device buffer.
    // Uninitialize is still called on the failed object.
    auto* empty = static_cast<CVertexBuffer*>(CVertexBuffer::CreateInstance());
    EXPECT_EQ(empty->Initialize(), kGenericFailure);
    EXPECT_EQ(empty->GetD3DBuffer(), nullptr);
    empty->Uninitialize();
    vb->Uninitialize();
    ib->Uninitialize();
}

TEST_F(BufferTest, LockStateFollowsTheDevicesAnswers) {
    UseRecordingDevice();
    auto* vb = static_cast<CVertexBuffer*>(CVertexBuffer::CreateInstance());
    vb->SetVertexCount(256);
    vb->SetVertexSize(40);
    ASSERT_EQ(vb->Initialize(), kOk);
    // A locked count of -1 means the buffer is not locked, which keeps it apart from a count of
    // zero.
    EXPECT_EQ(vb->GetLockedCount(), -1);
    // Lock answers with a device result, Unlock with an engine result, hence S_OK here and kOk
    // below.
    ASSERT_EQ(vb->Lock(), gfx::S_OK);
    EXPECT_EQ(vb->GetLockedCount(), 256);
    ASSERT_NE(vb->GetLockedData(), nullptr);
    // Byte 10239 is the last of 10240, so the write shows that the lock covers the full length and
    // that Unlock leaves the data in the device buffer.
    static_cast<uint8_t*>(vb->GetLockedData())[10239] = 0xAB;
    EXPECT_EQ(vb->Unlock(), kOk);
    EXPECT_EQ(vb->GetLockedCount(), -1);
    EXPECT_EQ(vb->GetLockedData(), nullptr);
    EXPECT_EQ(vb->GetD3DBuffer()->Data()[10239], 0xAB);

    ASSERT_EQ(vb->Lock(), gfx::S_OK);
    vb->GetD3DBuffer()->Unlock();   // unlocked behind its back: the next unlock is refused
    // A refused unlock must not clear the state: count and pointer stay as they were during the
    // lock.
    EXPECT_EQ(vb->Unlock(), kGenericFailure);
    EXPECT_EQ(vb->GetLockedCount(), 256);
    EXPECT_NE(vb->GetLockedData(), nullptr);
    vb->Uninitialize();

    auto* ib = static_cast<CIndexBuffer*>(CIndexBuffer::CreateInstance());
    ib->SetIndexCount(6);
    ASSERT_EQ(ib->Initialize(), kOk);
    ASSERT_EQ(ib->Lock(), gfx::S_OK);
    EXPECT_EQ(ib->GetLockedCount(), 6);
    // Entry 5 is the last of six. The value fills all four bytes of an index.
    ib->GetLockedData()[5] = 0x01020304u;
    EXPECT_EQ(ib->Unlock(), kOk);
    EXPECT_EQ(ib->GetLockedCount(), -1);
    ib->Uninitialize();
}

TEST_F(BufferTest, BuffersKeepTheirContentThroughADeviceReset) {
    gfx::GlDevice* d = UseGlDevice();
    ASSERT_NE(d, nullptr);
    auto* vb = static_cast<CVertexBuffer*>(CVertexBuffer::CreateInstance());
    vb->SetVertexCount(4);
    vb->SetVertexSize(16);
    ASSERT_EQ(vb->Initialize(), kOk);
    ASSERT_EQ(vb->Lock(), gfx::S_OK);
    static_cast<uint8_t*>(vb->GetLockedData())[0] = 7;
    ASSERT_EQ(vb->Unlock(), kOk);
    // Neither the test nor the reset makes a new buffer. The same pointer and the written 7 must
    // still be there once Reset succeeds.
    gfx::VertexBuffer* before = vb->GetD3DBuffer();
    d->SimulateDeviceLost();
    gfx::D3DPRESENT_PARAMETERS pp = Params(64, 64);
    ASSERT_EQ(d->Reset(&pp), gfx::S_OK);
    EXPECT_EQ(vb->GetD3DBuffer(), before);
    EXPECT_EQ(vb->GetD3DBuffer()->Data()[0], 7);
    vb->Uninitialize();
}

TEST_F(BufferTest, DeclarationStrideAndEndMarker) {
    gfx::RecordingDevice* d = UseRecordingDevice();
    auto* decl = static_cast<CVertexDeclaration*>(CVertexDeclaration::CreateInstance());
    decl->SetElementCount(1);
    decl->SetElement(0, 0, VERTEX_TYPE_Float3, VERTEX_USAGE_Position, 0);
    ASSERT_EQ(decl->Initialize(), kOk);
    // No stride was set, so Initialize derives it from the elements: one Float3 is 12 bytes.
    EXPECT_EQ(decl->GetStride(), 12);
    // Initialize adds the end marker Direct3D expects after the one real element. The device's own
    // declaration below counts 1, without the marker.
    ASSERT_EQ(decl->GetElements().size(), 2u);
    const gfx::D3DVERTEXELEMENT9& end = decl->GetElements()[1];
    EXPECT_EQ(end.Stream, 0xFF);
    EXPECT_EQ(end.Type, gfx::D3DDECLTYPE_UNUSED);
    EXPECT_EQ(d->CountOf("CreateVertexDeclaration"), 1u);
    ASSERT_NE(decl->GetD3DDeclaration(), nullptr);
    EXPECT_EQ(decl->GetD3DDeclaration()->Elements().size(), 1u);
    decl->Uninitialize();

    // A set stride stays whatever the elements add up to; offsets land in the table.
    decl = static_cast<CVertexDeclaration*>(CVertexDeclaration::CreateInstance());
    decl->SetElementCount(3);
    decl->SetElement(0, 0, VERTEX_TYPE_Float3, VERTEX_USAGE_Position, 0);
    decl->SetElement(1, 12, VERTEX_TYPE_Color, VERTEX_USAGE_Color, 0);
    decl->SetElement(2, 16, VERTEX_TYPE_Float2, VERTEX_USAGE_TexCoord, 1);
    // The elements add up to 12 + 4 + 8 = 24 bytes, and the 40 set here must win.
    decl->SetStride(40);
    ASSERT_EQ(decl->Initialize(), kOk);
    EXPECT_EQ(decl->GetStride(), 40);
    EXPECT_EQ(decl->GetOffset(VERTEX_USAGE_TexCoord, 1), 16);
    // An element that does not exist reports offset 0, the same as one at the start of the vertex,
    // so the offset alone cannot tell whether the element is there.
    EXPECT_EQ(decl->GetOffset(VERTEX_USAGE_TexCoord, 0), 0);
    EXPECT_EQ(decl->GetElements()[2].Usage, gfx::D3DDECLUSAGE_TEXCOORD);
    EXPECT_EQ(decl->GetElements()[2].UsageIndex, 1);

    // Makes the next call of this name fail, to show that a refused declaration turns into a
    // failed Initialize and a null pointer.
    d->FailNext("CreateVertexDeclaration", gfx::E_FAIL);
    auto* failing = static_cast<CVertexDeclaration*>(CVertexDeclaration::CreateInstance());
    failing->SetElementCount(1);
    EXPECT_EQ(failing->Initialize(), kGenericFailure);
    EXPECT_EQ(failing->GetD3DDeclaration(), nullptr);
    failing->Uninitialize();
    decl->Uninitialize();
}

// The position in each table is the engine's number and the entry is Direct3D's. Type 5 has no
// counterpart and maps to 17, the unused type of size 0; from there on the numbers are shifted by
// one, so type 6 maps to 5. Inserting an enum value means updating these tables.
TEST(VertexDeclarationTest, UsageAndTypeTables) {
    const uint8_t usages[kVertexUsageCount] = {0, 9, 3, 10, 2, 5, 4, 1, 6, 7, 8, 11, 12, 13};
    for (int32_t u = 0; u < kVertexUsageCount; ++u) EXPECT_EQ(CVertexDeclaration::ToD3DDeclUsage(u), usages[u]) << u;
    const uint8_t types[kVertexTypeCount] = {0, 1, 2, 3, 4, 17, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    const int32_t sizes[kVertexTypeCount] = {4, 8, 12, 16, 4, 0, 4, 4, 8, 4, 4, 8, 4, 8, 4, 4, 4, 8};
    for (int32_t t = 0; t < kVertexTypeCount; ++t) {
        EXPECT_EQ(CVertexDeclaration::ToD3DDeclType(t), types[t]) << t;
        // The size is asked for the mapped type, so this line exercises both conversions together.
        EXPECT_EQ(CVertexDeclaration::D3DDeclTypeSize(CVertexDeclaration::ToD3DDeclType(t)), sizes[t]) << t;
    }
}

}  // namespace
}  // namespace brisko
