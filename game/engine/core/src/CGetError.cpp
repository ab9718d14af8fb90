/*
 * Translates engine result codes into fixed English texts, with one shared text for codes it does
 * not know.
 */
#include "core/CGetError.h"

namespace brisko {

const char* CGetError::StandardErrorText(Result code) {
    // The failure codes have their top bit set, so the switch works on the unsigned value, where
    // 0x80008000 is an ordinary positive constant. The texts are literals and must not be freed.
    switch (static_cast<uint32_t>(code)) {
    case 0: return "No error";
    case 0x80008000u: return "Not enough memory";
    case 0x80010000u: return "Bad arguments";
    case 0x80018000u: return "Incorrect use";
    case 0x80190000u: return "Could not open the file";
    case 0x80198000u: return "Could not close the file";
    case 0x801A0000u: return "Could not read from the file";
    case 0x801A8000u: return "Could not write to the file";
    case 0x801B0000u: return "File does not exist";
    case 0x801B8000u: return "Could not create file";
    case 0x801C0000u: return "Invalid file";
    case 0x801C8000u: return "End of file reached";
    case 0x801D0000u: return "Could not seek in the file";
    default: return "Unknown error";
    }
}

const char* CGetError::GetErrorText(Result code) const { return StandardErrorText(code); }

}  // namespace brisko
