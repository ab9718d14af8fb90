#pragma once
// One compiled shader effect held as a helper-library buffer: compiled from an effect source
// file, saved to and loaded from a compiled effect file ("fxo").
#include <cstdint>
#include <utility>

#include "core/CFilename.h"
#include "core/ResultCodes.h"
#include "platform/gfx/D3DX.h"

namespace brisko {

class CCompiledEffect {
public:
    // The largest compiled file a buffer is made for.
    static constexpr uint64_t kMaximumFileSize = 64ull * 1024 * 1024;

    CCompiledEffect() = default;
    CCompiledEffect(const CCompiledEffect&) = delete;
    CCompiledEffect& operator=(const CCompiledEffect&) = delete;

    // Compiles the source; compile errors go to the warning hook and the previous buffer stays.
    Result Compile(const CFilename& source);
    // Writes the buffer beside the file, then puts it in its place; a file that cannot be created
    // or fully written fails and the old file stays.
    Result Save(const CFilename& file) const;
    // Reads a compiled file (archives first, then the disk) into a new buffer; an empty or
    // oversized file fails with a warning naming it, and the previous buffer stays.
    Result Load(const CFilename& file);
    void Release() { m_buffer.reset(); }
    // Holds bytes the effect creation accepts as they are (an effect source in source mode).
    void SetBuffer(gfx::Ref<gfx::D3DXBuffer> buffer) { m_buffer = std::move(buffer); }

    gfx::D3DXBuffer* GetBuffer() const { return m_buffer.get(); }

private:
    gfx::Ref<gfx::D3DXBuffer> m_buffer;
};

}  // namespace brisko
