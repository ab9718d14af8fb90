/*
 * Splits Direct3D 9 effect source into a description of its techniques, parameters, structures and
 * functions, and into plain HLSL with the effect-only syntax cut out. ParseEffectSource creates a
 * Parser, which turns the whole text into tokens first and then walks the top level once through a
 * shared cursor. Each token remembers its byte range, so the walk copies untouched source verbatim
 * and swaps only the ranges of techniques and parameter declarations. Errors at any depth are
 * thrown as ParseError and become a false result with a message at the single entry point.
 */
#include "EffectParser.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <stdexcept>

#include "platform/gfx/Types.h"

namespace gfx {
namespace {

// The cast to unsigned char matters: std::tolower is undefined for negative values, which a plain
// char above 127 may be.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// For a String, text is the content without quotes and with escapes resolved, while begin and end
// still span the quotes. Code that needs the literal as written must therefore cut it from the
// source.
struct Token {
  enum Kind { Ident, Number, String, Punct, End } kind;
  std::string text;
  size_t begin, end;  // byte range in the source
  int line;
};

// Thrown from the tokenizer and the parser alike, and caught in ParseEffectSource. Its text is the
// message the caller receives, so it has to carry the line number itself.
struct ParseError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Punctuation is emitted one character at a time, so no operator such as "<=" exists as a token.
// The list ends with an End token, which the parser's cursor relies on to stop.
std::vector<Token> Tokenize(const std::string& s) {
  std::vector<Token> out;
  size_t i = 0;
  int line = 1;
  const size_t n = s.size();
  while (i < n) {
    const char c = s[i];
    if (c == '\n') { ++line; ++i; continue; }
    if (std::isspace(static_cast<unsigned char>(c))) { ++i; continue; }
    // Stops in front of the line break and leaves it to the main loop, which counts it.
    if (c == '/' && i + 1 < n && s[i + 1] == '/') { while (i < n && s[i] != '\n') ++i; continue; }
    if (c == '/' && i + 1 < n && s[i + 1] == '*') {
      i += 2;
      while (i + 1 < n && !(s[i] == '*' && s[i + 1] == '/')) { if (s[i] == '\n') ++line; ++i; }
      // A comment that is never closed runs to the end of the source; the minimum keeps i from
      // passing n.
      i = std::min(n, i + 2);
      continue;
    }
    // A #line directive is skipped like the rest, so line goes on counting the lines of the text
    // that was passed in.
    if (c == '#') {  // leftover directives (#line, #pragma) are not part of the framework
      while (i < n && s[i] != '\n') ++i;
      continue;
    }
    const size_t b = i;
    // Keywords are Ident tokens too; the parser tells them apart by their text.
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      while (i < n && (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '_')) ++i;
      out.push_back({Token::Ident, s.substr(b, i - b), b, i, line});
    } else if (std::isdigit(static_cast<unsigned char>(c)) || (c == '.' && i + 1 < n && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
      // Hex is handled first so that its digits e and f are not taken for an exponent or a suffix:
      // 0x1F is one token with the value 31. A sign is never part of a number; it arrives as a
      // separate "-" token.
      if (c == '0' && i + 1 < n && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        i += 2;
        while (i < n && std::isxdigit(static_cast<unsigned char>(s[i]))) ++i;
      } else {
        while (i < n && (std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == '.')) ++i;
        if (i < n && (s[i] == 'e' || s[i] == 'E')) {
          ++i;
          if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
          while (i < n && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
        }
      }
      while (i < n && (s[i] == 'f' || s[i] == 'F' || s[i] == 'h' || s[i] == 'H' || s[i] == 'u' || s[i] == 'U' || s[i] == 'l' || s[i] == 'L')) ++i;
      out.push_back({Token::Number, s.substr(b, i - b), b, i, line});
    } else if (c == '"') {
      ++i;
      std::string text;
      while (i < n && s[i] != '"') {
        // Drops the backslash and keeps the next character as it is, so an escaped quote does not
        // end the string and \n yields the letter n.
        if (s[i] == '\\' && i + 1 < n) ++i;
        if (s[i] == '\n') ++line;
        text.push_back(s[i++]);
      }
      // The line given here is the one where scanning ended, since line was advanced over every
      // break inside the string.
      if (i >= n) throw ParseError("line " + std::to_string(line) + ": unterminated string");
      ++i;
      out.push_back({Token::String, text, b, i, line});
    } else {
      ++i;
      out.push_back({Token::Punct, std::string(1, c), b, i, line});
    }
  }
  // End has empty text and the empty range n to n, so it can be looked at like any other token.
  out.push_back({Token::End, "", n, n, line});
  return out;
}

// Type suffixes need no stripping because both conversions stop at the first character they cannot
// use: "1.5f" gives 1.5 and "0xFFu" gives 255. A double holds every 32-bit integer exactly, so
// masks survive the trip.
double NumberValue(const std::string& t) {
  if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) return static_cast<double>(std::strtoull(t.c_str(), nullptr, 16));
  return std::strtod(t.c_str(), nullptr);
}

// Selects the name table in EnumValue and decides in StoreNumber whether a literal is kept as
// float bits or as an integer.
enum class StateKind { Bool, Int, Float, Blend, Cmp, Cull, Fill, StencilOp, BlendOp, ColorMask, Shade, Filter, Address, Color };

// The name must be written in lower case, because the parser lowers the source's spelling before
// comparing.
struct StateInfo {
  const char* name;
  uint32_t id;
  StateKind kind;
};

// States a pass may set. A name absent from here is a parse error; vertexshader and pixelshader
// are absent because ParseTechnique handles them before the lookup.
const StateInfo kRenderStates[] = {
    {"zenable", D3DRS_ZENABLE, StateKind::Bool}, {"zwriteenable", D3DRS_ZWRITEENABLE, StateKind::Bool},
    {"zfunc", D3DRS_ZFUNC, StateKind::Cmp}, {"alphablendenable", D3DRS_ALPHABLENDENABLE, StateKind::Bool},
    {"srcblend", D3DRS_SRCBLEND, StateKind::Blend}, {"destblend", D3DRS_DESTBLEND, StateKind::Blend},
    {"blendop", D3DRS_BLENDOP, StateKind::BlendOp},
    {"separatealphablendenable", D3DRS_SEPARATEALPHABLENDENABLE, StateKind::Bool},
    {"srcblendalpha", D3DRS_SRCBLENDALPHA, StateKind::Blend}, {"destblendalpha", D3DRS_DESTBLENDALPHA, StateKind::Blend},
    {"blendopalpha", D3DRS_BLENDOPALPHA, StateKind::BlendOp}, {"cullmode", D3DRS_CULLMODE, StateKind::Cull},
    {"fillmode", D3DRS_FILLMODE, StateKind::Fill}, {"shademode", D3DRS_SHADEMODE, StateKind::Shade},
    {"alphatestenable", D3DRS_ALPHATESTENABLE, StateKind::Bool}, {"alpharef", D3DRS_ALPHAREF, StateKind::Int},
    {"alphafunc", D3DRS_ALPHAFUNC, StateKind::Cmp}, {"stencilenable", D3DRS_STENCILENABLE, StateKind::Bool},
    {"stencilfail", D3DRS_STENCILFAIL, StateKind::StencilOp}, {"stencilzfail", D3DRS_STENCILZFAIL, StateKind::StencilOp},
    {"stencilpass", D3DRS_STENCILPASS, StateKind::StencilOp}, {"stencilfunc", D3DRS_STENCILFUNC, StateKind::Cmp},
    {"stencilref", D3DRS_STENCILREF, StateKind::Int}, {"stencilmask", D3DRS_STENCILMASK, StateKind::Int},
    {"stencilwritemask", D3DRS_STENCILWRITEMASK, StateKind::Int},
    {"twosidedstencilmode", D3DRS_TWOSIDEDSTENCILMODE, StateKind::Bool},
    {"ccw_stencilfail", D3DRS_CCW_STENCILFAIL, StateKind::StencilOp},
    {"ccw_stencilzfail", D3DRS_CCW_STENCILZFAIL, StateKind::StencilOp},
    {"ccw_stencilpass", D3DRS_CCW_STENCILPASS, StateKind::StencilOp}, {"ccw_stencilfunc", D3DRS_CCW_STENCILFUNC, StateKind::Cmp},
    {"colorwriteenable", D3DRS_COLORWRITEENABLE, StateKind::ColorMask},
    {"colorwriteenable1", D3DRS_COLORWRITEENABLE1, StateKind::ColorMask},
    {"colorwriteenable2", D3DRS_COLORWRITEENABLE2, StateKind::ColorMask},
    {"colorwriteenable3", D3DRS_COLORWRITEENABLE3, StateKind::ColorMask},
    {"scissortestenable", D3DRS_SCISSORTESTENABLE, StateKind::Bool}, {"depthbias", D3DRS_DEPTHBIAS, StateKind::Float},
    {"slopescaledepthbias", D3DRS_SLOPESCALEDEPTHBIAS, StateKind::Float}, {"pointsize", D3DRS_POINTSIZE, StateKind::Float},
    {"pointsize_min", D3DRS_POINTSIZE_MIN, StateKind::Float}, {"pointsize_max", D3DRS_POINTSIZE_MAX, StateKind::Float},
    {"pointspriteenable", D3DRS_POINTSPRITEENABLE, StateKind::Bool}, {"pointscaleenable", D3DRS_POINTSCALEENABLE, StateKind::Bool},
    {"fogenable", D3DRS_FOGENABLE, StateKind::Bool}, {"lighting", D3DRS_LIGHTING, StateKind::Bool},
    {"srgbwriteenable", D3DRS_SRGBWRITEENABLE, StateKind::Bool}, {"ditherenable", D3DRS_DITHERENABLE, StateKind::Bool},
    {"multisampleantialias", D3DRS_MULTISAMPLEANTIALIAS, StateKind::Bool}, {"blendfactor", D3DRS_BLENDFACTOR, StateKind::Color},
    {"texturefactor", D3DRS_TEXTUREFACTOR, StateKind::Color}, {"clipping", D3DRS_CLIPPING, StateKind::Bool},
    {"clipplaneenable", D3DRS_CLIPPLANEENABLE, StateKind::Int}, {"normalizenormals", D3DRS_NORMALIZENORMALS, StateKind::Bool},
    {"specularenable", D3DRS_SPECULARENABLE, StateKind::Bool}, {"lastpixel", D3DRS_LASTPIXEL, StateKind::Bool},
    {"fogcolor", D3DRS_FOGCOLOR, StateKind::Color}, {"fogstart", D3DRS_FOGSTART, StateKind::Float},
    {"fogend", D3DRS_FOGEND, StateKind::Float}, {"fogdensity", D3DRS_FOGDENSITY, StateKind::Float},
    {"ambient", D3DRS_AMBIENT, StateKind::Color},
};

// States allowed in a sampler_state block. The "texture" entry is not here because its value is a
// parameter name, which ParseSamplerState reads on its own.
const StateInfo kSamplerStates[] = {
    {"addressu", D3DSAMP_ADDRESSU, StateKind::Address}, {"addressv", D3DSAMP_ADDRESSV, StateKind::Address},
    {"addressw", D3DSAMP_ADDRESSW, StateKind::Address}, {"bordercolor", D3DSAMP_BORDERCOLOR, StateKind::Color},
    {"magfilter", D3DSAMP_MAGFILTER, StateKind::Filter}, {"minfilter", D3DSAMP_MINFILTER, StateKind::Filter},
    {"mipfilter", D3DSAMP_MIPFILTER, StateKind::Filter}, {"mipmaplodbias", D3DSAMP_MIPMAPLODBIAS, StateKind::Float},
    {"maxmiplevel", D3DSAMP_MAXMIPLEVEL, StateKind::Int}, {"maxanisotropy", D3DSAMP_MAXANISOTROPY, StateKind::Int},
    {"srgbtexture", D3DSAMP_SRGBTEXTURE, StateKind::Bool},
};

// Translates a symbolic state value to its Direct3D number. The kind is needed because names
// repeat with different values: "zero" is 1 as a blend factor but 2 as a stencil operation, and
// "none" is 1 for culling but 0 for filters. On false *v is left unwritten.
bool EnumValue(StateKind kind, const std::string& lowerName, uint32_t* v) {
  static const std::map<std::string, uint32_t> blend = {
      {"zero", 1}, {"one", 2}, {"srccolor", 3}, {"invsrccolor", 4}, {"srcalpha", 5}, {"invsrcalpha", 6},
      {"destalpha", 7}, {"invdestalpha", 8}, {"destcolor", 9}, {"invdestcolor", 10}, {"srcalphasat", 11},
      {"bothsrcalpha", 12}, {"bothinvsrcalpha", 13}, {"blendfactor", 14}, {"invblendfactor", 15}};
  static const std::map<std::string, uint32_t> cmp = {{"never", 1}, {"less", 2}, {"equal", 3}, {"lessequal", 4},
                                                      {"greater", 5}, {"notequal", 6}, {"greaterequal", 7}, {"always", 8}};
  static const std::map<std::string, uint32_t> cull = {{"none", 1}, {"cw", 2}, {"ccw", 3}};
  static const std::map<std::string, uint32_t> fill = {{"point", 1}, {"wireframe", 2}, {"solid", 3}};
  static const std::map<std::string, uint32_t> sop = {{"keep", 1}, {"zero", 2}, {"replace", 3}, {"incrsat", 4},
                                                      {"decrsat", 5}, {"invert", 6}, {"incr", 7}, {"decr", 8}};
  static const std::map<std::string, uint32_t> bop = {{"add", 1}, {"subtract", 2}, {"revsubtract", 3}, {"min", 4}, {"max", 5}};
  // Each channel is its own bit, so ParseStateValue can combine them: "red | green | blue" is 1 |
  // 2 | 4 = 7.
  static const std::map<std::string, uint32_t> mask = {{"red", 1}, {"green", 2}, {"blue", 4}, {"alpha", 8}};
  static const std::map<std::string, uint32_t> shade = {{"flat", 1}, {"gouraud", 2}, {"phong", 3}};
  static const std::map<std::string, uint32_t> filter = {{"none", 0}, {"point", 1}, {"linear", 2}, {"anisotropic", 3},
                                                         {"pyramidalquad", 6}, {"gaussianquad", 7}};
  static const std::map<std::string, uint32_t> address = {{"wrap", 1}, {"mirror", 2}, {"clamp", 3}, {"border", 4},
                                                          {"mirroronce", 5}};
  const std::map<std::string, uint32_t>* table = nullptr;
  switch (kind) {
    case StateKind::Blend: table = &blend; break;
    case StateKind::Cmp: table = &cmp; break;
    case StateKind::Cull: table = &cull; break;
    case StateKind::Fill: table = &fill; break;
    case StateKind::StencilOp: table = &sop; break;
    case StateKind::BlendOp: table = &bop; break;
    case StateKind::ColorMask: table = &mask; break;
    case StateKind::Shade: table = &shade; break;
    case StateKind::Filter: table = &filter; break;
    case StateKind::Address: table = &address; break;
    // Bool, Int, Float and Color have no names of their own and accept just true and false.
    default: break;
  }
  // Tested before the tables, so true and false work for every kind of state.
  if (lowerName == "true") { *v = 1; return true; }
  if (lowerName == "false") { *v = 0; return true; }
  if (!table) return false;
  auto it = table->find(lowerName);
  if (it == table->end()) return false;
  *v = it->second;
  return true;
}

// Recursive descent over a token list that is fixed after construction, so references returned by
// Peek and Next stay valid while the cursor moves. The methods share that cursor, and each must
// leave it exactly where its caller expects to continue.
class Parser {
 public:
  // The whole source is tokenized here, so an unterminated string throws before anything has been
  // parsed.
  Parser(const std::string& src, FxEffectSource* out) : src_(src), out_(out), t_(Tokenize(src)) {}

