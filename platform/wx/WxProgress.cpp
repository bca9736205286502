// Jobs behind a progress box: the job runs on a worker thread while this,
// the user-interface thread, keeps the dialog painting and shows the box.
#include <wx/app.h>
#include <wx/progdlg.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/wx/WxMainDialog.h"
#include "platform/wx/WxUi.h"

namespace platform::wx {
namespace {

// The job's last report, handed from the worker thread to this one.
class LatestReport final : public ProgressReporter {
public:
    void Report(int percent, const std::string& text) override {
        std::lock_guard<std::mutex> lock(mutex_);
        percent_ = std::clamp(percent, 0, 100);
        text_ = text;
    }
    const std::atomic<bool>& CancelRequested() const override { return cancel_; }

    std::pair<int, std::string> Latest() {
        std::lock_guard<std::mutex> lock(mutex_);
        return {percent_, text_};
    }
    void Cancel() { cancel_ = true; }

private:
    std::atomic<bool> cancel_{false};
    std::mutex mutex_;
    int percent_ = 0;
    std::string text_;
};

// Test hook: with QUORVANE_TEST_CANCEL_SEEN set, the file it names is made
// once the box has taken the user's Cancel, so that a GUI test holding the
// job can let it go on only then.
void NoteCancelTaken() {
    if (const char* path = std::getenv("QUORVANE_TEST_CANCEL_SEEN"); path != nullptr && *path != '\0')
        std::ofstream{path};
}

// A job this short finishes before a box would be worth reading.
constexpr long kShowAfterMs = 500;
constexpr unsigned long kPollMs = 40;

}  // namespace

void WxUi::RunWithProgress(const std::string& title, const std::function<void(ProgressReporter&)>& job) {
    LatestReport report;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        job(report);
        done = true;
        wxWakeUpIdle();
    });

    wxStopWatch watch;
    std::unique_ptr<wxProgressDialog> box;
    while (!done) {
        auto [percent, text] = report.Latest();
        if (!box && watch.Time() >= kShowAfterMs) {
            box = std::make_unique<wxProgressDialog>(
                wxString::FromUTF8(title), wxString::FromUTF8(text), 100, dialog_,
                wxPD_APP_MODAL | wxPD_CAN_ABORT | wxPD_ELAPSED_TIME | wxPD_REMAINING_TIME | wxPD_SMOOTH);
        }
        if (box) {
            // 100 would end the box before the job has returned.
            if (!report.CancelRequested() && !box->Update(std::min(percent, 99), wxString::FromUTF8(text))) {
                report.Cancel();
                NoteCancelTaken();
            }
            else if (report.CancelRequested())
                box->Pulse();
        } else {
            // Paint, but take no input: nothing else may start meanwhile.
            wxSafeYield(nullptr, true);
        }
        wxMilliSleep(kPollMs);
    }
    worker.join();
}

}  // namespace platform::wx
