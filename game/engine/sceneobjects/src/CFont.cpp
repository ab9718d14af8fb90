/*
 * Draws text as textured quads whose glyphs come either from a metrics file with a bitmap sheet or
 * from a sheet rasterized here with FreeType, using a typeface that fontconfig finds. Initialize
 * runs LoadGlyphs, which fills the glyph table with widths and texture coordinates and creates the
 * vertex declarations. The metrics hold widths but no positions, so the packing rules in
 * PackGlyphs and LayoutGlyphs have to agree. Drawing opens a batch, which locks the vertex buffer,
 * lets DrawString and DrawChar append clipped quads through the shared m_write pointer, and ends
 * with Flush. The vertex and index buffers are device objects with a life of their own, apart from
 * the glyph data.
 */
#include "sceneobjects/CFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "core/CFileSystem.h"
#include "core/CObjectIdTable.h"
#include "core/PropertyRegistration.h"
#include "core/ReportingHooks.h"
#include "platform/os/Files.h"
#include "sceneobjects/CDrawPrimitives.h"
#include "render/CIndexBuffer.h"
#include "render/CRenderer.h"
#include "render/CShaderEffect.h"
#include "render/CTexture.h"
#include "render/CTextureAsset.h"
#include "render/CVertexBuffer.h"
#include "render/CVertexDeclaration.h"
#include "render/RenderDevice.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CFont, CBaseClass, false)

