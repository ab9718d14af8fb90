/*
 * Holds the start-up configuration in two forms: fixed settings with typed members and defaults,
 * and a table of options looked up by name. An ini reader passes each key to ParseConfigKey, whose
 * result and the helper's error state together tell how it went. The fixed settings are also
 * reflected properties. The relative directory is reached through free functions, so it does not
 * belong to any one settings object.
 */
#pragma once
// The application's start-up configuration and its table of named options.
#include <cstdint>
#include <map>
#include <string>

#include "core/CBaseClass.h"
#include "core/CFilename.h"
#include "core/ClassMacros.h"
#include "core/Converters.h"

namespace brisko {

class CStreamHelper;

// The values are written out and the underlying type is fixed, so a style keeps its number when it
// is stored or passed as an int32_t. Changing a number would change the meaning of stored values.
enum EApplicationWindowStyle : int32_t {
    APPLICATION_WINDOW_STYLE_Invisible = 0,
    APPLICATION_WINDOW_STYLE_Windowed = 1,
    APPLICATION_WINDOW_STYLE_Fullscreen = 2,
    // A frameless window at the full-screen size; has no name in the table.
    APPLICATION_WINDOW_STYLE_FullDesktop = 3,
};
// The converter and the serializer are reached through functions that return references, so
// callers share the object and do not own it.
const CStringConverterEnum& ApplicationWindowStyleConverter();
const CSerializerEnum& ApplicationWindowStyleSerializer();

// One name can carry a flag, a number and a text at once. Setting one of them leaves the others as
// they are, so a name given only a text still reads as false and 0.
struct CApplicationOption {
    bool flag = false;
    int32_t number = 0;
    std::string text;
    bool locked = false;
};

// The directory string of the ini key "ApplicationRelativeDirectory".
const std::string& GetApplicationRelativeDirectory();
// Takes the string by value, so a caller that is done with its own copy can move it in.
void SetApplicationRelativeDirectory(std::string directory);

class CApplicationSettings : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CApplicationSettings, CBaseClass)
public:
    CApplicationSettings() { BRISKO_CONSTRUCT_CLASS(); }

    Result Initialize() override;

    // Applies one ini key whose separator has been read. False when a named option's
    // value could not be read. A fixed key answers true even when its value was bad; the
    // helper's error then tells.
    bool ParseConfigKey(const std::string& key, CStreamHelper& storage);

    // The three setters create the entry when the name is new. SetIntOption("x", 5) on an empty
    // table leaves one entry with number 5, flag false and an empty text.
    void SetBoolOption(const std::string& name, bool value) { m_options[name].flag = value; }
    void SetIntOption(const std::string& name, int32_t value) { m_options[name].number = value; }
    void SetStringOption(const std::string& name, const std::string& value) { m_options[name].text = value; }
    // The text of a named option ("" when the file gave none).
    std::string GetStringOption(const std::string& name) const {
        // Uses find and not the index operator, which would add an entry for an unknown name and
        // cannot be used in a const method. The text is returned as a copy, so it stays valid when
        // the table changes.
        auto it = m_options.find(name);
        return it == m_options.end() ? std::string() : it->second.text;
    }
    void RegisterOption(const std::string& name, bool defaultValue);
    void SetIntOptionDefault(const std::string& name, int32_t defaultValue);
    void LockOption(const std::string& name);
    bool GetOption(const std::string& name) const;
    int32_t GetIntOption(const std::string& name) const;
    // Gives the live table and not a copy: later changes show through the reference, and it must
    // not outlive the settings object. Iteration runs in the order of the names.
    const std::map<std::string, CApplicationOption>& GetOptions() const { return m_options; }

    const std::string& GetWindowTitle() const { return m_windowTitle; }
    void SetWindowTitle(const std::string& t) { m_windowTitle = t; }

    // Reflected properties.
    const CFilename& GetStartupPackageList() const { return m_startupPackageList; }
    // The setters of this group just store the value. Changing a size or style here does not touch
    // a window by itself.
    void SetStartupPackageList(const CFilename& f) { m_startupPackageList = f; }
    const CFilename& GetDesktopLayoutFilename() const { return m_desktopLayoutFilename; }
    void SetDesktopLayoutFilename(const CFilename& f) { m_desktopLayoutFilename = f; }
    int32_t GetFullScreenWidth() const { return m_fullScreenWidth; }
    void SetFullScreenWidth(int32_t v) { m_fullScreenWidth = v; }
    int32_t GetFullScreenHeight() const { return m_fullScreenHeight; }
    void SetFullScreenHeight(int32_t v) { m_fullScreenHeight = v; }
    bool GetFullScreenVSync() const { return m_fullScreenVSync; }
    void SetFullScreenVSync(bool v) { m_fullScreenVSync = v; }
    int32_t GetUserInterfaceHeightScreenPercentage() const { return m_uiHeightPercentage; }
    void SetUserInterfaceHeightScreenPercentage(int32_t v) { m_uiHeightPercentage = v; }
    int32_t GetUserInterfaceWidthScreenPercentage() const { return m_uiWidthPercentage; }
    void SetUserInterfaceWidthScreenPercentage(int32_t v) { m_uiWidthPercentage = v; }
    const std::string& GetGameName() const { return m_gameName; }
    void SetGameName(const std::string& v) { m_gameName = v; }
    EApplicationWindowStyle GetApplicationWindowStyle() const { return m_windowStyle; }
    void SetApplicationWindowStyle(EApplicationWindowStyle v) { m_windowStyle = v; }
    bool GetRunGameOnStartup() const { return m_runGameOnStartup; }
    void SetRunGameOnStartup(bool v) { m_runGameOnStartup = v; }
    int32_t GetFrameRateLimit() const { return m_frameRateLimit; }
    void SetFrameRateLimit(int32_t v) { m_frameRateLimit = v; }
    bool GetShowLogo() const { return m_showLogo; }
    void SetShowLogo(bool v) { m_showLogo = v; }
    bool GetAllowPerfHUD() const { return m_allowPerfHUD; }
    void SetAllowPerfHUD(bool v) { m_allowPerfHUD = v; }

private:
    bool ParseNamedOption(const std::string& key, CStreamHelper& storage);

    CFilename m_startupPackageList;
    CFilename m_desktopLayoutFilename;
    // These defaults hold until an ini key or a setter replaces them: full screen at 1280 by 720,
    // without vertical sync and with the user interface at 100 percent in both directions.
    int32_t m_fullScreenWidth = 1280;
    int32_t m_fullScreenHeight = 720;
    bool m_fullScreenVSync = false;
    int32_t m_uiHeightPercentage = 100;
    int32_t m_uiWidthPercentage = 100;
    std::string m_gameName;
    EApplicationWindowStyle m_windowStyle = APPLICATION_WINDOW_STYLE_Fullscreen;
    bool m_runGameOnStartup = false;
    int32_t m_frameRateLimit = 0;
    bool m_showLogo = false;
    bool m_allowPerfHUD = false;
    // A map keeps its entries in place when others are added, so a reference to one option
    // survives the insertion of another.
    std::map<std::string, CApplicationOption> m_options;
    std::string m_windowTitle;
};

}  // namespace brisko
