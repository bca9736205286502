// The level strip as its widget draws it, and what the widget reports back.
// The dialog works out every column, tick and marker; the widget only draws
// them and forwards the mouse.
#pragma once
#include <string>
#include <vector>

namespace platform {

struct StripColumn {
    bool filled = false;  // measured; an empty column is drawn as not yet known
    float high = 0;       // the peak, or the loudness, 0 (-60 dB or less) to 1 (0 dB)
    float low = 0;        // the RMS under it, 0 to 1 (0 in the LUFS view)
};

struct StripTick {
    int column = 0;
    std::string label;  // empty on the ticks between labels
};

// A segment of the list, placed on the source's units: a band under the
// levels with its number.
struct StripSpan {
    int fromColumn = 0;  // may lie outside [0, columns) when the span runs off the visible part
    int toColumn = 0;
    int number = 0;  // from 1, as the list numbers it
    bool selected = false;
};

struct StripPicture {
    std::vector<StripColumn> columns;  // one per column of the widget
    std::vector<StripTick> ruler;
    // Columns of the range's start and end markers and of the play
    // position; outside [0, columns) when off the visible span.
    int startColumn = -1;
    int endColumn = -1;
    int positionColumn = -1;
    std::vector<int> damageColumns;  // where the check found damage
    std::vector<StripSpan> segments;  // the segment list's, those that show
    bool loudnessView = false;       // a single LUFS curve instead of peak over RMS
    std::string caption;             // drawn at its top left: the view and the span
    std::string message;             // drawn instead of the levels when not empty
};

// What the mouse did on the strip, at `column`.
struct StripEvent {
    enum class Kind { Resized, Press, Drag, Release, WheelUp, WheelDown };
    Kind kind = Kind::Press;
    int column = 0;
    int columns = 0;  // for Resized: the widget's new width in columns
};

}  // namespace platform