  // Handles one top-level construct per turn. Structures, typedefs, functions and stray semicolons
  // are merely stepped over; their text reaches the output with the next keepUntil, which copies
  // everything since the last replaced range.
  void Run() {
    size_t copied = 0;  // source up to here is already in the output
    auto keepUntil = [&](size_t end) {
      out_->hlsl.append(src_, copied, end - copied);
      copied = end;
    };
    auto replace = [&](size_t begin, size_t end, const std::string& text) {
      keepUntil(begin);
      // Keep line numbers of compiler messages right: replace with as many line breaks.
      out_->hlsl += text;
      // A sampler_state declaration spread over five lines contains four line breaks, so its
      // one-line replacement is followed by four, and the code after it keeps its line number.
      for (size_t k = begin; k < end; ++k)
        if (src_[k] == '\n') out_->hlsl += '\n';
      copied = end;
    };
    while (Peek().kind != Token::End) {
      const Token& first = Peek();
      const std::string lower = Lower(first.text);
      // Technique keywords match in any letter case, whereas struct and typedef below must be in
      // lower case.
      if (first.kind == Token::Ident && (lower == "technique" || lower == "technique9" || lower == "technique10")) {
        const size_t b = first.begin;
        ParseTechnique();
        // Prev() is the last token the technique consumed, so the cut covers its closing brace and
        // an optional semicolon.
        replace(b, Prev().end, "");
      } else if (first.kind == Token::Ident && first.text == "struct") {
        ParseStruct();
      } else if (first.kind == Token::Ident && first.text == "typedef") {
        SkipTo(";");
      } else if (IsPunct(";")) {
        Next();
      } else {
        const size_t b = first.begin;
        std::string replacement;
        // On false the range is not touched, and the original text of the function or
        // non-parameter declaration is copied later.
        if (ParseDeclaration(&replacement)) replace(b, Prev().end, replacement);
      }
    }
    // Copies what follows the last replacement; without it the tail of the source would be lost.
    keepUntil(src_.size());
  }

