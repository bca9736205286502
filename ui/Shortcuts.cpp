// Quicker ways to the dialog's commands: the keys of the preview and of
// "Open AC3", a file dropped on the dialog, and the file named on the
// command line.
#include <algorithm>
#include <chrono>
#include <cstdint>

#include "engine/TimeUnits.h"
#include "ui/MainDialog.h"

namespace {

using platform::MediaTime;

constexpr MediaTime kStep = std::chrono::seconds(5);

// A duration in engine ticks as the player's time, to the nearest.
MediaTime MediaTimeOf(std::int64_t ticks) {
    constexpr std::int64_t kUnitsPerSecond = MediaTime::period::den;
    return MediaTime((ticks * kUnitsPerSecond + engine::kTicksPerSecond / 2) / engine::kTicksPerSecond);
}

}  // namespace

bool MainDialog::OnShortcut(platform::Shortcut key) {
    using platform::Shortcut;
    if (key == Shortcut::Open) {
        OnOpenAc3();
        return true;
    }
    if (key >= Shortcut::ZoomIn) return OnStripKey(key);
    // The player that takes the preview keys: one that has a file. Without
    // it the keys do what they do anyway where the focus is.
    PreviewPlayer* player = m_preview.get();
    if (player == nullptr || player->State() == PlayerState::Closed) return false;
    if (key == Shortcut::PlayPause) {
        if (player->PlayingOrAboutTo())
            OnPause();
        else
            OnPlay();
        return true;
    }

    const bool frameStep = key == Shortcut::FrameBack || key == Shortcut::FrameForward;
    // Frame steps find a place while the sound stands still; while it plays
    // the position moves on by itself.
    const std::shared_ptr<const engine::Source>& source = session_.Source();
    if (frameStep && (player->PlayingOrAboutTo() || !source)) return true;

    // A step starts from where the player is now, not from the last poll,
    // which may be a second old.
    player->PollPosition();
    MediaTime target = player->Position();
    switch (key) {
    case Shortcut::ToStart: target = MediaTime(0); break;
    case Shortcut::Back: target -= kStep; break;
    case Shortcut::Forward: target += kStep; break;
    case Shortcut::FrameBack:
    case Shortcut::FrameForward: {
        const MediaTime frame = MediaTimeOf(source->unitTicks());
        target += key == Shortcut::FrameForward ? frame : -frame;
        break;
    }
    default: break;  // handled above
    }
    // Until the graph has told the end of the media, nothing can be reached
    // but the start.
    target = std::clamp(target, MediaTime(0), std::max(player->End(), MediaTime(0)));
    player->SeekTo(target);
    // The position text and the slider follow at once, as after a poll.
    player->PollPosition();
    RefreshPosition();
    return true;
}

// The strip's keys, with a source: + and - zoom around the play position;
// I and O take the start of the unit playing as the range's start or end;
// [ and ] move the play position to the range's start or end before or
// after it (the start when it is before neither, the end when after both),
// where a cut begins or ends, as a cutter checks its edges.
bool MainDialog::OnStripKey(platform::Shortcut key) {
    using platform::Shortcut;
    const std::shared_ptr<const engine::Source>& source = session_.Source();
    if (!source) return false;
    const std::int64_t position = PlayTicks();
    switch (key) {
    case Shortcut::ZoomIn: stripView_.ZoomIn(position); break;
    case Shortcut::ZoomOut: stripView_.ZoomOut(position); break;
    case Shortcut::MarkStart:
    case Shortcut::MarkEnd: {
        // The unit holding the position; a millisecond's slack for a
        // player that reports a unit start a hair early.
        const std::int64_t unitStart = stripView_.PreviousUnitStart(
            std::min(position + engine::kTicksPerMillisecond, source->durationTicks()) + 1);
        ShowTime(key == Shortcut::MarkStart ? kStartTime : kEndTime, application::FieldMillisecondsOf(unitStart));
        UpdateJobSummary();
        return true;
    }
    case Shortcut::PreviousMark:
    case Shortcut::NextMark: {
        std::vector<std::int64_t> marks;
        if (const auto start = FieldTicks(kStartTime)) marks.push_back(stripView_.SnapToUnit(*start));
        if (const auto end = FieldTicks(kEndTime)) marks.push_back(stripView_.SnapToUnit(*end));
        std::sort(marks.begin(), marks.end());
        if (marks.empty()) return true;
        // Within half a millisecond counts as at the mark.
        const std::int64_t slack = engine::kTicksPerMillisecond / 2;
        std::optional<std::int64_t> target;
        if (key == Shortcut::PreviousMark) {
            for (const std::int64_t mark : marks)
                if (mark < position - slack) target = mark;
            if (!target) target = marks.front();
        } else {
            for (auto it = marks.rbegin(); it != marks.rend(); ++it)
                if (*it > position + slack) target = *it;
            if (!target) target = marks.back();
        }
        SeekToTicks(*target);
        return true;
    }
    default: return false;
    }
    ShowStrip();
    return true;
}

// The first file dropped opens as one chosen with "Open AC3" would. A drop
// of something that is not a local file arrives without paths and is
// refused as a file that cannot be opened.
void MainDialog::OnDropFiles(const std::vector<std::string>& paths) {
    OpenSourcePath(paths.empty() ? std::string() : paths.front());
}

void MainDialog::OnOpenAtStart() {
    const std::string path = std::move(m_pathToOpenAtStart);
    m_pathToOpenAtStart.clear();
    if (!path.empty()) OpenSourcePath(path);
}
