// quorvane-cli cut with many ranges and split at given times, end to end:
// every file written is held byte for byte to the units the byte-by-byte
// walk of the source gives its ranges, on TV captures with leading bytes;
// refusals say which range and write nothing; usage errors exit 2.
#include <memory>

#include "../unit/CaptureFixtures.h"
#include "CliHarness.h"

namespace clitest {
namespace {

using fixtures::Clock;
using fixtures::Reference;

// Substring test, so a check can hold the error text to one message while paths, the program's
// prefix or trailing text around it may vary.
bool Contains(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

// Starts each "wrote" line's tail with the singular only for 1: FrameCount(1) is "1 frame, " and
// FrameCount(1240) is "1240 frames, "; the caller appends the clock reading.
std::string FrameCount(std::size_t count) { return std::to_string(count) + (count == 1 ? " frame, " : " frames, "); }

// A TV capture (programme 5.1, a break in 2.0, programme) of each format,
// with 100 bytes of junk in front, written into the test's folder.
class SegmentCliTest : public CliTest {
protected:
    // Builds the first capture case in the given format and puts 100 junk bytes at offset 0, so
    // every expectation below is computed from exactly the bytes the tool reads; call it before
    // Range, Units, Bytes or Frames, which all go through ref_.
    void Load(const fixtures::CaptureFormat& format) {
        bytes_ = fixtures::WithInserted(fixtures::BuildCapture(fixtures::CaptureCases()[0], format), 0,
                                        fixtures::Junk(100));
        // An empty build would leave the Reference nothing to walk and every later comparison
        // meaningless.
        ASSERT_FALSE(bytes_.empty());
        // The Reference walks bytes_ with the junk in place, so its unit offsets and positions
        // match the file on disk.
        ref_ = std::make_unique<Reference>(bytes_);
        // The source's stem "capture" is what unnamed outputs below are numbered after, as
        // capture_1, capture_2 and so on.
        path_ = Work(std::string("capture") + format.extension).string();
        WriteBytes(path_, std::string(bytes_.begin(), bytes_.end()));
    }
    // "START-END" of units, as clock readings.
    std::string Range(std::size_t first, std::size_t last) const {
        // Gives the text --range takes: Range(0, 620) is Clock(Tick(0)) + "-" + Clock(Tick(620)),
        // so a range always starts exactly on a unit's tick.
        return Clock(ref_->Tick(first)) + "-" + Clock(ref_->Tick(last));
    }
    // Builds the tail of a "wrote" line: Units(5, 40) is FrameCount(35) followed by the clock
    // reading of Tick(40) minus Tick(5).
    std::string Units(std::size_t first, std::size_t last) const {
        return FrameCount(last - first) + Clock(ref_->Tick(last) - ref_->Tick(first));
    }
    // The whole of a file written from one range, which is also the first range of a joined
    // output; later ranges of a join are appended with Frames.
    std::string Bytes(std::size_t first, std::size_t last) const { return ref_->OutputOf(first, last); }
    // Units [first, last) without the leading bytes: a later range of a joined output.
    std::string Frames(std::size_t first, std::size_t last) const {
        // A raw slice of the source, from the offset of unit first up to the position of unit
        // last, with nothing the Reference would add in front of a standalone output.
        return std::string(bytes_.begin() + ref_->walk().units[first].offset, bytes_.begin() + ref_->Position(last));
    }

    // The source as written to disk, junk included; replaced on each Load.
    fixtures::Bytes bytes_;
    // Built by Load over bytes_; every helper above dereferences it.
    std::unique_ptr<Reference> ref_;
    // The source file passed as FILE to each command.
    std::string path_;
};

TEST_F(SegmentCliTest, CutKeepsTheRangesJoinedEachOrInverted) {
    // Load rewrites the same source file and fields for each format, so each pass is independent
    // of the one before.
    for (const fixtures::CaptureFormat& format : fixtures::kCaptureFormats) {
        SCOPED_TRACE(format.name);
        Load(format);
        const std::string ext = format.extension;
        // Used as the last bound so a range reaches the very end of the source.
        const std::size_t end = ref_->Units();  // 1590
        // The adverts out: the programme before the break and after it.
        const std::string joined = Work(std::string("joined") + ext).string();
        // Keeps units 0 to 620 and 970 to the end, dropping the break between them.
        Result result = Run({"cut", path_, "--range", Range(0, 620), "--range", Range(970, end), "-o", joined});
        ASSERT_EQ(result.status, 0) << result.err;
        // The first range comes as a standalone output would, the second only as its raw units
        // appended.
        EXPECT_TRUE(ReadBytes(joined) == Bytes(0, 620) + Frames(970, end));
        // Both ranges hold 620 units here (1590 minus 970 is 620); the clock is Tick(620) plus the
        // span from unit 970 to the end.
        EXPECT_EQ(result.out, "wrote " + joined + ": " + FrameCount(620 + 620) +
                                  Clock(ref_->Tick(620) + ref_->Tick(end) - ref_->Tick(970)) + "\n");
        // Both ranges lie in the programme, so unlike the join in the next test no note goes to
        // standard error.
        EXPECT_EQ(result.err, "");

        // The same by --invert: the break is the range, what is outside is kept.
        const std::string inverted = Work(std::string("inverted") + ext).string();
        // FILE may come after the options.
        result = Run({"cut", "--invert", "--range", Range(620, 970), path_, "-o", inverted});
        ASSERT_EQ(result.status, 0) << result.err;
        // Inverting the one range of the break must give the same bytes as naming the two ranges
        // outside it.
        EXPECT_TRUE(ReadBytes(inverted) == ReadBytes(joined));

        // A few scenes, each to a file of its own, listed out of order; the
        // times inside their frames.
        const fs::path dir = Work(std::string("scenes-") + format.name);
        // The output folder is made by the test before the run.
        fs::create_directory(dir);
        // Ranges are given out of time order, so the files must follow their order on the command
        // line: capture_1 holds the first --range, units 937 to 1265, and capture_2 the earlier
        // units 5 to 40.
        result = Run({"cut", path_, "--each", "-d", dir.string(), "--range", "0:30.01-0:40.5", "--range", Range(5, 40),
                      "--range", Range(1300, 1400)});
        ASSERT_EQ(result.status, 0) << result.err;
        const std::vector<std::string> names = {std::string("capture_1") + ext, std::string("capture_2") + ext,
                                                std::string("capture_3") + ext};
        EXPECT_EQ(Names(dir), names);
        // 30.01 s is in unit 937 (29.984 s), 40.5 s in unit 1265.
        const std::pair<std::size_t, std::size_t> units[] = {{937, 1265}, {5, 40}, {1300, 1400}};
        std::string lines;
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_TRUE(ReadBytes(dir / names[k]) == Bytes(units[k].first, units[k].second)) << k;
            lines += "wrote " + (dir / names[k]).string() + ": " + Units(units[k].first, units[k].second) + "\n";
        }
        // One "wrote" line per file, in the order the ranges were given.
        EXPECT_EQ(result.out, lines);

        // Inverted, one file per gap: before, between and after the ranges.
        const fs::path gaps = Work(std::string("gaps-") + format.name);
        fs::create_directory(gaps);
        // Two ranges inverted leave three gaps: before the first, between them and after the last.
        result = Run({"cut", path_, "--invert", "--each", "-d", gaps.string(), "--range", Range(100, 200), "--range",
                      Range(1500, 1510)});
        ASSERT_EQ(result.status, 0) << result.err;
        // Fatal, so the reads below never run against files that were not written.
        ASSERT_EQ(Names(gaps).size(), 3u);
        // Each gap is its own file, so each is compared with a standalone output, not a raw slice.
        EXPECT_TRUE(ReadBytes(gaps / (std::string("capture_1") + ext)) == Bytes(0, 100));
        EXPECT_TRUE(ReadBytes(gaps / (std::string("capture_2") + ext)) == Bytes(200, 1500));
        EXPECT_TRUE(ReadBytes(gaps / (std::string("capture_3") + ext)) == Bytes(1510, end));
    }
}

TEST_F(SegmentCliTest, JoinsThatChangeTheStreamAreSaid) {
    Load(fixtures::kCaptureFormats[0]);
    const std::string out = Work("mixed.ac3").string();
    // Units 0 to 10 are in the programme and 700 to 710 in the break, so the join moves from one
    // stream kind to the other.
    const Result result = Run({"cut", path_, "--range", Range(0, 10), "--range", Range(700, 710), "-o", out});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(ReadBytes(out) == Bytes(0, 10) + Frames(700, 710));
    // The note is timed in the output: the change comes after the 10 units of the first range, at
    // 0.320 s, not at unit 700's time in the source; the status stays 0 because a note is not a
    // refusal.
    EXPECT_EQ(result.err, "quorvane-cli: " + out + ": note: at 00:00:00.320 AC3 5.1 at 48000 Hz is followed by AC3 2.0 at 48000 Hz\n");
}

TEST_F(SegmentCliTest, SplitAtTimesJoinsIntoTheSource) {
    for (const fixtures::CaptureFormat& format : fixtures::kCaptureFormats) {
        SCOPED_TRACE(format.name);
        Load(format);
        const fs::path dir = Work(std::string("parts-") + format.name);
        fs::create_directory(dir);
        // 10 s is in unit 312, 20.5 s in 640, 45 s in 1406.
        const Result result = Run({"split", path_, "--at", "10,0:20.5,45000ms", "-d", dir.string()});
        ASSERT_EQ(result.status, 0) << result.err;
        const std::string ext = format.extension;
        // split numbers its parts from 0, unlike cut --each, which numbers from 1.
        const std::vector<std::string> names = {"capture_0" + ext, "capture_1" + ext, "capture_2" + ext,
                                                "capture_3" + ext};
        ASSERT_EQ(Names(dir), names);
        // Part k spans bounds[k] to bounds[k+1]: three cut points give four parts, the last ending
        // at the source's last unit.
        const std::size_t bounds[] = {0, 312, 640, 1406, ref_->Units()};
        std::string lines;
        for (std::size_t k = 0; k < names.size(); ++k) {
            EXPECT_TRUE(ReadBytes(dir / names[k]) == Bytes(bounds[k], bounds[k + 1])) << k;
            lines += "wrote " + (dir / names[k]).string() + ": " + Units(bounds[k], bounds[k + 1]) + "\n";
        }
        EXPECT_EQ(result.out, lines);
    }
}

TEST_F(SegmentCliTest, RangesAndChaptersComeFromFiles) {
    Load(fixtures::kCaptureFormats[0]);
    const std::size_t end = ref_->Units();
    // A cut list as a spreadsheet saves it; names become the files' names.
    const std::string list = Work("cuts.csv").string();
    // The list starts with a UTF-8 byte order mark and a header row, ends lines with CRLF, quotes
    // a name holding a comma and leaves the second row's name empty.
    WriteBytes(list, "\xEF\xBB\xBFstart,end,name\r\n" + Clock(ref_->Tick(10)) + "," + Clock(ref_->Tick(20)) +
                         ",\"Opening, part 1\"\r\n" + Clock(ref_->Tick(1000)) + "," + Clock(ref_->Tick(end)) + ",\r\n");
    const fs::path dir = Work("scenes");
    fs::create_directory(dir);
    Result result = Run({"cut", path_, "--ranges", list, "--each", "-d", dir.string()});
    ASSERT_EQ(result.status, 0) << result.err;
    // A named range gives "N name" with its 1-based number, the comma inside the quotes kept; the
    // unnamed one falls back to capture_N.
    ASSERT_EQ(Names(dir), (std::vector<std::string>{"1 Opening, part 1.ac3", "capture_2.ac3"}));
    EXPECT_TRUE(ReadBytes(dir / "1 Opening, part 1.ac3") == Bytes(10, 20));
    EXPECT_TRUE(ReadBytes(dir / "capture_2.ac3") == Bytes(1000, end));
    const std::string joined = Work("joined.ac3").string();
    // Without --each the same list is joined into one file and its names are not used.
    result = Run({"cut", path_, "--ranges", list, "-o", joined});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(ReadBytes(joined) == Bytes(10, 20) + Frames(1000, end));

    // Chapters, simple and Matroska: a chapter at 0 names the first part.
    const std::string simple = Work("chapters.txt").string();
    // The third chapter has no name, which decides how its part is called.
    WriteBytes(simple, "CHAPTER01=00:00:00.000\nCHAPTER01NAME=Intro\nCHAPTER02=00:00:20.000\nCHAPTER02NAME=Break\n"
                       "CHAPTER03=00:00:31.050\n");
    const std::string xml = Work("chapters.xml").string();
    WriteBytes(xml, "<?xml version=\"1.0\"?>\n<Chapters><EditionEntry>\n"
                    "<ChapterAtom><ChapterTimeStart>00:00:00.000000000</ChapterTimeStart>"
                    "<ChapterDisplay><ChapterString>Intro</ChapterString></ChapterDisplay></ChapterAtom>\n"
                    "<ChapterAtom><ChapterTimeStart>00:00:20.000000000</ChapterTimeStart>"
                    "<ChapterDisplay><ChapterString>Break</ChapterString></ChapterDisplay></ChapterAtom>\n"
                    "<ChapterAtom><ChapterTimeStart>00:00:31.050000000</ChapterTimeStart></ChapterAtom>\n"
                    "</EditionEntry></Chapters>\n");
    // Both chapter formats hold the same times and names and must give the same parts.
    for (const std::string& chapters : {simple, xml}) {
        SCOPED_TRACE(chapters);
        // The folder is named from the extension without its dot: parts-txt and parts-xml.
        const fs::path parts = Work("parts-" + fs::path(chapters).extension().string().substr(1));
        fs::create_directory(parts);
        result = Run({"split", path_, "--chapters", chapters, "-d", parts.string()});
        ASSERT_EQ(result.status, 0) << result.err;
        // 20 s starts unit 625; 31.05 s is in unit 970.
        // The names keep the chapters' order.
        ASSERT_EQ(Names(parts), (std::vector<std::string>{"1 Intro.ac3", "2 Break.ac3", "capture_2.ac3"}));
        EXPECT_TRUE(ReadBytes(parts / "1 Intro.ac3") == Bytes(0, 625));
        EXPECT_TRUE(ReadBytes(parts / "2 Break.ac3") == Bytes(625, 970));
        EXPECT_TRUE(ReadBytes(parts / "capture_2.ac3") == Bytes(970, end));
    }
}

TEST_F(SegmentCliTest, BadListsAndChaptersAreRefusedByLine) {
    Load(fixtures::kCaptureFormats[0]);
    const fs::path dir = Work("out");
    fs::create_directory(dir);
    const std::string list = Work("cuts.csv").string();
    const std::string chapters = Work("chapters.txt").string();
    // Each case writes its text into file, runs how with OUT and DIR filled in, and must find
    // message on standard error; in the huge-field case the reported column is 7 because "0:30,"
    // and a space come before the field's first character.
    const struct {
        const char* name;
        std::string file;
        std::string text;
        std::vector<std::string> how;
        std::string message;
    } cases[] = {
        {"bad time", list, "start,end\n0:10,0:20\n0:3x,0:40\n", {"cut", "--ranges", list, "-o", "OUT"},
         list + " line 3: the start \"0:3x\" at column 1: not a time"},
        // A field of megabytes: quoted by its first 40 characters.
        {"huge field", list, "0:10,0:20\n0:30, 1" + std::string(15 << 20, '5') + "\n", {"cut", "--ranges", list, "-o", "OUT"},
         list + " line 2: the end \"1" + std::string(39, '5') + "...\" at column 7: not a time"},
        {"huge chapter time", chapters, "CHAPTER01=00:00:00.000\nCHAPTER02=" + std::string(15 << 20, 'x') + "\n",
         {"split", "--chapters", chapters, "-d", "DIR"},
         chapters + " line 2: the time of chapter 02 \"" + std::string(40, 'x') + "...\" at column 11: not a time"},
        {"overlap", list, "0:10,0:20\n0:30,0:40\n0:15,0:25,Again\n", {"cut", "--ranges", list, "-o", "OUT"},
         list + " line 3: overlaps " + list + " line 1"},
        {"past the end", list, "0:10,0:20\n0:40,0:52\n", {"cut", "--ranges", list, "--each", "-d", "DIR"},
         list + " line 2: lies past the end of " + path_},
        {"reversed", list, "0:20,0:10\n", {"cut", "--ranges", list, "-o", "OUT"}, list + " line 1: starts after it ends"},
        {"no range", list, "start,end,name\n", {"cut", "--ranges", list, "-o", "OUT"}, list + ": holds no range"},
        {"chapter line", chapters, "CHAPTER01=00:00:00.000\nCHAPTER02=soon\n",
         {"split", "--chapters", chapters, "-d", "DIR"},
         chapters + " line 2: the time of chapter 02 \"soon\" at column 11"},
        {"chapter past the end", chapters, "CHAPTER01=00:00:00.000\nCHAPTER02=00:00:10.000\nCHAPTER03=00:01:00.000\n",
         {"split", "--chapters", chapters, "-d", "DIR"},
         chapters + " line 3: at 00:01:00.000 lies outside " + path_ + ", which lasts 00:00:50.880"},
        {"chapters in one frame", chapters, "CHAPTER01=00:00:10.000\nCHAPTER02=00:00:10.010\n",
         {"split", "--chapters", chapters, "-d", "DIR"},
         chapters + " line 2: no frame starts between it and " + chapters + " line 1"},
        {"missing list", Work("none.csv").string(), "", {"cut", "--ranges", Work("missing.csv").string(), "-o", "OUT"},
         Work("missing.csv").string() + ": cannot open: No such file or directory"},
        {"list is a folder", Work("none.csv").string(), "", {"cut", "--ranges", dir.string(), "-o", "OUT"},
         dir.string() + ": not a regular file"},
    };
    // Each case overwrites its file; the two unopenable cases write an empty none.csv and point
    // the command at a missing path or at the output folder.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(c.file, c.text);
        // The command word comes first, then the source, then the rest of the case's arguments.
        std::vector<std::string> args{c.how[0], path_};
        for (std::size_t i = 1; i < c.how.size(); ++i)
            args.push_back(c.how[i] == "OUT" ? (dir / "out.ac3").string() : c.how[i] == "DIR" ? dir.string() : c.how[i]);
        const Result result = Run(args);
        EXPECT_EQ(result.status, 1);
        EXPECT_TRUE(Contains(result.err, "quorvane-cli: " + c.message)) << result.err.substr(0, 1000);
        // Even with 15 MiB fields the error stays short, since only an excerpt of the field is
        // quoted.
        EXPECT_LT(result.err.size(), 1000u);
        EXPECT_EQ(result.out, "");
        // The folder stays empty: a refused list writes no output at all.
        EXPECT_TRUE(Names(dir).empty());
    }
}
// Names as long as a file system takes, on the real one: every output is
// named before the first is written, each cut short to 255 bytes with its
// number and extension kept, so the whole set is written, or nothing.
TEST_F(SegmentCliTest, LongNamesAreCutShortSoEveryOutputIsWritten) {
    Load(fixtures::kCaptureFormats[0]);
    // A two-byte UTF-8 letter, so the cut must not fall inside one.
    const std::string e = "\xC3\xA9";  // é
    std::string accents;
    // 140 letters make 280 bytes, more than a name can hold.
    for (int i = 0; i < 140; ++i) accents += e;
    const struct {
        const char* what;
        std::string name;   // both ranges'
        std::string stem;   // what is left of it in each file's name, behind its number
    } cases[] = {
        {"ASCII, one byte too long with its number", std::string(251, 'n'), std::string(249, 'n')},
        {"far too long", std::string(400, 'n'), std::string(249, 'n')},
        // 249 bytes hold 124 of the two-byte letters, not half of the 125th.
        {"UTF-8", accents, accents.substr(0, 248)},
    };
    // Gives each case its own list and folder, so earlier outputs never meet the existing-file
    // refusal.
    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string list = Work("long" + std::to_string(run) + ".csv").string();
        // Both rows carry the same name; the number in front is what keeps the two files apart.
        WriteBytes(list, Clock(ref_->Tick(10)) + "," + Clock(ref_->Tick(20)) + "," + c.name + "\n" +
                             Clock(ref_->Tick(30)) + "," + Clock(ref_->Tick(40)) + "," + c.name + "\n");
        const fs::path dir = Work("long" + std::to_string(run++));
        fs::create_directory(dir);
        const Result result = Run({"cut", path_, "--ranges", list, "--each", "-d", dir.string()});
        ASSERT_EQ(result.status, 0) << result.err;
        // Cutting a name short passes without any message.
        EXPECT_EQ(result.err, "");
        // For the first case, "1 " plus 249 bytes plus ".ac3" is 255 bytes, exactly the limit.
        const std::vector<std::string> expected = {"1 " + c.stem + ".ac3", "2 " + c.stem + ".ac3"};
        ASSERT_EQ(Names(dir), expected);
        for (const std::string& name : expected) {
            // Every name, number and extension included, fits the 255-byte limit.
            EXPECT_LE(name.size(), 255u);
            EXPECT_TRUE(Contains(result.out, "wrote " + (dir / name).string() + ": ")) << result.out;
        }
        EXPECT_TRUE(ReadBytes(dir / expected[0]) == Bytes(10, 20));
        EXPECT_TRUE(ReadBytes(dir / expected[1]) == Bytes(30, 40));
    }
}

