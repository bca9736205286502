/*
 * Opens a command's source, printing the reason on standard error when it cannot be opened.
 */
#include "cli/OpenedSource.h"

#include "cli/Diagnostics.h"
#include "cli/EngineMessages.h"

namespace cli {

std::shared_ptr<const engine::Source> OpenOrReport(const std::string& path) {
    engine::OpenResult opened = engine::OpenSource(path);
    if (!opened.source) Report(path, DescribeOpenError(opened));
    return std::move(opened.source);
}

}  // namespace cli
