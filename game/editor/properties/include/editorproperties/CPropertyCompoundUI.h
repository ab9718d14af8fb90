/*
 * Declares two row editors that spread a single value over several edit boxes, three for a vector
 * and sixteen for a matrix. Beside the single ValuesEqual of the base, each keeps one flag per
 * component, so selected objects can agree in some components and differ in others. ShowComponents
 * covers the boxes together, while ReadComponent and ReadCell take one box by its index.
 */
#pragma once
// Row editors of CVector3 and CMatrix values, one text box per component.
#include <array>
#include <initializer_list>

#include "core/CMatrix.h"

#include "editorproperties/CPropertyUI.h"

namespace brisko {

class CPropertyValueVector3UI : public CPropertyUI {
    BRISKO_REFLECTED_CLASS(CPropertyValueVector3UI, CPropertyUI)
public:
    CPropertyValueVector3UI();
    Result Initialize() override;
    Result Uninitialize() override;
    void SetTop(int32_t y) override;
    void SetColumn(int32_t x, int32_t width) override;
    void SetValuesEqual(bool equal, bool store) override;
    void TakeFocus(bool forward) override;
    void Refresh() override;
    void OnControlKey(uint32_t key, uint32_t flags) override;
    virtual void SetComponentValuesEqual(int32_t index, bool equal, bool store);
    void ShowComponents();
    void ReadComponent(int32_t index);

    std::array<CEdit*, 3> boxes{};
    // Starts with each component equal, matching the base's ValuesEqual, which also starts true.
    std::array<bool, 3> componentEqual{true, true, true};
};

class CPropertyValueMatrixUI : public CPropertyUI {
    BRISKO_REFLECTED_CLASS(CPropertyValueMatrixUI, CPropertyUI)
public:
    CPropertyValueMatrixUI();
    Result Initialize() override;
    Result Uninitialize() override;
    void SetTop(int32_t y) override;
    void SetColumn(int32_t x, int32_t width) override;
    void SetValuesEqual(bool equal, bool store) override;
    void TakeFocus(bool forward) override;
    void Refresh() override;
    void OnControlKey(uint32_t key, uint32_t flags) override;
    // Addresses a cell by row and column, while cells, cellEqual and ReadCell use one flat index
    // from 0 to 15. The two forms must be converted the same way everywhere, or a flag ends up on
    // another cell's box.
    virtual void SetComponentValuesEqual(int32_t row, int32_t column, bool equal, bool store);
    void ShowComponents();
    void ReadCell(int32_t index);
    void OnToggle();
    void ApplyExpansion(bool expanded);
    void OnIdentity();
    void OnNoRotation();
    void OnNoTranslation();

    bool Expanded = false;
    CButton* toggleButton = nullptr;
    CButton* identityButton = nullptr;
    CButton* noRotationButton = nullptr;
    CButton* noTranslationButton = nullptr;
    std::array<CLabel*, 4> rowLabels{};
    std::array<CEdit*, 16> cells{};
    // The empty braces set all sixteen flags to false, unlike componentEqual above, so cells count
    // as differing until the flags are set.
    std::array<bool, 16> cellEqual{};

private:
    // Writes change(matrix) to the row's objects; in a multi-selection the settled cells count as equal.
    void ReplaceMatrix(CMatrix (*change)(const CMatrix&), std::initializer_list<int32_t> settled);
    void Layout();
    int32_t FocusedCell() const;
    void FocusCell(int32_t index);
};

}  // namespace brisko
