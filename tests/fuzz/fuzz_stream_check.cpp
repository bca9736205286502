// The stream check on files cooked from a recipe (FuzzFrames.h). Its report
// must lie inside the file, in ascending order, with positive lengths, and
// say exactly what the brute-force model of the stream finds: every junk
// stretch, frame cut short, failed CRC, truncated end and change of stream,
// at the same place, length and time, and as many units. The source's own
// damage is the same but for the CRCs, and files of stray frames are
// refused exactly where the model says. The check's own CRC, folded with
// carry-less multiplication, is compared with the byte-at-a-time one as
// well.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "ChainModel.h"
#include "FuzzFrames.h"
#include "engine/ByteSource.h"
#include "engine/Crc16.h"
#include "engine/Source.h"
#include "engine/StreamCheck.h"
#include "FuzzCheck.h"

namespace {

using engine::ChainElement;
using engine::StreamProblem;

class Progress final : public engine::WalkProgress {
public:
    explicit Progress(std::int64_t size) : size_(size) {}
    void OnWalked(std::int64_t done, std::int64_t total) override {
        CHECK(total == size_);
        CHECK(done >= last_ && done <= total);
        last_ = done;
    }

private:
    std::int64_t size_;
    std::int64_t last_ = 0;
};

void CheckCrc(const std::uint8_t* data, std::size_t size, std::uint16_t init) {
    const std::uint16_t want = fuzzframes::Crc(data, size, init);
    const std::size_t split = size / 3;
    for (const engine::CrcMethod method :
         {engine::CrcMethod::Table, engine::CrcMethod::Carryless, engine::CrcMethod::WideCarryless}) {
        if (!engine::CrcMethodAvailable(method)) continue;
        CHECK(engine::Crc16With(method, init, data, size) == want);
        CHECK(engine::Crc16With(method, engine::Crc16With(method, init, data, split), data + split, size - split) ==
              want);
    }
}

bool SameProblems(const std::vector<StreamProblem>& a, const std::vector<StreamProblem>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const StreamProblem& x, const StreamProblem& y) {
        return x.kind == y.kind && x.offset == y.offset && x.length == y.length && x.tick == y.tick;
    });
}

void Print(const char* who, const StreamProblem& p) {
    std::fprintf(stderr, "%s: %s at %lld, %lld bytes, tick %lld\n", who, engine::ProblemKindName(p.kind),
                 static_cast<long long>(p.offset), static_cast<long long>(p.length), static_cast<long long>(p.tick));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::uint16_t init = size >= 2 ? static_cast<std::uint16_t>(data[0] << 8 | data[1]) : 0;
    CheckCrc(data, size, init);

    const std::vector<std::uint8_t> file = fuzzframes::Cook(data, size);
    const auto fileSize = static_cast<std::int64_t>(file.size());
    CheckCrc(file.data(), file.size(), init);

    engine::MemorySource memory(file);
    const engine::OpenResult opened = engine::OpenSourceFrom(memory, "fuzz.ac3");
    const bool verbose = std::getenv("FUZZ_CHECK_VERBOSE") != nullptr;
    // A file that starts as a container is refused by its name, frames in
    // it or not.
    if (opened.error == engine::OpenError::Container) {
        CHECK(!opened.source && opened.container != engine::ContainerKind::None);
        return 0;
    }

    // What the model finds, walking from the first unit.
    const fuzzframes::Model model(file);
    const std::optional<std::int64_t> first = model.FindRealFrame(0, engine::kFirstFrameSearch, true);
    if (!first) {
        CHECK(!opened.source);
        return 0;
    }
    const std::vector<ChainElement> walk = model.Walk(*first);
    const fuzzframes::ModelStream want = fuzzframes::ReadStream(model, walk, false, true);
    if (verbose) {
        std::fprintf(stderr, "model: %zu units, %lld ticks, %lld frame bytes, %lld damaged, %lld breaks%s\n",
                     want.units.size(), static_cast<long long>(want.duration), static_cast<long long>(want.frameBytes),
                     static_cast<long long>(want.damagedDataBytes), static_cast<long long>(want.breaks),
                     want.IsStream() ? "" : ", not a stream");
        for (const StreamProblem& p : want.problems) Print("  model", p);
    }
    // Stray frames are refused as the model's walk says.
    if (!want.IsStream()) {
        CHECK(!opened.source && opened.error == engine::OpenError::NotAStream);
        return 0;
    }
    CHECK(opened.source);
    const engine::Source& source = *opened.source;
    CHECK(source.firstFrameOffset() == *first);

    Progress progress(fileSize);
    const std::atomic<bool> cancel{false};
    const engine::CheckReport report = engine::CheckStream(source, memory, &progress, &cancel);
    CHECK(report.status == engine::CheckReport::Status::Done);
    if (verbose) {
        std::fprintf(stderr, "check: %lld units; index: %lld units, %lld ticks\n", static_cast<long long>(report.units),
                     static_cast<long long>(source.unitCount()), static_cast<long long>(source.durationTicks()));
        for (const StreamProblem& p : report.problems) Print("  check", p);
        for (const StreamProblem& p : source.damage()) Print("  damage", p);
    }

    // The report by itself: inside the file, ascending, never empty.
    std::int64_t previous = 0;
    for (const StreamProblem& p : report.problems) {
        CHECK(p.offset >= source.firstFrameOffset() && p.offset < fileSize);
        CHECK(p.length > 0 && p.offset + p.length <= fileSize);
        CHECK(p.offset >= previous);
        CHECK(p.tick >= 0 && p.tick <= want.duration);
        previous = p.offset;
    }

    // The report, the source and the model agree: the same units and time,
    // the same problems, and the walk that opened the source found the same
    // damage but for the CRCs it did not verify.
    CHECK(report.units == static_cast<std::int64_t>(want.units.size()));
    CHECK(source.unitCount() == report.units);
    CHECK(source.durationTicks() == want.duration);
    CHECK(SameProblems(report.problems, want.problems));
    std::vector<StreamProblem> withoutCrc;
    for (const StreamProblem& p : report.problems)
        if (p.kind != StreamProblem::Kind::Crc) withoutCrc.push_back(p);
    CHECK(SameProblems(source.damage(), withoutCrc));
    return 0;
}
