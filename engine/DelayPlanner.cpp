#include "engine/DelayPlanner.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/SilentFrames.h"
#include "engine/UnitFrames.h"

namespace engine {
namespace {

using Wide = __int128;
using Bytes = std::vector<std::uint8_t>;

// Distinct silent units kept for a stream whose frame sizes vary (two at
// 44.1 kHz); units of other sizes beyond these take the first unit's.
constexpr std::size_t kMaxShapes = 8;

// The first unit of the stream: the frames silent units are made like.
struct UnitModel {
    std::vector<FrameHeader> headers;
    std::vector<Bytes> frames;
};

std::optional<UnitModel> ReadModel(const Source& source, FrameReader& reader) {
    UnitModel model;
    for (const Frame& frame : FramesOfUnit(reader, source.firstFrameOffset())) {
        std::size_t available = 0;
        const auto size = static_cast<std::size_t>(frame.header.frameBytes);
        const std::uint8_t* bytes = reader.window().Bytes(frame.offset, size, &available);
        if (bytes == nullptr || available < size) return std::nullopt;
        model.headers.push_back(frame.header);
        model.frames.emplace_back(bytes, bytes + size);
    }
    if (model.frames.empty()) return std::nullopt;
    return model;
}

// Whether a unit of these frames is the model's kind of unit at another
// size: the same frames with the same parameters, and in AC3 the same bit
// rate, which leaves only the two sizes of its frame-size code pair.
bool SilenceFits(const std::vector<FrameHeader>& model, const std::vector<Frame>& unit) {
    if (unit.size() != model.size()) return false;
    for (std::size_t i = 0; i < unit.size(); ++i)
        if (!SameFrameKind(model[i], unit[i].header)) return false;
    return true;
}

std::optional<Bytes> SilentUnitLike(const UnitModel& model, const std::vector<int>& sizes) {
    SilentUnit unit = MakeSilentUnit(model.frames, sizes);
    if (unit.error != SilenceError::None) return std::nullopt;
    return std::move(unit.bytes);
}

// Silent units, each like one the stream has, held once.
class SilentShapes {
public:
    explicit SilentShapes(const UnitModel& model) : model_(model) {}

    // The first shape: the first unit's own sizes.
    bool Start() {
        std::vector<int> sizes;
        for (const FrameHeader& header : model_.headers) sizes.push_back(header.frameBytes);
        return Add(sizes).has_value();
    }

    // The shape of a silent unit for a unit of the stream: its sizes when it
    // is of the model's kind and a silent unit can take them, or else the
    // first unit's.
    std::uint8_t ShapeOf(const std::vector<Frame>& unit) {
        if (!SilenceFits(model_.headers, unit)) return 0;
        std::vector<int> sizes;
        for (const Frame& frame : unit) sizes.push_back(frame.header.frameBytes);
        for (std::size_t i = 0; i < shapes_.size(); ++i)
            if (shapes_[i].sizes == sizes) return static_cast<std::uint8_t>(i);
        if (shapes_.size() == kMaxShapes) return 0;
        return Add(sizes).value_or(0);
    }

    const std::shared_ptr<const Bytes>& UnitOf(std::uint8_t shape) const { return shapes_[shape].bytes; }

private:
    std::optional<std::uint8_t> Add(const std::vector<int>& sizes) {
        std::optional<Bytes> unit = SilentUnitLike(model_, sizes);
        if (!unit) return std::nullopt;
        shapes_.push_back({sizes, std::make_shared<const Bytes>(std::move(*unit))});
        return static_cast<std::uint8_t>(shapes_.size() - 1);
    }