namespace {

// Returned when the sheet would grow past 65536 pixels in width, or when shrinking the glyphs to
// the device limit drops below a factor of 0.001.
constexpr Result kGlyphsDoNotFit = static_cast<Result>(0x8000003B);
constexpr Result kMetricsNotOpened = static_cast<Result>(0x80190000);
constexpr int32_t kScreenDpi = 96;
constexpr int32_t kPngKind = 3;

// The values of a metrics file in text form: "@" comments and blanks between tokens.
class MetricsReader {
public:
    // The data needs no terminating zero: each read is bounded by m_end.
    MetricsReader(const char* data, size_t size) : m_p(data), m_end(data + size) {}
    // Passes over a name and one separator character. The name is not reported or compared, so the
    // values of a file are told apart by their order alone. In "OnTextureRowHeight = 15" it stops
    // just after the "=", and the next read skips the blank.
    bool Key() {
        Skip();
        const char* start = m_p;
        while (m_p < m_end && (std::isalnum(static_cast<unsigned char>(*m_p)) || *m_p == '_')) ++m_p;
        if (m_p == start) return false;
        // Any one character separates the key from its value, as in the storage syntax.
        Skip();
        if (m_p >= m_end) return false;
        ++m_p;
        return true;
    }
    bool Float(float& v) { return Number(v); }
    bool Int(int32_t& v) {
        // Reading through a double lets "16.0" and "1e2" pass as 16 and 100, while "12.5" is
        // refused.
        double d = 0;
        // In range before the conversion: a value an int cannot hold has no conversion.
        if (!Number(d) || !(d >= INT32_MIN && d <= INT32_MAX) || d != std::trunc(d)) return false;
        v = static_cast<int32_t>(d);
        return true;
    }
    bool Char(char& c) {
        Skip();
        if (m_p >= m_end) return false;
        c = *m_p++;
        return true;
    }

private:
    // A comment is skipped up to its line feed, which the next turn of the loop then takes as a
    // blank.
    void Skip() {
        while (m_p < m_end) {
            if (std::isspace(static_cast<unsigned char>(*m_p))) {
                ++m_p;
            } else if (*m_p == '@') {
                while (m_p < m_end && *m_p != '\n') ++m_p;
            } else {
                break;
            }
        }
    }
    // Collects at most 63 characters that can occur in a number, and moves the cursor once the
    // whole token has converted.
    template <typename T>
    bool Number(T& v) {
        Skip();
        char buffer[64];
        size_t n = 0;
        while (m_p + n < m_end && n < sizeof buffer - 1 &&
               (std::isdigit(static_cast<unsigned char>(m_p[n])) || std::strchr("+-.eE", m_p[n])))
            ++n;
        if (n == 0) return false;
        // strtod needs a terminated string, and the file data has none, hence the copy.
        std::memcpy(buffer, m_p, n);
        buffer[n] = 0;
        char* stop = nullptr;
        const double d = std::strtod(buffer, &stop);
        // A token such as "1-2" is collected whole, but strtod stops after the 1, so it is refused
        // instead of being read as 1.
        if (stop != buffer + n) return false;
        m_p += n;
        v = static_cast<T>(d);
        return true;
    }
    const char* m_p;
    const char* m_end;
};

// Owns the library and the face, so each early return in RasterizeGlyphs releases what was opened
// so far.
struct FreeTypeFace {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    // Baseline distance from the top of a row in whole pixels, rounded up; it has to be refreshed
    // whenever the face size changes.
    int32_t ascender = 0;
    ~FreeTypeFace() {
        // The face goes first: FT_Done_FreeType destroys the faces of its library, so the opposite
        // order would release this one twice.
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

}  // namespace

// Reads either form of a metrics file, chosen by the first byte: 0 means binary, anything else
// text. Empty input takes the text path and fails at the first key. The count of widths comes from
// the caller because neither form stores it. Values are not range checked here, and out is left
// untouched on failure.
bool ParseFontMetrics(const uint8_t* bytes, size_t size, size_t count, SFontMetrics& out) {
    SFontMetrics m;
    bool ok = false;
    if (size > 0 && bytes[0] == 0) {
        // Binary form: the 0 marker byte, then the factor, the two heights and the widths as
        // 4-byte little-endian values.
        auto word = [&](size_t i) {
            // The words start at offset 1 and so are not aligned; building them byte by byte also
            // makes the result independent of the machine's byte order.
            const uint8_t* p = bytes + 1 + 4 * i;
            return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
                   static_cast<uint32_t>(p[3]) << 24;
        };
        // With the default codes 32 to 127 there are 96 widths, so at least 1 + 4 * 99 = 397 bytes
        // are needed. Extra bytes at the end are ignored.
        ok = size >= 1 + 4 * (3 + count);
        if (ok) {
            const uint32_t f = word(0);
            // The factor is stored as the bit pattern of a float, so the bits are copied, not
            // converted.
            std::memcpy(&m.factor, &f, 4);
            m.screenHeight = static_cast<int32_t>(word(1));
            m.rowHeight = static_cast<int32_t>(word(2));
            for (size_t i = 0; i < count; ++i) m.widths.push_back(static_cast<int32_t>(word(3 + i)));
        }
    } else {
        MetricsReader reader(reinterpret_cast<const char*>(bytes), size);
        char open = 0, close = 0;
        // The chain stops at the first value that does not read. Because keys are not compared,
        // this order must match the one WriteMetrics uses.
        ok = reader.Key() && reader.Float(m.factor) && reader.Key() && reader.Int(m.screenHeight) && reader.Key() &&
             reader.Int(m.rowHeight) && reader.Key() && reader.Char(open);
        for (size_t i = 0; ok && i < count; ++i) {
            int32_t w = 0;
            ok = reader.Int(w);
            m.widths.push_back(w);
        }
        // The characters around the list must be present, but which characters they are is not
        // checked.
        ok = ok && reader.Char(close);
    }
    if (ok) out = std::move(m);
    return ok;
}


// The two shader properties are not saved, since Initialize binds them through the object id table
// by these registered names.
void CFont::RegisterProperties(CClassInfo* ci) {
    using C = CFont;
    RegisterValueProperty<std::string, C>(ci, "FontName", &C::GetFontName, &C::SetFontName, nullptr,
                                          std::string("Arial"));
    RegisterValueProperty<int32_t, C>(ci, "FontSize", &C::GetFontSize, &C::SetFontSize, nullptr, 12);
    RegisterValueProperty<CFilename, C>(ci, "MetricsFilename", &C::GetMetricsFilename, &C::SetMetricsFilename,
                                        nullptr);
    RegisterValueProperty<CFilename, C>(ci, "BitmapFilename", &C::GetBitmapFilename, &C::SetBitmapFilename, nullptr);
    RegisterValueProperty<bool, C>(ci, "Bold", &C::GetBold, &C::SetBold, nullptr, false);
    RegisterValueProperty<bool, C>(ci, "Italic", &C::GetItalic, &C::SetItalic, nullptr, false);
    RegisterValueProperty<bool, C>(ci, "RenderZEnable", &C::GetRenderZEnable, &C::SetRenderZEnable, nullptr, false);
    RegisterValueProperty<bool, C>(ci, "RenderFiltered", &C::GetRenderFiltered, &C::SetRenderFiltered, nullptr, false);
    RegisterValueProperty<int32_t, C>(ci, "FirstAscii", &C::GetFirstAscii, &C::SetFirstAscii, nullptr, 32);
    RegisterValueProperty<int32_t, C>(ci, "LastAscii", &C::GetLastAscii, &C::SetLastAscii, nullptr, 127);
    RegisterPointerProperty<CShaderEffect, C>(ci, "FontShader", "CShaderEffect", &C::m_fontShader, &C::GetFontShader,
                                              nullptr, &C::SetFontShader)
        ->SetSaved(false);
    RegisterPointerProperty<CShaderEffect, C>(ci, "Font3DShader", "CShaderEffect", &C::m_font3DShader,
                                              &C::GetFont3DShader, nullptr, &C::SetFont3DShader)
        ->SetSaved(false);
}

CFont::CFont() {
    BRISKO_CONSTRUCT_CLASS();
    SetFlag(IsDeviceObjectBit, true);
}

CFont::~CFont() {
    // Covers a font destroyed without Uninitialize, which otherwise has already cleared this
    // pointer.
    if (m_builtTexture) m_builtTexture->Uninitialize();
}

CShaderEffect* CFont::GetFontShader() const { return static_cast<CShaderEffect*>(m_fontShader.Get()); }
void CFont::SetFontShader(CShaderEffect* e) { m_fontShader.Set(e); }
CShaderEffect* CFont::GetFont3DShader() const { return static_cast<CShaderEffect*>(m_font3DShader.Get()); }
void CFont::SetFont3DShader(CShaderEffect* e) { m_font3DShader.Set(e); }

// Tests the table index as well as the code range, because the range can be set through properties
// and is validated only in Initialize.
bool CFont::HasGlyph(int32_t code) const {
    const int32_t i = code - m_firstAscii;
    return i >= 0 && i < kGlyphTableSize && InRange(code);
}

// A code without a glyph gives a reference to one shared default glyph, so callers can read widths
// without testing first.
const CGlyph& CFont::GetGlyph(int32_t code) const {
    static const CGlyph kNone;
    return HasGlyph(code) ? m_glyphs[static_cast<size_t>(code - m_firstAscii)] : kNone;
}

bool CFont::HasValidRange() const {
    return m_firstAscii >= 0 && m_lastAscii <= 255 && m_firstAscii <= m_lastAscii &&
           m_lastAscii - m_firstAscii < kGlyphTableSize;
}

// The sheet built in memory takes precedence over the loaded bitmap. The result is null while
// neither exists.
CTexture* CFont::GetTexture() const {
    if (m_builtTexture) return m_builtTexture;
    return m_bitmap ? m_bitmap->GetTexture() : nullptr;
}

// ---- Initialisation ----

Result CFont::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    CObjectIdTable& ids = CObjectIdTable::Global();
    // The names passed to FindProperty must match those given in RegisterProperties.
    ids.GetEntry("ID_SHADER_STANDARD_FONT")->AddReference(this, FindProperty("FontShader"));
    ids.GetEntry("ID_SHADER_STANDARD_FONT_3D")->AddReference(this, FindProperty("Font3DShader"));
    // The code range indexes the 256-entry glyph table.
    if (!HasValidRange()) return kGenericFailure;
    const Result result = LoadGlyphs();
    // Each font that cannot be used is named: several damaged fonts make several lines, in the
    // start-up box during start-up and on the error stream after.
    if (Failed(result)) {
        // The message names the metrics file, or the bitmap when no metrics path is set, and
        // prefers the relative path for display.
        const CFilename& shown = m_metricsFilename.GetFullPath().empty() ? m_bitmapFilename : m_metricsFilename;
        const std::string& path = shown.IsRelative() && !shown.GetRelativePath().empty() ? shown.GetRelativePath()
                                                                                          : shown.GetFullPath();
        WarnDamagedFile(shown.GetFullPath(), "Font \"" + m_fontName + "\" from " + path + " cannot be used.");
    }
    return result;
}

// Chooses the source of the glyphs. Metrics that exist with a bitmap that loads are used as they
// are. If neither file exists, both are generated and then read back. In the remaining cases a
// sheet is built and kept in memory.
Result CFont::LoadGlyphs() {
    CFileSystem* files = CFileSystem::Get();
    const bool metricsExist = files && !m_metricsFilename.GetFullPath().empty() && files->FileExists(m_metricsFilename);
    const bool bitmapExists = files && !m_bitmapFilename.GetFullPath().empty() && files->FileExists(m_bitmapFilename);
    Result result = kOk;
    // LoadBitmap runs only when the metrics exist, and must come before ReadMetrics, which takes
    // the sheet size from the loaded texture.
    if (metricsExist && LoadBitmap()) {
        result = ReadMetrics();
    } else {
        CTexture* built = nullptr;
        Result r = RasterizeGlyphs(built);
        if (Failed(r)) return r;
        if (!metricsExist && !bitmapExists) {
            // The results are not examined here: the sheet is loaded again from disk just below,
            // so files that could not be written show up as a failed load.
            WriteMetrics(built);
            // The built texture is released before loading, so a first run ends with the same kind
            // of texture as later runs that find the files.
            built->Uninitialize();
            if (!LoadBitmap()) return kGenericFailure;
            result = ReadMetrics();
        } else {
            // Shipped files that do not load are left as they are: the sheet built here is used
            // without writing over them.
            m_builtTexture = built;
            LayoutGlyphs();
        }
    }
    // Declarations are created even if the metrics were refused, but the metrics error is the one
    // returned.
    Result declared = CreateDeclarations();
    return Failed(result) ? result : declared;
}

// Both layouts describe the 40 bytes of a CFontVertex: four floats of position, two of texture
// coordinates and four of colour. They differ in the position usage: PositionT marks coordinates
// already in screen space, which 2D text uses. A change to the vertex must be repeated in these
// offsets.
Result CFont::CreateDeclarations() {
    for (CVertexDeclaration** slot : {&m_declaration3d, &m_declaration2d}) {
        auto* decl = static_cast<CVertexDeclaration*>(CVertexDeclaration::CreateInstance());
        decl->SetElementCount(3);
        decl->SetElement(0, 0, VERTEX_TYPE_Float4, slot == &m_declaration3d ? VERTEX_USAGE_Position : VERTEX_USAGE_PositionT,
                         0);
        decl->SetElement(1, 16, VERTEX_TYPE_Float2, VERTEX_USAGE_TexCoord, 0);
        decl->SetElement(2, 24, VERTEX_TYPE_Float4, VERTEX_USAGE_Color, 0);
        decl->Initialize();
        *slot = decl;
    }
    return kOk;
}

// Each pointer is cleared after its release, so a second call or the destructor does not release
// the object again.
Result CFont::Uninitialize() {
    if (m_bitmap) m_bitmap->Uninitialize();
    m_bitmap = nullptr;
    if (m_builtTexture) m_builtTexture->Uninitialize();
    m_builtTexture = nullptr;
    if (m_declaration3d) m_declaration3d->Uninitialize();
    if (m_declaration2d) m_declaration2d->Uninitialize();
    m_declaration3d = m_declaration2d = nullptr;
    ReleaseDeviceObjects(false);
    return Failed(CBaseClass::Uninitialize()) ? kGenericFailure : kOk;
}

Result CFont::CreateDeviceObjects(bool) {
    // An existing vertex buffer means both buffers were made, so a repeated call does nothing
    // until ReleaseDeviceObjects clears them.
    if (m_vertexBuffer) return kOk;
    m_vertexBuffer = static_cast<CVertexBuffer*>(CVertexBuffer::CreateInstance());
    m_vertexBuffer->SetVertexCount(kBatchVertices);
    m_vertexBuffer->SetVertexSize(sizeof(CFontVertex));
    m_vertexBuffer->Initialize();
    m_indexBuffer = static_cast<CIndexBuffer*>(CIndexBuffer::CreateInstance());
    m_indexBuffer->SetIndexCount(kBatchIndices);
    m_indexBuffer->Initialize();
    // The indices never change, so they are written once here and serve each batch.
    if (!Failed(m_indexBuffer->Lock())) {
        uint32_t* index = m_indexBuffer->GetLockedData();
        for (uint32_t q = 0; q < kQuadsPerBatch; ++q) {
            const uint32_t b = 4 * q;
            // Relies on DrawChar's corner order: bottom left, top left, bottom right, top right.
            // The two triangles share the diagonal from 1 to 2; the second quad, with b = 4, gets
            // 4, 5, 6, 7, 6, 5.
            const uint32_t quad[6] = {b, b + 1, b + 2, b + 3, b + 2, b + 1};
            std::memcpy(index + 6 * q, quad, sizeof quad);
        }
        m_indexBuffer->Unlock();
    }
    return kOk;
}

Result CFont::ReleaseDeviceObjects(bool) {
    if (m_indexBuffer) m_indexBuffer->Uninitialize();
    if (m_vertexBuffer) m_vertexBuffer->Uninitialize();
    m_indexBuffer = nullptr;
    m_vertexBuffer = nullptr;
    // The pointer leads into the vertex buffer's locked memory, so it must not outlive the buffer.
    m_write = nullptr;
    return kOk;
}

// Replaces any bitmap loaded before. On failure m_bitmap ends up null, so GetTexture cannot return
// a half-loaded sheet.
bool CFont::LoadBitmap() {
    if (m_bitmap) m_bitmap->Uninitialize();
    m_bitmap = static_cast<CTextureAsset*>(CTextureAsset::CreateInstance());
    m_bitmap->StoreAssetFilename(m_bitmapFilename);
    if (Failed(m_bitmap->Initialize())) {
        m_bitmap->Uninitialize();
        m_bitmap = nullptr;
        return false;
    }
    return true;
}

// ---- Metrics ----

void CFont::LayoutGlyphs() {
    // Positions are rebuilt from the widths with the same steps as in PackGlyphs; a change to one
    // must be made in the other, or the coordinates point at the wrong pixels. On a sheet 128 wide
    // with glyphs 10 wide, x runs 1, 13, 25 up to 109; at 121 the glyph would need 132 pixels, so
    // it starts the next row. The lower bound of 1 keeps the divisions below defined.
    const float w = static_cast<float>(std::max(m_textureWidth, 1)), h = static_cast<float>(std::max(m_textureHeight, 1));
    int32_t x = 1, y = 0;
    for (int32_t code = m_firstAscii; code <= m_lastAscii; ++code) {
        CGlyph& g = m_glyphs[static_cast<size_t>(code - m_firstAscii)];
        if (m_textureWidth < x + g.textureWidth + 1) {
            x = 1;
            y += m_rowHeight + 1;
        }
        g.left = x / w;
        g.top = y / h;
        g.right = (x + g.textureWidth) / w;
        g.bottom = (y + m_rowHeight) / h;
        x += g.textureWidth + 2;
    }
}

Result CFont::ReadMetrics() {
    // The sheet has to be loaded already: its real size limits the checks below and scales the
    // texture coordinates.
    CTexture* texture = GetTexture();
    if (!texture) return kGenericFailure;
    m_textureWidth = texture->GetSurfaceWidth();
    m_textureHeight = texture->GetSurfaceHeight();
    CFileSystem* files = CFileSystem::Get();
    std::unique_ptr<IDataStream> stream = files ? files->OpenFile(m_metricsFilename) : nullptr;
    if (!stream) return kGenericFailure;
    void* data = nullptr;
    size_t size = 0;
    if (Failed(stream->ReadAll(data, size)) || !data) return kGenericFailure;
    const size_t count = static_cast<size_t>(m_lastAscii - m_firstAscii + 1);
    // The binary form can hold any float pattern, so the factor is tested as "not greater than
    // zero", which refuses NaN too.
    SFontMetrics metrics;
    const bool ok = ParseFontMetrics(static_cast<const uint8_t*>(data), size, count, metrics);
    // The buffer belongs to the stream and is returned before the checks, so no failure path below
    // can leak it.
    stream->FreeData(data);
    // Values from the file are checked: a factor that divides, heights and widths that fit the sheet.
    if (!ok || !(metrics.factor > 0.0f) || metrics.screenHeight < 0 || metrics.rowHeight < 0 ||
        metrics.rowHeight > m_textureHeight)
        return kGenericFailure;
    for (int32_t w : metrics.widths)
        if (w < 0 || w > m_textureWidth) return kGenericFailure;
    m_downscale = metrics.factor;
    m_characterHeight = metrics.screenHeight;
    m_rowHeight = metrics.rowHeight;
    // The table changes only after all widths have passed. Screen widths are sheet widths divided
    // by the factor and truncated: 10 pixels at a factor of 0.5 become 20 on screen.
    for (size_t i = 0; i < metrics.widths.size(); ++i) {
        m_glyphs[i].textureWidth = metrics.widths[i];
        m_glyphs[i].screenWidth = static_cast<int32_t>(static_cast<float>(metrics.widths[i]) / m_downscale);
    }
    LayoutGlyphs();
    return kOk;
}

Result CFont::WriteMetrics(CTexture* built) {
    std::error_code ec;
    // The sheet's folder is made too, so that a font built into a new folder can be saved.
    const std::filesystem::path sheet(os::DataPathToNative(m_bitmapFilename.GetFullPath()));
    if (sheet.has_parent_path()) std::filesystem::create_directories(sheet.parent_path(), ec);
    // The sheet is saved beside the metrics because the text file records widths, which mean
    // nothing without the matching image.
    if (built) built->GetPlatform().SaveToFile(m_bitmapFilename.GetFullPath(), kPngKind);
    const std::filesystem::path path(os::DataPathToNative(m_metricsFilename.GetFullPath()));
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    // A folder that could not be created is noticed here, as the error code above is not read.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return kMetricsNotOpened;
    // Text form with carriage return and line feed line ends.
    std::fprintf(f, "@ Font description\r\n\r\n");
    // The order of these entries is the order ParseFontMetrics expects; the names serve human
    // readers.
    std::fprintf(f, "TextureDownscaleFactor = %g\r\n", static_cast<double>(m_downscale));
    std::fprintf(f, "OnScreenCharacterHeight = %d\r\n", m_characterHeight);
    std::fprintf(f, "OnTextureRowHeight = %d\r\n", m_rowHeight);
    std::fprintf(f, "OnTextureCharacterWidth = \r\n{\r\n");
    for (int32_t code = m_firstAscii; code <= m_lastAscii; ++code)
        std::fprintf(f, "\t%d\r\n", m_glyphs[static_cast<size_t>(code - m_firstAscii)].textureWidth);
    std::fprintf(f, "\t\r\n}");
    // Buffered data may reach the disk only at fclose, so its result counts as well as the
    // stream's error flag. The file is closed in either case.
    const bool failed = std::ferror(f) != 0;
    if (std::fclose(f) != 0 || failed) return kGenericFailure;
    return kOk;
}

// ---- Building the glyph sheet ----

std::string CFont::FindTypefaceFile() const {
    // A configuration of its own, released after the match: fonts are built rarely, and the
    // library's shared default would stay allocated for the life of the process.
    FcConfig* config = FcInitLoadConfigAndFonts();
    // An empty result means no typeface was found, and RasterizeGlyphs treats it as a failure.
    if (!config) return {};
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(m_fontName.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, m_bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, m_italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Both substitutions are required before FcFontMatch. The match is the nearest installed
    // typeface, so an unknown family name usually yields a different face, not an error.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    std::string file;
    FcChar8* name = nullptr;
    // The string belongs to the matched pattern, so it is copied before that pattern is destroyed.
    if (match && FcPatternGetString(match, FC_FILE, 0, &name) == FcResultMatch && name)
        file = reinterpret_cast<const char*>(name);
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    return file;
}

// Places the glyphs in rows on a sheet of the given size. With null coverage it only measures;
// otherwise it also draws into that buffer of width * height bytes. It returns false as soon as a
// row passes the bottom edge. Either way it overwrites the row height and the glyph widths, so the
// last call decides what the font keeps.
bool CFont::PackGlyphs(void* facePointer, int32_t width, int32_t height, uint8_t* coverage) {
    auto* ft = static_cast<FreeTypeFace*>(facePointer);
    FT_Face face = ft->face;
    // FreeType measures in 1/64 pixel. Adding 63 before the shift rounds up: 928 units, or 14.5
    // pixels, give a row of 15.
    m_rowHeight = static_cast<int32_t>((face->size->metrics.ascender - face->size->metrics.descender + 63) >> 6);
    m_characterHeight = static_cast<int32_t>(static_cast<float>(m_rowHeight) / m_downscale);
    int32_t x = 1, y = 0;
    for (int32_t code = m_firstAscii; code <= m_lastAscii; ++code) {
        int32_t w = 0;
        // A character that does not load keeps width 0 and still takes its two pixels of spacing,
        // as LayoutGlyphs assumes. Other advances are rounded to the nearest pixel.
        if (FT_Load_Char(face, static_cast<FT_ULong>(code), coverage ? FT_LOAD_RENDER : FT_LOAD_DEFAULT) == 0)
            w = std::max<int32_t>(0, static_cast<int32_t>((face->glyph->advance.x + 32) >> 6));
        CGlyph& g = m_glyphs[static_cast<size_t>(code - m_firstAscii)];
        g.textureWidth = w;
        g.screenWidth = static_cast<int32_t>(static_cast<float>(w) / m_downscale);
        if (width < x + w + 1) {
            x = 1;
            y += m_rowHeight + 1;
        }
        if (height < y + m_rowHeight) return false;
        // After a failed load the slot does not hold this character's image, so zero widths are
        // not drawn.
        if (coverage && w > 0) {
            const FT_Bitmap& bitmap = face->glyph->bitmap;
            const int32_t left = x + face->glyph->bitmap_left;
            // The baseline lies ascender pixels below the top of the row, and bitmap_top counts
            // upward from it to the first bitmap row.
            const int32_t top = y + ft->ascender - face->glyph->bitmap_top;
            for (int32_t by = 0; by < static_cast<int32_t>(bitmap.rows); ++by) {
                const int32_t py = top + by;
                // A glyph image can reach beyond its advance box, so pixels outside the sheet are
                // dropped here and in the column test below.
                if (py < 0 || py >= height) continue;
                for (int32_t bx = 0; bx < static_cast<int32_t>(bitmap.width); ++bx) {
                    const int32_t px = left + bx;
                    if (px < 0 || px >= width) continue;
                    uint8_t& c = coverage[static_cast<size_t>(py) * width + px];
                    // Neighbouring images may overlap for the same reason; keeping the larger
                    // coverage stops one from erasing the other. Rows are addressed by pitch,
                    // which can exceed the bitmap width.
                    c = std::max(c, bitmap.buffer[by * bitmap.pitch + bx]);
                }
            }
        }
        x += w + 2;
    }
    return true;
}

// Measures first, to find a sheet size and scale that fit, and then draws once. On success the
// caller takes over the texture in out; on failure out stays null.
Result CFont::RasterizeGlyphs(CTexture*& out) {
    out = nullptr;
    m_downscale = 1.0f;
    const std::string file = FindTypefaceFile();
    FreeTypeFace ft;
    if (file.empty() || FT_Init_FreeType(&ft.library) != 0 || FT_New_Face(ft.library, file.c_str(), 0, &ft.face) != 0)
        return kGenericFailure;
    auto setSize = [&]() {
        const int32_t dpi = static_cast<int32_t>(kScreenDpi * m_downscale);
        // Points become pixels at 72 points per inch, with 36 added for rounding: size 12 at 96
        // dpi gives 1188 / 72 = 16. The lower bound of 1 keeps strongly reduced fonts valid.
        const int32_t pixels = std::max(1, (m_fontSize * dpi + 36) / 72);
        if (FT_Set_Pixel_Sizes(ft.face, 0, static_cast<FT_UInt>(pixels)) != 0) return false;
        ft.ascender = static_cast<int32_t>((ft.face->size->metrics.ascender + 63) >> 6);
        return true;
    };
    if (!setSize()) return kGenericFailure;
    int32_t width = 128, height = 128;
    // Doubles width and height in turn: 128x128, 256x128, 256x256, 512x256. The height thus never
    // exceeds the width, and testing the width alone is enough here and against the device limit.
    while (!PackGlyphs(&ft, width, height, nullptr)) {
        if (width > height) height *= 2;
        else width *= 2;
        if (width > 1 << 16) return kGlyphsDoNotFit;
    }
    gfx::D3DCAPS9 caps{};
    // Used when there is no device or it reports no limit.
    int32_t maximum = 4096;
    if (gfx::Device* device = GetD3DDevice(); device && device->GetDeviceCaps(&caps) >= 0 && caps.MaxTextureWidth > 0)
        maximum = static_cast<int32_t>(caps.MaxTextureWidth);
    if (width > maximum) {
        // The first guess scales by the overshoot: a width of 8192 against a limit of 4096 gives
        // 0.5. If the glyphs still do not fit, the factor drops to 0.375 and so on. The size must
        // be set again before each measurement.
        m_downscale = static_cast<float>(maximum) / static_cast<float>(width);
        width = height = maximum;
        for (bool first = true;; first = false) {
            if (!first) m_downscale *= 0.75f;
            if (!setSize()) return kGenericFailure;
            if (PackGlyphs(&ft, width, height, nullptr)) break;
            if (m_downscale < 1e-3f) return kGlyphsDoNotFit;
        }
    }
    std::vector<uint8_t> coverage(static_cast<size_t>(width) * height, 0);
    // Repeats the last successful measurement at the same size, so the glyphs land where they were
    // measured, now with pixels.
    if (!PackGlyphs(&ft, width, height, coverage.data())) return kGenericFailure;
    // LayoutGlyphs and DrawChar need these sizes when the built sheet is used directly, since
    // ReadMetrics does not run then.
    m_textureWidth = width;
    m_textureHeight = height;

    auto* texture = static_cast<CTexture*>(CTexture::CreateInstance());
    texture->StoreFormat(TEXTURE_FORMAT_A8R8G8B8);
    texture->StoreWidth(width);
    texture->StoreHeight(height);
    Result r = texture->Initialize();
    if (Failed(r) || !texture->GetD3DTexture()) {
        texture->Uninitialize();
        return Failed(r) ? r : kGenericFailure;
    }
    gfx::D3DLOCKED_RECT lr{};
    if (texture->GetD3DTexture()->LockRect(0, &lr, nullptr, 0) < 0) {
        texture->Uninitialize();
        return kGenericFailure;
    }
    for (int32_t y = 0; y < height; ++y) {
        // Rows are stepped by the pitch of the locked surface, which can be larger than width * 4.
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(lr.pBits) + static_cast<size_t>(y) * lr.Pitch);
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t c = coverage[static_cast<size_t>(y) * width + x];
            // Coverage becomes alpha over white: 128 gives 0x80FFFFFF. Empty pixels are zero in
            // all channels.
            row[x] = c == 0 ? 0u : (c << 24) + 0xFFFFFFu;
        }
    }
    texture->GetD3DTexture()->UnlockRect(0);
    out = texture;
    return kOk;
}

