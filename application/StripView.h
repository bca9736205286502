// What the level strip shows, without a toolkit: the span of time its
// columns cover, zoomed around a time, the columns' times, the ruler's
// ticks, and the markers of the range's start and end, found under the
// mouse and dragged to unit starts.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Source.h"

namespace application {

// A tick of the time ruler: its column and, on the labelled ones, its time.
struct RulerTick {
    int column = 0;
    std::int64_t tick = 0;
    std::string label;  // empty on the ticks between labels
};

enum class StripMarker { None, Start, End };

class StripView {
public:
    // The source whose time the strip shows, or none; the whole of it shows.
    void SetSource(std::shared_ptr<const engine::Source> source);
    // The strip's width in columns (pixels); the span stays, spread anew.
    void SetColumns(int columns);
    int Columns() const { return columns_; }

    // The visible span [From, To) in engine ticks.
    std::int64_t From() const { return from_; }
    std::int64_t To() const { return from_ + span_; }
    std::int64_t Span() const { return span_; }
    // The narrowest span: a unit is then kMinUnitColumns columns wide.
    std::int64_t MinSpan() const;
    static constexpr int kMinUnitColumns = 24;

    // Half or twice the span; `around` keeps its column where it can. The
    // span stays within the source and at least MinSpan.
    void ZoomIn(std::int64_t around);
    void ZoomOut(std::int64_t around);
    // Moves the span, as it is, so that `tick` is in it: a page at a time,
    // so that a playing position does not scroll the strip every column.
    void Follow(std::int64_t tick);

    // The time at the left edge of `column`; and the column holding `tick`
    // (below 0 or at Columns() and above when it is outside the span).
    std::int64_t TimeAtColumn(int column) const;
    int ColumnOfTime(std::int64_t tick) const;

    // The start of the unit nearest to `tick` (the end of the source past
    // the middle of the last unit).
    std::int64_t SnapToUnit(std::int64_t tick) const;
    // The start of the last unit starting before `tick`, or 0; the start of
    // the first unit after it, or the end of the source.
    std::int64_t PreviousUnitStart(std::int64_t tick) const;
    std::int64_t NextUnitStart(std::int64_t tick) const;

    // The ruler: a labelled tick every step long enough for its label
    // ("00:12:30", "00:00:05.250") and four unlabelled ones between.
    std::vector<RulerTick> Ruler() const;

    // The marker under `column`, within kGrabColumns of it; the nearer one
    // when both are, the end when they stand together right of it.
    StripMarker HitTest(int column, std::int64_t start, std::int64_t end) const;
    static constexpr int kGrabColumns = 4;

private:
    void Clamp();
    std::int64_t Duration() const;

    std::shared_ptr<const engine::Source> source_;
    int columns_ = 600;
    std::int64_t from_ = 0;
    std::int64_t span_ = 1;
};

// Engine ticks as the milliseconds a time field holds: rounded up, so that
// a unit start read back from the field falls in that unit and not in the
// one before it.
std::int64_t FieldMillisecondsOf(std::int64_t ticks);

}  // namespace application
