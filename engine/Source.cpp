#include "engine/Source.h"

#include <fcntl.h>

#include <vector>

#include "engine/ByteSource.h"
#include "engine/FrameChain.h"
#include "engine/StreamCheck.h"
#include "engine/UnitFrames.h"

namespace engine {

struct SourceOpener {
    // With `check`, the walk verifies every CRC too, and the report gets
    // every problem; the source keeps the damage a walk without them finds.
    static OpenResult Open(ByteSource& bytes, const std::string& path, const FileIdentity& identity,
                           WalkProgress* progress, const std::atomic<bool>* cancel, CheckReport* check = nullptr) {
        OpenResult result;
        SourceWindow window(bytes);
        // Refused by its name before any frame is looked for: frames found
        // inside a container would take its framing with them as junk.
        result.container = DetectContainer(window);
        if (result.container != ContainerKind::None) {
            result.error = OpenError::Container;
            return result;
        }
        FrameReader reader(window);
        const std::optional<Frame> first = reader.FindUnitStart(0, kFirstFrameSearch);
        if (!first) {
            result.error = reader.failed() ? OpenError::CannotRead : FirstSyncwordError(reader);
            return result;
        }
        StreamWalk walk = WalkStream(bytes, first->offset, {check != nullptr, progress, cancel});
        switch (walk.status) {
        case StreamWalk::Status::Done: break;
        case StreamWalk::Status::ReadFailed: result.error = OpenError::CannotRead; return result;
        case StreamWalk::Status::Cancelled: result.error = OpenError::Cancelled; return result;
        }
        if (!WalkFoundStream(walk)) {
            result.error = OpenError::NotAStream;
            return result;
        }
        auto source = std::make_shared<Source>();
        source->path_ = path;
        source->identity_ = identity;
        source->identity_.size = bytes.Size();
        source->stream_ = DescribeStream(reader, *first);
        source->index_ = std::make_shared<const ChainIndex>(std::move(walk.index));
        if (check != nullptr) {
            check->status = CheckReport::Status::Done;
            check->units = source->index_->UnitCount();
            check->problems = walk.problems;
            std::erase_if(walk.problems,
                          [](const StreamProblem& problem) { return problem.kind == StreamProblem::Kind::Crc; });
        }
        source->damage_ = std::make_shared<const std::vector<StreamProblem>>(std::move(walk.problems));
        result.source = std::move(source);
        return result;
    }

private:
    // No real frame: say why in the terms of the first syncword, if any.
    static OpenError FirstSyncwordError(FrameReader& reader) {
        SourceWindow& window = reader.window();
        std::size_t available = 0;
        const std::uint8_t* bytes = window.Bytes(0, 4096, &available);
        for (std::size_t i = 0; bytes != nullptr && i + 1 < available; ++i) {
            if (bytes[i] != kSyncByte0 || bytes[i + 1] != kSyncByte1) continue;
            const HeaderResult header = DecodeHeader(bytes + i, available - i);
            return header.error == HeaderError::ReservedSampleRate ? OpenError::ReservedSampleRate
                                                                   : OpenError::NoFrames;
        }
        return OpenError::NoFrames;
    }

    // The stream as its first unit has it: the independent frame and the
    // frames that follow it up to the next unit.
    static StreamParameters DescribeStream(FrameReader& reader, const Frame& first) {
        const FrameHeader& h = first.header;
        UnitShape unit(h);
        const std::vector<Frame> frames = FramesOfUnit(reader, first.offset);
        for (std::size_t i = 1; i < frames.size(); ++i) unit.Add(frames[i].header);
        StreamParameters stream;
        stream.kind = unit.kind();
        stream.syntax = h.syntax;
        stream.sampleRate = h.sampleRate;
        stream.samplesPerUnit = h.samples;
        stream.dependentSubstreams = unit.dependentSubstreams();
        stream.channels = stream.kind.fullBand + (stream.kind.lfe ? 1 : 0);
        stream.layout = LayoutName(h.acmod, stream.kind.fullBand, stream.kind.lfe);
        stream.bitRate = unit.BitRate();
        return stream;
    }
};

namespace {

OpenResult OpenFile(const std::string& path, WalkProgress* progress, const std::atomic<bool>* cancel,
                    CheckReport* check) {
    FileSource file(path);
    OpenResult result;
    switch (file.status()) {
    case FileSource::Status::CannotOpen:
        result.error = OpenError::CannotOpen;
        result.systemError = file.error();
        return result;
    case FileSource::Status::NotRegularFile: result.error = OpenError::NotRegularFile; return result;
    case FileSource::Status::Ok: break;
    }
    // Front to back: let the kernel read well ahead of the walk.
    ::posix_fadvise(file.fd(), 0, 0, POSIX_FADV_SEQUENTIAL);
    result = SourceOpener::Open(file, path, file.identity(), progress, cancel, check);
    // A read that came up short, most likely because another program cut
    // the file shorter under the walk, is no fault of the disk.
    if (result.error == OpenError::CannotRead && !Unchanged(file.fd(), file.identity())) result.error = OpenError::Changed;
    return result;
}

}  // namespace

OpenResult OpenSource(const std::string& path, WalkProgress* progress, const std::atomic<bool>* cancel) {
    return OpenFile(path, progress, cancel, nullptr);
}

OpenResult OpenAndCheckSource(const std::string& path, CheckReport* report, WalkProgress* progress,
                              const std::atomic<bool>* cancel) {
    return OpenFile(path, progress, cancel, report);
}

OpenResult OpenSourceFrom(ByteSource& bytes, const std::string& path, WalkProgress* progress,
                          const std::atomic<bool>* cancel) {
    return SourceOpener::Open(bytes, path, FileIdentity{}, progress, cancel);
}

}  // namespace engine
