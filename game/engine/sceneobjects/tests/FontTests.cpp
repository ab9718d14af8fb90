// Bitmap fonts: building the glyph sheet with FreeType, the metrics file round trip, the
// checks on data, batching and clipped text on the software rasteriser.
#include <fstream>
#include <sstream>

#include "BuildPaths.h"
#include "brisko_render_testing/RenderTestUtil.h"
#include "core/CFileStream.h"
#include "core/CFileSystem.h"
#include "core/CStructuredStorage.h"
#include "core/CMatrix.h"
#include "sceneobjects/CDrawPrimitives.h"
#include "sceneobjects/CFont.h"
#include "render/CShaderEffect.h"
#include "render/CRenderer.h"
#include "render/CTexture.h"
#include "scene/SceneClasses.h"

namespace brisko::test {
namespace {

class FontTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        RegisterSceneClasses();
        CFilename::SetDataDirectory(BRISKO_SOURCE_DATA_DIR);
        m_device = UseGlDevice(64, 32);
        ASSERT_NE(m_device, nullptr);
        m_renderer = static_cast<CRenderer*>(CRenderer::CreateInstance());
        m_renderer->Initialize();
        m_draw = static_cast<CDrawPrimitives*>(CDrawPrimitives::CreateInstance());
        ASSERT_EQ(m_draw->Initialize(), 0);
        // Fonts read and write in the scratch folder.
        CFilename::SetDataDirectory(m_dir);
    }
    void TearDown() override {
        for (CFont* f : m_fonts) f->Uninitialize();
        m_draw->Uninitialize();
        m_renderer->Uninitialize();
        RenderFixture::TearDown();
    }
    CFont* MakeFont(const std::string& stem, int32_t first = 32, int32_t last = 127, bool initialize = true) {
        auto* font = static_cast<CFont*>(CFont::CreateInstance());
        font->SetFontName("DejaVu Sans");
        font->SetFontSize(10);
        font->SetMetricsFilename(Name("Fonts\\" + stem + ".fnt"));
        font->SetBitmapFilename(Name("Fonts\\" + stem + ".png"));
        font->SetFirstAscii(first);
        font->SetLastAscii(last);
        m_fonts.push_back(font);
        if (initialize) {
            EXPECT_EQ(font->Initialize(), 0);
            font->CreateDeviceObjects(false);
        }
        return font;
    }
    std::string ReadText(const std::string& relative) const {
        std::ifstream in(m_dir + relative, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // No pixel of the 64 x 32 back buffer is lit outside the rectangle, and some inside are.
    static void ExpectLitOnlyWithin(const std::vector<uint32_t>& px, const CTextClip& r) {
        int inside = 0;
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 64; ++x) {
                const bool lit = (px[static_cast<size_t>(y * 64 + x)] & 0xFFFFFFu) != 0;
                const bool in = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
                if (!in) {
                    EXPECT_FALSE(lit) << x << "," << y;
                }
                inside += lit && in;
            }
        }
        EXPECT_GT(inside, 10);
    }
    gfx::GlDevice* m_device = nullptr;
    CRenderer* m_renderer = nullptr;
    CDrawPrimitives* m_draw = nullptr;
    std::vector<CFont*> m_fonts;
};