// Refused before anything is written: status 1, the range named.
TEST_F(SegmentCliTest, RefusalsNameTheRangeAndWriteNothing) {
    Load(fixtures::kCaptureFormats[0]);  // 1590 frames, 00:00:50.880
    const fs::path dir = Work("out");
    fs::create_directory(dir);
    // Listing checks use dir, so every written file, wanted or not, would show up there.
    const std::string out = (dir / "out.ac3").string();
    const std::string d = dir.string();
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--range", "20-10", "-o", out}, "--range 20-10: starts after it ends"},
        {{"--range", "0-5", "--range", "20-20", "-o", out}, "--range 20-20: starts where it ends"},
        {{"--range", "10-10.010", "-o", out}, "--range 10-10.010: no frame starts in it"},
        {{"--range", "40-50.881", "-o", out}, "--range 40-50.881: lies past the end of " + path_ + " (00:00:50.880)"},
        {{"--range", "51-52", "--each", "-d", d}, "--range 51-52: lies past the end"},
        {{"--range", "0-10", "--range", "30-40", "--range", "9.5-12", "-o", out},
         "--range 9.5-12: overlaps --range 0-10"},
        {{"--range", "30-40", "--range", "35-36", "--each", "-d", d}, "--range 35-36: overlaps --range 30-40"},
        {{"--invert", "--range", "0-50.880", "-o", out}, path_ + ": the ranges cover all of it: with --invert nothing"},
        {{"--range", "0-10", "-o", path_, "--force"}, path_ + ": is the source itself"},
    };
    // Each case is run as cut with the source followed by its own arguments.
    for (const auto& c : cases) {
        std::vector<std::string> args{"cut", path_};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // A case 10-10.010 falls within a single 32 ms unit, so it is refused even though its
        // start is before its end.
        SCOPED_TRACE(c.message);
        const Result result = Run(args);
        EXPECT_EQ(result.status, 1);
        EXPECT_TRUE(Contains(result.err, "quorvane-cli: " + c.message)) << result.err;
        EXPECT_EQ(result.out, "");
        // Nothing in the output folder: the refusal comes before any file is opened for writing.
        EXPECT_TRUE(Names(dir).empty());
    }
    const struct {
        std::string at;
        std::string message;
    } splits[] = {
        {"20,10", "--at 00:00:10.000: must come after --at 00:00:20.000, the time before it"},
        {"10,10", "--at 00:00:10.000: must come after --at 00:00:10.000"},
        {"0,10", "--at 00:00:00.000: at 00:00:00.000 lies outside " + path_ + ", which lasts 00:00:50.880"},
        {"10,50.880", "--at 00:00:50.880: at 00:00:50.880 lies outside"},
        {"10,10.010", "--at 00:00:10.010: no frame starts between it and --at 00:00:10.000"},
    };
    // Split times must rise strictly and lie strictly between 0 and the source's length of
    // 00:00:50.880, and consecutive times must have a frame starting between them.
    for (const auto& c : splits) {
        SCOPED_TRACE(c.at);
        const Result result = Run({"split", path_, "--at", c.at, "-d", d});
        EXPECT_EQ(result.status, 1);
        EXPECT_TRUE(Contains(result.err, "quorvane-cli: " + c.message)) << result.err;
        EXPECT_TRUE(Names(dir).empty());
    }
    // An existing output, without --force: nothing is written, not even
    // the files that do not exist yet.
    WriteBytes(dir / "capture_2.ac3", "keep");
    // The first range's file does not exist yet, but it is not written either.
    const Result existing = Run({"cut", path_, "--each", "-d", d, "--range", "0-1", "--range", "2-3"});
    EXPECT_EQ(existing.status, 1);
    EXPECT_TRUE(Contains(existing.err, "capture_2.ac3: already exists; add --force")) << existing.err;
    EXPECT_EQ(Names(dir), std::vector<std::string>{"capture_2.ac3"});
    // The existing file keeps its bytes.
    EXPECT_EQ(ReadBytes(dir / "capture_2.ac3"), "keep");
}

