/*
 * Builds one effect and one silhouette object for each avatar side and saves them as a single
 * archive package. The data directory is switched to the given folder for the work and restored on
 * both outcomes. A failure on either side stops the loop, and what was gathered so far is released
 * instead of saved.
 */
#include "AvatarVisualsGen.h"

#include <memory>
#include <vector>

#include "WallEffectsGen.h"
#include "core/CColor.h"
#include "core/CPackage.h"
#include "core/CPackageManager.h"
#include "core/FilePaths.h"
#include "render/CShaderEffect.h"
#include "scene/CSceneNode.h"
#include "wallavatar/CVisualAvatarDepthMap.h"
#include "walllevel/CPlayerScore.h"

namespace brisko::tools {

bool WriteDepthMapAvatars(const std::string& dataFolder, std::string& error) {
    const std::string saved = CFilename::GetDataDirectory();
    CFilename::SetDataDirectory(dataFolder);
    std::vector<std::unique_ptr<CBaseClass>> assets;
    struct Side {
        const char *visual, *effect, *name;
        EAvatarSide side;
    };
    const Side sides[] = {
        {"ID_VISUAL_AVATAR_DEPTH_MAP", "ID_SHADER_EFFECT_AVATAR_DEPTH_MAP", "VisualAvatarDepthMapLeft", AVATAR_SIDE_Left},
        {"ID_VISUAL_AVATAR_TWO_DEPTH_MAP", "ID_SHADER_EFFECT_AVATAR_TWO_DEPTH_MAP", "VisualAvatarDepthMapRight",
         AVATAR_SIDE_Right},
    };
    // The game's avatar node, made in code when the game stages its scene: each silhouette names it
    // as its parent, so loading the package puts both under it.
    std::unique_ptr<CSceneNode> avatarScene(static_cast<CSceneNode*>(CSceneNode::CreateInstance()));
    // Kept out of objects, so it is not saved with them; the unique_ptr holds it until after the
    // save, while the silhouettes point at it.
    avatarScene->SetId("ID_AVATAR_SCENE");
    std::vector<CBaseClass*> objects;
    bool ok = true;
    for (const Side& s : sides) {
        CShaderEffect* effect = LoadDataEffect(kAvatarDepthMapEffectFile, s.effect, (std::string(s.name) + "Shader").c_str(), assets);
        // The file's silhouette colour.
        if (!SetEffectColor(effect, CColor(0.45f, 0.8f, 1.0f, 1.0f)) || !effect->FindProperty("Texture")) {
            // This effect has not reached objects yet, so the clean-up after the loop would miss
            // it; a null one has nothing to release.
            if (effect) effect->Uninitialize();
            error = std::string("the effect ") + kAvatarDepthMapEffectFile + " does not load with its Texture";
            ok = false;
            break;
        }
        auto* visual = static_cast<CVisualAvatarDepthMap*>(CVisualAvatarDepthMap::CreateInstance());
        visual->SetId(s.visual);
        visual->SetName(s.name);
        visual->SetAvatarSide(s.side);
        visual->SetShaderEffectAvatar(effect);
        visual->SetParent(avatarScene.get());
        // The effect goes in ahead of the silhouette that links to it.
        objects.push_back(effect);
        objects.push_back(visual);
    }
    if (ok) {
        ok = SaveArchivePackage(dataFolder, kDepthMapAvatarsPackage, objects, error);
    } else {
        for (CBaseClass* object : objects) object->Uninitialize();
    }
    assets.clear();
    CFilename::SetDataDirectory(saved);
    return ok;
}

}  // namespace brisko::tools
