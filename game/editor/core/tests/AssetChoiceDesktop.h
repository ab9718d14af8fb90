#pragma once
// A workspace stand-in for the tools that place assets: it may have an asset browser and hands out
// the asset the test chose.
#include "core/CBaseClass.h"
#include "core/CObjectRef.h"
#include "editorcore/IEditorDesktop.h"

namespace brisko::test {

class CAssetChoiceDesktop : public CBaseClass, public IEditorDesktop {
public:
    void OnEditionSelectionChanged() override {}
    bool OnNodeSelection(CSceneNode*, bool) override { return false; }
    bool HasAssetBrowser() override { return hasBrowser; }
    CBaseClass* GetSelectedAsset() override { return hasBrowser ? asset.Get() : nullptr; }
    bool GetSaveButton(bool&, bool&) override { return false; }
    void EnableSaveButton(bool) override {}
    CWindow* GetWorkspace() const override { return nullptr; }
    void FitWindows() override {}
    bool IsOpenWindow(const CWindow*) const override { return false; }
    // No window kinds: the asset choice never opens a window.
    CWindow* ShowWindowKind(const std::string&) override { return nullptr; }

    bool hasBrowser = true;
    CObjectRef asset;
};

}  // namespace brisko::test
