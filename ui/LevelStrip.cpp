// The level strip above the seek slider: the loudness of the open source
// over time, measured in the background once it is open (the visible part
// first) or taken from the cache; zoomed with the wheel and + and -;
// clicked to seek; the range's start and end drawn on it and dragged to
// unit starts; the check's damage marked on it.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <set>

#include "application/LevelsCache.h"
#include "engine/TimeUnits.h"
#include "levels/Levels.h"
#include "platform/IntegerField.h"
#include "res/ResourceIds.h"
#include "ui/DialogJobPorts.h"
#include "ui/MainDialog.h"
#include "ui/SecondsField.h"
#include "ui/PreviewTime.h"
#include "ui/Texts.h"

// A measure under way, shared by the dialog and its worker: the dialog
// stops it or moves its focus, the worker tells how it ended.
struct MainDialog::LevelsMeasure {
    // The shared_ptr keeps the measured source alive for the worker even if the session opens
    // another one meanwhile.
    std::shared_ptr<const engine::Source> source;
    bool loudness = false;
    // Set by StopLevels. The worker reads it through options.cancel.
    std::atomic<bool> cancel{false};
    // Written on the UI thread by StartLevels and ShowStrip, and read by the worker through
    // options.focusUnit.
    std::atomic<std::int64_t> focusUnit{0};
    // Only the completion callback reads it, and only after the worker has returned.
    levels::Error error = levels::Error::None;  // written by the worker before it returns
};

namespace {

// Units a chunk of the strip's measure holds: about 33 s at 48 kHz, so
// that the strip fills in steps a user sees.
constexpr std::int64_t kStripChunkUnits = 1024;
// The floor of the strip's scale: a column at or below it is empty.
constexpr float kFloorDb = -60.0f;

std::string CacheFolder(platform::Services& services) {
    // A missing system cache folder is passed on as an empty string.
    return application::LevelsCacheFolder(services.system.CacheFolder().value_or(std::string()));
}

// Maps dB linearly from the -60 floor up to 0 onto 0..1, clamped. -60 gives 0, -30 gives 0.5, and
// 0 or above gives 1.
float Height(float db) { return std::clamp((db - kFloorDb) / -kFloorDb, 0.0f, 1.0f); }

// Converts each slice sum into the strip's form; loudness is narrowed from its own type to float.
std::vector<application::LevelSums> SumsOf(const std::vector<levels::SliceSums>& sums) {
    std::vector<application::LevelSums> out;
    out.reserve(sums.size());
    for (const levels::SliceSums& s : sums)
        out.push_back({s.peak, s.squares, s.samples, static_cast<float>(s.loudnessLufs)});
    return out;
}

}  // namespace

