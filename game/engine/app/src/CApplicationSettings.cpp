/*
 * Holds the application's start-up settings and fills them from config keys. ParseConfigKey takes
 * a key and the stream positioned at its value; known keys go into members or process-wide state
 * such as the data directory, and the rest go to ParseNamedOption, which sets them as named
 * options. Defaults for named options come in through RegisterOption and SetIntOptionDefault, and
 * GetOption and GetIntOption read them back. Initialize sets a default data directory, so it has
 * to run before the config is parsed or it would overwrite the configured one.
 */
#include "app/CApplicationSettings.h"

#include <unistd.h>

#include "core/CStreamHelper.h"
#include "core/FilePaths.h"
#include "core/PropertyRegistration.h"

namespace brisko {

namespace {
// A static inside a function is built on first use, so the string exists even if another file's
// static initializer asks for it. Getter and setter below share this one process-wide value.
std::string& ApplicationRelativeDirectory() {
    static std::string dir;
    return dir;
}

// The working directory spelled as a data folder: backslashes and one at the end.
std::string WorkingDirectory() {
    // Zero-filled and one byte longer than the size given to getcwd, so the text is terminated in
    // every case. A path too long for it makes getcwd fail, and the relative folder is returned
    // instead.
    char buffer[261] = {};
    if (!getcwd(buffer, sizeof buffer - 1)) return ".\\";
    std::string dir = buffer;
    for (char& c : dir)
        if (c == '/') c = '\\';
    return dir + "\\";
}
}  // namespace

const std::string& GetApplicationRelativeDirectory() { return ApplicationRelativeDirectory(); }
void SetApplicationRelativeDirectory(std::string directory) { ApplicationRelativeDirectory() = std::move(directory); }

const CStringConverterEnum& ApplicationWindowStyleConverter() {
    static const CStringConverterEnum c("APPLICATION_WINDOW_STYLE_",
                                        {{"APPLICATION_WINDOW_STYLE_Invisible", APPLICATION_WINDOW_STYLE_Invisible},
                                         {"APPLICATION_WINDOW_STYLE_Windowed", APPLICATION_WINDOW_STYLE_Windowed},
                                         {"APPLICATION_WINDOW_STYLE_Fullscreen", APPLICATION_WINDOW_STYLE_Fullscreen}});
    return c;
}
const CSerializerEnum& ApplicationWindowStyleSerializer() {
    static const CSerializerEnum s(ApplicationWindowStyleConverter());
    return s;
}

BRISKO_IMPLEMENT_CLASS(CApplicationSettings, CBaseClass, false)
void CApplicationSettings::RegisterProperties(CClassInfo* ci) {
    using C = CApplicationSettings;
    RegisterValueProperty<CFilename, C>(ci, "StartupPackageList", &C::GetStartupPackageList, nullptr,
                                        &C::SetStartupPackageList, CFilename());
    RegisterValueProperty<CFilename, C>(ci, "DesktopLayoutFilename", &C::GetDesktopLayoutFilename, nullptr,
                                        &C::SetDesktopLayoutFilename, CFilename());
    RegisterValueProperty<int32_t, C>(ci, "FullScreenWidth", &C::GetFullScreenWidth, nullptr, &C::SetFullScreenWidth,
                                      1280);
    RegisterValueProperty<int32_t, C>(ci, "FullScreenHeight", &C::GetFullScreenHeight, nullptr,
                                      &C::SetFullScreenHeight, 720);
    RegisterValueProperty<bool, C>(ci, "FullScreenVSync", &C::GetFullScreenVSync, nullptr, &C::SetFullScreenVSync,
                                   false);
    RegisterValueProperty<int32_t, C>(ci, "UserInterfaceHeightScreenPercentage",
                                      &C::GetUserInterfaceHeightScreenPercentage, nullptr,
                                      &C::SetUserInterfaceHeightScreenPercentage, 100);
    RegisterValueProperty<int32_t, C>(ci, "UserInterfaceWidthScreenPercentage",
                                      &C::GetUserInterfaceWidthScreenPercentage, nullptr,
                                      &C::SetUserInterfaceWidthScreenPercentage, 100);
    RegisterValueProperty<std::string, C>(ci, "GameName", &C::GetGameName, nullptr, &C::SetGameName, std::string());
    RegisterEnumProperty<EApplicationWindowStyle, C>(ci, "ApplicationWindowStyle", "EApplicationWindowStyle",
                                                     ApplicationWindowStyleConverter(),
                                                     ApplicationWindowStyleSerializer(),
                                                     &C::GetApplicationWindowStyle, nullptr,
                                                     &C::SetApplicationWindowStyle,
                                                     APPLICATION_WINDOW_STYLE_Fullscreen);
    // ParseConfigKey has no case for this name, nor for FrameRateLimit, ShowLogo or AllowPerfHUD.
    // A config key so named becomes a named option and leaves the property as it is.
    RegisterValueProperty<bool, C>(ci, "RunGameOnStartup", &C::GetRunGameOnStartup, nullptr, &C::SetRunGameOnStartup,
                                   false);
    RegisterValueProperty<int32_t, C>(ci, "FrameRateLimit", &C::GetFrameRateLimit, nullptr, &C::SetFrameRateLimit, 0);
    RegisterValueProperty<bool, C>(ci, "ShowLogo", &C::GetShowLogo, nullptr, &C::SetShowLogo, false);
    RegisterValueProperty<bool, C>(ci, "AllowPerfHUD", &C::GetAllowPerfHUD, nullptr, &C::SetAllowPerfHUD, false);
}

Result CApplicationSettings::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    CFilename::SetDataDirectory("Data\\");
    return kOk;
}