TEST_F(FontTest, BuiltSheetAndMetricsSurviveAWriteReadRoundTrip) {
    CFont* built = MakeFont("Small");
    // Sizes go 128 x 128, 256 x 128, 256 x 256: the width grows first.
    EXPECT_GE(built->GetTextureWidth(), 128);
    EXPECT_TRUE(built->GetTextureWidth() == built->GetTextureHeight() ||
                built->GetTextureWidth() == 2 * built->GetTextureHeight());
    EXPECT_GT(built->GetGlyph('W').textureWidth, built->GetGlyph('i').textureWidth);
    EXPECT_GT(built->GetRowHeight(), 0);
    const std::string text = ReadText("Fonts/Small.fnt");
    EXPECT_EQ(text.rfind("@ Font description\r\n\r\nTextureDownscaleFactor = 1\r\n", 0), 0u) << text.substr(0, 60);
    const size_t open = text.find("{\r\n"), close = text.find("\t\r\n}");
    ASSERT_NE(open, std::string::npos);
    ASSERT_NE(close, std::string::npos);
    EXPECT_EQ(std::count(text.begin() + static_cast<long>(open + 3), text.begin() + static_cast<long>(close), '\n'), 96);
    EXPECT_EQ(text.back(), '}');

    CFont* loaded = MakeFont("Small");
    EXPECT_EQ(loaded->GetTextureWidth(), built->GetTextureWidth());
    EXPECT_EQ(loaded->GetTextureHeight(), built->GetTextureHeight());
    EXPECT_EQ(loaded->GetRowHeight(), built->GetRowHeight());
    for (int code = 32; code <= 127; ++code) {
        EXPECT_EQ(loaded->GetGlyph(code).textureWidth, built->GetGlyph(code).textureWidth) << code;
        EXPECT_FLOAT_EQ(loaded->GetGlyph(code).right, built->GetGlyph(code).right) << code;
    }
    // The sheet holds white glyphs whose alpha is their coverage.
    EXPECT_EQ(loaded->GetTexture()->GetSurfaceWidth(), built->GetTextureWidth());
    EXPECT_EQ(loaded->GetTextWidth("A\xC8"), loaded->GetTextWidth("A"));
    EXPECT_EQ(loaded->GetTextWidth(""), 0);
}

TEST_F(FontTest, MetricsValuesAreScaledAndCheckedAgainstTheTable) {
    WriteFile("Fonts/Hand.png", ImageFile(64, 64, 0x00FFFFFFu, gfx::D3DXIFF_PNG));
    const struct {
        const char* factor;
        std::string widths;
        bool ok;
        int32_t screenWidth;
    } rows[] = {
        {"0.5", "\t7\r\n\t3\r\n", true, 14},
        {"0.75", "\t10\r\n\t3\r\n", true, 13},
        {"1", "\t7\r\n", false, 0},            // ends before the last width
        {"1", "\t7\r\n\t65\r\n", false, 0},    // wider than the sheet
        {"1", "\t7\r\n\t-1\r\n", false, 0},    // negative
        {"0", "\t7\r\n\t3\r\n", false, 0},     // a factor that does not divide
    };
    // Any one character separates a key from its value.
    for (const char* separator : {"=", ":", ","}) {
        WriteFile("Fonts/Hand.fnt", std::string("TextureDownscaleFactor ") + separator + " 0.5\r\nOnScreenCharacterHeight" +
                                        separator + "9 OnTextureRowHeight " + separator +
                                        " 9\r\nOnTextureCharacterWidth " + separator + "\r\n{ 7 3 }");
        CFont* font = MakeFont("Hand", 'A', 'B', false);
        EXPECT_EQ(font->Initialize(), 0) << separator;
        EXPECT_EQ(font->GetGlyph('A').screenWidth, 14) << separator;
        m_fonts.pop_back();
        font->Uninitialize();
    }
    for (const auto& r : rows) {
        WriteFile("Fonts/Hand.fnt", std::string("@ Font description\r\n\r\nTextureDownscaleFactor = ") + r.factor +
                                        "\r\nOnScreenCharacterHeight = 9\r\nOnTextureRowHeight = 9\r\n"
                                        "OnTextureCharacterWidth = \r\n{\r\n" + r.widths + "\t\r\n}");
        CFont* font = MakeFont("Hand", 'A', 'B', false);
        const Result result = font->Initialize();
        EXPECT_EQ(result == 0, r.ok) << r.factor << " " << r.widths;
        if (r.ok) {
            EXPECT_EQ(font->GetGlyph('A').screenWidth, r.screenWidth);
        }
        m_fonts.pop_back();
        font->Uninitialize();
    }
    // The binary form, as the storage writer makes it: the 0 marker byte, then the factor, the
    // heights and the widths as 4-byte values. 0.3 has no zero low byte.
    auto writeBinary = [&](float factor, std::initializer_list<int32_t> values) {
        auto stream = CFileSystem::Get()->OpenFileForWriting(m_dir + "Fonts/Hand.fnt", CFileStream::kWriteUpdate,
                                                             CFileSystem::kModeBinary);
        ASSERT_NE(stream, nullptr);
        stream->PutChar('\0');
        CStructuredStorage storage(stream.get());
        storage.BeginKey("TextureDownscaleFactor");
        storage.WriteFloat(factor);
        for (int32_t v : values) storage.WriteInt32(v);
        ASSERT_EQ(stream->Flush(), kOk);
    };
    writeBinary(0.3f, {9, 9, 7, 3});
    CFont* fromBinary = MakeFont("Hand", 'A', 'B');
    EXPECT_EQ(fromBinary->GetDownscaleFactor(), 0.3f);
    EXPECT_EQ(fromBinary->GetGlyph('A').screenWidth, static_cast<int32_t>(7 / 0.3f));
    EXPECT_EQ(fromBinary->GetGlyph('B').screenWidth, static_cast<int32_t>(3 / 0.3f));
    std::vector<uint8_t> binary(1 + 4 * 5, 0);
    binary.resize(1 + 16);
    WriteFile("Fonts/Hand.fnt", binary);
    CFont* shortBinary = MakeFont("Hand", 'A', 'B', false);
    EXPECT_LT(shortBinary->Initialize(), 0);

    // A range a package set beyond the 256-entry table: measuring and drawing use only the table.
    CFont* outside = MakeFont("Outside", -200, 255, false);
    EXPECT_EQ(outside->GetTextWidth("\x7f\xff"), 0);
    EXPECT_EQ(outside->DrawChar(0xFF, 0, 0, CTextClip{0, 0, 64, 32}, CColor(1, 1, 1, 1), 1, 1), 0);

    // A range beyond the 256-entry table fails before anything is read or built.
    CFont* wide = MakeFont("Wide", 0, 300, false);
    EXPECT_LT(wide->Initialize(), 0);
    EXPECT_FALSE(std::filesystem::exists(m_dir + "Fonts/Wide.fnt"));
}

