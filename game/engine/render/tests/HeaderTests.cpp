// Every public header compiles on its own and together.
#include "render/CAssetLoaderContext.h"
#include "render/CIndexBuffer.h"
#include "render/CParameteredShaderEffect.h"
#include "render/CPlatformCubeTexture.h"
#include "render/CPlatformShaderEffect.h"
#include "render/CPlatformTexture.h"
#include "render/CRenderItem.h"
#include "render/CRenderQueue.h"
#include "render/CRenderer.h"
#include "render/CShader.h"
#include "render/CShaderEffect.h"
#include "render/CShaderEffectAsset.h"
#include "render/CShaderEffectBase.h"
#include "render/CShaderEffectTechnique.h"
#include "render/CShaderGroup.h"
#include "render/CTexture.h"
#include "render/CTextureAsset.h"
#include "render/CTextureBase.h"
#include "render/CTextureBaseAsset.h"
#include "render/CTextureCube.h"
#include "render/CTextureCubeAsset.h"
#include "render/CVertexBuffer.h"
#include "render/CVertexDeclaration.h"
#include "render/EffectParameterEntry.h"
#include "render/FormatString.h"
#include "core/CObjectRegistry.h"
#include "render/RenderClasses.h"
#include "render/RenderDevice.h"
#include "render/RendererHooks.h"
#include "render/TextureEnums.h"
#include "render/TextureLoader.h"

#include <gtest/gtest.h>

namespace brisko {

// FormatString writes into the string it is given and also returns the text, so the first check
// reads the result and the later one reads out.
TEST(FormatStringTest, FormatsAndBoundsLongResults) {
    std::string out;
    EXPECT_EQ(FormatString(out, "%.02f fps", 59.5), "59.50 fps");
    // The text must be at least kFormatBufferSize - 1 characters long for the size check below to
    // hold, so raising that constant past 5001 means lengthening it. The result is cut one short
    // of the buffer size, which leaves room for the terminating null.
    std::string longText(5000, 'x');
    FormatString(out, "%s", longText.c_str());
    EXPECT_EQ(out.size(), kFormatBufferSize - 1);
    std::string t = "Glow2_map";
    // MakeUpper changes the string in place; the digit and the underscore come through unchanged.
    MakeUpper(t);
    EXPECT_EQ(t, "GLOW2_MAP");
}

}  // namespace brisko

namespace brisko {

TEST(RenderClassesTest, RegisteredWithTheListedParentsAndSingletonFlags) {
    RegisterCoreClasses();
    RegisterRenderClasses();
    EXPECT_EQ(CheckRegisteredClasses(false), std::vector<std::string>{});
    size_t count = 0;
    const ClassInfoGetter* table = RenderClassTable(count);
    // The count is written out, so adding a class to the table or removing one means changing this
    // number too.
    EXPECT_EQ(count, 29u);
    for (size_t i = 0; i < count; ++i) {
        CClassInfo* ci = table[i]();
        // The pointers are compared, not just the names: if two entries shared a class name, one
        // lookup could not match both.
        EXPECT_EQ(CObjectRegistry::Get()->FindClass(ci->GetClassName()), ci) << ci->GetClassName();
    }
}

}  // namespace brisko