 private:
  const Token& Peek(size_t k = 0) const { return t_[std::min(p_ + k, t_.size() - 1)]; }
  // Valid only after at least one token has been consumed.
  const Token& Prev() const { return t_[p_ - 1]; }
  const Token& Next() {
    const Token& t = t_[p_];
    // The cursor never moves past End, so Next can return End again and again. A loop that
    // consumes tokens must therefore check for End or fail on it, or it would not finish.
    if (t.kind != Token::End) ++p_;
    return t;
  }
  bool IsPunct(const char* c) const { return Peek().kind == Token::Punct && Peek().text == c; }
  [[noreturn]] void Fail(const std::string& what) const {
    // Reports the token at the cursor, so call this before consuming the offending token.
    throw ParseError("line " + std::to_string(Peek().line) + ": " + what + (Peek().kind == Token::End ? " at end of file" : " near '" + Peek().text + "'"));
  }
  void Expect(const char* c) {
    if (!IsPunct(c)) Fail(std::string("expected '") + c + "'");
    Next();
  }
  std::string ExpectIdent() {
    if (Peek().kind != Token::Ident) Fail("expected a name");
    return Next().text;
  }
  // Consumes c as well. Brackets are counted so that a semicolon inside a braced body does not end
  // the search.
  void SkipTo(const char* c) {
    int depth = 0;
    while (Peek().kind != Token::End) {
      if (IsPunct("{") || IsPunct("(") || IsPunct("[")) ++depth;
      if (IsPunct("}") || IsPunct(")") || IsPunct("]")) --depth;
      if (depth <= 0 && IsPunct(c)) { Next(); return; }
      Next();
    }
    Fail(std::string("expected '") + c + "'");
  }
  // The number token at the cursor as an array size: a whole count from 1 to 65536, checked
  // before it becomes an integer.
  uint32_t ArraySize() {
    const double d = NumberValue(Next().text);
    // The range test has to come before the cast, because converting a double that does not fit in
    // the integer type is undefined.
    if (!(d >= 1 && d <= 65536)) Fail("array size out of range");
    return static_cast<uint32_t>(d);
  }
  // "[N]" after a structure member or a function parameter: N, or 0 without brackets or number.
  uint32_t ParseArraySuffix() {
    if (!IsPunct("[")) return 0;
    Next();
    // Empty brackets give 0, the same as no brackets. A name inside them is not evaluated and
    // fails at the Expect below.
    const uint32_t size = Peek().kind == Token::Number ? ArraySize() : 0;
    Expect("]");
    return size;
  }
  // Skips a balanced block starting at the current opening bracket.
  void SkipBalanced(const char* open, const char* close) {
    Expect(open);
    int depth = 1;
    // Only the given bracket pair is counted. Brackets in strings and comments cannot disturb the
    // count, as a string is one token and comments produce none.
    while (depth > 0) {
      if (Peek().kind == Token::End) Fail(std::string("expected '") + close + "'");
      if (IsPunct(open)) ++depth;
      if (IsPunct(close)) --depth;
      Next();
    }
  }

