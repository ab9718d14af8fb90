#pragma once
// The render-pipeline browser: a viewport, one step of its render pipeline, one of the step's
// output targets and a colour channel are chosen in the toolbar; every frame the chosen target (or
// the viewport's part of the back buffer) is copied into the preview texture, restricted to the
// chosen channel, and shown in the picture below the toolbar.
#include <cstdint>
#include <string>
#include <vector>

#include "core/CObjectRef.h"
#include "core/ClassMacros.h"
#include "toolkit/CWindow.h"

namespace brisko {

class CComboBox;
class CLabel;
class CPicture;
class CRenderPipelineStep;
class CShaderEffect;
class CShaderEffectAsset;
class CTexture;
class CToolbar;
class CViewport;

class CRenderPipelineBrowser : public CWindow {
    BRISKO_REFLECTED_CLASS(CRenderPipelineBrowser, CWindow)
public:
    // Channel codes of the channel chooser's rows.
    enum EChannel : int32_t { CHANNEL_B = 0, CHANNEL_G = 1, CHANNEL_R = 2, CHANNEL_A = 3, CHANNEL_RGB = 4, CHANNEL_RGBA = 5 };
    static constexpr const char* kChannelShader = "Common\\Shaders\\Editor\\ChannelCopy.fx";
    // Seconds between two looks for new viewports.
    static constexpr float kRefreshInterval = 0.5f;

    CRenderPipelineBrowser();
    ~CRenderPipelineBrowser() override;

    Result Initialize() override;
    Result Uninitialize() override;
    void OnResize(int32_t width, int32_t height) override;
    // Refreshes the viewport chooser (now and then) and copies the chosen image.
    void Update(float elapsed) override;

    void BuildToolbar();
    void CreatePreviewTexture();
    void OnViewportChosen();
    void OnRenderStepChosen();
    void OnRenderTargetChosen();

    // Lists the live viewports that have a render pipeline, in creation order; the chosen one
    // stays chosen while it is listed.
    void RefreshViewports();
    CViewport* GetChosenViewport() const;
    CRenderPipelineStep* GetChosenStep() const;
    int32_t GetChosenChannel() const;
    // Copies the chosen target into the preview texture (resized to it); false when nothing is
    // chosen or the copy cannot be made.
    bool CopyChosenImage();

    CToolbar* Toolbar = nullptr;
    CPicture* Picture = nullptr;
    CTexture* PreviewTexture = nullptr;
    CLabel* ViewportLabel = nullptr;
    CLabel* StepLabel = nullptr;
    CLabel* TargetLabel = nullptr;
    CLabel* ChannelLabel = nullptr;
    CComboBox* ViewportChooser = nullptr;
    CComboBox* StepChooser = nullptr;
    CComboBox* TargetChooser = nullptr;
    CComboBox* ChannelChooser = nullptr;
    std::string TargetName;

private:
    // The texture of the chosen target in the viewport's pipeline textures, or null.
    CTexture* FindTargetTexture(CViewport* viewport) const;
    // A render-target texture of the given size in place of `texture` (kept when it fits).
    static CTexture* Resized(CTexture* texture, int32_t width, int32_t height);
    bool LoadChannelShader();
    void DrawChannelCopy(CTexture* source, CTexture* destination);
    void ReleaseCopyObjects();

    // Listed viewports and steps; a destroyed one reads as none.
    CObjectRefArray m_viewports{this, nullptr};
    CObjectRefArray m_steps{this, nullptr};
    CTexture* m_backBufferCopy = nullptr;
    CShaderEffectAsset* m_shaderAsset = nullptr;
    CShaderEffect* m_shader = nullptr;
    bool m_shaderFailed = false;
    bool m_rebuildingViewports = false;
    float m_sinceRefresh = 0.0f;
};

}  // namespace brisko
