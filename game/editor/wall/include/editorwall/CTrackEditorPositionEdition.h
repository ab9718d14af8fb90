#pragma once
// The two-row panel of the item dialogs that sets an item's position across the wall: X and Y,
// each a text field and a slider kept in step. The owner gives a delegate that reads the
// position and one that receives every change.
#include <cstdint>

#include "core/ClassMacros.h"
#include "editorwall/TrackEditorWindows.h"
#include "toolkit/CDelegate.h"

namespace brisko {

class CEdit;
class CLabel;
class CSlider;

class CTrackEditorPositionEdition : public CTrackEditorWindow {
    BRISKO_REFLECTED_CLASS(CTrackEditorPositionEdition, CTrackEditorWindow)
public:
    using PositionDelegate = CDelegate<void(float&, float&)>;

    CTrackEditorPositionEdition();

    Result Initialize() override;
    Result Uninitialize() override;
    void OnResize(int32_t width, int32_t height) override;

    void SetPositionSource(const PositionDelegate& d) { m_source = d; }
    void SetPositionChanged(const PositionDelegate& d) { m_changed = d; }
    void Refresh();

    void OnEditXValidated();
    void OnEditYValidated();
    void OnSliderXChanged(float value);
    void OnSliderYChanged(float value);

    CLabel* XLabel = nullptr;
    CEdit* XField = nullptr;
    CSlider* XSlider = nullptr;
    CLabel* YLabel = nullptr;
    CEdit* YField = nullptr;
    CSlider* YSlider = nullptr;

private:
    // The field's text read as a float, written back in its normal form and given to the slider.
    static void ApplyFieldText(CEdit* field, CSlider* slider);
    void Report();

    PositionDelegate m_source;
    PositionDelegate m_changed;
};

}  // namespace brisko