    struct Shape {
        std::vector<int> sizes;
        std::shared_ptr<const Bytes> bytes;
    };
    const UnitModel& model_;
    std::vector<Shape> shapes_;
};

// The shapes of the first `count` units of the stream, walked from the
// first unit; fewer when the walk meets damage it cannot step over.
std::vector<std::uint8_t> ShapesOfFirstUnits(const Source& source, FrameReader& reader, SilentShapes& shapes,
                                            std::int64_t count) {
    std::vector<std::uint8_t> order;
    std::int64_t at = source.firstFrameOffset();
    while (static_cast<std::int64_t>(order.size()) < count) {
        std::vector<Frame> unit = FramesOfUnit(reader, at);
        if (unit.empty()) {
            // Damage between units: the next unit is the next real one.
            const std::optional<Frame> next = reader.FindUnitStart(at + 1, reader.Size());
            if (!next) break;
            at = next->offset;
            continue;
        }
        order.push_back(shapes.ShapeOf(unit));
        at = unit.back().End();
    }
    return order;
}

// The silent units of a delay of `units`, as pieces: runs of one silent
// unit repeated. Silent unit i has the sizes of the stream's unit i (the
// stream's own pattern when sizes alternate, at 44.1 kHz), over again from
// the start for a silence longer than the stream.
std::optional<std::vector<Piece>> SilencePieces(const Source& source, FrameReader& reader, std::int64_t units) {
    const std::optional<UnitModel> model = ReadModel(source, reader);
    if (!model) return std::nullopt;
    SilentShapes shapes(*model);
    if (!shapes.Start()) return std::nullopt;

    // Sizes vary where the rate is not a whole number of bytes a frame:
    // the 44.1 kHz family (44.1, 22.05 and 11.025 kHz).
    std::vector<std::uint8_t> order;
    if (source.stream().sampleRate % 11025 == 0)
        order = ShapesOfFirstUnits(source, reader, shapes, std::min(units, source.unitCount()));
    if (order.empty()) order.push_back(0);

    std::vector<Piece> pieces;
    const auto period = static_cast<std::int64_t>(order.size());
    for (std::int64_t i = 0; i < units;) {
        const std::uint8_t shape = order[static_cast<std::size_t>(i % period)];
        std::int64_t run = 1;
        while (i + run < units && order[static_cast<std::size_t>((i + run) % period)] == shape) ++run;
        pieces.push_back(Piece::Repeated(shapes.UnitOf(shape), run));
        i += run;
    }
    return pieces;
}

}  // namespace

std::int64_t DelayUnits(const Source& source, std::int64_t delayTicks) {
    const Wide unit = source.unitTicks();
    if (unit <= 0) return 0;
    // The magnitude rounded to the nearest, halves up; the sign put back.
    const Wide magnitude = delayTicks < 0 ? -static_cast<Wide>(delayTicks) : static_cast<Wide>(delayTicks);
    const auto units = static_cast<std::int64_t>((2 * magnitude + unit) / (2 * unit));
    return delayTicks < 0 ? -units : units;
}

DelayPlan PlanDelay(const Source& source, FrameReader& reader, std::int64_t delayTicks,
                    const std::string& outputPath) {
    DelayPlan delay;
    delay.units = DelayUnits(source, delayTicks);
    const Wide applied = static_cast<Wide>(delay.units) * source.unitTicks();
    delay.appliedTicks = static_cast<std::int64_t>(std::clamp<Wide>(applied, INT64_MIN, INT64_MAX));
    const std::int64_t count = source.unitCount();
    if (delay.units < 0 && -delay.units >= count) {
        delay.planned = PlanResult::Refused(PlanError::DelayPastEnd);
        return delay;
    }
    // What is dropped lasts what its units last, whatever their rates.
    if (delay.units < 0) delay.appliedTicks = -source.index().UnitTime(-delay.units);
    if (delay.appliedTicks > kMaxDelayTicks) {
        delay.planned = PlanResult::Refused(PlanError::DelayOverAnHour);
        return delay;
    }

    PlannedOutput output;
    if (delay.units <= 0) {
        const std::int64_t first = -delay.units;
        output = OutputOfRange(source, outputPath, Boundaries(source).OfUnit(first), source.size());
        output.firstUnit = first;
        output.unitCount = count - first;
    } else {
        std::optional<std::vector<Piece>> silence = SilencePieces(source, reader, delay.units);
        if (!silence) {
            delay.planned = PlanResult::Refused(PlanError::NoSilentFrame);
            return delay;
        }
        const std::int64_t lead = source.firstFrameOffset();
        output.path = outputPath;
        if (lead > 0) output.pieces.push_back(Piece::FromSource(0, lead));
        output.pieces.insert(output.pieces.end(), std::make_move_iterator(silence->begin()),
                             std::make_move_iterator(silence->end()));
        output.pieces.push_back(Piece::FromSource(lead, source.size()));
        output.firstUnit = 0;
        output.unitCount = count;
    }
    PlanResult planned;
    planned.plan.outputs.push_back(std::move(output));
    delay.planned = CheckPlan(source, std::move(planned));
    return delay;
}

}  // namespace engine
