#include "shell/CGameStartupPolicy.h"

#include <vector>

#include "shell/CApplication.h"
#include "app/CApplicationSettings.h"
#include "shell/CApplicationWindow.h"
#include "app/CDisplay.h"
#include "core/CDirectoryBrowsing.h"
#include "core/CFileSystem.h"
#include "core/CPackageDecoder.h"
#include "core/FilePaths.h"

namespace brisko {

namespace {

bool EndsWithPak(const std::string& name) {
    return name.size() >= 4 && name.compare(name.size() - 4, 4, ".pak") == 0;
}

// The data directory's files whose names end in ".pak", in listing order.
std::vector<std::string> ListArchives() {
    auto* browsing = static_cast<CDirectoryBrowsing*>(CDirectoryBrowsing::CreateInstance());
    browsing->ListTree(CFilename::GetDataDirectory(), std::string());
    std::vector<std::string> archives;
    for (const CDirectoryBrowsing::Entry& e : browsing->GetEntries())
        if (EndsWithPak(e.relativePath)) archives.push_back(e.relativePath);
    browsing->Clear();
    browsing->Uninitialize();
    return archives;
}

}  // namespace

std::string CGameStartupPolicy::GetConfigFileName(CApplicationSettings& settings) {
    settings.SetStartupPackageList(MakeFilename(kStartupList, kFolderData));
    return kConfigFileName;
}

void CGameStartupPolicy::SetDefaultDataDirectory() { CFilename::SetDataDirectory(kDataDirectory); }

void CGameStartupPolicy::InstallPackageDecoder(CPackageDecoder* decoder) {
    if (!decoder) return;
    decoder->SetStep(GetDataFormatKeys().policyStep);
    CFileSystem::SetDecoder(decoder);
}

void CGameStartupPolicy::MountDataArchives(CApplication&) {
    const std::string& data = CFilename::GetDataDirectory();
    for (const std::string& relative : ListArchives())
        CFileSystem::Get()->MountPackedStorage(CFilename(data + relative, relative, true));
}

void CGameStartupPolicy::VerifyDataArchives(CApplication& application) {
    for (const std::string& relative : ListArchives()) {
        const std::string list = relative.substr(0, relative.size() - 4) + ".if";
        if (Failed(application.VerifyPackageFile(list))) {
            if (CApplicationWindow* window = application.GetWindow()) window->SetError(kCrcFailedText);
            application.RequestExit();
            return;
        }
    }
}

void CGameStartupPolicy::RegisterDisplayModes(CDisplay& display) {
    for (int32_t height : {720, 1080}) {
        CDisplayMode mode;
        mode.Width = height == 720 ? 1280 : 1920;
        mode.Height = height;
        mode.BitsPerPixel = 32;
        mode.RefreshRate = 60;
        display.AddCompatibleMode(mode);
    }
    display.RequirementKind = 0;
    display.MatchPolicy = 1;
    display.FallbackPolicy = 2;
}

}  // namespace brisko