// Creates the entry if the name is new. A locked entry keeps its flag, so registering a default
// late cannot undo a value that was locked earlier.
void CApplicationSettings::RegisterOption(const std::string& name, bool defaultValue) {
    CApplicationOption& o = m_options[name];
    if (!o.locked) o.flag = defaultValue;
}

void CApplicationSettings::SetIntOptionDefault(const std::string& name, int32_t defaultValue) {
    // Flag and number live in the same entry, so one lock on a name covers both defaults.
    CApplicationOption& o = m_options[name];
    if (!o.locked) o.number = defaultValue;
}

void CApplicationSettings::LockOption(const std::string& name) {
    // Uses find rather than indexing so that locking an unknown name does nothing instead of
    // creating an entry. An option must therefore exist before it can be locked.
    auto it = m_options.find(name);
    if (it != m_options.end()) it->second.locked = true;
}

bool CApplicationSettings::GetOption(const std::string& name) const {
    auto it = m_options.find(name);
    // An unknown name reads as false, and the lookup adds nothing to the table.
    return it != m_options.end() && it->second.flag;
}

int32_t CApplicationSettings::GetIntOption(const std::string& name) const {
    auto it = m_options.find(name);
    return it == m_options.end() ? 0 : it->second.number;
}

// Returns true for each key it knows, even when the value cannot be read; the setting then keeps
// its previous value. Just the named-option path can return false.
bool CApplicationSettings::ParseConfigKey(const std::string& key, CStreamHelper& s) {
    if (key == "FullScreenWidth" || key == "FullScreenHeight") {
        int32_t v;
        if (Succeeded(s.ReadInt32(v))) (key == "FullScreenWidth" ? m_fullScreenWidth : m_fullScreenHeight) = v;
    } else if (key == "FullScreenVSync") {
        bool v;
        if (Succeeded(s.ReadBool(v))) m_fullScreenVSync = v;
    } else if (key == "RunFullScreen" || key == "RunFullDesktop") {
        bool v;
        if (Succeeded(s.ReadBool(v))) {
            // Both keys write the same member and a false value means windowed, so the last one
            // read wins: a true RunFullScreen followed by a false RunFullDesktop ends as windowed.
            EApplicationWindowStyle on =
                key == "RunFullScreen" ? APPLICATION_WINDOW_STYLE_Fullscreen : APPLICATION_WINDOW_STYLE_FullDesktop;
            m_windowStyle = v ? on : APPLICATION_WINDOW_STYLE_Windowed;
        }
    } else if (key == "StartupPackageList") {
        std::string v;
        if (Succeeded(s.ReadString(v))) m_startupPackageList = MakeFilename(v, kFolderData);
    } else if (key == "DataDirectory") {
        std::string v;
        if (Succeeded(s.ReadString(v))) {
            // The dot is expanded before it is stored, so a later change of working directory does
            // not move the data folder.
            if (v == ".") v = WorkingDirectory();
            CFilename::SetDataDirectory(v);
            // The first data directory of the file names the initial one.
            if (GetInitialDataDirectory().empty()) SetInitialDataDirectory(v);
        }
    } else if (key == "GameName") {
        // The game the application creates; the start-up policy's name until the file names one.
        std::string v;
        if (Succeeded(s.ReadString(v))) m_gameName = v;
    } else if (key == "ApplicationRelativeDirectory") {
        std::string v;
        if (Succeeded(s.ReadString(v))) SetApplicationRelativeDirectory(v);
    } else {
        return ParseNamedOption(key, s);
    }
    return true;
}

// Chooses the option's type from the first character of the value: a digit makes it an integer, a
// double quote a string, and anything else is read as a bool. So 60 sets an integer option and
// "60" in quotes a string option.
bool CApplicationSettings::ParseNamedOption(const std::string& key, CStreamHelper& s) {
    IDataStream* stream = s.GetStream();
    char c;
    do {
        // Ends the blank-skipping loop when the stream fails or runs out, so a key with no value
        // returns false and sets nothing.
        if (s.HasError() || Failed(stream->GetChar(c))) return false;
    } while (c == ' ' || c == '\t');
    // The character was read just to choose the type. It goes back so the typed reader sees the
    // whole value; otherwise 60 would be read as 0.
    if (Failed(stream->UngetChar(c))) return false;
    if (c >= '0' && c <= '9') {
        int32_t v;
        if (Failed(s.ReadInt32(v))) return false;
        SetIntOption(key, v);
    } else if (c == '"') {
        std::string v;
        if (Failed(s.ReadString(v))) return false;
        SetStringOption(key, v);
    } else {
        bool v;
        if (Failed(s.ReadBool(v))) return false;
        SetBoolOption(key, v);
    }
    return true;
}

}  // namespace brisko