  std::vector<FxAnnotation> ParseAnnotations() {
    std::vector<FxAnnotation> list;
    // Annotations are optional everywhere: without "<" the list is empty and the cursor has not
    // moved.
    if (!IsPunct("<")) return list;
    Next();
    while (!IsPunct(">")) {
      FxAnnotation a;
      const std::string type = ExpectIdent();
      a.name = ExpectIdent();
      Expect("=");
      FxClass cls;
      uint32_t r, c;
      // Only the value's type is kept; class, rows and columns are required by the call and then
      // dropped.
      if (!ClassifyFxType(type, &cls, &a.value.type, &r, &c)) Fail("unknown annotation type " + type);
      ParseValue(&a.value, ";");
      Expect(";");
      list.push_back(std::move(a));
    }
    Expect(">");
    return list;
  }

  // A constant value up to `stop` at depth 0: numbers, true/false, strings, constructors, braces.
  void ParseValue(FxValue* v, const char* stop) {
    int depth = 0;
    while (Peek().kind != Token::End) {
      // Leaves the stop token for the caller to consume. Reaching the end of the source also just
      // returns, and the caller's own check for the terminator then reports the error.
      if (depth == 0 && IsPunct(stop)) return;
      // A semicolon cannot occur inside brackets, so one here means a closing bracket is missing;
      // failing now gives a line near the mistake.
      if (depth > 0 && IsPunct(";")) Fail("unbalanced brackets in value");
      if (depth == 0 && IsPunct(",")) return;  // the next declarator or argument
      const Token& t = Next();
      // Constructor names are passed over and brackets only change the depth, so "float4(1, 0, 0,
      // 1)" and "{1, 0, 0, 1}" both give the four numbers 1, 0, 0, 1.
      if (t.kind == Token::Punct && (t.text == "(" || t.text == "{")) ++depth;
      if (t.kind == Token::Punct && (t.text == ")" || t.text == "}")) --depth;
      // Adjacent string literals are joined, as in C.
      if (t.kind == Token::String) v->text += t.text;
      if (t.kind == Token::Number) {
        // Next has already advanced, so the number is at p_ - 1 and a sign in front of it at p_ -
        // 2. This is where "-0.5", two tokens, becomes a negative value.
        const bool negative = p_ >= 2 && t_[p_ - 2].kind == Token::Punct && t_[p_ - 2].text == "-";
        v->numbers.push_back(static_cast<float>(negative ? -NumberValue(t.text) : NumberValue(t.text)));
      }
      if (t.kind == Token::Ident && (Lower(t.text) == "true" || Lower(t.text) == "false"))
        v->numbers.push_back(Lower(t.text) == "true" ? 1.f : 0.f);
    }
  }

