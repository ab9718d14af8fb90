#pragma once
// The two cascade texts carried in the library, as tables of lines generated at build time from
// OpenCV's published files; every line of the profile table is wrapped in one tab on each side.
#include <cstddef>
#include <string>

extern const char* const kFrontalFaceAlt2Lines[];
extern const size_t kFrontalFaceAlt2LinesCount;
extern const char* const kProfileFaceLines[];
extern const size_t kProfileFaceLinesCount;

// The lines joined in order without separators.
inline std::string JoinCascadeLines(const char* const* lines, size_t count)
{
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        text += lines[i];
    }
    return text;
}