// ---- Drawing ----

int32_t CFont::GetTextWidth(const char* text) const {
    // The sum is in unscaled screen pixels, and null text counts as empty. Bytes are read as
    // unsigned so that codes above 127 do not turn negative.
    int32_t width = 0;
    for (const char* p = text; p && *p; ++p) {
        const int32_t code = static_cast<uint8_t>(*p);
        width += GetGlyph(code).screenWidth;
    }
    return width;
}

// Starts an empty batch at the beginning of the buffer. If the lock fails, m_write stays null, and
// DrawChar adds no quads but still returns advances.
void CFont::LockVertices() {
    m_write = nullptr;
    m_triangles = 0;
    if (m_vertexBuffer && !Failed(m_vertexBuffer->Lock()))
        m_write = static_cast<CFontVertex*>(m_vertexBuffer->GetLockedData());
}

void CFont::Flush() {
    // The buffer has to be unlocked before the device draws from it, and this happens even when
    // the batch is empty.
    if (m_vertexBuffer && m_write) m_vertexBuffer->Unlock();
    m_write = nullptr;
    gfx::Device* device = GetD3DDevice();
    CRenderer* renderer = CRenderer::Get();
    if (m_triangles <= 0 || !device || !m_vertexBuffer || !m_indexBuffer) return;
    device->SetIndices(m_indexBuffer->GetD3DBuffer());
    device->SetStreamSource(0, m_vertexBuffer->GetD3DBuffer(), 0, sizeof(CFontVertex));
    // m_3d was set by BeginBatch, so the vertex layout matches the shader chosen there.
    CVertexDeclaration* decl = m_3d ? m_declaration3d : m_declaration2d;
    if (decl) device->SetVertexDeclaration(decl->GetD3DDeclaration());
    device->DrawIndexedPrimitive(gfx::D3DPT_TRIANGLELIST, 0, 0, kBatchVertices, 0, static_cast<uint32_t>(m_triangles));
    ++m_drawCount;
    if (renderer) renderer->EndInstancedDraw();
}

