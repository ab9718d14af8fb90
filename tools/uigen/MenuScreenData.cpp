#include "MenuScreenData.h"

#include <memory>

#include "HudData.h"
#include "ScreenData.h"
#include "core/CFilename.h"
#include "core/CPackage.h"
#include "core/CPackageManager.h"
#include "core/FilePaths.h"
#include "hud/CHudGauge.h"
#include "menus/MenuBoards.h"
#include "menus/MenuClasses.h"
#include "render/CTextureAsset.h"
#include "wallgame/WallGameClasses.h"
#include "widgets/CCoolButton.h"

namespace brisko::uigen {

namespace {

constexpr uint32_t kPlain = 0xFFE8F4FF;
constexpr uint32_t kLit = 0xFFFFC830;
constexpr uint32_t kTitle = 0xFFFFFFFF;

struct SMenuLanguage {
    const char* folder;    // below kMenuScreenTextureFolder
    const char* package;   // the language's menu package
    const char* typeface;  // family name for fontconfig
    const char* words[6];  // title, then entries 1 to 5
};
constexpr SMenuLanguage kMenuLanguages[] = {
    {"English\\", "Games\\ZovoVize\\Quillmoor\\Languages\\EnglishMenus.pkg", "DejaVu Sans",
     {"Main menu", "Play", "Setup", "Tutorial", "Credits", "Quit"}},
    {"SimplifiedChinese\\", "Games\\ZovoVize\\Quillmoor\\Languages\\SimplifiedChineseMenus.pkg", "WenQuanYi Micro Hei",
     {"\u4e3b\u83dc\u5355", "\u5f00\u59cb\u6e38\u620f", "\u8bbe\u7f6e", "\u6559\u7a0b", "\u5236\u4f5c\u4eba\u5458",
      "\u9000\u51fa"}},
    {"TraditionalChinese\\", "Games\\ZovoVize\\Quillmoor\\Languages\\TraditionalChineseMenus.pkg",
     "WenQuanYi Micro Hei",
     {"\u4e3b\u9078\u55ae", "\u958b\u59cb\u904a\u6232", "\u8a2d\u5b9a", "\u6559\u5b78", "\u88fd\u4f5c\u4eba\u54e1",
      "\u96e2\u958b"}},
};

// Picture names and the Ids the language packages give their textures, title first.
constexpr const char* kPictureNames[6] = {"MainMenuTitle", "MainMenuPlay", "MainMenuSetup",
                                          "MainMenuTutorial", "MainMenuCredits", "MainMenuQuit"};
constexpr const char* kTextureIds[6] = {"ID_MAIN_MENU_TITLE_PICTURE",    "ID_MAIN_MENU_PLAY_PICTURE",
                                        "ID_MAIN_MENU_SETUP_PICTURE",    "ID_MAIN_MENU_TUTORIAL_PICTURE",
                                        "ID_MAIN_MENU_CREDITS_PICTURE",  "ID_MAIN_MENU_QUIT_PICTURE"};

std::string PictureFile(const SMenuLanguage& language, const std::string& name) {
    return std::string(kMenuScreenTextureFolder) + language.folder + name + ".png";
}

std::string LitId(const char* id) {
    std::string lit = id;
    return lit.insert(lit.size() - std::string("_PICTURE").size(), "_LIT");
}

// A text picture of one word line; the title is larger.
bool WordPicture(Image& image, const std::string& words, uint32_t colour, int32_t pixels, const std::string& face,
                 std::string& error) {
    return DrawTextLines(image, {{words, pixels, colour, 0.5f}}, face, error);
}

CTextureAsset* NewTexture(CPackage* package, const std::string& id, const std::string& file) {
    auto* texture = static_cast<CTextureAsset*>(CTextureAsset::CreateInstance());
    texture->SetId(id);
    texture->StoreAssetFilename(MakeFilename(file, kFolderData));
    if (package) package->AddObject(texture);
    return texture;
}

void Place(CHudItem* item, float x, float y, float w, float h) {
    item->SetWidth(0);
    item->SetHeight(0);
    item->SetPercentageX(x);
    item->SetPercentageY(y);
    item->SetPercentageWidth(w);
    item->SetPercentageHeight(h);
    item->SetHorizontalAlignment(FRAME_2D_HORIZONTAL_ALIGNMENT_Center);
    item->SetVerticalAlignment(FRAME_2D_VERTICAL_ALIGNMENT_Center);
    item->SetAppearDuration(0.3f);
    item->SetDisappearDuration(0.3f);
}

template <typename T>
T* Add(CPackage* package, const char* id) {
    auto* object = static_cast<T*>(T::CreateInstance());
    if (id) object->SetId(id);
    package->AddObject(object);
    return object;
}

bool Save(CPackageManager* manager, CPackage* package, const char* name, std::string& error) {
    if (!Failed(manager->SavePackage(package))) return true;
    error = std::string("cannot save ") + name;
    return false;
}

}  // namespace

std::vector<NamedImage> DrawMenuScreenImages(std::string& error) {
    std::vector<NamedImage> images;
    for (const SMenuLanguage& language : kMenuLanguages) {
        const std::string face = Typeface(true, language.typeface);
        for (int32_t i = 0; i < 6; ++i) {
            const bool title = i == 0;
            for (bool lit : {false, true}) {
                if (title && lit) continue;
                Image image(title ? 768 : 512, title ? 128 : 96);
                if (!WordPicture(image, language.words[i], title ? kTitle : lit ? kLit : kPlain, title ? 84 : 56, face,
                                 error))
                    return {};
                const std::string name = std::string(kPictureNames[i]) + (lit ? "Lit" : "");
                images.push_back({PictureFile(language, name), std::move(image)});
            }
        }
    }
    return images;
}

bool WriteMenuScreenData(const std::string& dataFolder, std::string& error) {
    RegisterWallGameClasses();
    RegisterMenuScreenClasses();
    const std::vector<NamedImage> images = DrawMenuScreenImages(error);
    if (images.empty()) return false;
    for (const NamedImage& named : images) {
        const std::vector<uint8_t> png = EncodePng(named.image);
        if (!WriteDataBytes(NativeDataPath(dataFolder, named.file), png.data(), png.size(), error)) return false;
    }
    const std::string saved = CFilename::GetDataDirectory();
    CFilename::SetDataDirectory(dataFolder + std::string("Quillmoor/"));
    CPackageManager* manager = CPackageManager::Get();
    bool ok = true;

    // The language packages: one texture per word picture, under the same Ids in each.
    for (const SMenuLanguage& language : kMenuLanguages) {
        if (!ok) break;
        CPackage* package = manager->CreatePackage(MakeFilename(language.package, kFolderData));
        for (int32_t i = 0; i < 6; ++i) {
            NewTexture(package, kTextureIds[i], PictureFile(language, kPictureNames[i]));
            if (i > 0) NewTexture(package, LitId(kTextureIds[i]), PictureFile(language, std::string(kPictureNames[i]) + "Lit"));
        }
        ok = Save(manager, package, language.package, error);
    }

    // The board package refers to the word pictures and the HUD's gauge textures by Id only.
    std::vector<std::unique_ptr<CBaseClass>> outside;
    auto standIn = [&](const std::string& id) {
        CTextureAsset* texture = NewTexture(nullptr, id, "");
        outside.emplace_back(texture);
        return texture;
    };
    if (ok) {
        CPackage* package = manager->CreatePackage(MakeFilename(kMenuScreenPackage, kFolderData));
        auto* gauge = Add<CHudGauge>(package, "ID_HUD_CURSOR_GAUGE");
        gauge->SetBackgroundMap(standIn("ID_HUD_GAUGE_BACKGROUND"));
        gauge->SetGaugeMap(standIn("ID_HUD_GAUGE_FILL"));
        gauge->SetGradientMap(standIn("ID_HUD_GAUGE_GRADIENT"));
        gauge->SetMovingSpeed(1.0f);
        gauge->SetWidth(64);
        gauge->SetHeight(12);
        gauge->SetHorizontalAlignment(FRAME_2D_HORIZONTAL_ALIGNMENT_Center);
        gauge->SetVerticalAlignment(FRAME_2D_VERTICAL_ALIGNMENT_Center);

        auto* board = Add<CMainMenuQXLBoard>(package, "ID_MAIN_MENU_QXL_BOARD");
        board->SetName("MainMenuQXLBoard");
        auto* title = Add<CHudBitmap>(package, "ID_MAIN_MENU_TITLE");
        title->SetTexture(standIn(kTextureIds[0]));
        Place(title, 50, 14, 40, 11.85f);
        board->SetTitleItem(title);
        for (int32_t i = 1; i <= 5; ++i) {
            auto* entry = Add<CCoolButton>(package, nullptr);
            entry->SetTexture(standIn(kTextureIds[i]));
            entry->SetSecondTexture(standIn(LitId(kTextureIds[i])));
            Place(entry, 50, 20.0f + 13.0f * static_cast<float>(i), 30, 10);
            board->SetMenuEntry(i, entry);
        }
        ok = Save(manager, package, kMenuScreenPackage, error);
    }
    CPackageManager::DestroyInstance();
    outside.clear();
    CFilename::SetDataDirectory(saved);
    return ok;
}

}  // namespace brisko::uigen
