/*
 * Turns a render state number and its raw 32-bit value into a name, a kind, a converter and
 * display text. Each lookup starts with a scan of the state table; the row found gives the kind
 * and, for listed states, the prefix that leads to the table of named values. The kind then picks
 * the converter, and ValueText reads the same 32 bits as an integer, a float or a color to suit
 * it. The enum converters are built from the two constant tables on first use and shared from then
 * on, so callers don't own what they are given.
 */
#include "editorproperties/CRenderStateValue.h"

#include <bit>
#include <map>

namespace brisko {

namespace {

// One state: its short name, value, and how its value is shown (with the value table's prefix
// for listed states).
struct StateRow {
    // Stored without the D3DRS_ prefix: StateTable adds it, GetStateName returns the name bare.
    const char* name;
    // The key FindState searches by. Values have to be unique, because the first matching row
    // wins.
    int32_t value;
    ERenderStateKind kind;
    // Null for kinds other than List. For a listed state it must equal a prefix in kValueTables
    // letter for letter, or TableNamed finds nothing and the state ends up without a converter.
    const char* table;
};

// One-letter aliases that keep the rows of the state table short.
constexpr ERenderStateKind L = RENDER_STATE_List, I = RENDER_STATE_Integer, F = RENDER_STATE_Float,
                           C = RENDER_STATE_Color;

// The lists show the states in this order.
constexpr StateRow kStates[] = {
    {"ZENABLE", 7, L, "D3DZB_"}, {"FILLMODE", 8, L, "D3DFILL_"}, {"ZWRITEENABLE", 14, L, "D3DB_"},
    {"ALPHATESTENABLE", 15, L, "D3DB_"}, {"LASTPIXEL", 16, L, "D3DB_"}, {"SRCBLEND", 19, L, "D3DBLEND_"},
    {"DESTBLEND", 20, L, "D3DBLEND_"}, {"CULLMODE", 22, L, "D3DCULL_"}, {"ZFUNC", 23, L, "D3DCMP_"},
    {"ALPHAREF", 24, I, nullptr}, {"ALPHAFUNC", 25, L, "D3DCMP_"}, {"ALPHABLENDENABLE", 27, L, "D3DB_"},
    {"STENCILENABLE", 52, L, "D3DB_"}, {"STENCILFAIL", 53, L, "D3DSTENCILOP_"},
    {"STENCILZFAIL", 54, L, "D3DSTENCILOP_"}, {"STENCILPASS", 55, L, "D3DSTENCILOP_"},
    {"STENCILFUNC", 56, L, "D3DCMP_"}, {"STENCILREF", 57, I, nullptr}, {"STENCILMASK", 58, I, nullptr},
    {"STENCILWRITEMASK", 59, I, nullptr}, {"WRAP0", 128, I, nullptr}, {"WRAP1", 129, I, nullptr},
    {"WRAP2", 130, I, nullptr}, {"WRAP3", 131, I, nullptr}, {"WRAP4", 132, I, nullptr}, {"WRAP5", 133, I, nullptr},
    {"WRAP6", 134, I, nullptr}, {"WRAP7", 135, I, nullptr}, {"CLIPPLANEENABLE", 152, I, nullptr},
    {"POINTSIZE", 154, F, nullptr}, {"POINTSIZE_MIN", 155, F, nullptr}, {"POINTSPRITEENABLE", 156, L, "D3DB_"},
    {"MULTISAMPLEANTIALIAS", 161, L, "D3DB_"}, {"MULTISAMPLEMASK", 162, I, nullptr},
    {"POINTSIZE_MAX", 166, F, nullptr}, {"COLORWRITEENABLE", 168, I, nullptr}, {"BLENDOP", 171, L, "D3DBLENDOP_"},
    {"SCISSORTESTENABLE", 174, L, "D3DB_"}, {"SLOPESCALEDEPTHBIAS", 175, F, nullptr},
    {"MINTESSELLATIONLEVEL", 178, F, nullptr}, {"MAXTESSELLATIONLEVEL", 179, F, nullptr},
    {"TWOSIDEDSTENCILMODE", 185, L, "D3DB_"}, {"CCW_STENCILFAIL", 186, L, "D3DSTENCILOP_"},
    {"CCW_STENCILZFAIL", 187, L, "D3DSTENCILOP_"}, {"CCW_STENCILPASS", 188, L, "D3DSTENCILOP_"},
    {"CCW_STENCILFUNC", 189, L, "D3DCMP_"}, {"COLORWRITEENABLE1", 190, I, nullptr},
    {"COLORWRITEENABLE2", 191, I, nullptr}, {"COLORWRITEENABLE3", 192, I, nullptr}, {"BLENDFACTOR", 193, C, nullptr},
    {"DEPTHBIAS", 195, F, nullptr}, {"WRAP8", 198, I, nullptr}, {"WRAP9", 199, I, nullptr},
    {"WRAP10", 200, I, nullptr}, {"WRAP11", 201, I, nullptr}, {"WRAP12", 202, I, nullptr},
    {"WRAP13", 203, I, nullptr}, {"WRAP14", 204, I, nullptr}, {"WRAP15", 205, I, nullptr},
    {"SEPARATEALPHABLENDENABLE", 206, L, "D3DB_"}, {"SRCBLENDALPHA", 207, L, "D3DBLEND_"},
    {"DESTBLENDALPHA", 208, L, "D3DBLEND_"}, {"BLENDOPALPHA", 209, L, "D3DBLENDOP_"},
    {"SHADEMODE", 9, L, "D3DSHADE_"}, {"DITHERENABLE", 26, L, "D3DB_"}, {"FOGENABLE", 28, L, "D3DB_"},
    {"SPECULARENABLE", 29, L, "D3DB_"}, {"FOGCOLOR", 34, C, nullptr}, {"FOGTABLEMODE", 35, L, "D3DFOG_"},
    {"FOGSTART", 36, F, nullptr}, {"FOGEND", 37, F, nullptr}, {"FOGDENSITY", 38, F, nullptr},
    {"RANGEFOGENABLE", 48, L, "D3DB_"}, {"CLIPPING", 136, L, "D3DB_"}, {"LIGHTING", 137, L, "D3DB_"},
    {"AMBIENT", 139, C, nullptr}, {"FOGVERTEXMODE", 140, L, "D3DFOG_"}, {"COLORVERTEX", 141, L, "D3DB_"},
    {"LOCALVIEWER", 142, L, "D3DB_"}, {"NORMALIZENORMALS", 143, L, "D3DB_"},
    {"DIFFUSEMATERIALSOURCE", 145, L, "D3DMCS_"}, {"SPECULARMATERIALSOURCE", 146, L, "D3DMCS_"},
    {"AMBIENTMATERIALSOURCE", 147, L, "D3DMCS_"}, {"EMISSIVEMATERIALSOURCE", 148, L, "D3DMCS_"},
    {"VERTEXBLEND", 151, L, "D3DVBF_"}, {"POINTSCALEENABLE", 157, L, "D3DB_"}, {"POINTSCALE_A", 158, F, nullptr},
    {"POINTSCALE_B", 159, F, nullptr}, {"POINTSCALE_C", 160, F, nullptr}, {"PATCHEDGESTYLE", 163, L, "D3DPATCHEDGE_"},
    {"DEBUGMONITORTOKEN", 165, L, "D3DDMT_"}, {"INDEXEDVERTEXBLENDENABLE", 167, L, "D3DB_"},
    {"TWEENFACTOR", 170, F, nullptr}, {"POSITIONDEGREE", 172, L, "D3DDEGREE_"},
    {"NORMALDEGREE", 173, L, "D3DDEGREE_"}, {"ANTIALIASEDLINEENABLE", 176, L, "D3DB_"},
    {"ADAPTIVETESS_X", 180, F, nullptr}, {"ADAPTIVETESS_Y", 181, F, nullptr}, {"ADAPTIVETESS_Z", 182, F, nullptr},
    {"ADAPTIVETESS_W", 183, F, nullptr}, {"ENABLEADAPTIVETESSELLATION", 184, L, "D3DB_"},
    {"SRGBWRITEENABLE", 194, L, "D3DB_"}, {"TEXTUREFACTOR", 60, C, nullptr},
};

// One choice of a listed state. The name lacks its table's prefix, which TableNamed puts in front.
struct ValueRow {
    const char* name;
    int32_t value;
};

// The named values shared by all states whose row carries this prefix; D3DCMP_ for example serves
// ZFUNC, ALPHAFUNC and both stencil functions.
struct ValueTableRow {
    const char* prefix;
    std::initializer_list<ValueRow> entries;
};

// Entries in list order; a name without a value continues from the one before.
const ValueTableRow kValueTables[] = {
    {"D3DZB_", {{"FALSE", 0}, {"TRUE", 1}, {"USEW", 2}}},
    {"D3DFILL_", {{"POINT", 1}, {"WIREFRAME", 2}, {"SOLID", 3}}},
    {"D3DSHADE_", {{"FLAT", 1}, {"GOURAUD", 2}, {"PHONG", 3}}},
    {"D3DBLEND_",
     {{"ZERO", 1}, {"ONE", 2}, {"SRCCOLOR", 3}, {"INVSRCCOLOR", 4}, {"SRCALPHA", 5}, {"INVSRCALPHA", 6},
      {"DESTALPHA", 7}, {"INVDESTALPHA", 8}, {"DESTCOLOR", 9}, {"INVDESTCOLOR", 10}, {"SRCALPHASAT", 11},
      {"BOTHSRCALPHA", 12}, {"BOTHINVSRCALPHA", 13}, {"BLENDFACTOR", 14}, {"INVBLENDFACTOR", 15}}},
    {"D3DCULL_", {{"NONE", 1}, {"CW", 2}, {"CCW", 3}}},
    {"D3DCMP_",
     {{"NEVER", 1}, {"LESS", 2}, {"EQUAL", 3}, {"LESSEQUAL", 4}, {"GREATER", 5}, {"NOTEQUAL", 6},
      {"GREATEREQUAL", 7}, {"ALWAYS", 8}}},
    {"D3DFOG_", {{"NONE", 0}, {"EXP", 1}, {"EXP2", 2}, {"LINEAR", 3}}},
    {"D3DSTENCILOP_",
     {{"KEEP", 1}, {"ZERO", 2}, {"REPLACE", 3}, {"INCRSAT", 4}, {"DECRSAT", 5}, {"INVERT", 6}, {"INCR", 7},
      {"DECR", 8}}},
    {"D3DMCS_", {{"MATERIAL", 0}, {"COLOR1", 1}, {"COLOR2", 2}}},
    {"D3DVBF_",
     {{"DISABLE", 0}, {"1WEIGHTS", 1}, {"2WEIGHTS", 2}, {"3WEIGHTS", 3}, {"TWEENING", 255}, {"0WEIGHTS", 256}}},
    {"D3DPATCHEDGE_", {{"DISCRETE", 0}, {"CONTINUOUS", 1}}},
    {"D3DDMT_", {{"ENABLE", 0}, {"DISABLE", 1}}},
    {"D3DBLENDOP_", {{"ADD", 1}, {"SUBTRACT", 2}, {"REVSUBTRACT", 3}, {"MIN", 4}, {"MAX", 5}}},
    {"D3DDEGREE_", {{"LINEAR", 1}, {"QUADRATIC", 2}, {"CUBIC", 3}, {"QUINTIC", 5}}},
    {"D3DB_", {{"FALSE", 0}, {"TRUE", 1}}},
};

// Scans the table from the front and returns a pointer into it, so the result stays valid and must
// not be freed. State 27 gives the ALPHABLENDENABLE row; 21 is not listed and gives null, which
// each caller has to handle.
const StateRow* FindState(int32_t state) {
    for (const StateRow& row : kStates)
        if (row.value == state) return &row;
    return nullptr;
}

// Finds the converter by the prefix's text, not by its address. The prefix must not be null, since
// the lookup builds a std::string from it; ValueTable checks that first.
const CStringConverterEnum* TableNamed(const char* prefix) {
    // Built on first use, kept for the program's lifetime.
    static const std::map<std::string, std::unique_ptr<CStringConverterEnum>> tables = [] {
        std::map<std::string, std::unique_ptr<CStringConverterEnum>> out;
        for (const ValueTableRow& table : kValueTables) {
            auto converter = std::make_unique<CStringConverterEnum>(table.prefix);
            // Values are registered under their full names: prefix D3DBLEND_ and entry ONE become
            // D3DBLEND_ONE with value 2.
            for (const ValueRow& entry : table.entries)
                converter->AddValue((std::string(table.prefix) + entry.name).c_str(), entry.value);
            // A prefix listed twice would keep its first table, as emplace doesn't replace an
            // existing key.
            out.emplace(table.prefix, std::move(converter));
        }
        return out;
    }();
    const auto it = tables.find(prefix);
    return it == tables.end() ? nullptr : it->second.get();
}

}  // namespace

// Built on the first call from the state rows, in their order, so FOGENABLE appears as
// D3DRS_FOGENABLE with value 28. The reference stays valid until the program ends.
const CStringConverterEnum& CRenderStateValue::StateTable() {
    static const CStringConverterEnum table = [] {
        CStringConverterEnum t("D3DRS_");
        for (const StateRow& row : kStates) t.AddValue((std::string("D3DRS_") + row.name).c_str(), row.value);
        return t;
    }();
    return table;
}

// A number outside the table is reported as Unknown instead of failing: 52 is a List, 57 an
// Integer, 193 a Color and 21 Unknown.
ERenderStateKind CRenderStateValue::KindOf(int32_t state) {
    const StateRow* row = FindState(state);
    return row ? row->kind : RENDER_STATE_Unknown;
}

// Null has two meanings here: the state is not in the table, or it is but its value is not picked
// from a list. State 22 leads to the D3DCULL_ values, state 24 to null.
const CStringConverterEnum* CRenderStateValue::ValueTable(int32_t state) {
    const StateRow* row = FindState(state);
    return row && row->table ? TableNamed(row->table) : nullptr;
}

// Gives the bare name, such as CULLMODE for 22, and an empty string for a state that is not
// listed.
std::string CRenderStateValue::GetStateName() const {
    const StateRow* row = FindState(State);
    return row ? row->name : std::string();
}

// For a list the converter depends on the state itself; the other kinds share one converter each.
// Callers must expect null for an unknown state.
const IStringConverter* CRenderStateValue::GetValueConverter() const {
    switch (KindOf(State)) {
    case RENDER_STATE_List: return ValueTable(State);
    case RENDER_STATE_Integer: return IntConverter();
    case RENDER_STATE_Float: return FloatConverter();
    case RENDER_STATE_Color: return ColorConverter();
    default: return nullptr;
    }
}

std::string CRenderStateValue::ValueText(int32_t state, uint32_t value) {
    // A temporary pair lets the static function reuse the member's choice of converter.
    const CRenderStateValue pair{state, value};
    const IStringConverter* converter = pair.GetValueConverter();
    std::string text;
    // An unknown state ends here with empty text.
    if (!converter) return text;
    switch (KindOf(state)) {
    case RENDER_STATE_List:
    case RENDER_STATE_Integer: {
        // Values from 0x80000000 up become negative: a mask of 0xFFFFFFFF reaches the converter as
        // -1.
        const int32_t v = static_cast<int32_t>(value);
        converter->ToString(&v, text, 0);
        break;
    }
    case RENDER_STATE_Float: {
        // The bits are reinterpreted, not converted: 0x3F800000 becomes 1.0, where a numeric cast
        // would give 1065353216.
        const float v = std::bit_cast<float>(value);
        converter->ToString(&v, text, 0);
        break;
    }
    case RENDER_STATE_Color: {
        // The variable handed over by address must have the type the chosen converter works on, so
        // the packed value is unpacked into a CColor first.
        const CColor v = ToColor(value);
        converter->ToString(&v, text, 0);
        break;
    }
    default: break;
    }
    return text;
}

}  // namespace brisko
