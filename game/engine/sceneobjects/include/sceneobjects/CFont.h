#pragma once
// A bitmap font: a typeface and size, a glyph sheet (PNG) with its metrics file (".fnt"), built
// with FreeType when missing; text drawn as screen quads, 64 per batch, clipped to a rectangle
// and optionally ended with "...".
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/CBaseClass.h"
#include "core/CColor.h"
#include "core/CFilename.h"
#include "core/CObjectRef.h"
#include "core/ClassMacros.h"

namespace brisko {

class CIndexBuffer;
class CShaderEffect;
class CTexture;
class CTextureAsset;
class CVertexBuffer;
class CVertexDeclaration;

struct CGlyph {
    float left = 0, top = 0, right = 0, bottom = 0;   // texture rectangle in 0..1
    int32_t textureWidth = 0;                         // pixels on the sheet
    int32_t screenWidth = 0;                          // pixels on screen at scale 1
};

// Clip rectangle of text drawing, in screen pixels.
struct CTextClip {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

struct CFontVertex {
    float x, y, z, rhw;
    float u, v;
    float r, g, b, a;
};
static_assert(sizeof(CFontVertex) == 40, "font vertices are 40 bytes");

// The values of a font metrics file (".fnt").
struct SFontMetrics {
    float factor = 0;
    int32_t screenHeight = 0;
    int32_t rowHeight = 0;
    std::vector<int32_t> widths;
};

// Reads a metrics file of `count` glyph widths: the text form (CFont::WriteMetrics), or the
// binary form after a 0 byte (factor, the two heights and the widths as 4-byte little-endian
// values). False when the bytes hold neither; the values are not checked against a sheet.
bool ParseFontMetrics(const uint8_t* bytes, size_t size, size_t count, SFontMetrics& out);

class CFont : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CFont, CBaseClass)
public:
    static constexpr int32_t kGlyphTableSize = 256;
    static constexpr int32_t kQuadsPerBatch = 64;
    static constexpr int32_t kBatchVertices = 4 * kQuadsPerBatch;
    static constexpr int32_t kBatchIndices = 6 * kQuadsPerBatch;

    CFont();
    ~CFont() override;

    Result Initialize() override;
    Result Uninitialize() override;
    Result CreateDeviceObjects(bool reset) override;
    Result ReleaseDeviceObjects(bool reset) override;

    int32_t GetTextWidth(const char* text) const;
    int32_t DrawText(const char* text, int32_t x, int32_t y, const CColor& color, const CTextClip& clip,
                     float scaleX = 1.0f, float scaleY = 1.0f);
    void BeginDraw();
    // Text as quads in the space of the renderer's world, view and projection matrices (pen
    // units instead of screen pixels): Font3DShader, no half-pixel shift.
    int32_t DrawText3D(const char* text, int32_t x, int32_t y, const CColor& color, const CTextClip& clip,
                       float scaleX = 1.0f, float scaleY = 1.0f);
    void BeginDraw3D();
    int32_t DrawString(const char* text, int32_t x, int32_t y, const CColor& color, const CTextClip& clip,
                       bool ellipsis, float scaleX = 1.0f, float scaleY = 1.0f);
    int32_t DrawChar(uint8_t code, int32_t x, int32_t y, const CTextClip& clip, const CColor& color, float scaleX,
                     float scaleY);
    void LockVertices();
    void Flush();

    // The glyph sheet and metrics, from the files or built; a failure leaves the font unusable.
    Result LoadGlyphs();
    Result ReadMetrics();
    Result WriteMetrics(CTexture* built);
    bool LoadBitmap();
    // Builds the glyph sheet with FreeType; the texture is the caller's.
    Result RasterizeGlyphs(CTexture*& out);
    void LayoutGlyphs();

    // The typeface file that the font name (and bold and italic) resolves to; empty when none.
    std::string FindTypefaceFile() const;