void MainDialog::StartLevels(bool loudness) {
    // Any measure under way is stopped first, so only the new measure's chunks and completion are
    // accepted.
    StopLevels();
    const std::shared_ptr<const engine::Source> source = session_.Source();
    stripMessage_.clear();
    // No source, or a source with no units, gives an empty strip with a slice length of 1.
    if (!source || source->unitCount() == 0) {
        stripLevels_.Reset(0, 1, false);
        stripOrigin_ = "none";
        ShowStrip();
        return;
    }
    // A slice lasts one unit, and at least one tick. The count rounds up: 1000 ticks at 300 ticks
    // per unit give 4 slices.
    const std::int64_t sliceTicks = std::max<std::int64_t>(source->unitTicks(), 1);
    const std::int64_t slices = (source->durationTicks() + sliceTicks - 1) / sliceTicks;
    // Levels kept from before show at once; loudness only when they hold it.
    if (auto cached = application::LoadLevels(CacheFolder(services_), source->path(), source->identity(), sliceTicks);
        cached && static_cast<std::int64_t>(cached->sums.size()) == slices && (cached->loudness || !loudness)) {
        stripLevels_.Reset(slices, sliceTicks, cached->loudness);
        stripLevels_.SetAll(std::move(cached->sums));
        stripOrigin_ = "cache";
        ShowStrip();
        return;
    }
    // Otherwise the strip starts empty, with the requested loudness flag, and fills as chunks
    // arrive.
    stripLevels_.Reset(slices, sliceTicks, loudness);
    stripOrigin_ = "measuring";
    auto measure = std::make_shared<LevelsMeasure>();
    measure->source = source;
    measure->loudness = loudness;
    measure->focusUnit = source->index().UnitAtTime(stripView_.From());
    // stripMeasure_ marks the current measure. Posted chunks and the completion compare against it
    // and do nothing once it has been replaced or reset.
    stripMeasure_ = measure;
    ShowStrip();
    Ui().RunInBackground(
        [this, measure, sliceTicks](const platform::UiServices::UiPoster& post) {
            const engine::Source& measured = *measure->source;
            levels::Options options;
            options.sliceTicks = sliceTicks;
            options.chunkUnits = kStripChunkUnits;
            options.cancel = &measure->cancel;
            options.focusUnit = &measure->focusUnit;
            options.loudness = measure->loudness;
            options.onChunk = [&](const levels::ChunkReport& chunk) {
                const engine::ChainIndex& index = measured.index();
                const std::int64_t from = index.UnitTime(chunk.firstUnit);
                // A chunk that reaches the last unit ends at the source's duration rather than at
                // a unit time, so the final slice extends to the end.
                const std::int64_t to =
                    chunk.lastUnit >= measured.unitCount() ? measured.durationTicks() : index.UnitTime(chunk.lastUnit);
                // The sums are converted on the worker and copied into the posted closure, which
                // does nothing if this measure is no longer current.
                post([this, measure, first = chunk.firstSlice, sums = SumsOf(chunk.sums), from, to] {
                    if (measure != stripMeasure_) return;
                    stripLevels_.Add(first, sums, from, to);
                    ShowStrip();
                });
            };
            // The error is written before the worker returns, and only then does the completion
            // run.
            measure->error = levels::Measure(measured, options).error;
        },
        [this, measure] {
            // A stopped or replaced measure's completion changes nothing.
            if (measure != stripMeasure_) return;
            stripMeasure_.reset();
            switch (measure->error) {
            case levels::Error::None: {
                stripOrigin_ = "measured";
                const engine::Source& source = *measure->source;
                // A cache that cannot be written costs only the next measure.
                static_cast<void>(application::SaveLevels(
                    CacheFolder(services_), source.path(), source.identity(),
                    {stripLevels_.SliceTicks(), stripLevels_.HasLoudness(), stripLevels_.All()}));
                break;
            }
            // Cancelled returns without a redraw and keeps whatever levels were added.
            case levels::Error::Cancelled: return;
            case levels::Error::NoDecoder: stripMessage_ = ui::kLevelsNoDecoder; break;
            case levels::Error::CannotDecode: stripMessage_ = ui::kLevelsCannotDecode; break;
            case levels::Error::CannotOpen:
            case levels::Error::Changed:
            case levels::Error::CannotRead: stripMessage_ = ui::kLevelsCannotRead; break;
            }
            // Any failure message empties the levels and marks the origin "failed". ShowStrip then
            // shows the message instead of columns.
            if (!stripMessage_.empty()) {
                stripOrigin_ = "failed";
                stripLevels_.Reset(0, 1, false);
            }
            ShowStrip();
        });
}

void MainDialog::StopLevels() {
    // Setting cancel asks the worker to end. Resetting the pointer makes its pending chunks and
    // completion ignored, while the levels already added stay.
    if (stripMeasure_) stripMeasure_->cancel = true;
    stripMeasure_.reset();
    // "measuring" would never be changed again once the measure is dropped, so it becomes "none".
    if (stripOrigin_ == "measuring") stripOrigin_ = "none";
}

// Also true after a cache load, a failure or a stop, since none of them leaves a measure pointer.
bool MainDialog::LevelsSettled() const { return !stripMeasure_; }

void MainDialog::OnStripView() {
    stripLoudnessView_ = !stripLoudnessView_;
    // The button names the view it switches to, not the current one.
    Ui().SetControlText(res::IDC_STRIP_VIEW, stripLoudnessView_ ? ui::kStripToPeak : ui::kStripToLoudness);
    // The loudness is measured when it is first asked for.
    if (stripLoudnessView_ && session_.Source() && !stripLevels_.HasLoudness() && stripMessage_.empty())
        StartLevels(true);
    else
        ShowStrip();
}

void MainDialog::MarkDamage(const std::vector<std::int64_t>& ticks) {
    // Replaces any damage marked before.
    checkDamage_ = ticks;
    ShowStrip();
}

std::optional<std::int64_t> MainDialog::FieldTicks(const TimeFields& fields) {
    const auto hours = platform::ParseIntegerField(Ui().GetControlText(fields.hour));
    const auto minutes = platform::ParseIntegerField(Ui().GetControlText(fields.minute));
    const auto seconds = ui::ParseSecondsField(Ui().GetControlText(fields.second));
    // Any field that does not parse gives nothing, and no message is shown.
    if (!hours || !minutes || !seconds) return std::nullopt;
    return engine::TicksFromMilliseconds(ui::TimeFieldMilliseconds(*hours, *minutes, *seconds));
}

std::int64_t MainDialog::PlayTicks() {
    PreviewPlayer* player = m_preview.get();
    // The player is asked only when it is open and reports a positive end. Its answer is stored,
    // so the last known position is returned when it cannot be asked.
    if (player != nullptr && player->State() != PlayerState::Closed && player->End().count() > 0)
        stripPosition_ = ui::TicksAtPreviewTime(player->Position());
    return stripPosition_;
}