  // Records the members for later use of their types and semantics; the structure's text itself
  // stays in the HLSL.
  void ParseStruct() {
    Next();  // struct
    FxStruct s;
    s.name = ExpectIdent();
    if (!IsPunct("{")) {  // a use such as "struct X x;" is left to the compiler
      SkipTo(";");
      return;
    }
    Next();
    while (!IsPunct("}")) {
      FxVariable m;
      while (Peek().kind == Token::Ident && IsModifier(Peek().text)) Next();
      m.type = ExpectIdent();
      m.name = ExpectIdent();
      m.arraySize = ParseArraySuffix();
      if (IsPunct(":")) {
        Next();
        m.semantic = ExpectIdent();
      }
      // Each member takes one declarator, so a comma-separated list is refused here.
      Expect(";");
      s.members.push_back(m);
    }
    Next();
    Expect(";");
    out_->structs.push_back(std::move(s));
  }

  // The comparison is case sensitive. The list also contains "uniform", which ParseFunction must
  // look at before asking here.
  static bool IsModifier(const std::string& t) {
    static const char* kMods[] = {"static", "uniform", "extern", "shared", "const", "volatile", "inline",
                                  "row_major", "column_major", "nointerpolation", "linear", "centroid", "precise"};
    for (const char* m : kMods)
      if (t == m) return true;
    return false;
  }

  // Returns true when the declaration's text must be replaced by *replacement.
  bool ParseDeclaration(std::string* replacement) {
    // Handles everything at the top level that starts with a type: functions, globals and effect
    // parameters. Only parameters are recorded and rewritten; for the rest the cursor moves on and
    // the source text stays.
    bool isStatic = false, isShared = false, isConst = false;
    std::string modifiers;
    while (Peek().kind == Token::Ident && IsModifier(Peek().text)) {
      if (Peek().text == "static") isStatic = true;
      if (Peek().text == "shared") isShared = true;
      if (Peek().text == "const") isConst = true;
      // Only the words collected here survive into the rewritten declaration. The matrix order
      // must, since it decides how the matrix is laid out; uniform, extern and shared go away with
      // the original text.
      if (Peek().text == "row_major" || Peek().text == "column_major" || Peek().text == "const") modifiers += Peek().text + " ";
      Next();
    }
    std::string type = ExpectIdent();
    if (IsPunct("<")) SkipBalanced("<", ">");  // template-style types are left to the compiler
    if (Peek().kind != Token::Ident) Fail("expected a declaration");
    std::string name = Next().text;
    if (IsPunct("(")) {
      ParseFunction(type, name);
      return false;
    }
    // One or more declarators: "float a : A = 1, b[2];".
    const bool known = [&] {
      // Only the yes or no matters here, so the outputs are thrown away; ParseDeclarator
      // classifies again and stores them.
      FxClass c;
      FxType t;
      uint32_t r, k;
      return ClassifyFxType(type, &c, &t, &r, &k);
    }();
    (void)isShared;
    // Static and constant globals and unknown types are the compiler's, not parameters.
    const bool parameter = !isStatic && !isConst && known;
    replacement->clear();
    // Declarators are parsed even when they are not parameters, to bring the cursor to the
    // semicolon. Each parameter becomes its own statement: "float a : A = 1, b[2];" turns into
    // "float a;float b[2];".
    while (true) {
      FxParameter param;
      param.name = name;
      param.typeName = type;
      ParseDeclarator(&param);
      if (parameter) {
        *replacement += Replacement(param, modifiers);
        out_->parameters.push_back(std::move(param));
      }
      if (IsPunct(";")) break;
      Expect(",");
      if (Peek().kind != Token::Ident) Fail("expected a name");
      name = Next().text;
    }
    // The semicolon falls inside the replaced range, which is why each piece from Replacement
    // brings its own.
    Expect(";");
    return parameter;
  }