    // Properties.
    const std::string& GetFontName() const { return m_fontName; }
    void SetFontName(const std::string& v) { m_fontName = v; }
    int32_t GetFontSize() const { return m_fontSize; }
    void SetFontSize(int32_t v) { m_fontSize = v; }
    const CFilename& GetMetricsFilename() const { return m_metricsFilename; }
    void SetMetricsFilename(const CFilename& v) { m_metricsFilename = v; }
    const CFilename& GetBitmapFilename() const { return m_bitmapFilename; }
    void SetBitmapFilename(const CFilename& v) { m_bitmapFilename = v; }
    bool GetBold() const { return m_bold; }
    void SetBold(bool v) { m_bold = v; }
    bool GetItalic() const { return m_italic; }
    void SetItalic(bool v) { m_italic = v; }
    bool GetRenderZEnable() const { return m_renderZEnable; }
    void SetRenderZEnable(bool v) { m_renderZEnable = v; }
    bool GetRenderFiltered() const { return m_renderFiltered; }
    void SetRenderFiltered(bool v) { m_renderFiltered = v; }
    int32_t GetFirstAscii() const { return m_firstAscii; }
    void SetFirstAscii(int32_t v) { m_firstAscii = v; }
    int32_t GetLastAscii() const { return m_lastAscii; }
    void SetLastAscii(int32_t v) { m_lastAscii = v; }
    CShaderEffect* GetFontShader() const;
    void SetFontShader(CShaderEffect* e);
    CShaderEffect* GetFont3DShader() const;
    void SetFont3DShader(CShaderEffect* e);

    // State.
    int32_t GetTextureWidth() const { return m_textureWidth; }
    int32_t GetTextureHeight() const { return m_textureHeight; }
    int32_t GetRowHeight() const { return m_rowHeight; }
    int32_t GetCharacterHeight() const { return m_characterHeight; }
    float GetDownscaleFactor() const { return m_downscale; }
    const CGlyph& GetGlyph(int32_t code) const;
    CTexture* GetTexture() const;
    int32_t GetBatchTriangles() const { return m_triangles; }
    int32_t GetDrawCount() const { return m_drawCount; }
    // True when FirstAscii and LastAscii fit the glyph table.
    bool HasValidRange() const;

private:
    void BeginBatch(bool in3d);
    int32_t DrawTextBatch(bool in3d, const char* text, int32_t x, int32_t y, const CColor& color,
                          const CTextClip& clip, float scaleX, float scaleY);
    bool InRange(int32_t code) const { return code >= m_firstAscii && code <= m_lastAscii; }
    // In range and inside the glyph table (a package may set any range).
    bool HasGlyph(int32_t code) const;
    // Measures (and unless measuring draws into coverage) the glyph rows; false when they do not fit.
    bool PackGlyphs(void* face, int32_t width, int32_t height, uint8_t* coverage);
    Result CreateDeclarations();

    std::string m_fontName = "Arial";
    int32_t m_fontSize = 12;
    CFilename m_metricsFilename;
    CFilename m_bitmapFilename;
    bool m_bold = false;
    bool m_italic = false;
    bool m_renderZEnable = false;
    bool m_renderFiltered = false;
    int32_t m_firstAscii = 32;
    int32_t m_lastAscii = 127;
    CObjectRef m_fontShader;
    CObjectRef m_font3DShader;

    int32_t m_textureWidth = 0;
    int32_t m_textureHeight = 0;
    int32_t m_rowHeight = 0;
    int32_t m_characterHeight = 0;
    float m_downscale = 1.0f;
    std::array<CGlyph, kGlyphTableSize> m_glyphs{};
    CVertexBuffer* m_vertexBuffer = nullptr;   // owned
    CIndexBuffer* m_indexBuffer = nullptr;     // owned
    CFontVertex* m_write = nullptr;
    int32_t m_triangles = 0;
    CTextureAsset* m_bitmap = nullptr;         // owned
    CTexture* m_builtTexture = nullptr;        // owned: a sheet built but not written
    bool m_3d = false;
    CVertexDeclaration* m_declaration3d = nullptr;
    CVertexDeclaration* m_declaration2d = nullptr;
    int32_t m_drawCount = 0;
};

}  // namespace brisko