void MainDialog::SeekToTicks(std::int64_t ticks) {
    const std::shared_ptr<const engine::Source>& source = session_.Source();
    if (!source) return;
    // Clamped to the source: -5 becomes 0, and anything past the end becomes the duration.
    stripPosition_ = std::clamp<std::int64_t>(ticks, 0, source->durationTicks());
    PreviewPlayer* player = m_preview.get();
    if (player != nullptr && player->State() != PlayerState::Closed) {
        player->SeekTo(ui::PreviewTimeAt(stripPosition_));
        player->PollPosition();
        RefreshPosition();
        // Until the player has reached it, the strip shows where it was sent.
        if (player->End().count() > 0) player->PollPosition();
    }
    stripView_.Follow(stripPosition_);
    ShowStrip();
}

void MainDialog::ShowStrip() {
    // The strip is drawn only once OnStart has attached the position control.
    if (m_staticPosition.Id() == 0) return;  // not started yet
    const std::shared_ptr<const engine::Source>& source = session_.Source();
    platform::StripPicture picture;
    picture.loudnessView = stripLoudnessView_;
    picture.message = stripMessage_;
    // Without a source the picture carries only the view flag and the message.
    if (source) {
        const int columns = stripView_.Columns();
        picture.columns.resize(static_cast<std::size_t>(columns));
        // Columns are filled with levels only when there is no message and the strip has slices.
        if (stripMessage_.empty() && stripLevels_.Slices() > 0)
            for (int c = 0; c < columns; ++c) {
                const std::int64_t from = stripView_.TimeAtColumn(c);
                // Column c covers the ticks from its own start to the next column's start, widened
                // to at least one tick so a deeply zoomed column still asks about a non-empty
                // range.
                const std::int64_t to = std::max(stripView_.TimeAtColumn(c + 1), from + 1);
                const application::LevelSummary summary = stripLevels_.Summary(from, to);
                platform::StripColumn& column = picture.columns[static_cast<std::size_t>(c)];
                // In the loudness view, levels without loudness are drawn as not filled.
                column.filled = summary.filled && (!stripLoudnessView_ || stripLevels_.HasLoudness());
                if (stripLoudnessView_) {
                    column.high = Height(summary.loudnessLufs);
                } else {
                    column.high = Height(summary.peakDb);
                    column.low = Height(summary.rmsDb);
                }
            }
        for (const application::RulerTick& tick : stripView_.Ruler())
            picture.ruler.push_back({tick.column, tick.label});
        if (const auto start = FieldTicks(kStartTime)) picture.startColumn = stripView_.ColumnOfTime(*start);
        if (const auto end = FieldTicks(kEndTime)) picture.endColumn = stripView_.ColumnOfTime(*end);
        picture.positionColumn = stripView_.ColumnOfTime(stripPosition_);
        picture.segments = VisibleSegments();
        // The set merges the source's stream problems with the check's damage into distinct,
        // sorted columns. Columns outside the visible ones are dropped.
        std::set<int> damage;
        for (const engine::StreamProblem& problem : source->damage()) damage.insert(stripView_.ColumnOfTime(problem.tick));
        for (const std::int64_t tick : checkDamage_) damage.insert(stripView_.ColumnOfTime(tick));
        for (const int column : damage)
            if (column >= 0 && column < columns) picture.damageColumns.push_back(column);
        picture.caption = stripLoudnessView_ ? ui::kStripLoudnessCaption : ui::kStripPeakCaption;
        // While measuring, the caption adds the filled share: 250 of 1000 slices gives 25.
        if (stripMeasure_ && stripLevels_.Slices() > 0)
            picture.caption = ui::FormatText(
                ui::kStripMeasuring,
                {picture.caption, std::to_string(stripLevels_.FilledSlices() * 100 / stripLevels_.Slices())});
    }
    // The control's text is set only when it differs from the message.
    if (Ui().GetControlText(res::IDC_LEVEL_STRIP) != stripMessage_) Ui().SetControlText(res::IDC_LEVEL_STRIP, stripMessage_);
    Ui().SetStripPicture(res::IDC_LEVEL_STRIP, picture);
    if (stripMeasure_ && source)
        stripMeasure_->focusUnit = source->index().UnitAtTime(std::min(stripView_.From(), source->durationTicks() - 1));
}