void CFont::BeginBatch(bool in3d) {
    m_3d = in3d;
    if (CDrawPrimitives* draw = CDrawPrimitives::Get()) {
        draw->SetCurrentTexture(GetTexture());
        if (in3d) draw->BeginBasicShader(0, BASIC_SHADER_SolidTex2Color, GetFont3DShader());
        else draw->BeginBasicShader(0, BASIC_SHADER_SolidTransformedTex2Color, GetFontShader());
    }
    // Comes after m_3d is set, which DrawChar and Flush both read for the quads written from here
    // on.
    LockVertices();
}

// This and BeginDraw3D only open a batch: quads that follow stay in the locked buffer until Flush.
void CFont::BeginDraw() { BeginBatch(false); }
void CFont::BeginDraw3D() { BeginBatch(true); }

// Appends one glyph clipped to the rectangle and returns how far the pen moves. Each clipped edge
// moves the screen position and the texture coordinate together, so the glyph is cut, not
// squeezed.
int32_t CFont::DrawChar(uint8_t code, int32_t x, int32_t y, const CTextClip& clip, const CColor& color, float scaleX,
                        float scaleY) {
    if (!HasGlyph(code)) return 0;
    const CGlyph& g = GetGlyph(code);
    const int32_t w = static_cast<int32_t>(static_cast<float>(g.screenWidth) * scaleX);
    const int32_t h = static_cast<int32_t>(static_cast<float>(m_characterHeight) * scaleY);
    // Sheet coordinates per unscaled screen pixel: one such pixel covers m_downscale sheet pixels.
    // A size of zero gives 0 instead of a division by zero.
    const float uPerPixel = m_textureWidth > 0 ? m_downscale / static_cast<float>(m_textureWidth) : 0.0f;
    const float vPerPixel = m_textureHeight > 0 ? m_downscale / static_cast<float>(m_textureHeight) : 0.0f;
    // A glyph wholly to the left is not drawn but still advances the pen, so text scrolled past
    // the edge keeps its spacing.
    if (x + w < clip.left) return w;
    float left = static_cast<float>(x), top = static_cast<float>(y);
    float lu = g.left, tv = g.top, ru = g.right, bv = g.bottom;
    int32_t visibleW = w, visibleH = h;
    bool clippedRight = false;
    if (x < clip.left) {
        // With x = 7, a clip edge at 10 and w = 10, 7 pixels remain; the left coordinate is then
        // measured back from the right edge of the glyph.
        visibleW = w - (clip.left - x);
        left = static_cast<float>(clip.left);
        lu = ru - (static_cast<float>(visibleW) / scaleX) * uPerPixel;
    }
    if (left + static_cast<float>(visibleW) > static_cast<float>(clip.right)) {
        visibleW = clip.right - static_cast<int32_t>(left);
        ru = lu + (static_cast<float>(visibleW) / scaleX) * uPerPixel;
        clippedRight = true;
    }
    if (y < clip.top) {
        visibleH = h - (clip.top - y);
        top = static_cast<float>(clip.top);
        tv = bv - (static_cast<float>(visibleH) / scaleY) * vPerPixel;
    }
    if (top + static_cast<float>(visibleH) > static_cast<float>(clip.bottom)) {
        visibleH = clip.bottom - static_cast<int32_t>(top);
        bv = tv + (static_cast<float>(visibleH) / scaleY) * vPerPixel;
    }
    if (visibleW > 0 && visibleH > 0 && m_write) {
        // Direct3D 9 puts pixel centres on whole coordinates, so screen-space quads move by half a
        // pixel to line texels up with pixels. 3D text goes through a transform and is not moved.
        const float shift = m_3d ? 0.0f : 0.5f;
        const float l = left - shift, t = top - shift;
        const float r = left + static_cast<float>(visibleW) - shift, b = top + static_cast<float>(visibleH) - shift;
        // The corner order must stay in step with the index pattern in CreateDeviceObjects.
        const CFontVertex quad[4] = {{l, b, 0.9f, 1, lu, bv, color.r, color.g, color.b, color.a},
                                     {l, t, 0.9f, 1, lu, tv, color.r, color.g, color.b, color.a},
                                     {r, b, 0.9f, 1, ru, bv, color.r, color.g, color.b, color.a},
                                     {r, t, 0.9f, 1, ru, tv, color.r, color.g, color.b, color.a}};
        std::memcpy(m_write, quad, sizeof quad);
        m_write += 4;
        m_triangles += 2;
        // Twice the triangle count equals the vertices written. 63 quads give 252 and continue;
        // the 64th gives 256 and flushes, so the buffers need room for 64 quads.
        if (2 * m_triangles > 252) {
            Flush();
            LockVertices();
        }
    }
    // A glyph cut on the right returns its visible width, which leaves the pen at the clip edge;
    // in other cases the full width counts, even if the left part was cut.
    return clippedRight ? visibleW : w;
}

