// Compiled effect files: compile, save and load, and their failures.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "brisko_render_testing/RenderTestUtil.h"
#include "render/CCompiledEffect.h"

namespace brisko {
namespace {

using test::Warnings;

constexpr const char* kSource = R"(
float4 Tint = float4(1, 0, 0, 1);
float4 VS(float4 p : POSITION) : POSITION { return p; }
float4 PS() : COLOR { return Tint; }
technique Solid { pass P0 { VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PS(); } }
)";

// Gives the tests the bytes of a file and the bytes of a compiled effect in the same form, so the
// two can be compared directly.
class CompiledEffectTest : public test::RenderFixture {
protected:
    std::string Bytes(const std::string& relative) const {
        // Binary mode keeps line ends untouched. A file that cannot be opened yields an empty
        // string rather than an error.
        std::ifstream in(m_dir + relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Needs an effect that holds a buffer, since GetBuffer is used without a check.
    static std::string Bytes(const CCompiledEffect& e) {
        return std::string(static_cast<const char*>(e.GetBuffer()->GetBufferPointer()), e.GetBuffer()->GetBufferSize());
    }
};

TEST_F(CompiledEffectTest, CompileSaveAndLoadKeepTheSameBytes) {
    WriteFile("S/A.fx", kSource);
    CCompiledEffect compiled;
    ASSERT_EQ(compiled.Compile(Name("S\\A.fx")), kOk);
    ASSERT_EQ(compiled.Save(Name("Out\\Deep\\A.fxo")), kOk);   // folders are made
    EXPECT_EQ(Bytes("Out/Deep/A.fxo"), Bytes(compiled));
    // Save writes to a neighbour with the ending .part first; after a successful save that
    // neighbour must be gone.
    EXPECT_FALSE(std::filesystem::exists(m_dir + "Out/Deep/A.fxo.part"));
    CCompiledEffect loaded;
    ASSERT_EQ(loaded.Load(Name("Out\\Deep\\A.fxo")), kOk);
    EXPECT_EQ(Bytes(loaded), Bytes(compiled));

    // Compiling again keeps only the new buffer.
    WriteFile("S/B.fx", std::string(kSource) + "float Extra = 2;\n");
    gfx::D3DXBuffer* first = compiled.GetBuffer();
    // The extra reference keeps the first buffer alive through the second compile. Otherwise its
    // memory could be reused for the new buffer, and comparing the addresses would prove nothing.
    first->AddRef();
    ASSERT_EQ(compiled.Compile(Name("S\\B.fx")), kOk);
    EXPECT_NE(compiled.GetBuffer(), first);
    EXPECT_NE(Bytes(compiled), Bytes(loaded));
    first->Release();
}

TEST_F(CompiledEffectTest, CompileErrorsReachTheWarningHookAndKeepTheBuffer) {
    WriteFile("S/A.fx", kSource);
    WriteFile("S/Bad.fx", "float4 PS() : COLOR { return undefined_thing; }\ntechnique T { pass P { PixelShader = compile ps_2_0 PS(); } }\n");
    CCompiledEffect e;
    ASSERT_EQ(e.Compile(Name("S\\A.fx")), kOk);
    const std::string good = Bytes(e);
    // Cleared so that the count of 1 below belongs to the failing compile alone.
    Warnings().clear();
    EXPECT_EQ(e.Compile(Name("S\\Bad.fx")), kGenericFailure);
    ASSERT_EQ(Warnings().size(), 1u);
    EXPECT_NE(Warnings()[0].find("undefined_thing"), std::string::npos) << Warnings()[0];
    // A failed compile leaves the earlier result in place, so the object can still be used or
    // saved.
    EXPECT_EQ(Bytes(e), good);
    Warnings().clear();
    EXPECT_EQ(e.Compile(Name("S\\None.fx")), kGenericFailure);
    // For a missing source the warning is compared whole: it names the full path, with the data
    // path's backslash kept.
    EXPECT_EQ(Warnings(), (std::vector<std::string>{"Failed to load shader " + m_dir + "S\\None.fx"}));
}

TEST_F(CompiledEffectTest, SaveThatCannotWriteFailsAndKeepsTheOldFile) {
    WriteFile("S/A.fx", kSource);
    WriteFile("Out/A.fxo", std::string("old"));
    // A folder with the name of the .part file stops Save before it touches the target, so "old"
    // must remain.
    std::filesystem::create_directories(m_dir + "Out/A.fxo.part");   // the file beside cannot be made
    CCompiledEffect e;
    ASSERT_EQ(e.Compile(Name("S\\A.fx")), kOk);
    EXPECT_EQ(e.Save(Name("Out\\A.fxo")), kGenericFailure);
    EXPECT_EQ(Bytes("Out/A.fxo"), "old");
    // Blocked is a plain file here, so the folder of that name which Save would need cannot be
    // made.
    WriteFile("Blocked", std::string("x"));
    EXPECT_EQ(e.Save(Name("Blocked\\A.fxo")), kGenericFailure);
    // Nothing was compiled or loaded into this one, so it has no buffer to write.
    CCompiledEffect empty;
    EXPECT_EQ(empty.Save(Name("Out\\B.fxo")), kGenericFailure);
}

TEST_F(CompiledEffectTest, EmptyOrMissingFilesFailToLoadWithoutEndingTheProgram) {
    WriteFile("S/A.fx", kSource);
    WriteFile("Out/Empty.fxo", std::string());
    CCompiledEffect e;
    ASSERT_EQ(e.Compile(Name("S\\A.fx")), kOk);
    // Both failing loads below must leave these bytes in the object. The empty file also has to be
    // named in exactly one warning.
    const std::string good = Bytes(e);
    Warnings().clear();
    EXPECT_EQ(e.Load(Name("Out\\Empty.fxo")), kGenericFailure);
    ASSERT_EQ(Warnings().size(), 1u);
    EXPECT_NE(Warnings()[0].find("Empty.fxo"), std::string::npos);
    EXPECT_EQ(e.Load(Name("Out\\Missing.fxo")), kGenericFailure);
    EXPECT_EQ(Bytes(e), good);
}

}  // namespace
}  // namespace brisko
