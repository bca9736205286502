/*
 * StripView maps the visible span [from_, from_ + span_) of the source's ticks onto columns_
 * columns. Every change to the span or its start ends in Clamp, which keeps the span between
 * MinSpan and the duration and keeps it inside the source. The unit lookups go through the
 * source's ChainIndex and return 0 when there is no source or no unit. Ruler picks its step from a
 * fixed table, so that labels stand at least 100 columns apart.
 */
#include "application/StripView.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "engine/TimeUnits.h"

namespace application {

void StripView::SetSource(std::shared_ptr<const engine::Source> source) {
    source_ = std::move(source);
    from_ = 0;
    // The span is at least 1, so the divisions by `span_` are never by zero.
    span_ = std::max<std::int64_t>(Duration(), 1);
}

void StripView::SetColumns(int columns) {
    columns_ = std::max(columns, 1);
    Clamp();
}

std::int64_t StripView::Duration() const { return source_ ? source_->durationTicks() : 0; }

std::int64_t StripView::MinSpan() const {
    if (!source_ || source_->unitCount() == 0) return 1;
    // For example, 1000-tick units on 600 columns give 25000 ticks, so one unit is 24 columns
    // wide. The result is kept between 1 and the duration.
    const std::int64_t span = source_->unitTicks() * columns_ / kMinUnitColumns;
    return std::clamp<std::int64_t>(span, 1, std::max<std::int64_t>(Duration(), 1));
}

void StripView::Clamp() {
    const std::int64_t duration = std::max<std::int64_t>(Duration(), 1);
    // The span is clamped first, because the start's upper bound depends on it.
    span_ = std::clamp<std::int64_t>(span_, MinSpan(), duration);
    from_ = std::clamp<std::int64_t>(from_, 0, duration - span_);
}

namespace {

// `around`'s place in the span as a fraction, kept while the span changes.
std::int64_t Rescaled(std::int64_t from, std::int64_t span, std::int64_t newSpan, std::int64_t around) {
    around = std::clamp<std::int64_t>(around, from, from + span);
    // long double keeps the product from overflowing. From 0, span 1000, new span 500, around 400
    // gives an offset of 200, so the new start is 200 and 400 stays 40% in.
    const auto offset = static_cast<std::int64_t>(static_cast<long double>(around - from) * newSpan / span);
    return around - offset;
}

}  // namespace

void StripView::ZoomIn(std::int64_t around) {
    // Halving stops at MinSpan.
    const std::int64_t span = std::max(span_ / 2, MinSpan());
    from_ = Rescaled(from_, span_, span, around);
    span_ = span;
    Clamp();
}

void StripView::ZoomOut(std::int64_t around) {
    // Doubling stops at the whole source.
    const std::int64_t span = std::min(span_ * 2, std::max<std::int64_t>(Duration(), 1));
    from_ = Rescaled(from_, span_, span, around);
    span_ = span;
    Clamp();
}

void StripView::Follow(std::int64_t tick) {
    if (tick >= from_ && tick < from_ + span_) return;
    // The position a tenth in, so that a playing position has a page ahead.
    from_ = tick - span_ / 10;
    Clamp();
}

std::int64_t StripView::TimeAtColumn(int column) const {
    // long double keeps span × column from overflowing.
    return from_ + static_cast<std::int64_t>(static_cast<long double>(span_) * column / columns_);
}

int StripView::ColumnOfTime(std::int64_t tick) const {
    const long double column = static_cast<long double>(tick - from_) * columns_ / span_;
    // A negative column is lowered by one before truncation, so a time just before the span gives
    // -1 rather than 0. The ±1e6 clamp keeps the cast within int.
    return static_cast<int>(std::clamp<long double>(column < 0 ? column - 1 : column, -1e6, 1e6));
}

std::int64_t StripView::SnapToUnit(std::int64_t tick) const {
    if (!source_ || source_->unitCount() == 0) return 0;
    const engine::ChainIndex& index = source_->index();
    if (tick <= 0) return 0;
    if (tick >= Duration()) return Duration();
    const std::int64_t unit = index.UnitAtTime(tick);
    const std::int64_t start = index.UnitTime(unit);
    const std::int64_t next = unit + 1 < source_->unitCount() ? index.UnitTime(unit + 1) : Duration();
    // A tie goes to the earlier start: with units at 1000 and 2000, 1500 snaps to 1000.
    return tick - start <= next - tick ? start : next;
}

std::int64_t StripView::PreviousUnitStart(std::int64_t tick) const {
    if (!source_ || source_->unitCount() == 0 || tick <= 0) return 0;
    const engine::ChainIndex& index = source_->index();
    // Looking up tick - 1 makes a tick at a unit start give the unit before it; ticks past the end
    // count as the end.
    const std::int64_t unit = index.UnitAtTime(std::min(tick, Duration()) - 1);
    return index.UnitTime(unit);
}

std::int64_t StripView::NextUnitStart(std::int64_t tick) const {
    if (!source_ || source_->unitCount() == 0) return 0;
    if (tick < 0) return 0;
    if (tick >= Duration()) return Duration();
    const engine::ChainIndex& index = source_->index();
    const std::int64_t unit = index.UnitAtTime(tick) + 1;
    // Past the last unit comes the end of the source.
    return unit < source_->unitCount() ? index.UnitTime(unit) : Duration();
}

namespace {

// "00:12:30" for steps of whole seconds, "00:00:05.250" below.
std::string RulerLabel(std::int64_t tick, bool milliseconds) {
    if (milliseconds) return engine::FormatClockMs(tick);
    return engine::FormatClock(tick / engine::kTicksPerSecond);
}

}  // namespace

std::vector<RulerTick> StripView::Ruler() const {
    std::vector<RulerTick> ticks;
    // Steps in milliseconds, from a millisecond to an hour.
    static constexpr std::array<std::int64_t, 22> kSteps = {
        1,    2,    5,     10,    20,     50,     100,    200,    500,     1000,    2000,
        5000, 10000, 15000, 30000, 60000, 120000, 300000, 600000, 900000, 1800000, 3600000};
    // A label needs about 100 columns.
    constexpr int kLabelColumns = 100;
    std::int64_t stepMs = kSteps.back();
    for (const std::int64_t step : kSteps)
        if (static_cast<long double>(step) * engine::kTicksPerMillisecond * columns_ / span_ >= kLabelColumns) {
            stepMs = step;
            break;
        }
    const bool milliseconds = stepMs < 1000;
    const std::int64_t step = stepMs * engine::kTicksPerMillisecond;
    const std::int64_t minor = step / 5;
    // A step too small to split into five ticks gives no ruler.
    if (minor <= 0) return ticks;
    // The loop starts at the first minor tick at or after `from_`; every fifth one, a whole step,
    // gets a label.
    for (std::int64_t k = (from_ + minor - 1) / minor; k * minor < from_ + span_; ++k) {
        const std::int64_t tick = k * minor;
        RulerTick t;
        t.column = ColumnOfTime(tick);
        t.tick = tick;
        if (k % 5 == 0) t.label = RulerLabel(tick, milliseconds);
        ticks.push_back(std::move(t));
    }
    return ticks;
}

StripMarker StripView::HitTest(int column, std::int64_t start, std::int64_t end) const {
    const int startDistance = std::abs(ColumnOfTime(start) - column);
    const int endDistance = std::abs(ColumnOfTime(end) - column);
    const bool nearStart = startDistance <= kGrabColumns, nearEnd = endDistance <= kGrabColumns;
    if (nearStart && nearEnd) {
        // When both markers are within reach, the nearer one wins.
        if (startDistance != endDistance) return startDistance < endDistance ? StripMarker::Start : StripMarker::End;
        // Together: the end is taken from its right, the start from its left.
        return column >= ColumnOfTime(end) ? StripMarker::End : StripMarker::Start;
    }
    if (nearStart) return StripMarker::Start;
    if (nearEnd) return StripMarker::End;
    return StripMarker::None;
}

std::int64_t FieldMillisecondsOf(std::int64_t ticks) {
    // For ticks of 0 and above this rounds up: with k ticks per millisecond, k+1 ticks gives 2.
    return (ticks + engine::kTicksPerMillisecond - 1) / engine::kTicksPerMillisecond;
}

}  // namespace application
