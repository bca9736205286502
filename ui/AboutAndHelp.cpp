// The about box, painting, help, the home page, and the close sequence with
// its update question.
#include <cstdint>

#include "engine/PathNames.h"
#include "platform/FileChecks.h"
#include "res/ResourceIds.h"
#include "ui/MainDialog.h"
#include "ui/Texts.h"
#include "ui/WebAddresses.h"

namespace {

// The update question comes at most once in this many seconds (180 days).
constexpr std::int64_t kUpdateQuestionInterval = 180LL * 86400;

}  // namespace

void MainDialog::OnPaint(bool minimized) {
    // Minimized, the desktop shows the dialog's icon itself.
    if (!minimized) RefreshPosition();
}

void MainDialog::OnHomepage() { Ui().LaunchBrowser(kMakerWebSiteUrl); }

void MainDialog::OnHelpButton() {
    // The help book beside the executable, else the installed one.
    std::string folder = engine::GetDirectoryPart(services_.system.ExecutableFolder()) + "help/";
    if (!platform::FileExists(folder + "Quorvane.hhp") && !services_.system.InstalledDataFolder().empty())
        folder = services_.system.InstalledDataFolder() + "help/";
    Ui().LaunchHelp(folder + "Quorvane.hhp", "Introduction.htm");
}

void MainDialog::OnClose() {
    services_.profile.WriteProfileString("Option", "output_folder", session_.OutputFolder());
    DestroyPreview();
    PromptForUpdate(services_, kProductHomePageUrl);
    Ui().CloseMainDialog(platform::DialogEnd::Cancelled);
}

void PromptForUpdate(platform::Services& services, const std::string& url) {
    const std::int64_t now = services.system.Now();
    const auto now32 = static_cast<std::uint32_t>(now);
    // The store keeps the time as an unsigned 32-bit count of seconds.
    const std::int64_t stored = services.profile.GetProfileInt("Setup", "t_first_update", now32);
    if (stored == static_cast<std::int64_t>(now32))
        services.profile.WriteProfileInt("Setup", "t_first_update", now32);
    if (stored + kUpdateQuestionInterval >= now) return;

    auto answer = services.ui.MessageBox({platform::BoxKind::Ownerless, ui::kUpdateCaption, ui::kUpdateQuestion,
                                          platform::BoxButtons::YesNo, platform::BoxIcon::None});
    if (answer == platform::BoxAnswer::Yes && !services.ui.LaunchBrowser(url)) {
        services.ui.MessageBox({platform::BoxKind::Ownerless, ui::kBrowserFailedCaption,
                                ui::FormatText(ui::kBrowserFailed, {kMakerWebSiteUrl}), platform::BoxButtons::Ok,
                                platform::BoxIcon::None});
    }
    services.profile.WriteProfileInt("Setup", "t_first_update", now32);
}
