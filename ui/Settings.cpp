// The stored output locations.
#include "engine/PathNames.h"
#include "ui/DefaultLocations.h"
#include "ui/MainDialog.h"

std::string CMainDialog::ReadProfilePath(std::string section, std::string key, std::string defaultPath,
                                         int folder) {
    auto& profile = services_.profile;
    if (m_osvi.dwMajorVersion < platform::kFirstVersionWithUserFolders || folder != kMusicFolderId)
        return profile.GetProfileString(section, key, defaultPath);

    // The folder is looked up on every call, whether or not a value is
    // stored, so a missing folder is reported even then.
    auto music = services_.system.MusicFolder();
    if (!music) {
        MessageBox("Can not get My Music directory!", "Error");
        return profile.GetProfileString(section, key, defaultPath);
    }
    return profile.GetProfileString(section, key, *music + engine::GetFileNamePart(defaultPath));
}
