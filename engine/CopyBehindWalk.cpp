#include "engine/CopyBehindWalk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>

namespace engine {
namespace {

using Range = OutputDraft::Range;

// Each copy between two looks at whether to stop.
constexpr std::int64_t kCopyStep = std::int64_t{16} << 20;

// Where `bound` falls, once the units walked so far settle it: every unit
// up to the last one in `index` is in its final place, and what lies
// beyond that unit's start is not known yet.
std::optional<std::int64_t> Settled(const StatedBound& bound, const ChainIndex& index, std::int64_t size) {
    const std::int64_t count = index.UnitCount();
    if (count == 0) return std::nullopt;
    const std::int64_t walked = index.UnitStart(count - 1);
    // The first unit's output starts at byte 0, as every plan has it.
    const auto startOf = [&](std::int64_t unit) { return unit == 0 ? 0 : index.UnitStart(unit); };
    switch (bound.kind) {
    case StatedBound::Kind::Share: {
        const auto byte = static_cast<std::int64_t>(static_cast<__int128>(size) * bound.value / bound.parts);
        if (byte >= walked) return std::nullopt;
        return startOf(index.LastUnitAtOrBefore(byte).value_or(0));
    }
    case StatedBound::Kind::Tick:
        // A unit's time is known with its start, and the unit that holds a
        // time before the end of the last one walked is among those walked.
        if (bound.value >= index.DurationTicks()) return std::nullopt;
        return startOf(index.UnitAtTime(bound.value));
    case StatedBound::Kind::End: break;
    }
    return std::nullopt;
}

void AddRange(std::vector<Range>* ranges, std::int64_t begin, std::int64_t end) {
    if (end <= begin) return;
    if (!ranges->empty() && ranges->back().end == begin)
        ranges->back().end = end;
    else
        ranges->push_back({begin, end});
}

// The source ranges of `output` that the walk has made final, in order:
// whole ranges, then the part of the next one up to the last unit walked,
// which the output holds whatever comes after it. `final` says whether
// that was all of them.
std::vector<Range> KnownRanges(const StatedOutput& output, const ChainIndex& index, std::int64_t size,
                               bool* final) {
    std::vector<Range> known;
    *final = false;
    if (index.UnitCount() == 0) return known;
    const std::int64_t walked = index.UnitStart(index.UnitCount() - 1);
    const std::int64_t lead = index.FirstUnitOffset();
    for (std::size_t i = 0; i < output.ranges.size(); ++i) {
        std::optional<std::int64_t> begin = Settled(output.ranges[i].begin, index, size);
        if (!begin) return known;
        // Leading bytes come once, in front of an output that lacks them.
        if (i == 0 && *begin != 0 && lead > 0) AddRange(&known, 0, lead);
        if (i > 0 && *begin == 0) begin = lead;
        const std::optional<std::int64_t> end = Settled(output.ranges[i].end, index, size);
        if (!end) {
            AddRange(&known, *begin, walked);
            return known;
        }
        AddRange(&known, *begin, *end);
    }
    *final = true;
    return known;
}

std::int64_t BytesOf(const std::vector<Range>& ranges) {
    std::int64_t bytes = 0;
    for (const Range& range : ranges) bytes += range.end - range.begin;
    return bytes;
}

// Whether `longer`, as bytes of the source in its order, begins with
// `shorter`.
bool BeginsWith(const std::vector<Range>& longer, const std::vector<Range>& shorter) {
    if (shorter.empty()) return true;
    if (longer.size() < shorter.size()) return false;
    const std::size_t last = shorter.size() - 1;
    for (std::size_t i = 0; i < last; ++i)
        if (longer[i].begin != shorter[i].begin || longer[i].end != shorter[i].end) return false;
    return longer[last].begin == shorter[last].begin && longer[last].end >= shorter[last].end;
}

}  // namespace

CopyBehindWalk::CopyBehindWalk(const std::string& sourcePath, std::vector<StatedOutput> outputs, WalkProgress* next)
    : next_(next) {
    for (StatedOutput& stated : outputs) {
        outputs_.emplace_back();
        outputs_.back().stated = std::move(stated);
    }
    // O_NONBLOCK: opening a FIFO would otherwise wait for a writer; the
    // walk refuses what is not a regular file, and so does this.
    source_ = ::open(sourcePath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    struct stat info {};
    if (source_ >= 0 && (::fstat(source_, &info) != 0 || !S_ISREG(info.st_mode))) {
        ::close(source_);
        source_ = -1;
    }
    if (source_ < 0) return;
    ::fcntl(source_, F_SETFL, ::fcntl(source_, F_GETFL) & ~O_NONBLOCK);
    sourceIdentity_ = IdentityOf(source_).value_or(FileIdentity{});
    sourceSize_ = info.st_size;
    copier_ = std::thread([this] { CopyWhileWalking(); });
}

CopyBehindWalk::~CopyBehindWalk() {
    StopCopying();
    if (source_ >= 0) ::close(source_);
}

void CopyBehindWalk::OnWalked(std::int64_t bytesDone, std::int64_t total) {
    if (next_ != nullptr) next_->OnWalked(bytesDone, total);
}

void CopyBehindWalk::OnIndexed(const ChainIndex& index) {
    if (next_ != nullptr) next_->OnIndexed(index);
    if (source_ < 0) return;
    bool changed = false;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        for (Output& output : outputs_) {
            if (output.final) continue;
            std::vector<Range> known = KnownRanges(output.stated, index, sourceSize_, &output.final);
            // The copies go in steps of some MiB, not one for each report.
            if (!output.final && BytesOf(known) < BytesOf(output.known) + kCopyStep) continue;
            output.known = std::move(known);
            changed = true;
        }
        if (changed) ++generation_;
    }
    if (changed) changed_.notify_one();
}

void CopyBehindWalk::CopyWhileWalking() {
    std::uint64_t seen = 0;
    for (;;) {
        // What each output should hold by now, taken under the lock and
        // copied without it, while the walk goes on.
        std::vector<std::vector<Range>> known(outputs_.size());
        bool last = false;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            changed_.wait(lock, [&] { return stop_ || generation_ != seen; });
            if (stop_) return;
            seen = generation_;
            last = seen == lastGeneration_;
            for (std::size_t i = 0; i < outputs_.size(); ++i) known[i] = outputs_[i].known;
        }
        // First to last; once the walk is over, TakeDrafts works from the
        // last output back, and the two meet in the middle.
        for (std::size_t i = 0; i < outputs_.size(); ++i) {
            CopyOutput(outputs_[i], known[i], last, std::unique_lock<std::mutex>(*outputs_[i].busy));
            if (Stopping()) return;
        }
        if (last) return;
    }
}