  // The rest of one declarator after its name: array size, semantic, annotations, initial value.
  void ParseDeclarator(FxParameter* param) {
    // The parts are accepted in this fixed order only. Without brackets elements is not set, and
    // Replacement reads 0 as "not an array".
    if (IsPunct("[")) {
      Next();
      // Unlike a function parameter, a global needs an explicit size, so empty brackets are
      // refused.
      if (Peek().kind != Token::Number) Fail("expected an array size");
      param->elements = ArraySize();
      Expect("]");
    }
    if (IsPunct(":")) {
      Next();
      // A register binding is not a semantic; it is skipped and does not appear in the rewritten
      // declaration.
      if (Peek().text == "register") {
        Next();
        SkipBalanced("(", ")");
      } else {
        param->semantic = ExpectIdent();
      }
    }
    param->annotations = ParseAnnotations();
    const bool known = ClassifyFxType(param->typeName, &param->cls, &param->type, &param->rows, &param->cols);
    // Relies on the sampler types being contiguous in FxType, from Sampler to SamplerCube. A type
    // inserted between them would count as a sampler.
    const bool sampler = known && param->type >= FxType::Sampler && param->type <= FxType::SamplerCube;
    if (IsPunct("=")) {
      Next();
      if (Peek().kind == Token::Ident && Lower(Peek().text) == "sampler_state") {
        Next();
        ParseSamplerState(param);
      } else if (IsPunct("<") || (sampler && IsPunct("("))) {
        SkipTo(";");
        // SkipTo consumed the semicolon, but ParseDeclaration needs to see it to end its loop, so
        // the cursor goes back by one.
        --p_;
      } else {
        ParseValue(&param->initial, ";");
        param->initial.type = param->type;
      }
    }
  }

  // What the shader compiler sees of a parameter: textures and strings vanish, samplers lose
  // their states, values their annotations and initial values.
  static std::string Replacement(const FxParameter& param, const std::string& modifiers) {
    // Reads the type that ParseDeclarator filled in, so it must run after it.
    const std::string arr = param.elements ? "[" + std::to_string(param.elements) + "]" : "";
    switch (param.type) {
      case FxType::String:
      case FxType::Texture: case FxType::Texture1D: case FxType::Texture2D: case FxType::Texture3D:
      case FxType::TextureCube:
        return "";
      // Untyped and 1D samplers are declared as 2D as well: "sampler s = sampler_state { ... };"
      // becomes "sampler2D s;".
      case FxType::Sampler: case FxType::Sampler2D: case FxType::Sampler1D: return "sampler2D " + param.name + arr + ";";
      case FxType::Sampler3D: return "sampler3D " + param.name + arr + ";";
      case FxType::SamplerCube: return "samplerCUBE " + param.name + arr + ";";
      default: return modifiers + param.typeName + " " + param.name + arr + ";";
    }
  }

  // Called with the cursor on "(", after the return type and name were read. Collects the
  // signature and leaves the function's text in the HLSL.
  void ParseFunction(const std::string& returnType, const std::string& name) {
    FxFunction f;
    f.name = name;
    f.returnType = returnType;
    Expect("(");
    while (!IsPunct(")")) {
      FxVariable v;
      while (Peek().kind == Token::Ident) {
        const std::string& t = Peek().text;
        // Tested before IsModifier because "uniform" is in both lists and has to be kept as the
        // qualifier here. If several are given, the last one wins.
        if (t == "in" || t == "out" || t == "inout" || t == "uniform") {
          v.qualifier = t;
          Next();
        } else if (IsModifier(t)) {
          Next();
        } else {
          break;
        }
      }
      v.type = ExpectIdent();
      v.name = ExpectIdent();
      v.arraySize = ParseArraySuffix();
      if (IsPunct(":")) {
        Next();
        v.semantic = ExpectIdent();
      }
      if (IsPunct("=")) {
        Next();
        FxValue ignored;
        // The default value is parsed only to get past it. Brackets inside it are balanced, so the
        // parsing ends at the comma or ")" that belongs to the parameter list.
        ParseValue(&ignored, ")");
      }
      f.params.push_back(v);
      if (IsPunct(",")) Next();
      else if (!IsPunct(")")) Fail("expected ',' or ')'");
    }
    Next();
    if (IsPunct(":")) {
      Next();
      f.returnSemantic = ExpectIdent();
    }
    // A prototype is not recorded; the function is added when its definition is reached.
    if (IsPunct(";")) {
      Next();
      return;
    }
    // The body is skipped without being interpreted, so its errors are left to the shader
    // compiler.
    SkipBalanced("{", "}");
    out_->functions.push_back(std::move(f));
  }

  // Name of a parameter referenced as <name>, (name) or name.
  bool ParseReference(std::string* name) {
    if (IsPunct("<") || IsPunct("(")) {
      // The matching bracket must be chosen before Next moves the cursor off the opening one.
      const char* close = IsPunct("<") ? ">" : ")";
      Next();
      *name = ExpectIdent();
      Expect(close);
      return true;
    }
    if (Peek().kind == Token::Ident) {
      *name = Next().text;
      return true;
    }
    // Nothing has been consumed in this case, so the caller's message names the token that did not
    // fit.
    return false;
  }

