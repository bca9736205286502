// Damaged recordings through the real tool, judged by outside decoders. A
// recording in AC3 at 48 kHz (5.1), AC3 at 44.1 kHz and E-AC3 (5.1), with a
// frame whose header was hit, a frame zeroed from its start, a frame cut
// short, a CRC error and 300 bytes of junk put in: info counts the frames
// it was recorded with, check lists each problem at its recorded time, and
// the repaired copy decodes without an error in ffmpeg and in GStreamer to
// exactly the samples of the undamaged recording.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "../unit/StreamFixtures.h"
#include "CliHarness.h"
#include "engine/TimeUnits.h"

namespace {

using clitest::CliTest;
using clitest::Media;
using clitest::ReadBytes;
using clitest::Result;
using nlohmann::json;
namespace fs = std::filesystem;

// Runs a shell command line, its error output into `errors`; its exit
// status.
int Shell(const std::string& command, const fs::path& errors) {
    const int status = std::system((command + " 2>'" + errors.string() + "'").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class DamagedRecordingCliTest : public CliTest, public ::testing::WithParamInterface<const char*> {
protected:
    // The bytes of raw 16-bit samples `path` decodes to in ffmpeg, and in
    // GStreamer; each must decode without an error.
    std::uintmax_t DecodedByFfmpeg(const fs::path& path) {
        const fs::path raw = Work("ffmpeg.raw"), errors = Work("ffmpeg.err");
        EXPECT_EQ(Shell("ffmpeg -nostdin -v error -y -i '" + path.string() + "' -f s16le '" + raw.string() + "'", errors), 0);
        EXPECT_EQ(ReadBytes(errors), "") << "ffmpeg on " << path;
        return fs::file_size(raw);
    }
    std::uintmax_t DecodedByGstreamer(const fs::path& path) {
        const fs::path raw = Work("gst.raw"), errors = Work("gst.err");
        EXPECT_EQ(Shell("gst-launch-1.0 -q filesrc location='" + path.string() +
                            "' ! decodebin ! audioconvert ! audio/x-raw,format=S16LE ! filesink location='" +
                            raw.string() + "' >/dev/null",
                        errors),
                  0);
        EXPECT_EQ(ReadBytes(errors), "") << "GStreamer on " << path;
        return fs::file_size(raw);
    }
};

TEST_P(DamagedRecordingCliTest, InfoCheckAndRepairKeepTheRecordedTimeline) {
    const fs::path recorded = Media(GetParam());
    const fixtures::EveryDamage damaged = fixtures::WithEveryDamage(fixtures::ReadMedia(GetParam()));
    const fixtures::BruteForceWalk& recording = damaged.recording;
    const fs::path source = Work(std::string("damaged-") + GetParam());
    fixtures::WriteFile(source, damaged.bytes);
    const double seconds = static_cast<double>(recording.durationTicks) / engine::kTicksPerSecond;

    const Result info = Run({"info", "--json", source.string()});
    ASSERT_EQ(info.status, 0) << info.err;
    const json about = json::parse(info.out);
    EXPECT_EQ(about["frames"], recording.units.size());
    EXPECT_DOUBLE_EQ(about["duration"].get<double>(), seconds);
    EXPECT_EQ(about["damaged_frames"], 3);

    const Result check = Run({"check", "--json", source.string()});
    EXPECT_EQ(check.status, 1) << check.err;
    const json report = json::parse(check.out);
    const struct {
        const char* kind;
        std::size_t unit;
    } want[] = {{"damaged", fixtures::kHeaderHit}, {"damaged", fixtures::kZeroed}, {"short", fixtures::kCutShort},
                {"crc", fixtures::kCrc},           {"junk", fixtures::kJunkBefore}};
    ASSERT_EQ(report["problems"].size(), std::size(want)) << check.out;
    for (std::size_t i = 0; i < std::size(want); ++i) {
        EXPECT_EQ(report["problems"][i]["kind"], want[i].kind);
        EXPECT_DOUBLE_EQ(report["problems"][i]["time"].get<double>(),
                         static_cast<double>(recording.units[want[i].unit].tick) / engine::kTicksPerSecond);
    }

    const fs::path repaired = Work(std::string("repaired-") + GetParam());
    const Result repair = Run({"repair", "--json", source.string(), "-o", repaired.string()});
    ASSERT_EQ(repair.status, 0) << repair.err;
    const json done = json::parse(repair.out);
    EXPECT_EQ(done["output"]["frames"], recording.units.size());
    EXPECT_DOUBLE_EQ(done["output"]["duration"].get<double>(), seconds);
    // Every undamaged frame is where and as it was recorded; the copy is as
    // long as the recording, in bytes too.
    const std::string written = ReadBytes(repaired);
    const fixtures::Bytes copy(written.begin(), written.end());
    ASSERT_EQ(copy.size(), damaged.original.size());
    const fixtures::BruteForceWalk copied = fixtures::WalkByBytes(copy);
    ASSERT_EQ(copied.units.size(), recording.units.size());
    for (std::size_t u = 0; u + 1 < recording.units.size(); ++u) {
        if (u == fixtures::kHeaderHit || u == fixtures::kZeroed || u == fixtures::kCutShort || u == fixtures::kCrc)
            continue;
        const auto begin = static_cast<std::ptrdiff_t>(recording.units[u].offset);
        const auto end = static_cast<std::ptrdiff_t>(recording.units[u + 1].offset);
        ASSERT_EQ(copied.units[u].offset, begin) << "unit " << u;
        ASSERT_TRUE(std::equal(copy.begin() + begin, copy.begin() + end, damaged.original.begin() + begin))
            << "unit " << u;
    }

    // The outside decoders: no error, and every sample of the recording.
    const std::uintmax_t samples = DecodedByFfmpeg(recorded);
    EXPECT_GT(samples, 0u);
    EXPECT_EQ(DecodedByFfmpeg(repaired), samples);
    EXPECT_EQ(DecodedByGstreamer(repaired), samples);
}

INSTANTIATE_TEST_SUITE_P(Recordings, DamagedRecordingCliTest, ::testing::ValuesIn(fixtures::kDamagedRecordings),
                         fixtures::TestNameOf);

}  // namespace
