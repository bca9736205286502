// The rules the engine keeps in one place each: a unit's frames, which
// units are of one stream and when the stream changes, a source's
// identity, and the path helpers.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "StreamFixtures.h"
#include "engine/ByteSource.h"
#include "engine/FileIdentity.h"
#include "engine/FrameChain.h"
#include "engine/PathNames.h"
#include "engine/UnitFrames.h"

namespace {

using engine::FrameHeader;
using engine::StreamType;
using engine::Syntax;

FrameHeader Ac3(int sampleRate, int acmod, bool lfe, int bitRate, int bsid = 8) {
    FrameHeader h;
    h.syntax = Syntax::Ac3;
    h.sampleRate = sampleRate;
    h.samples = 1536;
    h.acmod = acmod;
    h.lfe = lfe;
    h.bsid = bsid;
    h.bitRate = bitRate;
    h.frameBytes = bitRate / 8 * 1536 / sampleRate;
    return h;
}

FrameHeader Eac3(int acmod, bool lfe, int frameBytes, StreamType type = StreamType::Independent) {
    FrameHeader h;
    h.syntax = Syntax::Eac3;
    h.sampleRate = 48000;
    h.samples = 1536;
    h.acmod = acmod;
    h.lfe = lfe;
    h.bsid = 16;
    h.streamType = type;
    h.frameBytes = frameBytes;
    h.bitRate = frameBytes * 8 * 48000 / 1536;
    return h;
}

engine::UnitShape UnitOf(const std::vector<FrameHeader>& frames) {
    engine::UnitShape unit(frames.front());
    for (std::size_t i = 1; i < frames.size(); ++i) unit.Add(frames[i]);
    return unit;
}

// Two questions, asked of the same pairs of units: whether a join of them
// plays as one stream (a join of ranges or of files refuses or reports
// where it does not), and whether the check reports a change between
// them. They used to be three near-copies that looked at different fields:
// a join of files compared layout names, a join of ranges acmod and LFE.
TEST(StreamKindTest, OneStreamAndAChangeOfStream) {
    const struct {
        const char* name;
        std::vector<FrameHeader> before;
        std::vector<FrameHeader> after;
        bool sameKind;
        bool changes;
    } cases[] = {
        {"the same unit", {Ac3(48000, 2, false, 192000)}, {Ac3(48000, 2, false, 192000)}, true, false},
        {"another AC3 bit rate plays on, but is a change",
         {Ac3(48000, 2, false, 192000)}, {Ac3(48000, 2, false, 384000)}, true, true},
        {"another bsid of the same syntax", {Ac3(48000, 2, false, 192000, 6)}, {Ac3(48000, 2, false, 192000, 8)},
         true, false},
        {"another sample rate", {Ac3(48000, 2, false, 192000)}, {Ac3(44100, 2, false, 192000)}, false, true},
        {"another layout", {Ac3(48000, 2, false, 192000)}, {Ac3(48000, 7, false, 192000)}, false, true},
        {"LFE added", {Ac3(48000, 7, false, 384000)}, {Ac3(48000, 7, true, 384000)}, false, true},
        {"AC3 against E-AC3 of the same layout", {Ac3(48000, 2, false, 192000)}, {Eac3(2, false, 768)}, false,
         true},
        {"E-AC3 frames a word apart are one rate", {Eac3(2, false, 836)}, {Eac3(2, false, 834)}, true, false},
        {"E-AC3 at twice the bytes", {Eac3(2, false, 768)}, {Eac3(2, false, 1536)}, true, true},
        {"a dependent substream adds channels",
         {Eac3(7, true, 1536), Eac3(2, false, 384, StreamType::Dependent)}, {Eac3(7, true, 1536)}, false, true},
        {"another program's substream adds none",
         {Eac3(7, true, 1536), Eac3(2, false, 384, StreamType::Independent)},
         {Eac3(7, true, 1536), Eac3(2, false, 384, StreamType::Independent)}, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const engine::UnitShape before = UnitOf(c.before);
        const engine::UnitShape after = UnitOf(c.after);
        EXPECT_EQ(before.kind() == after.kind(), c.sameKind);
        EXPECT_EQ(engine::StreamChanges(before, after), c.changes);
        EXPECT_EQ(engine::StreamChanges(after, before), c.changes);
    }
}

// The walk of one unit's frames, on a stream whose units are two frames
// each: 5.1 and a dependent stereo pair.
TEST(UnitFramesTest, WalksTheFramesOfOneUnit) {
    const fixtures::Bytes stream = fixtures::WithDependentSubstream(fixtures::ReadMedia("surround48.ec3"),
                                                                    fixtures::ReadMedia("tone48-96k.ec3"));
    const std::vector<fixtures::FrameSpan> frames = fixtures::FramesOf(stream);
    ASSERT_GE(frames.size(), 6u);
    const auto at = [&](std::size_t frame) { return static_cast<std::int64_t>(frames[frame].offset); };

    engine::MemorySource memory(stream);
    engine::SourceWindow window(memory);
    engine::FrameReader reader(window);
    const std::vector<engine::Frame> first = engine::FramesOfUnit(reader, 0);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[1].offset, at(1));
    EXPECT_EQ(first[1].header.streamType, StreamType::Dependent);
    EXPECT_EQ(engine::FramesOfUnit(reader, at(2)).size(), 2u);
    // A dependent frame starts no unit, and neither does the middle of one.
    EXPECT_TRUE(engine::FramesOfUnit(reader, at(1)).empty());
    EXPECT_TRUE(engine::FramesOfUnit(reader, at(2) + 1).empty());

    // The last unit's dependent frame cut off by the end of the file: only
    // whole frames count.
    const fixtures::Bytes cut(stream.begin(), stream.begin() + at(5) + 100);
    engine::MemorySource cutMemory(cut);
    engine::SourceWindow cutWindow(cutMemory);
    engine::FrameReader cutReader(cutWindow);
    const std::vector<engine::Frame> last = engine::FramesOfUnit(cutReader, at(4));
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(last[0].offset, at(4));

    // An AC3 unit is one frame.
    const fixtures::Bytes ac3 = fixtures::ReadMedia("tone48.ac3");
    engine::MemorySource ac3Memory(ac3);
    engine::SourceWindow ac3Window(ac3Memory);
    engine::FrameReader ac3Reader(ac3Window);
    EXPECT_EQ(engine::FramesOfUnit(ac3Reader, 0).size(), 1u);
}

// A job asks of each source whether it is still the file it measured; an
// output must not be any source, changed or not.
TEST(FileIdentityTest, UnchangedUntilWrittenAndTheSameFileAfter) {
    fixtures::TempFolder folder;
    const std::string path = folder / "source.ac3";
    fixtures::WriteFile(path, {1, 2, 3, 4});
    const std::optional<engine::FileIdentity> measured = engine::IdentityOf(path);
    ASSERT_TRUE(measured);
    {
        engine::FileSource file(path);
        ASSERT_EQ(file.status(), engine::FileSource::Status::Ok);
        EXPECT_TRUE(engine::Unchanged(file.fd(), *measured));
    }
    // The same size, another modification time.
    struct timespec times[2] = {{0, UTIME_OMIT}, {1'000'000'000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    engine::FileSource file(path);
    EXPECT_FALSE(engine::Unchanged(file.fd(), *measured));
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_TRUE(engine::SameFile(info, *measured));

    const std::string other = folder / "other.ac3";
    fixtures::WriteFile(other, {1, 2, 3, 4});
    ASSERT_EQ(::stat(other.c_str(), &info), 0);
    EXPECT_FALSE(engine::SameFile(info, *measured));
}

// Paths people type are split at "/" and "\"; paths handed to the system at
// "/" alone.
TEST(PathNamesTest, FoldersNamesAndExtensions) {
    using engine::Separators;
    const struct {
        const char* path;
        Separators separators;
        const char* folder;
        const char* name;
        const char* extension;
    } cases[] = {
        {"/music/film.ac3", Separators::Typed, "/music", "film.ac3", ".ac3"},
        {"/film.AC3", Separators::Typed, "/", "film.AC3", ".AC3"},
        {"film.eac3", Separators::Typed, ".", "film.eac3", ".eac3"},
        {"C:\\music\\film.ec3", Separators::Typed, "C:\\music", "film.ec3", ".ec3"},
        {"/a.b/film", Separators::Typed, "/a.b", "film", ""},
        {"/music/", Separators::Typed, "/music", "", ""},
        {"/music/back\\slash.ac3", Separators::System, "/music", "back\\slash.ac3", ".ac3"},
        {"back\\slash.ac3", Separators::System, ".", "back\\slash.ac3", ".ac3"},
        {"/film.ac3", Separators::System, "/", "film.ac3", ".ac3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(engine::FolderOf(c.path, c.separators), c.folder);
        EXPECT_EQ(engine::ExtractFileName(c.path, c.separators), c.name);
        if (c.separators == Separators::Typed) {
            EXPECT_EQ(engine::ExtensionOf(c.path), c.extension);
        }
    }
}

}  // namespace
