#pragma once
// Two option dialogs for operations on the selection: which value groups to copy between
// objects, and how to clone objects several times. Neither acts on objects; the owner that
// installs the OK handler reads the widgets.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/ClassMacros.h"
#include "editorwall/EditorWallClasses.h"
#include "toolkit/CDelegate.h"
#include "toolkit/CWindow.h"

namespace brisko {

class CButton;
class CEdit;
class CEditionContext;
class CLabel;

// What both dialogs share: the OK button and handler, the edition context taken at
// initialisation, the passing on of a Shift release, and the widgets to release.
class CEditorOptionDialog : public CWindow {
public:
    static constexpr uint32_t kKeyShift = 16;

    Result Uninitialize() override;
    void OnKeyUp(uint32_t key, uint32_t flags) override;

    CDelegate<void()> OkHandler;
    std::string OkCaption = "Ok";
    CEditionContext* EditionContext = nullptr;
    CButton* OkButton = nullptr;

protected:
    CEditorOptionDialog();
    // Takes the edition context; false when the base initialisation fails.
    bool BeginInitialize();
    // Places the dialog, fixes it in place, gives it its border and lays it out.
    void EndInitialize(int32_t x, int32_t y, int32_t width, int32_t height);
    CButton* AddCheckBox(int32_t x, int32_t y, int32_t width);
    CLabel* AddLabel(const char* text, int32_t x, int32_t y, int32_t width);
    CEdit* AddEdit(int32_t x, int32_t y, int32_t width);
    void AddOkButton(int32_t x, int32_t y);

private:
    void Own(CWindow* widget, int32_t x, int32_t y, int32_t width, int32_t height);
    void OnOk();

    std::vector<CWindow*> m_widgets;
};

class CCopyPropertyDialog : public CEditorOptionDialog {
    BRISKO_REFLECTED_CLASS(CCopyPropertyDialog, CWindow)
public:
    CCopyPropertyDialog();
    Result Initialize() override;

    CButton* ColorBox = nullptr;
    CButton* ScaleBox = nullptr;
    CButton* AnimationsBox = nullptr;
    CButton* TypeBox = nullptr;
};

class CMultiClonageDialog : public CEditorOptionDialog {
    BRISKO_REFLECTED_CLASS(CMultiClonageDialog, CWindow)
public:
    CMultiClonageDialog();
    Result Initialize() override;

    // Checks one of the three space boxes and unchecks the two others.
    void ChooseSpace(int32_t index);

    CButton* ColorBox = nullptr;
    CButton* ScaleBox = nullptr;
    CButton* AnimationsBox = nullptr;
    // Default, Local, Parent.
    std::array<CButton*, 3> SpaceBoxes{};
    CEdit* CountMinus = nullptr;
    CEdit* CountPlus = nullptr;
    std::array<CEdit*, 3> RotationOffset{};
    std::array<CEdit*, 3> TranslationOffset{};
};

}  // namespace brisko