void CopyBehindWalk::CopyOutput(Output& output, const std::vector<Range>& known, bool last,
                                std::unique_lock<std::mutex> busy) {
    if (!busy.owns_lock() || output.failed || output.finished || known.empty()) return;
    if (!CatchUp(output, known)) {
        output.failed = true;
        output.draft.reset();
        return;
    }
    output.finished = last && !Stopping();
}

bool CopyBehindWalk::Stopping() const {
    return stopping_.load(std::memory_order_relaxed) || (cancel_ != nullptr && cancel_->load());
}

bool CopyBehindWalk::CatchUp(Output& output, const std::vector<Range>& known) {
    if (!output.draft) output.draft = OutputDraft::Begin(output.stated.path, sourceIdentity_);
    if (!output.draft) return false;
    // The walk only ever adds to what an output holds; a draft that is not
    // the start of it is wrong, and goes.
    if (!BeginsWith(known, output.draft->ranges())) return false;
    std::int64_t skip = output.draft->Size();
    for (const Range& range : known) {
        const std::int64_t size = range.end - range.begin;
        if (skip >= size) {
            skip -= size;
            continue;
        }
        for (std::int64_t at = range.begin + skip; at < range.end;) {
            if (Stopping()) return true;
            const std::int64_t end = std::min(range.end, at + kCopyStep);
            if (!output.draft->Append(source_, at, end)) return false;
            at = end;
        }
        skip = 0;
    }
    return true;
}

void CopyBehindWalk::StopCopying() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
        stopping_ = true;
    }
    changed_.notify_one();
    if (copier_.joinable()) copier_.join();
}

OutputDrafts CopyBehindWalk::TakeDrafts(const FileIdentity& sourceIdentity, const CancelFlag* cancel) {
    if (copier_.joinable()) {
        // The walk is over: what it made final last is all there is to
        // copy before the plan. The copying thread goes at it from the
        // first output, this one from the last.
        std::vector<std::vector<Range>> known(outputs_.size());
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            cancel_ = cancel;
            lastGeneration_ = ++generation_;
            for (std::size_t i = 0; i < outputs_.size(); ++i) known[i] = outputs_[i].known;
        }
        changed_.notify_one();
        for (std::size_t i = outputs_.size(); i-- > 0 && !Stopping();)
            CopyOutput(outputs_[i], known[i], true, std::unique_lock<std::mutex>(*outputs_[i].busy, std::try_to_lock));
        copier_.join();
    }
    StopCopying();
    OutputDrafts drafts;
    const bool sameSource = source_ >= 0 && IdentityOf(source_) == sourceIdentity;
    for (Output& output : outputs_) {
        if (sameSource) drafts.push_back(std::move(output.draft));
        output.draft.reset();
    }
    return drafts;
}

}  // namespace engine
