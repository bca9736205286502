// Where a TV recording most likely holds its ad breaks, from the changes of
// stream its walk met: broadcasters send the programme in one layout and
// bit rate (5.1 at 448 kbit/s) and the adverts in another (2.0 at 192
// kbit/s). The programme is the kind of stream that holds most of the
// time; every stretch of another kind is proposed as a break, its edges at
// the units where the stream changes. Nothing is decoded: the source's
// index and the changes of its walk say where, and the first unit of each
// stretch, read again, what it is, so it costs no more than opening the
// source.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/FrameChain.h"
#include "engine/Source.h"
#include "engine/UnitFrames.h"

namespace engine {

// Units [firstUnit, endUnit) of one kind, and their times.
struct UnitSpan {
    std::int64_t firstUnit = 0;
    std::int64_t endUnit = 0;  // one past the last
    std::int64_t startTick = 0;
    std::int64_t endTick = 0;
};

// A change of stream: the unit it happens at, and the stream before and
// after it in words ("5.1 at 448 kbit/s").
struct StreamChangeAt {
    std::int64_t unit = 0;
    std::int64_t tick = 0;
    std::string from;
    std::string to;
};

// A stretch proposed for cutting out, and why ("2.0 at 192 kbit/s between
// 5.1").
struct ProposedBreak {
    UnitSpan span;
    std::string why;
};

struct BreakProposals {
    std::string programme;  // the stream that holds most of the time, in words
    std::vector<StreamChangeAt> changes;
    std::vector<ProposedBreak> breaks;  // in order of time, never touching each other
};

// A unit's stream in words: "5.1 at 448 kbit/s", with the format and
// sample rate in front when `full` ("AC3 5.1 at 48000 Hz, 448 kbit/s").
std::string StreamWordsOf(const UnitShape& unit, bool full = false);

// The breaks of `source`, from its index and the changes its walk met;
// `reader` reads the source's bytes for the first unit of each stretch.
BreakProposals FindBreaks(const Source& source, FrameReader& reader);
// The same, reading the source's file again. A file that cannot be read
// is described as far as its index goes: by the first frame of each
// stretch.
BreakProposals FindBreaks(const Source& source);

}  // namespace engine