TEST(FontMetricsParse, TextAndBinaryFormsAndNumbersOutsideAnInt) {
    const auto parse = [](const std::string& text, size_t count, SFontMetrics& m) {
        return ParseFontMetrics(reinterpret_cast<const uint8_t*>(text.data()), text.size(), count, m);
    };
    const std::string head = "TextureDownscaleFactor = 0.5\r\nOnScreenCharacterHeight = ";
    SFontMetrics m;
    ASSERT_TRUE(parse(head + "9\r\nOnTextureRowHeight = 8\r\nW = \r\n{ 7 3 }", 2, m));
    EXPECT_EQ(m.factor, 0.5f);
    EXPECT_EQ(m.screenHeight, 9);
    EXPECT_EQ(m.rowHeight, 8);
    EXPECT_EQ(m.widths, (std::vector<int32_t>{7, 3}));
    // Integers an int cannot hold, or not whole, are refused without converting them.
    for (const char* value : {"1e20", "-1e20", "2147483648", "-2147483649", "1e400", "2.5"}) {
        SFontMetrics refused;
        EXPECT_FALSE(parse(head + value + "\r\nOnTextureRowHeight = 8\r\nW = { 7 3 }", 2, refused)) << value;
        EXPECT_FALSE(parse(head + "9\r\nOnTextureRowHeight = 8\r\nW = { 7 " + value + " }", 2, refused)) << value;
    }
    EXPECT_TRUE(parse(head + "-2147483648\r\nOnTextureRowHeight = 2147483647\r\nW = { 7 3 }", 2, m));
    // Binary: the 0 marker, then factor, heights and widths as little-endian words.
    std::vector<uint8_t> binary = {0, 0, 0, 0, 0x3F, 9, 0, 0, 0, 8, 0, 0, 0, 7, 0, 0, 0};
    EXPECT_TRUE(ParseFontMetrics(binary.data(), binary.size(), 1, m));
    EXPECT_EQ(m.factor, 0.5f);
    EXPECT_EQ(m.widths, (std::vector<int32_t>{7}));
    EXPECT_FALSE(ParseFontMetrics(binary.data(), binary.size(), 2, m));   // a width short
}

TEST_F(FontTest, ShippedFilesThatDoNotLoadAreNotOverwritten) {
    const std::string shipped = "@ Font description\r\nTextureDownscaleFactor = 1\r\n";
    WriteFile("Fonts/Shipped.fnt", shipped);   // its sheet is missing
    CFont* font = MakeFont("Shipped");
    EXPECT_NE(font->GetTexture(), nullptr);
    EXPECT_GT(font->GetGlyph('A').screenWidth, 0);
    EXPECT_EQ(ReadText("Fonts/Shipped.fnt"), shipped);
    EXPECT_FALSE(std::filesystem::exists(m_dir + "Fonts/Shipped.png"));
}