  void ParseSamplerState(FxParameter* param) {
    Expect("{");
    while (!IsPunct("}")) {
      const std::string state = Lower(ExpectIdent());
      Expect("=");
      // Comes before the table lookup, which would reject it. The name is stored unresolved;
      // whether such a parameter exists is not checked here.
      if (state == "texture") {
        if (!ParseReference(&param->texture)) Fail("expected a texture");
        Expect(";");
        continue;
      }
      const StateInfo* info = nullptr;
      for (const StateInfo& s : kSamplerStates)
        if (state == s.name) info = &s;
      if (!info) Fail("unknown sampler state " + state);
      FxState st;
      // Marks the id as a sampler state. The flag is necessary because Direct3D's sampler and
      // render state numbers overlap.
      st.sampler = true;
      ParseStateValue(*info, &st);
      param->samplerStates.push_back(st);
      Expect(";");
    }
    Next();
  }

  // Fills in either a constant in value or the name of a parameter that supplies it. The closing
  // semicolon is left for the caller.
  void ParseStateValue(const StateInfo& info, FxState* st) {
    st->id = info.id;
    st->floatValue = info.kind == StateKind::Float;
    if (IsPunct("<") || IsPunct("(")) {
      if (!ParseReference(&st->parameter)) Fail("expected a parameter");
      return;
    }
    uint32_t value = 0;
    bool any = false;
    // Or-ing works for single values too, because value starts at 0: "SrcAlpha" for a blend state
    // is 0 | 5 = 5.
    while (!IsPunct(";")) {
      const Token& t = Next();
      if (t.kind == Token::Punct && t.text == "|") continue;
      if (t.kind == Token::Punct && t.text == "-" && Peek().kind == Token::Number) {
        value = StoreNumber(info, -NumberValue(Next().text), t.line);
        any = true;
        continue;
      }
      if (t.kind == Token::Number) {
        value |= StoreNumber(info, NumberValue(t.text), t.line);
        any = true;
        continue;
      }
      if (t.kind == Token::Ident) {
        uint32_t v;
        // State constants win over parameter names: "one" in a blend state is the factor 2 even if
        // a parameter has that name. Brackets around the name force the reference.
        if (EnumValue(info.kind, Lower(t.text), &v)) {
          value |= v;
          any = true;
          continue;
        }
        // A bare name counts as a reference only when it is the entire value; inside an expression
        // with "|" it is an error.
        if (!any && IsPunct(";")) {  // a bare parameter name
          st->parameter = t.text;
          return;
        }
      }
      // Uses the line of t instead of Fail, since the cursor is already past the bad token. End
      // also lands here, which is what finishes the loop when the semicolon is missing.
      throw ParseError("line " + std::to_string(t.line) + ": bad value '" + t.text + "' for state " + info.name);
    }
    // Catches an empty value such as "ZFunc = ;", which would otherwise be stored as 0.
    if (!any) Fail(std::string("missing value for state ") + info.name);
    st->value = value;
  }

  // A literal as the state's 32 bits: floats as their bits; integers truncated, negative ones as
  // their two's complement. An integer outside 32 bits (or not a number) is refused, not wrapped.
  static uint32_t StoreNumber(const StateInfo& info, double d, int line) {
    // Direct3D takes float states as a DWORD with the same bits, so 1.0 is stored as 0x3F800000
    // and not as 1.
    if (info.kind == StateKind::Float) {
      float f = static_cast<float>(d);
      uint32_t u;
      std::memcpy(&u, &f, 4);
      return u;
    }
    // Truncating before the range test lets -0.5 pass as 0. The accepted range spans signed and
    // unsigned 32-bit values, so both -1 and 0xFFFFFFFF are valid.
    const double whole = std::trunc(d);
    if (!(whole >= -2147483648.0 && whole <= 4294967295.0))
      throw ParseError("line " + std::to_string(line) + ": value out of range for state " + info.name);
    // Negative values go through int32_t because casting a negative double straight to an unsigned
    // type is undefined; -1 becomes 0xFFFFFFFF.
    return whole < 0 ? static_cast<uint32_t>(static_cast<int32_t>(whole)) : static_cast<uint32_t>(whole);
  }

  void ParseShaderCall(FxShaderCall* call) {
    // An explicit null shader leaves the call as it was constructed, with present not set.
    if (Peek().kind == Token::Ident && Lower(Peek().text) == "null") {
      Next();
      return;
    }
    if (Peek().text != "compile") Fail("expected 'compile'");
    Next();
    call->profile = ExpectIdent();
    call->function = ExpectIdent();
    call->present = true;
    Expect("(");
    std::string arg;
    int depth = 0;
    // Arguments are kept as source text and split at commas of depth 0. "Main(2, float2(1, 0))"
    // gives "2 " and "float2 ( 1 , 0 ) ", each token followed by a space so that neighbours cannot
    // merge.
    while (true) {
      if (Peek().kind == Token::End) Fail("expected ')'");
      // This test comes before the depth changes, so the ")" that closes a nested call still
      // belongs to the argument, and only the outer one ends the list.
      if (depth == 0 && (IsPunct(",") || IsPunct(")"))) {
        // Keeps "Main()" from producing one empty argument.
        if (!arg.empty()) call->arguments.push_back(arg);
        arg.clear();
        if (IsPunct(")")) break;
        Next();
        continue;
      }
      if (IsPunct("(")) ++depth;
      if (IsPunct(")")) --depth;
      const Token& t = Next();
      // Cut from the source and not taken from t.text, which for a string would lack the quotes.
      arg += src_.substr(t.begin, t.end - t.begin);
      arg += ' ';
    }
    Next();
  }

