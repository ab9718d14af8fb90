#pragma once
// The game's start-up policy: names the configuration file, the data directory and the game,
// installs the archive decoder, mounts and verifies the data archives and states the display
// modes the game supports. A plain object with a table of ten operations, owned by the
// application.
#include <cstdint>
#include <string>

namespace brisko {

class CApplication;
class CApplicationSettings;
class CDisplay;
class CGame;
class CPackageDecoder;

class IGameStartupPolicy {
public:
    virtual ~IGameStartupPolicy() = default;
    virtual void OnCreate() = 0;
    // A new game in the live-object list (not initialised), or null to let the application
    // make a plain game.
    virtual CGame* CreateGame(const std::string& gameName) = 0;
    virtual std::string GetConfigFileName(CApplicationSettings& settings) = 0;
    virtual void SetDefaultDataDirectory() = 0;
    virtual void InstallPackageDecoder(CPackageDecoder* decoder) = 0;
    virtual void MountDataArchives(CApplication& application) = 0;
    virtual void VerifyDataArchives(CApplication& application) = 0;
    virtual std::string GetGameName() = 0;
    virtual void RegisterDisplayModes(CDisplay& display) = 0;
    // False refuses the game; the message may be replaced.
    virtual bool IsGameStartupReady(std::string& message) = 0;
};

// The game's policy. The wall game's factory plugs in through CreateGame; until then no game is
// made by the policy.
class CGameStartupPolicy : public IGameStartupPolicy {
public:
    static constexpr const char* kConfigFileName = "Config_Brisko.ini";
    static constexpr const char* kStartupList = "Games\\ZovoVize\\Quillmoor\\Startup.lst";
    static constexpr const char* kDataDirectory = ".\\";
    static constexpr const char* kGameName = "Brisko";
    static constexpr const char* kCrcFailedText = "CRC failed. Please reinstall your application.";

    explicit CGameStartupPolicy(std::string gameName = kGameName) : m_gameName(std::move(gameName)) {}

    void OnCreate() override {}
    CGame* CreateGame(const std::string&) override { return nullptr; }
    std::string GetConfigFileName(CApplicationSettings& settings) override;
    void SetDefaultDataDirectory() override;
    void InstallPackageDecoder(CPackageDecoder* decoder) override;
    void MountDataArchives(CApplication& application) override;
    void VerifyDataArchives(CApplication& application) override;
    std::string GetGameName() override { return m_gameName; }
    void RegisterDisplayModes(CDisplay& display) override;
    bool IsGameStartupReady(std::string&) override { return true; }

private:
    std::string m_gameName;
};

}  // namespace brisko