TEST_F(SegmentCliTest, UsageErrorsExitTwo) {
    // No Load here: the source comes from the shared media, so the test's own folder starts empty.
    const std::string source = Media("noise51-448.ac3").string();
    const std::string out = Work("out.ac3").string();
    // The test's folder itself, which must still be empty after every case.
    const std::string dir = Work("").string();
    // Arguments of 100 kB are quoted by their first 40 characters.
    const std::string huge(100'000, '7');
    // The quoted form of a huge argument: its first 40 characters and "..."; in the "1-" case the
    // 40 are "1-" and 38 sevens.
    const std::string excerpt = std::string(40, '7') + "...";
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"cut", source, "--range", "10", "-o", out}, "10: not a range"},
        {{"cut", source, "--range", huge, "-o", out}, "--range " + excerpt + ": not a range"},
        {{"cut", source, "--range", "1-" + huge + "x", "-o", out}, "--range 1-" + std::string(38, '7') + "...: the end"},
        {{"split", source, "--at", "10," + huge + "x", "-d", dir}, excerpt + ": "},
        {{"split", source, "--every", huge + "x", "-d", dir}, "--every " + excerpt + ": "},
        {{"split", source, "--every", std::string(100'000, '0'), "-d", dir}, "--every 0000"},
        {{"split", source, "--parts", huge + "x", "-d", dir}, "--parts " + excerpt + ": not a whole number"},
        {{"delay", source, "--by", huge, "-o", out}, "give a unit: " + excerpt + "ms"},
        {{"cut", source, "--range", "ten-20", "-o", out}, "ten-20: the start: not a time"},
        {{"cut", source, "--range", "10-2:75", "-o", out}, "the end: minutes and seconds"},
        {{"cut", source, "--range", "1-2"}, "--output"},
        {{"cut", source, "--range", "1-2", "--each"}, "--each needs --dir"},
        {{"cut", source, "--range", "1-2", "--each", "-d", dir, "-o", out}, "not --output"},
        {{"cut", source, "--range", "1-2", "-d", dir}, "--dir goes with --each"},
        {{"cut", source, "--range", "1-2", "--from", "1", "-o", out}, "excludes"},
        {{"cut", source, "--invert", "--from", "1", "--to", "2", "-o", out}, "go with --range"},
        {{"cut", source, "-o", out}, "cut needs --from and --to, or --range"},
        {{"split", source, "--at", "10,x", "-d", dir}, "x: not a time"},
        {{"split", source, "--at", "10,", "-d", dir}, "not a time"},
        {{"split", source, "--at", "10", "--parts", "2", "-d", dir}, "excludes"},
        {{"split", source, "--at", "10"}, "--dir"},
    };
    for (const auto& c : cases) {
        std::string line;
        // Each argument is cut to 60 characters so a 100 kB argument does not flood the trace.
        for (const std::string& arg : c.args) line += arg.substr(0, 60) + " ";
        SCOPED_TRACE(line);
        const Result result = Run(c.args);
        // Usage errors exit 2, unlike refusals of valid commands, which exit 1.
        EXPECT_EQ(result.status, 2);
        EXPECT_TRUE(Contains(result.err, c.message)) << result.err.substr(0, 1000);
        EXPECT_LT(result.err.size(), 1000u);
        // A usage error writes nothing into the folder.
        EXPECT_TRUE(Names(Work("")).empty());
    }
}

}  // namespace
}  // namespace clitest