  // Technique and pass names are optional. Each record is added to its parent only after its
  // closing brace, so a syntax error never leaves a half-read pass or technique in the output.
  void ParseTechnique() {
    Next();
    FxTechnique tech;
    if (Peek().kind == Token::Ident) tech.name = Next().text;
    tech.annotations = ParseAnnotations();
    Expect("{");
    while (!IsPunct("}")) {
      if (Peek().text != "pass") Fail("expected 'pass'");
      Next();
      FxPass pass;
      if (Peek().kind == Token::Ident) pass.name = Next().text;
      pass.annotations = ParseAnnotations();
      Expect("{");
      while (!IsPunct("}")) {
        const std::string state = Lower(ExpectIdent());
        // An index after a state name is skipped, so it has no influence on the stored state.
        if (IsPunct("[")) SkipBalanced("[", "]");
        Expect("=");
        if (state == "vertexshader" || state == "pixelshader") {
          ParseShaderCall(state == "vertexshader" ? &pass.vertexShader : &pass.pixelShader);
          Expect(";");
          continue;
        }
        const StateInfo* info = nullptr;
        for (const StateInfo& s : kRenderStates)
          if (state == s.name) info = &s;
        if (!info) Fail("unknown state " + state);
        FxState st;
        ParseStateValue(*info, &st);
        pass.states.push_back(st);
        Expect(";");
      }
      Next();
      tech.passes.push_back(std::move(pass));
    }
    Next();
    // Taking the optional semicolon here makes it part of the range that Run cuts out.
    if (IsPunct(";")) Next();
    out_->techniques.push_back(std::move(tech));
  }

  // Held by reference, so the source string must outlive the parser.
  const std::string& src_;
  FxEffectSource* out_;
  std::vector<Token> t_;
  // Index of the next unread token; it stays at or below the index of End.
  size_t p_ = 0;
};

}  // namespace

// The outputs mean something only when the result is true. A name that merely starts with a scalar
// type, such as "interval", sets *type from "int" before it is rejected.
bool ClassifyFxType(const std::string& name, FxClass* cls, FxType* type, uint32_t* rows, uint32_t* cols) {
  *rows = *cols = 1;
  const std::string lower = Lower(name);
  struct Obj { const char* n; FxType t; };
  static const Obj kObjects[] = {
      {"texture", FxType::Texture}, {"texture1d", FxType::Texture1D}, {"texture2d", FxType::Texture2D},
      {"texture3d", FxType::Texture3D}, {"texturecube", FxType::TextureCube}, {"sampler", FxType::Sampler},
      {"sampler1d", FxType::Sampler1D}, {"sampler2d", FxType::Sampler2D}, {"sampler3d", FxType::Sampler3D},
      {"samplercube", FxType::SamplerCube}, {"string", FxType::String}, {"pixelshader", FxType::PixelShader},
      {"vertexshader", FxType::VertexShader}};
  // Object types match in any letter case, so "Texture2D" and "texture2D" are the same; the
  // numeric types below must be spelled exactly.
  for (const Obj& o : kObjects) {
    if (lower == o.n) {
      *cls = FxClass::Object;
      *type = o.t;
      return true;
    }
  }
  if (name == "matrix") {
    *cls = FxClass::MatrixRows;
    *type = FxType::Float;
    *rows = *cols = 4;
    return true;
  }
  if (name == "vector") {
    *cls = FxClass::Vector;
    *type = FxType::Float;
    *cols = 4;
    return true;
  }
  static const std::pair<const char*, FxType> kScalars[] = {
      {"float", FxType::Float}, {"half", FxType::Float}, {"double", FxType::Float}, {"int", FxType::Int},
      {"uint", FxType::Int}, {"dword", FxType::Int}, {"bool", FxType::Bool}};
  // What follows the scalar name gives the shape: "float" is a scalar, "float4" a vector with 1
  // row and 4 columns, "float4x3" a matrix with 4 rows and 3 columns. A size outside 1 to 4, as in
  // "float5", matches none and ends in false.
  for (const auto& [base, t] : kScalars) {
    const size_t len = std::strlen(base);
    if (name.compare(0, len, base) != 0) continue;
    const std::string rest = name.substr(len);
    *type = t;
    if (rest.empty()) {
      *cls = FxClass::Scalar;
      return true;
    }
    if (rest.size() == 1 && rest[0] >= '1' && rest[0] <= '4') {
      *cls = FxClass::Vector;
      *cols = rest[0] - '0';
      return true;
    }
    if (rest.size() == 3 && rest[1] == 'x' && rest[0] >= '1' && rest[0] <= '4' && rest[2] >= '1' && rest[2] <= '4') {
      *cls = FxClass::MatrixRows;
      *rows = rest[0] - '0';
      *cols = rest[2] - '0';
      return true;
    }
  }
  return false;
}

// Clears *out first, so results of an earlier call cannot mix in. After a failure *out may hold
// what was read before the error and should not be used; *error is written only in that case.
bool ParseEffectSource(const std::string& source, FxEffectSource* out, std::string* error) {
  *out = FxEffectSource{};
  try {
    Parser parser(source, out);
    parser.Run();
  } catch (const ParseError& e) {
    *error = e.what();
    return false;
  }
  return true;
}

}  // namespace gfx
