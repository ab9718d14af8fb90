#pragma once
// The device side of a cube texture.
#include <cstdint>
#include <string>

#include "core/CFilename.h"
#include "core/ResultCodes.h"
#include "platform/gfx/Resources.h"

namespace brisko {

class CPlatformCubeTexture {
public:
    CPlatformCubeTexture() = default;
    ~CPlatformCubeTexture() { Release(); }
    CPlatformCubeTexture(const CPlatformCubeTexture&) = delete;
    CPlatformCubeTexture& operator=(const CPlatformCubeTexture&) = delete;

    // From the file on disk (not the archives) when its full path is not empty, else blank of
    // `size` texels; size receives the file's width, pool is rewritten for blank cubes.
    Result Create(const CFilename& filename, int32_t& size, int32_t format, int32_t& pool, int32_t usage,
                  int32_t mipLevels);
    void Release();

    gfx::BaseTexture* GetBaseTexture() const { return m_baseTexture; }
    gfx::CubeTexture* GetCubeTexture() const { return m_cube.get(); }

private:
    gfx::BaseTexture* m_baseTexture = nullptr;   // the same object as m_cube, not counted
    gfx::Ref<gfx::CubeTexture> m_cube;
};

}  // namespace brisko
