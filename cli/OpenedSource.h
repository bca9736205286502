// Opening the source every command starts from, with the message when it
// cannot be opened.
#pragma once
#include <memory>
#include <string>

#include "engine/Source.h"

namespace cli {

// The source, or null after its message.
std::shared_ptr<const engine::Source> OpenOrReport(const std::string& path);

}  // namespace cli
