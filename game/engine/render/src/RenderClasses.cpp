#include "render/RenderClasses.h"

#include "render/CAssetDictionary.h"
#include "render/CAssetLoaderContext.h"
#include "render/CFogTuning.h"
#include "render/GameVisualTuning.h"
#include "render/CRenderStates.h"
#include "render/CVisualTuning.h"
#include "render/CIndexBuffer.h"
#include "render/CRenderItem.h"
#include "render/CRenderQueue.h"
#include "render/CRenderer.h"
#include "render/CShaderEffect.h"
#include "render/CShaderEffectAsset.h"
#include "render/CShaderEffectTechnique.h"
#include "render/CShaderGroup.h"
#include "render/CTexture.h"
#include "render/CTextureAsset.h"
#include "render/CTextureCube.h"
#include "render/CTextureCubeAsset.h"
#include "render/CVertexBuffer.h"
#include "render/CVertexDeclaration.h"
#include "render/TextureLoader.h"

namespace brisko {

const ClassInfoGetter* RenderClassTable(size_t& count) {
    static const ClassInfoGetter table[] = {
        &CShader::GetClassInfo,           &CShaderEffectBase::GetClassInfo, &CParameteredShaderEffect::GetClassInfo,
        &CRenderer::GetClassInfo,         &CTextureBase::GetClassInfo,      &CTexture::GetClassInfo,
        // The asset base is listed here, between the buffers and the groups.
        &CVertexBuffer::GetClassInfo,     &CAsset::GetClassInfo,            &CShaderGroup::GetClassInfo,      &CShaderEffect::GetClassInfo,
        &CVertexDeclaration::GetClassInfo, &CIndexBuffer::GetClassInfo,     &CTextureBaseAsset::GetClassInfo,
        &CTextureAsset::GetClassInfo,     &CPlatform::GetClassInfo,         &CRenderStates::GetClassInfo,
        &CTextureLoader::GetClassInfo,    &CAssetDictionary::GetClassInfo,  &CAssetLoaderContext::GetClassInfo,
        &CGameSpecificVisualTuning::GetClassInfo, &CStandardRenderPipelineTuning::GetClassInfo,
        &CVisualTuning::GetClassInfo,     &CFogTuning::GetClassInfo,
        &CShaderEffectAsset::GetClassInfo, &CTextureCubeAsset::GetClassInfo, &CRenderQueue::GetClassInfo,
        &CShaderEffectTechnique::GetClassInfo,
        &CTextureCube::GetClassInfo,      &CRenderItem::GetClassInfo,
    };
    count = sizeof table / sizeof table[0];
    return table;
}

void RegisterRenderClasses() {
    size_t count = 0;
    const ClassInfoGetter* table = RenderClassTable(count);
    RegisterClassTable(table, count);
}

}  // namespace brisko
