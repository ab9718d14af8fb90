/*
 * Writes a text snapshot of the running game, one key=value per line, to the file named by an
 * environment variable. DescribeGameState gathers the text from the game, the board manager, the
 * language manager and the registered sections, and WriteGameStateProbe stores it when it differs
 * from the last text written. Sections registered through AddGameStateProbeSection share one list
 * and appear at the end in the order they were added.
 */
#include "wallgame/GameStateProbe.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "boards/CBoard.h"
#include "hud/CSceneFrame2d.h"
#include "scene/CSceneNode.h"
#include "wallgame/CBoardManager.h"
#include "wallgame/CBoardScene.h"
#include "wallgame/CLanguageManager.h"
#include "wallgame/CQuillmoorGame.h"

namespace brisko {

namespace {

// The list is built on the first call, so a section can be registered even during static
// initialisation, whatever the order of the source files.
std::vector<std::function<std::string()>>& Sections() {
    static std::vector<std::function<std::string()>> sections;
    return sections;
}

// The id is preferred and the name is used only when the id is empty; with neither, the class name
// stands alone. Null gives "none", so callers need no check.
std::string Describe(const CBaseClass* o) {
    if (!o) return "none";
    std::string text = o->GetClassName();
    if (!o->GetId().empty()) text += " " + o->GetId();
    else if (!o->GetName().empty()) text += " " + o->GetName();
    return text;
}

}  // namespace

std::string DescribeGameState(const CQuillmoorGame& game) {
    std::string out;
    out += "game.class=" + game.GetClassName() + "\n";
    out += "game.id=" + game.GetId() + "\n";
    out += "game.mode=" + std::string(game.IsRunning() ? "1" : "0") + "\n";
    out += "flow.state=" + std::to_string(game.GetFlowState()) + "\n";
    std::string staging;
    CBaseClass* root = game.GetLevelBoardScene();
    if (root && root->IsKindOf("CSceneNode")) {
        auto* node = static_cast<CSceneNode*>(root);
        staging = node->GetId();
        // A root R with children A and B gives "R:A,B". A null child is left out.
        for (int32_t i = 0; i < node->GetChildCount(); ++i)
            if (CSceneNode* child = node->GetChildAt(i)) staging += (i == 0 ? ":" : ",") + child->GetId();
    }
    out += "staging=" + staging + "\n";
    const CBoardManager* boards = CBoardManager::Get();
    out += "board=" + Describe(boards ? boards->GetCurrentBoard() : nullptr) + "\n";
    const CBoard* current = boards ? boards->GetCurrentBoard() : nullptr;
    const CSceneFrame2d* frame = current ? current->GetBoardRootFrame2d() : nullptr;
    out += "board.frame=" + (frame ? frame->GetName() + " " + frame->GetId() : std::string("none")) + "\n";
    out += "board.frames=" + std::to_string(game.GetBoardFramesDrawn()) + "\n";
    out += "scene=" + Describe(boards ? boards->GetCurrentBoardScene() : nullptr) + "\n";
    out += "boards.gamemode=" + std::string(boards && boards->GetGameMode() ? "1" : "0") + "\n";
    if (const CQuillmoorMenuBoardScene* menu = game.GetMenuBoardScene()) {
        out += "menu.circles=" + Describe(menu->GetCircles()) + "\n";
        out += "menu.background=" + Describe(menu->GetBackground()) + "\n";
        out += "menu.music=" + Describe(menu->GetMenuMusic()) + "\n";
    }
    if (const CQuillmoorLevelBoardScene* level = game.GetLevelBoardSceneObject()) {
        out += "level.scoremusic=" + Describe(level->GetScoreMusic()) + "\n";
        out += "level.running=" + Describe(level->GetRunningLevel()) + "\n";
    }
    out += "watermarks=" + Describe(game.GetFirstWatermark()) + "," + Describe(game.GetSecondWatermark()) + "\n";
    if (const CLanguageManager* languages = CLanguageManager::Get()) {
        std::string loaded;
        // The ids of the loaded packs are joined without a separator, and "none" is printed if no
        // pack is loaded.
        for (int32_t i = 0; i < 3; ++i)
            if (const CPackageList* pack = languages->GetPack(i); pack && pack->IsLoaded()) loaded += pack->GetId();
        out += "language=" + std::to_string(languages->GetCurrentLanguage()) + " " + (loaded.empty() ? "none" : loaded) +
               "\n";
    }
    char time[48];
    std::snprintf(time, sizeof time, "program.time=%.3f\n", game.GetProgramTime());
    out += time;
    // Sections are appended as they are, so each has to end its own lines with a newline.
    for (const auto& section : Sections()) out += section();
    return out;
}

void WriteGameStateProbe(const CQuillmoorGame& game) {
    const char* path = std::getenv(kStateProbeVariable);
    if (!path || !*path) return;
    // Kept between calls so that an unchanged state costs no file access. The program time is part
    // of the text with three decimals, so calls within the same millisecond can match, while a
    // running clock otherwise brings a new write.
    static std::string last;
    std::string text = DescribeGameState(game);
    if (text == last) return;
    // The text goes to a neighbouring file that is then renamed over the target, so a reader does
    // not meet a half-written probe.
    const std::string temporary = std::string(path) + ".tmp";
    FILE* f = std::fopen(temporary.c_str(), "wb");
    if (!f) return;
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // fclose is tested first so the file is closed even after a short write, and because buffered
    // data may fail only then. On any failure last keeps its old value, so the next call tries
    // again.
    if (std::fclose(f) != 0 || !written || std::rename(temporary.c_str(), path) != 0) return;
    last = std::move(text);
}

void AddGameStateProbeSection(std::function<std::string()> section) { Sections().push_back(std::move(section)); }

}  // namespace brisko
