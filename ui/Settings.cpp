// The stored output locations.
#include "engine/PathNames.h"
#include "ui/DefaultLocations.h"
#include "ui/DialogJobPorts.h"
#include "ui/MainDialog.h"

// A stored output location, or the default in the user's music folder.
std::string MainDialog::ReadOutputLocation(const std::string& key, const std::string& defaultPath) {
    auto& profile = services_.profile;

    // The folder is looked up on every call, whether or not a value is
    // stored, so a missing folder is reported even then.
    auto music = services_.system.MusicFolder();
    if (!music) {
        ui::ShowMessage(*this, ui::kNoMusicFolder);
        return profile.GetProfileString("Option", key, defaultPath);
    }
    return profile.GetProfileString("Option", key, *music + engine::GetFileNamePart(defaultPath));
}