// Expects an open batch and returns the final pen position. Text that fits, or that is drawn
// without ellipsis, goes out character by character until the pen passes the right edge.
int32_t CFont::DrawString(const char* text, int32_t x, int32_t y, const CColor& color, const CTextClip& clip,
                          bool ellipsis, float scaleX, float scaleY) {
    if (!text) return x;
    const float fullWidth = static_cast<float>(GetTextWidth(text)) * scaleX;
    if (static_cast<float>(clip.right - clip.left) >= fullWidth || !ellipsis) {
        for (const char* p = text; *p; ++p) {
            if (x > clip.right) break;
            x += DrawChar(static_cast<uint8_t>(*p), x, y, clip, color, scaleX, scaleY);
        }
        return x;
    }
    const int32_t dot = GetGlyph('.').screenWidth;
    // This branch handles text that is too wide, so the last character is never drawn; the dots
    // stand in for it.
    for (const char* p = text; *p && p[1]; ++p) {
        const int32_t code = static_cast<uint8_t>(*p);
        const int32_t own = GetGlyph(code).screenWidth;
        // Leaves room for this character and three dots: with a right edge of 100, dots of 4 and a
        // character of 8, it is drawn up to x = 80, ends at 88, and the dots end at 100.
        const float limit = static_cast<float>(clip.right) - 3.0f * static_cast<float>(dot) * scaleX -
                            static_cast<float>(own) * scaleX;
        if (static_cast<float>(x) > limit) break;
        x += DrawChar(static_cast<uint8_t>(*p), x, y, clip, color, scaleX, scaleY);
    }
    for (int i = 0; i < 3; ++i) x += DrawChar('.', x, y, clip, color, scaleX, scaleY);
    return x;
}

int32_t CFont::DrawText(const char* text, int32_t x, int32_t y, const CColor& color, const CTextClip& clip,
                        float scaleX, float scaleY) {
    return DrawTextBatch(false, text, x, y, color, clip, scaleX, scaleY);
}

int32_t CFont::DrawText3D(const char* text, int32_t x, int32_t y, const CColor& color, const CTextClip& clip,
                          float scaleX, float scaleY) {
    return DrawTextBatch(true, text, x, y, color, clip, scaleX, scaleY);
}

int32_t CFont::DrawTextBatch(bool in3d, const char* text, int32_t x, int32_t y, const CColor& color,
                             const CTextClip& clip, float scaleX, float scaleY) {
    BeginBatch(in3d);
    const int32_t end = DrawString(text, x, y, color, clip, true, scaleX, scaleY);
    // Must come before the shader ends, since the last quads are still waiting in the buffer.
    Flush();
    if (CDrawPrimitives* draw = CDrawPrimitives::Get()) draw->EndBasicShader();
    return end;
}

}  // namespace brisko
