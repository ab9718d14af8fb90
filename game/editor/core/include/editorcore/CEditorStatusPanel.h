#pragma once
// The editor's status strip: frame rate, a one-line hint and the X, Y, Z fields that read out
// the position, rotation or scale of the single selected frame and apply typed values (absolute,
// or relative after an "r") to the whole selection.
#include <cstdint>
#include <functional>
#include <string>

#include "core/CMatrix.h"
#include "core/CVector3.h"
#include "core/ClassMacros.h"
#include "editorcore/ISelectionManager.h"
#include "toolkit/CWindow.h"

namespace brisko {

class CEdit;
class CLabel;
class CSceneFrame;

class CEditorStatusPanel : public CWindow {
    BRISKO_UNLISTED_CLASS(CEditorStatusPanel, CWindow)
public:
    static constexpr int32_t kHeight = 24;

    CEditorStatusPanel();
    Result Initialize() override;
    Result Uninitialize() override;
    void OnResize(int32_t width, int32_t height) override;

    void SetSelectMode();
    void SetTranslateMode();
    void SetRotateMode();
    void SetScaleMode();
    void ResetFields(bool readOnly);
    void AttachFields();
    void Refresh();
    void OnFieldValidated();
    void SetHintText(const std::string& text);
    void SetFrameRateText(const std::string& text);
    void SetFieldTexts(const std::string& x, const std::string& y, const std::string& z);
    // 0 select, 1 translate, 2 rotate, 3 scale.
    int32_t GetView() const { return m_view; }

    CLabel* FrameRateLabel = nullptr;
    CLabel* HintLabel = nullptr;
    CEdit* XField = nullptr;
    CEdit* YField = nullptr;
    CEdit* ZField = nullptr;
    std::function<void(CSceneFrame*, const CMatrix&)> ShowValues;
    std::function<void(const CVector3&, const TransformOptions&)> ApplyValues;

private:
    void Layout();

    int32_t m_view = 0;
};

}  // namespace brisko
