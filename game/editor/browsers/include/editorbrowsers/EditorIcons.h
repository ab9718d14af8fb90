#pragma once
// The shared icons the file dialog and the package browser put on their rows.
#include "toolkit/CWindowShared.h"

namespace brisko {

enum class EEditorIcon { Folder, File, CurrentModifiedPackage, ModifiedPackage };

// The icon's part of the shared icon strips; none without shared resources.
inline const CSkinPart* EditorIcon(EEditorIcon icon) {
    constexpr size_t kFileTypesStrip = 3;
    constexpr size_t kPackageStrip = 6;
    const CWindowShared* shared = CWindowShared::Instance();
    const size_t strip = icon == EEditorIcon::Folder || icon == EEditorIcon::File ? kFileTypesStrip : kPackageStrip;
    const size_t index = icon == EEditorIcon::File || icon == EEditorIcon::ModifiedPackage ? 1 : 0;
    if (!shared || strip >= shared->iconStrips.size() || index >= shared->iconStrips[strip].parts.size()) return nullptr;
    return shared->iconStrips[strip].parts[index].get();
}

}  // namespace brisko
