#pragma once
// The editor's transform read-out: three boxes that show the single selected frame's position,
// rotation or scale, the display being chosen by the action mode (select shows nothing). The boxes
// themselves belong to the editor, reached through the viewport's editor link.
#include <cstdint>
#include <string>

#include "core/CMatrix.h"
#include "core/CVector3.h"

namespace brisko {

class CSceneFrame;
class IViewportEditorLink;

class CTransformReadoutPanel {
public:
    // Fills the three texts for a frame and its matrix in the read-out's coordinate space.
    using Display = void (*)(CSceneFrame* frame, const CMatrix& reference, std::string out[3]);

    explicit CTransformReadoutPanel(IViewportEditorLink& link) : m_link(link) {}

    // Chooses the display (EReadoutView) and shows the selection with it.
    void SetView(int32_t view);
    // The selection's single frame in the current display; empty boxes otherwise.
    void Refresh();

    // The display of a view; null for the select view.
    static Display DisplayOf(int32_t view);
    static void ShowPosition(CSceneFrame* frame, const CMatrix& reference, std::string out[3]);
    static void ShowRotation(CSceneFrame* frame, const CMatrix& reference, std::string out[3]);
    static void ShowScale(CSceneFrame* frame, const CMatrix& reference, std::string out[3]);

    // The texts of a matrix's translation, of its Euler angles in degrees, of a scale.
    static void FormatPosition(const CMatrix& m, std::string out[3]);
    static void FormatRotation(CMatrix m, std::string out[3]);
    static void FormatScale(const CVector3& scale, std::string out[3]);

private:
    IViewportEditorLink& m_link;
};

}  // namespace brisko
