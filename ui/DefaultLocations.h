// Where the outputs go before the user has chosen anything: the music
// folder, or the home folder when there is none.
#pragma once
#include <string>

#include "platform/SystemInfo.h"

// The home folder with a trailing "/".
inline std::string PlainDefaultOutputFolder(const platform::SystemInfo& system) {
    return system.HomeFolder().value_or("") + "/";
}

// "clip1.ac3" in the home folder.
inline std::string PlainDefaultOutputFile(const platform::SystemInfo& system) {
    return PlainDefaultOutputFolder(system) + "clip1.ac3";
}