void MainDialog::OnStripEvent(int id, const platform::StripEvent& event) {
    using Kind = platform::StripEvent::Kind;
    if (id != res::IDC_LEVEL_STRIP) return;
    // Resizing is handled before the source test, so the column count stays right with no source
    // open.
    if (event.kind == Kind::Resized) {
        stripView_.SetColumns(event.columns);
        ShowStrip();
        return;
    }
    const std::shared_ptr<const engine::Source>& source = session_.Source();
    if (!source) return;
    const std::int64_t at = stripView_.TimeAtColumn(event.column);
    switch (event.kind) {
    case Kind::Resized: break;
    case Kind::WheelUp:
    case Kind::WheelDown:
        // The wheel zooms as + and - do, around the play position, which
        // stays in its column: a click, then the wheel, zooms in there.
        if (event.kind == Kind::WheelUp)
            stripView_.ZoomIn(PlayTicks());
        else
            stripView_.ZoomOut(PlayTicks());
        ShowStrip();
        break;
    case Kind::Press: {
        const auto start = FieldTicks(kStartTime), end = FieldTicks(kEndTime);
        // HitTest finds whether the press is on the start or end marker. A field with no number is
        // passed as -1.
        stripDragging_ = stripView_.HitTest(event.column, start.value_or(-1), end.value_or(-1));
        // A press away from both markers seeks to the time under it.
        if (stripDragging_ == application::StripMarker::None) SeekToTicks(at);
        break;
    }
    case Kind::Drag:
    case Kind::Release: {
        if (stripDragging_ != application::StripMarker::None) {
            // A marker is dragged from unit start to unit start.
            const std::int64_t snapped = stripView_.SnapToUnit(std::clamp<std::int64_t>(at, 0, source->durationTicks()));
            ShowTime(stripDragging_ == application::StripMarker::Start ? kStartTime : kEndTime,
                     application::FieldMillisecondsOf(snapped));
            UpdateJobSummary();
        }
        // Release applies the final position before it ends the drag.
        if (event.kind == Kind::Release) stripDragging_ = application::StripMarker::None;
        break;
    }
    }
}

// Segments that PlaceSegment cannot place, or that lie wholly left or right of the view, are
// skipped. Partly visible ones keep their unclipped columns. Each span carries its 1-based row
// number and whether it is selected.
std::vector<platform::StripSpan> MainDialog::VisibleSegments() const {
    std::vector<platform::StripSpan> spans;
    const std::shared_ptr<const engine::Source>& source = session_.Source();
    if (!source) return spans;
    const int columns = stripView_.Columns();
    for (std::size_t i = 0; i < segments_.Size(); ++i) {
        const std::optional<application::PlacedSegment> placed = application::PlaceSegment(*source, segments_.Segments()[i]);
        if (!placed) continue;
        const int from = stripView_.ColumnOfTime(placed->startTicks), to = stripView_.ColumnOfTime(placed->endTicks);
        if (to < 0 || from >= columns) continue;
        spans.push_back({from, to, static_cast<int>(i + 1), segments_.Selected() == i});
    }
    return spans;
}

// Counts filled and damaged columns with the same column ranges and bounds that ShowStrip uses.
// Times are written in milliseconds, and "-" stands for a field with no number.
std::string MainDialog::DescribeStrip() {
    const auto ms = [](std::int64_t ticks) { return std::to_string(engine::MillisecondsOf(ticks)); };
    const auto start = FieldTicks(kStartTime), end = FieldTicks(kEndTime);
    std::int64_t filled = 0, damage = 0;
    if (session_.Source() && stripMessage_.empty() && stripLevels_.Slices() > 0)
        for (int c = 0; c < stripView_.Columns(); ++c) {
            const std::int64_t from = stripView_.TimeAtColumn(c);
            if (stripLevels_.Summary(from, std::max(stripView_.TimeAtColumn(c + 1), from + 1)).filled) ++filled;
        }
    if (const auto& source = session_.Source()) {
        std::set<int> columns;
        for (const engine::StreamProblem& problem : source->damage()) columns.insert(stripView_.ColumnOfTime(problem.tick));
        for (const std::int64_t tick : checkDamage_) columns.insert(stripView_.ColumnOfTime(tick));
        // Each comparison adds 1 when the column is visible and 0 otherwise.
        for (const int column : columns) damage += column >= 0 && column < stripView_.Columns();
    }
    std::string line = "strip from=" + ms(stripView_.From()) + " to=" + ms(stripView_.To()) +
                       " columns=" + std::to_string(stripView_.Columns()) + " filled=" + std::to_string(filled) +
                       " start=" + (start ? ms(*start) : "-") + " end=" + (end ? ms(*end) : "-") +
                       " position=" + ms(stripPosition_) + " damage=" + std::to_string(damage) +
                       " view=" + (stripLoudnessView_ ? "lufs" : "peak") + " levels=" + stripOrigin_ +
                       " segments=" + std::to_string(VisibleSegments().size());
    return line;
}
