/*
 * Turns effect source into a compiled effect held in a memory buffer, and moves that buffer to and
 * from disk. Compile and Load each fill the buffer, and Save writes whatever it holds. Both
 * replace it only at their last step, so a failed call leaves the earlier effect in place.
 */
#include "render/CCompiledEffect.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "core/CFileSystem.h"
#include "core/FilePaths.h"
#include "core/IDataStream.h"
#include "core/ReportingHooks.h"
#include "platform/gfx/Effect.h"
#include "platform/os/Files.h"
#include "render/FormatString.h"

namespace brisko {

namespace {

void WarnWithBuffer(gfx::D3DXBuffer* errors) {
    // The text is zero-terminated; the bound keeps one without a terminator inside its buffer.
    const auto* chars = static_cast<const char*>(errors->GetBufferPointer());
    Warn(std::string(chars, strnlen(chars, errors->GetBufferSize())).c_str());
}

}  // namespace

Result CCompiledEffect::Compile(const CFilename& source) {
    // D3DX opens the source itself, outside the file system class, so it needs the native path.
    const std::string path = os::DataPathToNative(source.GetFullPath());
    gfx::Ref<gfx::EffectCompiler> compiler;
    gfx::Ref<gfx::D3DXBuffer> errors;
    gfx::HRESULT hr =
        gfx::D3DXCreateEffectCompilerFromFileA(path.c_str(), nullptr, nullptr, 0, compiler.put(), errors.put());
    std::string text;
    if (Failed(hr)) {
        // The compiler's own text is preferred, since it can say what is wrong in the source; the
        // other two messages serve when no text came back.
        if (errors) WarnWithBuffer(errors.get());
        else if (hr == gfx::E_FAIL) Warn(FormatString(text, "Failed to load shader %s", source.GetFullPath().c_str()).c_str());
        else
            Warn(FormatString(text, "Failed to create shader %s\nError 0x%08X", source.GetFullPath().c_str(),
                              static_cast<uint32_t>(hr))
                     .c_str());
        return kGenericFailure;
    }
    gfx::Ref<gfx::D3DXBuffer> compiled;
    // Drops messages left by the first step, so that a failure below reports only its own.
    errors.reset();
    if (Failed(compiler->CompileEffect(0, compiled.put(), errors.put())) || !compiled) {
        if (errors) WarnWithBuffer(errors.get());
        return kGenericFailure;
    }
    m_buffer = std::move(compiled);
    return kOk;
}

Result CCompiledEffect::Save(const CFilename& file) const {
    if (!m_buffer) return kGenericFailure;
    CreateDirectoryPath(file.GetFullPath());
    const std::string path = os::DataPathToNative(file.GetFullPath());
    // The data goes to a side file that is renamed once complete, so a write that breaks off never
    // leaves half an effect under the real name.
    const std::string temporary = path + ".part";
    std::FILE* out = std::fopen(temporary.c_str(), "wb");
    if (!out) return kGenericFailure;
    const size_t size = m_buffer->GetBufferSize();
    const bool written = std::fwrite(m_buffer->GetBufferPointer(), 1, size, out) == size;
    // Closing flushes buffered data and can fail even after a full fwrite, so its result counts
    // too.
    const bool closed = std::fclose(out) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return kGenericFailure;
    }
    return kOk;
}

Result CCompiledEffect::Load(const CFilename& file) {
    std::unique_ptr<IDataStream> in = CFileSystem::Get()->OpenFile(file, CFileSystem::kModeBinary);
    if (!in) return kGenericFailure;
    void* data = nullptr;
    size_t size = 0;
    if (Failed(in->ReadAll(data, size))) return kGenericFailure;
    // The stream's copy of the file goes back to it on every path.
    struct Freer {
        IDataStream* stream;
        void* data;
        ~Freer() {
            if (data) stream->FreeData(data);
        }
    } freer{in.get(), data};
    // Checked before the size is narrowed to 32 bits for the buffer.
    if (size == 0 || size > kMaximumFileSize) {
        std::string text;
        Warn(FormatString(text, "Compiled effect %s cannot be loaded (%zu bytes).", file.GetFullPath().c_str(), size)
                 .c_str());
        return kGenericFailure;
    }
    gfx::Ref<gfx::D3DXBuffer> buffer;
    if (Failed(gfx::D3DXCreateBuffer(static_cast<uint32_t>(size), buffer.put())) || !buffer) {
        std::string text;
        Warn(FormatString(text, "Couldn't create DirectX buffer for %s.", file.GetFullPath().c_str()).c_str());
        return kGenericFailure;
    }
    std::memcpy(buffer->GetBufferPointer(), data, size);
    m_buffer = std::move(buffer);
    return kOk;
}

}  // namespace brisko