// Fonts whose metrics file is damaged cannot be used: each one is named, not only the first.
TEST_F(FontTest, EveryFontThatCannotBeUsedIsNamed) {
    const std::string good = "@ Font description\r\n\r\nTextureDownscaleFactor = 1\r\nOnScreenCharacterHeight = 9\r\n"
                             "OnTextureRowHeight = 9\r\nOnTextureCharacterWidth = \r\n{\r\n\t7\r\n\t3\r\n\t\r\n}";
    const struct {
        const char* stem;
        std::string metrics;
    } fonts[] = {
        {"CutA", good.substr(0, good.size() / 2)},
        {"CutB", good.substr(0, good.find("\t3"))},
        {"Empty", ""},
        {"Noise", "\x01\x7f\x80 ~~ {"},
        {"ZeroFactor", "TextureDownscaleFactor = 0\r\nOnScreenCharacterHeight = 9\r\nOnTextureRowHeight = 9\r\n"
                       "OnTextureCharacterWidth = \r\n{ 7 3 }"},
    };
    Warnings().clear();
    std::vector<std::string> expected;
    GatherWarnings();
    for (const auto& f : fonts) {
        WriteFile(std::string("Fonts/") + f.stem + ".png", ImageFile(64, 64, 0x00FFFFFFu, gfx::D3DXIFF_PNG));
        WriteFile(std::string("Fonts/") + f.stem + ".fnt", f.metrics);
        CFont* font = MakeFont(f.stem, 'A', 'B', false);
        EXPECT_LT(font->Initialize(), 0) << f.stem;
        expected.push_back(std::string("Font \"DejaVu Sans\" from Fonts\\") + f.stem + ".fnt cannot be used.");
    }
    TakeGatheredWarnings();
    EXPECT_EQ(Warnings(), expected);
    // After start-up a damaged font is a line on the error stream, not a box in the middle of a game.
    Warnings().clear();
    WriteFile("Fonts/Late.png", ImageFile(64, 64, 0x00FFFFFFu, gfx::D3DXIFF_PNG));
    WriteFile("Fonts/Late.fnt", "");
    testing::internal::CaptureStderr();
    EXPECT_LT(MakeFont("Late", 'A', 'B', false)->Initialize(), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(Warnings().empty());
    EXPECT_NE(err.find("Font \"DejaVu Sans\" from Fonts\\Late.fnt cannot be used."), std::string::npos) << err;
    // A whole one says nothing.
    WriteFile("Fonts/Whole.png", ImageFile(64, 64, 0x00FFFFFFu, gfx::D3DXIFF_PNG));
    WriteFile("Fonts/Whole.fnt", good);
    Warnings().clear();
    EXPECT_EQ(MakeFont("Whole", 'A', 'B', false)->Initialize(), 0);
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(FontTest, SixtyFourGlyphsFillOneBatch) {
    CFont* font = MakeFont("Batch");
    const CTextClip clip{0, 0, 100000, 100};
    const struct {
        size_t glyphs;
        int32_t drawsWhileWriting;
        int32_t drawsInTotal;
    } rows[] = {{63, 0, 1}, {64, 1, 1}, {65, 1, 2}, {128, 2, 2}};
    for (const auto& r : rows) {
        const std::string text(r.glyphs, 'x');
        const int32_t before = font->GetDrawCount();
        font->BeginDraw();
        font->DrawString(text.c_str(), 0, 0, CColor(1, 1, 1, 1), clip, true);
        EXPECT_EQ(font->GetDrawCount() - before, r.drawsWhileWriting) << r.glyphs;
        font->Flush();
        m_draw->EndBasicShader();
        EXPECT_EQ(font->GetDrawCount() - before, r.drawsInTotal) << r.glyphs;
    }
}

TEST_F(FontTest, TextIsClippedAndEndsWithDotsWhenItDoesNotFit) {
    CFont* font = MakeFont("Clip");
    const int32_t w = font->GetGlyph('M').screenWidth, dot = font->GetGlyph('.').screenWidth;
    // Fits: the pen ends after every glyph.
    EXPECT_EQ(font->DrawText("MM", 2, 2, CColor(1, 1, 1, 1), CTextClip{0, 0, 64, 32}), 2 + 2 * w);
    // Too wide for the clip: glyphs while room is left for the dots, then three dots; the
    // last character is never drawn.
    const CTextClip narrow{0, 0, 3 * w, 32};
    int32_t expected = 0, x = 0;
    const std::string text = "MMMMMMMM";
    for (size_t i = 0; i + 1 < text.size() && x <= narrow.right - 3 * dot - w; ++i) x += w;
    expected = x;
    for (int i = 0; i < 3; ++i) expected += std::min(dot, std::max(0, narrow.right - expected));
    EXPECT_EQ(font->DrawText(text.c_str(), 0, 0, CColor(1, 1, 1, 1), narrow), expected);

    // A glyph starting 3 pixels left of the clip keeps its advance, so the next one starts
    // where it would have without clipping.
    const CTextClip right{10, 0, 64, 32};
    EXPECT_EQ(font->DrawText("MM", 7, 0, CColor(1, 1, 1, 1), right), 7 + 2 * w);
    // Nothing lands outside the clip on screen.
    m_device->Clear(0, nullptr, gfx::D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    m_device->BeginScene();
    // Without the ellipsis, so that the glyphs themselves are cut by the clip.
    font->BeginDraw();
    font->DrawString("MMMM", 4, 4, CColor(1, 1, 1, 1), CTextClip{8, 6, 20, 12}, false);
    font->Flush();
    m_draw->EndBasicShader();
    m_device->EndScene();
    const auto px = ReadBackBuffer(*m_device);
    ExpectLitOnlyWithin(px, CTextClip{8, 6, 20, 12});
}

TEST_F(FontTest, TextIn3DFollowsTheRenderersMatrices) {
    CFont* font = MakeFont("Text3D");
    font->BeginDraw3D();
    CShaderEffect* expected = font->GetFont3DShader() ? font->GetFont3DShader()
                                                      : m_draw->GetShader(BASIC_SHADER_SolidTex2Color);
    ASSERT_NE(expected, nullptr);
    EXPECT_EQ(m_draw->GetCurrentShader(), expected);
    font->Flush();
    m_draw->EndBasicShader();

    // Pen units mapped to pixels by an orthographic projection, the text moved by the world
    // matrix: what lands on screen is the clipped text moved by (20, 10).
    CMatrix projection = CMatrix::Identity();
    projection.m[0][0] = 2.0f / 64.0f;
    projection.m[1][1] = -2.0f / 32.0f;
    projection.m[3][0] = -1.0f;
    projection.m[3][1] = 1.0f;
    CMatrix world = CMatrix::Identity();
    world.AddTranslation(CVector3(20, 10, 0));
    m_renderer->SetProjectionMatrix(projection);
    m_renderer->SetViewMatrix(CMatrix::Identity());
    m_renderer->SetWorldMatrix(world);
    m_device->Clear(0, nullptr, gfx::D3DCLEAR_TARGET | gfx::D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    m_device->BeginScene();
    const int32_t w = font->GetGlyph('M').screenWidth;
    EXPECT_EQ(font->DrawText3D("MM", 4, 4, CColor(1, 1, 1, 1), CTextClip{0, 0, 64, 32}), 4 + 2 * w);
    m_device->EndScene();
    m_device->Clear(0, nullptr, gfx::D3DCLEAR_TARGET | gfx::D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    m_device->BeginScene();
    font->BeginDraw3D();
    font->DrawString("MMMM", 4, 4, CColor(1, 1, 1, 1), CTextClip{8, 6, 20, 12}, false);
    font->Flush();
    m_draw->EndBasicShader();
    m_device->EndScene();
    const auto px = ReadBackBuffer(*m_device);
    ExpectLitOnlyWithin(px, CTextClip{28, 16, 40, 22});

    // The next 2D batch is back in screen pixels.
    font->BeginDraw();
    EXPECT_EQ(m_draw->GetCurrentShader(),
              font->GetFontShader() ? font->GetFontShader() : m_draw->GetShader(BASIC_SHADER_SolidTransformedTex2Color));
    font->Flush();
    m_draw->EndBasicShader();
}

}  // namespace
}  // namespace brisko::test
