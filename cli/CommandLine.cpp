/*
 * Parses the tool's command line with CLI11 and runs exactly one command. RunCommandLine declares
 * every command's options, many of them bound to variables that several commands share, since only
 * one command is parsed in a run. Before CLI11 sees argv, the code scans the first words itself,
 * so an unknown command, an option before the command, a stray word or a second FILE gets its own
 * message rather than CLI11's. After parsing it checks the combinations of options that CLI11
 * cannot express and sets standard output aside for -o - or -q. It then hands a filled request to
 * one Run function, while the validators turn each bad value into a usage error.
 */
#include "cli/CommandLine.h"

#include <CLI/CLI.hpp>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <system_error>

#include "cli/Commands.h"
#include "cli/Diagnostics.h"
#include "cli/RangeArgument.h"
#include "cli/TimeArgument.h"
#include "cutlist/Excerpt.h"
#include "cutlist/ListFormats.h"
#include "engine/StreamWalk.h"
#include "levels/Silences.h"

namespace cli {
namespace {

// The whole --help of the tool, written out rather than assembled by
// CLI11, so that every command shows its synopsis and an example, and the
// manual page that help2man makes from it reads well. Each command's own
// --help still lists its options.
constexpr char kHelp[] = R"(Usage: quorvane-cli COMMAND FILE [OPTIONS]
Cut, split, check and repair AC3 and E-AC3 audio. Every output is made of
whole frames copied from the source, so nothing is decoded or encoded again.

Commands:
  info FILE... [--json]
      Show the format, sample rate, channels, bit rate, frames, duration
      and first frame offset of each FILE, from a reading of every frame,
      and the count of problems met on the way: junk, frames cut short or
      damaged, a truncated last frame, changes of stream. check lists
      them, with the frames whose checksums fail, which info does not
      test. Exit status 1 when any FILE cannot be read.
      Example:
        $ quorvane-cli info --json *.ac3
  check FILE... [--json]
      Read every frame of each FILE and list what is wrong with it: the
      time, byte offset, length and kind of each problem. The kinds:
@KINDS@
      Exit status 0 when every FILE is clean, 1 when any has a problem,
      2 when any cannot be checked.
      Example:
        $ quorvane-cli check film.ec3
  cut FILE --from TIME --to TIME -o OUT [--force] [--json]
      Write the frames from one time up to another into OUT.
      Example:
        $ quorvane-cli cut film.ac3 --from 1:00 --to 2:30.5 -o scene.ac3
  cut FILE --range START-END [--range START-END ...] -o OUT [--force] [--json]
      Write the frames of each range, joined in the order given, into OUT.
      --invert keeps what lies outside the ranges instead. With --each -d DIR
      in place of -o OUT each range (inverted, each gap) goes to a file of
      its own: FILE_1.ac3, FILE_2.ac3 ..., or for a range with a name its
      number and name, 1 Intro.ac3, 2 Part two.ac3 ..., cut short to fit
      the file system. Ranges may not overlap. Where a join puts frames of
      another format, rate or layout next to each other, a note says so.
      Examples:
        $ quorvane-cli cut rec.ac3 --range 0:00-12:30 --range 16:10-31:00 -o show.ac3
        $ quorvane-cli cut rec.ac3 --invert --range 12:30-16:10 -o show.ac3
  cut FILE --ranges LIST [--fps FPS] -o OUT [--force] [--json]
      The same with the ranges read from LIST, known by its content and
      name: a CSV, start,end,name a line (times as clock times or seconds,
      the name optional), as a spreadsheet saves it; a Kodi/MPlayer EDL,
      start end action in seconds (actions 0 and 3 are ranges, the others
      are skipped and counted); the commercial flagger's frame list
      (FILE PROCESSING COMPLETE ... FRAMES AT 2500, then startFrame
      endFrame a line); or VDR marks, H:MM:SS.FF a line at FPS frames a
      second (25 unless --fps), each pair of marks a range. Frame times
      are taken to the nearest millisecond. An EDL and a frame list name
      the adverts (--invert keeps the programme); VDR marks what to keep.
      Example:
        $ quorvane-cli cut film.ac3 --ranges scenes.csv --each -d scenes/
  cut FILE --breaks [--invert] -o OUT [--force] [--json]
      The breaks that breaks proposes as the ranges: with --invert the
      programme without them, in one command.
      Example:
        $ quorvane-cli cut rec.ac3 --breaks --invert -o show.ac3
  split FILE --parts N -d DIR [--force] [--json]
      Split FILE into N parts of about equal size, in folder DIR.
      Example:
        $ quorvane-cli split film.ac3 --parts 3 -d parts/
  split FILE --every TIME -d DIR [--force] [--json]
      Split FILE into parts TIME long; the last part takes the rest.
      Example:
        $ quorvane-cli split film.ac3 --every 10:00 -d parts/
  split FILE --at T1,T2,... -d DIR [--force] [--json]
      Split FILE at the times given, each later than the one before.
      Example:
        $ quorvane-cli split film.ac3 --at 10:00,25:30.5 -d parts/
  split FILE --chapters CHAPTERS -d DIR [--force] [--json]
      Split FILE where each chapter starts, from simple chapter text
      (CHAPTER01=00:00:00.000, CHAPTER01NAME=Intro) or Matroska XML
      chapters; a part whose chapter has a name is named after its number
      and the name (1 Intro.ac3), the others as the parts of any split.
      Example:
        $ quorvane-cli split film.ac3 --chapters chapters.xml -d parts/
  delay FILE --by [-]TIME -o OUT [--force] [--json]
      Write FILE later by TIME, with that much silence in front, or earlier
      by -TIME, without its first frames; TIME is rounded to whole frames.
      A number alone needs its unit here: 200ms or 0.2s, not 200.
      Example:
        $ quorvane-cli delay film.ac3 --by -0.5s -o synced.ac3
  repair FILE -o OUT [--force] [--json]
      Check FILE and write a repaired copy of it into OUT: junk is dropped,
      and each damaged frame is replaced by a silent frame of its kind, so
      every other frame keeps its time; a frame cut short gets its time back.
      Lists what was replaced and where. A FILE with nothing to repair is
      said to be so, and OUT is not written.
      Example:
        $ quorvane-cli repair capture.ac3 -o fixed.ac3
  join FILE FILE... -o OUT [--force] [--json]
      Write whole files one after the other into OUT, each after the first
      from its first frame, so that the parts of a split join into their
      source. Files of another format, sample rate or layout than the
      first, or whose last frame is cut off, are refused unless --force.
      Example:
        $ quorvane-cli join film_0.ac3 film_1.ac3 -o film.ac3
  breaks FILE [--json] [--silence LEVEL,LENGTH] [--changes-only] [--edl OUT]
      Propose the ad breaks of a TV recording: each stretch whose layout
      or bit rate differs from the programme's (the stream that holds
      most of the time), from the frame where the stream changes to the
      frame where it changes back, with why. Then every change of stream,
      and every silence, at least LENGTH below LEVEL (-50dB,0.3s unless
      --silence), from a decoding of every frame, as edges to look at;
      --changes-only skips the decoding. --json prints one object:
      breaks (start, end, why), changes (time, from, to) and silences
      (start, end), times in seconds at frame starts. --edl and --csv
      also write the breaks as an EDL (action 3) or a CSV cut list, each
      replaced only with --force.
      Examples:
        $ quorvane-cli breaks rec.ac3
        $ quorvane-cli breaks rec.ac3 --changes-only --edl rec.edl
  levels FILE [--json] [--per TIME]
      Decode FILE and show the peak and RMS level, in dBFS over all
      channels, of each second or each TIME; digital silence is -120.
      Example:
        $ quorvane-cli levels --json --per 0.5 film.ac3

Options:
  -o OUT, --output OUT
      The file to write. With -o - the stream goes to standard output
      instead, for the next tool in a pipe (cut, delay, repair and join;
      split and cut --each write folders of files): everything else the
      tool says then goes to standard error, and standard output may not
      be a terminal.
      Example:
        $ quorvane-cli cut film.ac3 --from 1:00 --to 2:00 -o - | ffplay -
  -d DIR, --dir DIR
      The folder that split's parts and cut --each's files go to; it must
      exist.
  --json
      Print JSON instead of text. info and check print one object a line
      for each FILE (JSON Lines), as soon as it is read. For cut, split,
      delay, join and repair one object lists the outputs written, once
      all are written: each output's path, frames, duration (seconds, and
      as text as the tool prints it) and bytes. Not with -o -, whose
      standard output holds the stream.
  -q, --quiet
      Print nothing on standard output (no list of outputs, no report) and
      no progress; errors still show, and the exit status says how it went.
  --force
      Replace outputs that exist. Even so, the source itself and anything
      that is not a regular file are never written.
  -h, --help
      Show this help; after a command, that command's options.
  --version
      Show the version.

Times:
  TIME is [[HH:]MM:]SS[.fff] (10, 0:10, 00:00:10.5) or a number with the unit
  ms or s (10500ms, 10.5s). Times go to the millisecond: a fourth decimal that
  is not 0 is refused, never rounded. A time falls in a frame: an output
  begins and ends at the start of the frame that holds its time. The
  duration info shows is the end of the source; --to past it is refused.

Outputs:
  Without --force no existing file is replaced: when any output exists,
  nothing is written. A list or chapter file with a bad line, or ranges
  that overlap, lie past the end or hold no frame, are refused by line or
  range before anything is written. The parts of a split are named after the source:
  film_0.ac3, film_1.ac3 ..., with as many digits as the count of parts has
  (film_00.ac3 ... for 10 to 99 parts); E-AC3 keeps its .ec3 or .eac3.
  Every finished output is listed on standard output with its frames and
  duration (on standard error with -o -). Progress shows on standard error
  when that is a terminal.

Exit status:
  0      success; for repair also a source with nothing to repair
  1      a job failed or was refused, or a source could not be read
  2      a usage error, also -o - onto a terminal or with --json
  128+N  stopped by signal N: 130 by Ctrl+C, 129 by SIGHUP, 131 by
         SIGQUIT, 143 by SIGTERM; the output being written is removed,
         finished ones are kept
  141    the reader of -o - went away (SIGPIPE, as in | head -c 1000):
         the job ends without a message, as cat and gzip end there
  check answers as cmp and grep do: 0 a clean source, 1 problems found,
  2 trouble (a usage error, or a source that cannot be opened or read, that
  changed while it was read, or that is no AC3 or E-AC3 stream).
)";

// The kinds of problem check reports, each with its meaning as the report
// words it, one to a paragraph of its own: the name, then the meaning
// from column 19, wrapped to that column. help2man makes each a tagged
// paragraph of the manual page.
std::string ProblemKinds() {
    using Kind = engine::StreamProblem::Kind;
    // Names start 8 spaces in and are padded to column 19, where the meaning starts; the lines of
    // a meaning wrap before column 78.
    constexpr std::size_t kColumn = 19, kWidth = 78;
    std::string text;
    // The six kinds, in the order the help lists them.
    for (const Kind kind : {Kind::Crc, Kind::Short, Kind::Damaged, Kind::Junk, Kind::Truncated, Kind::Change}) {
        std::string name = "        " + std::string(engine::ProblemKindName(kind));
        name.resize(kColumn, ' ');
        text += name;
        std::size_t width = kColumn;  // of the line so far
        bool lineEmpty = true;
        std::istringstream meaning(engine::ProblemKindMeaning(kind));
        std::string word;
        // Reading word by word folds any run of whitespace in the meaning into single spaces.
        while (meaning >> word) {
            // A word that would pass the width starts a new line indented to the column: at width
            // 70, an 8-letter word gives 70 + 1 + 8 = 79 > 78 and wraps. The first word of a line
            // never wraps, so a word longer than the space left still goes out on a line of its
            // own.
            if (!lineEmpty && width + 1 + word.size() > kWidth) {
                text += "\n" + std::string(kColumn, ' ');
                width = kColumn;
                lineEmpty = true;
            }
            // The space before a word is added only when another word is already on the same line.
            if (!lineEmpty) {
                text += ' ';
                ++width;
            }
            text += word;
            width += word.size();
            lineEmpty = false;
        }
        // Each kind ends with a newline, which takes the place of the marker's own line ending
        // that replace removes.
        text += "\n";
    }
    return text;
}

// The top-level help, as written above, with the kinds of problem in it.
std::string HelpText() {
    std::string help = kHelp;
    const std::string marker = "@KINDS@\n";
    // Only the first marker is replaced; without a marker, the text is returned as written.
    if (const std::size_t at = help.find(marker); at != std::string::npos) help.replace(at, marker.size(), ProblemKinds());
    return help;
}

// Ignores the app, name and mode it is given: every help request that reaches this formatter
// prints the same whole text.
class ToolHelp : public CLI::Formatter {
public:
    std::string make_help(const CLI::App*, std::string, CLI::AppFormatMode) const override { return HelpText(); }
};

// Checks a TIME option as it is parsed, so a bad one is a usage error.
CLI::Validator TimeValidator(bool mustBePositive) {
    // CLI11 takes an empty string as success and any other string as the message of a
    // ValidationError; the empty description adds nothing to the option's help. The text is only
    // checked here and is parsed again when the request is built.
    return CLI::Validator(
        [mustBePositive](std::string& text) -> std::string {
            const ParsedTime time = ParseTime(text);
            if (!time.milliseconds) return cutlist::Excerpt(text) + ": " + time.error;
            // --every and --per pass true, so 0 is refused for them, while --from 0 is accepted.
            if (mustBePositive && *time.milliseconds == 0) return cutlist::Excerpt(text) + ": must be more than 0";
            return {};
        },
        "");
}

// Works as TimeValidator does, for a time that may carry a minus sign, as --by's does.
CLI::Validator SignedTimeValidator() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            const ParsedTime time = ParseSignedTime(text);
            return time.milliseconds ? std::string() : cutlist::Excerpt(text) + ": " + time.error;
        },
        "");
}

// A range is accepted when parsing it yields a start.
CLI::Validator RangeValidator() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            const ParsedRange range = ParseRange(text);
            return range.startMilliseconds ? std::string() : cutlist::Excerpt(text) + ": " + range.error;
        },
        "");
}

// Accepts the comma-separated times of --at when they parse as a list.
CLI::Validator TimeListValidator() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            const ParsedTimes times = ParseTimeList(text);
            return times.milliseconds ? std::string() : cutlist::Excerpt(text) + ": " + times.error;
        },
        "");
}

// Accepts --silence when ParseSilenceOptions accepts it, and returns that function's own error
// otherwise.
CLI::Validator SilenceValidator() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            std::string error;
            return levels::ParseSilenceOptions(text, &error) ? std::string() : cutlist::Excerpt(text) + ": " + error;
        },
        "");
}

// Accepts --fps when ParseFrameRate accepts it, and returns that function's own error otherwise.
CLI::Validator FpsValidator() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            std::string error;
            return cutlist::ParseFrameRate(text, &error) ? std::string() : cutlist::Excerpt(text) + ": " + error;
        },
        "");
}

// Accepts --parts when ParseCount yields a value.
CLI::Validator CountValidator() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            const ParsedCount count = ParseCount(text);
            return count.value ? std::string() : cutlist::Excerpt(text) + ": " + count.error;
        },
        "");
}

// True when word is the name of any command; the filter lets every subcommand through, and
// check_name also matches any other names a command is given.
bool IsCommand(CLI::App& app, const std::string& word) {
    for (const CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; }))
        if (command->check_name(word)) return true;
    return false;
}

bool IsTopOption(const std::string& word) { return word == "-h" || word == "--help" || word == "--version"; }

// Reports the problem, adds the pointer to --help on standard error and returns the usage status.
int UsageError(const std::string& what) {
    Report(what);
    std::fprintf(stderr, "Run '%s --help' for the commands and their options.\n", kProgramName);
    return kExitUsage;
}

// A failed parse gives 0, so the callers pass only texts that the validators accepted or the
// default "1" of --per.
std::int64_t Milliseconds(const std::string& text) { return ParseTime(text).milliseconds.value_or(0); }

// CLI11 looks for missing options before it looks at words it does not
// know, so "cut film.ac3 --bogus" would be told that --from is missing.
// The first word after the command that is none of its options, or a
// second FILE of a command that takes one, is named here first; nothing
// when there is none.
std::string StrayWord(const CLI::App& command, int argc, char** argv, bool manyFiles) {
    // Starts at argv[2]: argv[1] is the command.
    int files = 0;
    for (int i = 2; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--") {  // the words after it are FILEs
            files += argc - i - 1;
            // After "--", every word is a FILE; when that makes more than one for a command that
            // takes one, the last word is the one named.
            if (files > 1 && !manyFiles) return std::string(argv[argc - 1]) + ": " + command.get_name() + " takes one FILE, and this is a second";
            break;
        }
        // A lone "-" is not taken as an option here: it counts as a FILE.
        if (word.size() > 1 && word[0] == '-') {
            std::string name = word;
            bool valueAttached = false;
            // --name=value is split at the equals sign, and a short option such as -oOUT after two
            // characters, so that the option can be looked up by its name alone.
            if (word.starts_with("--")) {
                const std::size_t equals = word.find('=');
                if (equals != std::string::npos) {
                    name = word.substr(0, equals);
                    valueAttached = true;
                }
            } else if (word.size() > 2) {
                name = word.substr(0, 2);  // -oOUT
                valueAttached = true;
            }
            const CLI::Option* option = command.get_option_no_throw(name);
            // split has no -o, so it gets a message that sends the user to -d instead of the
            // general "not an option".
            if (option == nullptr && command.get_name() == "split" && (name == "-o" || name == "--output"))
                return name + ": split writes its parts as files into a folder, given with -d DIR, never into one "
                              "file or to standard output";
            // CLI11 would take the next word as the value of "--output=".
            if (option != nullptr && valueAttached && word.size() == name.size() + 1 && option->check_lname("output"))
                return "-o: the output name is empty; give the name of the file to write";
            // A long option written --name= with nothing after the equals sign is named here as
            // having an empty value.
            if (option != nullptr && valueAttached && word.size() == name.size() + 1)
                return name + ": its value is empty";
            // An unknown option is named before CLI11 could report a required option as missing.
            if (option == nullptr)
                return name + ": not an option of " + command.get_name() + "; run '" + kProgramName + " " +
                       command.get_name() + " --help' for its options";
            // An option that takes its value as the next word skips that word, so --by -0.5s does
            // not read -0.5s as an option; flags, whose expected maximum is 0, skip nothing.
            if (!valueAttached && option->get_expected_max() > 0) ++i;  // its value, which may begin with -
            continue;
        }
        // Every other word is a FILE; the second one is named for a command that takes one.
        if (++files > 1 && !manyFiles)
            return word + ": " + command.get_name() + " takes one FILE, and this is a second";
    }
    return {};
}

// What is wrong with the name given to -o, or nothing; - is standard output.
std::string OutputNameProblem(const std::string& output) {
    // - passes here; it is recognised by kStreamName and set aside later.
    if (output == kStreamName) return {};
    if (output.empty()) return "-o: the output name is empty; give the name of the file to write";
    std::error_code error;
    // A trailing slash or an existing folder is refused. The error_code keeps is_directory from
    // throwing, and a name that does not exist yet passes.
    if (output.back() == '/' || std::filesystem::is_directory(output, error))
        return output + ": names a folder, not a file; give -o the name of the file to write";
    return {};
}

}  // namespace

int RunCommandLine(int argc, char** argv) {
    // No description is given: the whole help comes from ToolHelp.
    CLI::App app("", kProgramName);
    app.set_version_flag("--version", std::string(kProgramName) + " " + QUORVANE_VERSION);
    // Exactly one command must be given.
    app.require_subcommand(1);
    // An option that a command does not know is not handed up to the top level.
    app.fallthrough(false);

    // These variables are bound by several commands at once; only one command is parsed in a run,
    // so each is written by that one command at most.
    std::string source;
    bool json = false;
    bool force = false;
    bool quiet = false;
    std::string fromText, toText, output, folder, partsText, everyText;

    std::vector<std::string> sources;  // info and check take many
    CLI::App* info = app.add_subcommand("info", "Show each source's format, frames, duration and count of problems.");
    // expected(1, -1) takes one or more FILEs; the empty type name keeps a placeholder out of the
    // option's help line.
    info->add_option("FILE", sources, "The AC3 or E-AC3 sources")->required()->expected(1, -1)->type_name("");
    info->add_flag("--json", json, "Print one JSON object a line, one per FILE");
    info->add_flag("-q,--quiet", quiet, "Print nothing on standard output and no progress; errors still show");
    info->footer("Examples:\n  quorvane-cli info film.ac3\n  quorvane-cli info --json *.ac3");

    CLI::App* check = app.add_subcommand("check", "Read every frame of each source and list what is wrong with it.");
    check->add_option("FILE", sources, "The AC3 or E-AC3 sources")->required()->expected(1, -1)->type_name("");
    check->add_flag("--json", json, "Print one JSON object a line, one per FILE");
    check->add_flag("-q,--quiet", quiet, "Print nothing on standard output and no progress; errors still show");
    check->footer("Examples:\n  quorvane-cli check film.ac3\n  quorvane-cli check --json *.ac3");

    CLI::App* cut = app.add_subcommand("cut", "Write the frames from one time to another as a new file.");
    cut->add_option("FILE", source, "The AC3 or E-AC3 source")->required()->type_name("");
    // --from and --to are kept as Option pointers so that their counts and exclusions can be used
    // after parsing.
    CLI::Option* from =
        cut->add_option("--from", fromText, "Where the output begins")->check(TimeValidator(false))->type_name("TIME");
    CLI::Option* to =
        cut->add_option("--to", toText, "Where the output ends")->check(TimeValidator(false))->type_name("TIME");
    SegmentRequest segments;
    std::string fpsText;
    // One value an occurrence: FILE may follow.
    CLI::Option* range = cut->add_option("--range", segments.ranges, "A range to keep; give as many as you like")
                             ->allow_extra_args(false)
                             ->take_all()
                             ->check(RangeValidator())
                             ->type_name("START-END");
    CLI::Option* ranges =
        cut->add_option("--ranges", segments.rangesFile,
                        "The ranges to keep, from a list file: CSV, EDL, a frame list or VDR marks")
            ->type_name("LIST");
    CLI::Option* fpsOption =
        cut->add_option("--fps", fpsText, "The frame rate of a VDR marks list (default 25)")
            ->check(FpsValidator())
            ->type_name("FPS");
    CLI::Option* breaksOption =
        cut->add_flag("--breaks", segments.breaks, "The breaks that breaks proposes, as the ranges");
    // The three ways of giving ranges each exclude --from and --to, and --breaks also excludes the
    // other two; --range and --ranges may be given together. --fps is refused without --ranges.
    range->excludes(from)->excludes(to);
    ranges->excludes(from)->excludes(to);
    breaksOption->excludes(from)->excludes(to)->excludes(range)->excludes(ranges);
    fpsOption->needs(ranges);
    // --each and --invert are kept as Option pointers because they are allowed only with a range
    // option, which is tested after parsing.
    CLI::Option* each = cut->add_flag("--each", segments.each, "One file per range, into DIR");
    CLI::Option* invert = cut->add_flag("--invert", segments.invert, "Keep what lies outside the ranges instead");
    // Kept, as is -d, so that after parsing the code can test whether -o or -d was given at all.
    CLI::Option* cutOutput =
        cut->add_option("-o,--output", output, "The file to write; - for standard output")->type_name("OUT");
    CLI::Option* cutFolder = cut->add_option("-d,--dir", folder, "The folder of --each's files")->type_name("DIR");
    cut->add_flag("--force", force, "Replace OUT if it exists");
    cut->add_flag("--json", json, "Print the outputs written as one JSON object");
    cut->add_flag("-q,--quiet", quiet, "Print nothing on standard output and no progress; errors still show");
    cut->footer("Example:\n  quorvane-cli cut film.ac3 --from 1:00 --to 2:30.5 -o scene.ac3");

    CLI::App* split = app.add_subcommand("split", "Split a source into parts of equal size or of equal length.");
    split->add_option("FILE", source, "The AC3 or E-AC3 source")->required()->type_name("");
    // Validated as a count now and converted by ParseCount only when the request is built.
    CLI::Option* parts = split->add_option("--parts", partsText, "This many parts of about equal size")
                             ->check(CountValidator())
                             ->type_name("N");
    CLI::Option* every = split->add_option("--every", everyText, "Parts of this length; the last takes the rest")
                             ->check(TimeValidator(true))
                             ->type_name("TIME");
    SplitAtRequest splitAt;
    CLI::Option* at = split->add_option("--at", splitAt.at, "Split at these times")
                          ->allow_extra_args(false)
                          ->take_all()
                          ->check(TimeListValidator())
                          ->type_name("T1,T2,...");
    CLI::Option* chapters = split->add_option("--chapters", splitAt.chaptersFile, "Split where these chapters start")
                                ->type_name("FILE");
    // Between them, these three calls refuse any two of --parts, --every, --at and --chapters
    // together; the case where none is given is checked after parsing.
    parts->excludes(every);
    at->excludes(parts)->excludes(every);
    chapters->excludes(parts)->excludes(every)->excludes(at);
    // Here CLI11 itself requires -d; cut's -d is checked by hand, since it goes only with --each.
    split->add_option("-d,--dir", folder, "The folder the parts go to")->required()->type_name("DIR");
    split->add_flag("--force", force, "Replace parts that exist");
    split->add_flag("--json", json, "Print the parts written as one JSON object");
    split->add_flag("-q,--quiet", quiet, "Print nothing on standard output and no progress; errors still show");
    split->footer(
        "Examples:\n  quorvane-cli split film.ac3 --parts 3 -d parts/\n"
        "  quorvane-cli split film.ac3 --every 00:10:00 -d parts/");

    std::string byText;
    CLI::App* delay = app.add_subcommand("delay", "Move the sound later or earlier, by whole frames.");
    delay->add_option("FILE", source, "The AC3 or E-AC3 source")->required()->type_name("");
    // --by is required and may be negative; its text is converted only when the request is built.
    delay->add_option("--by", byText, "Later by TIME, or earlier by -TIME")
        ->required()
        ->check(SignedTimeValidator())
        ->type_name("[-]TIME");
    delay->add_option("-o,--output", output, "The file to write; - for standard output")->required()->type_name("OUT");
    delay->add_flag("--force", force, "Replace OUT if it exists");
    delay->add_flag("--json", json, "Print the output written and the delay applied as one JSON object");
    delay->add_flag("-q,--quiet", quiet, "Print nothing on standard output and no progress; errors still show");
    delay->footer(
        "Examples:\n  quorvane-cli delay film.ac3 --by 0.5s -o later.ac3\n"
        "  quorvane-cli delay film.ac3 --by -0.25s -o earlier.ac3");

    JoinRequest joinRequest;
    CLI::App* join = app.add_subcommand("join", "Join whole files one after the other into one.");
    // At least two FILEs; join is the one command whose words StrayWord does not scan.
    join->add_option("FILE", joinRequest.sourcePaths, "The AC3 or E-AC3 files, in order")
        ->required()
        ->expected(2, -1)
        ->type_name("");
    join->add_option("-o,--output", joinRequest.outputPath, "The file to write; - for standard output")
        ->required()
        ->type_name("OUT");
    // join's --force also lets files of another format, rate or layout, or files with a last frame
    // cut off, be joined.
    join->add_flag("--force", joinRequest.force,
                   "Replace OUT if it exists; join files that differ or end in a frame cut off");
    join->add_flag("--json", json, "Print the output written as one JSON object");
    join->add_flag("-q,--quiet", quiet, "Print nothing on standard output and no progress; errors still show");
    join->footer("Example:\n  quorvane-cli join part1.ac3 part2.ac3 -o whole.ac3");

    BreaksRequest breaksRequest;
    std::string silenceText;
    // CLI11 fills breaks' own request directly, apart from --silence, which stays text until after
    // parsing.
    CLI::App* breaks =
        app.add_subcommand("breaks", "Propose the ad breaks of a recording, and show its changes and silences.");
    breaks->add_option("FILE", breaksRequest.sourcePath, "The AC3 or E-AC3 source")->required()->type_name("");
    breaks->add_flag("--json", breaksRequest.json, "Print one JSON object");
    CLI::Option* silenceOption =
        breaks->add_option("--silence", silenceText, "A silence: below this level for this long (-50dB,0.3s)")
            ->check(SilenceValidator())
            ->type_name("LEVEL,LENGTH");
    CLI::Option* changesOnly =
        breaks->add_flag("--changes-only", breaksRequest.changesOnly, "Only the changes of stream; no levels");
    // --silence sets what the decoding looks for, and --changes-only skips the decoding.
    changesOnly->excludes(silenceOption);
    breaks->add_option("--edl", breaksRequest.edlPath, "Also write the breaks as an EDL (action 3)")->type_name("OUT");
    breaks->add_option("--csv", breaksRequest.csvPath, "Also write the breaks as a CSV cut list")->type_name("OUT");
    breaks->add_flag("--force", breaksRequest.force, "Replace the lists if they exist");
    breaks->add_flag("-q,--quiet", quiet, "Print nothing on standard output and no progress; errors still show");
    breaks->footer(
        "Examples:\n  quorvane-cli breaks rec.ac3\n  quorvane-cli breaks rec.ac3 --changes-only --edl rec.edl\n"
        "  quorvane-cli cut rec.ac3 --breaks --invert -o show.ac3");

    LevelsRequest levelsRequest;
    // The default is one second; an explicit --per must be more than 0.
    std::string perText = "1";
    CLI::App* levels = app.add_subcommand("levels", "Show the peak and RMS level of each second, or each slice.");
    levels->add_option("FILE", levelsRequest.sourcePath, "The AC3 or E-AC3 source")->required()->type_name("");
    levels->add_flag("--json", levelsRequest.json, "Print one JSON object");
    levels->add_option("--per", perText, "The length of each slice (default 1 second)")
        ->check(TimeValidator(true))
        ->type_name("SECONDS");
    levels->add_flag("-q,--quiet", quiet, "Print nothing on standard output; errors still show");
    levels->footer("Example:\n  quorvane-cli levels --json --per 0.5 film.ac3");
    // repair writes one output, with -o required.
    CLI::App* repair = app.add_subcommand("repair", "Write a repaired copy of a damaged source.");
    repair->add_option("FILE", source, "The AC3 or E-AC3 source")->required()->type_name("");
    repair->add_option("-o,--output", output, "The file to write; - for standard output")->required()->type_name("OUT");
    repair->add_flag("--force", force, "Replace OUT if it exists");
    repair->add_flag("--json", json, "Print the repairs and the output written as one JSON object");
    repair->add_flag("-q,--quiet", quiet, "Print nothing on standard output and no progress; errors still show");
    repair->footer("Example:\n  quorvane-cli repair capture.ac3 -o fixed.ac3");

    // Set last: the commands keep CLI11's own help, which lists their options.
    app.formatter(std::make_shared<ToolHelp>());

    try {
        // CLI11 would call a stray word, or an option before the command,
        // a missing command; name it.
        if (argc > 1 && argv[1][0] != '-' && !IsCommand(app, argv[1]))
            return UsageError(std::string(argv[1]) +
                              ": unknown command; the commands are info, check, cut, split, delay, repair, join and levels");
        // -h, --help and --version are the only options allowed before the command.
        if (argc > 1 && argv[1][0] == '-' && !IsTopOption(argv[1]))
            return UsageError(std::string(argv[1]) + ": unknown option; options go after the command");
        // Runs StrayWord for the command named in argv[1]; join's words are left to CLI11.
        if (argc > 1)
            for (const CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; }))
                // join takes many FILEs, and so do info and check; the others one.
                if (command->check_name(argv[1]) && command != join)
                    if (const std::string stray =
                            StrayWord(*command, argc, argv, command == info || command == check);
                        !stray.empty())
                        return UsageError(stray);
        // Also runs the validators, so a bad value ends in the ValidationError branch below.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        // app.exit prints the help or the version and returns its status.
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ValidationError& e) {
        // CLI11 says "--by: 200: why"; the option and its value read as typed.
        std::string what = e.what();
        const std::size_t colon = what.find(": ");
        // Only the first ": " of a message that begins with "--" becomes a space: "--by: 200: why"
        // reads "--by 200: why".
        if (what.starts_with("--") && colon != std::string::npos) what.replace(colon, 2, " ");
        return UsageError(what);
    } catch (const CLI::ParseError& e) {
        // Any other CLI11 error, such as a missing required option or two excluded options, is
        // passed through as CLI11 words it.
        return UsageError(e.what());
    }
    // The exclusions refuse two of these at once, but none of them is required, so split gets its
    // own message here.
    if (split->parsed() && parts->count() == 0 && every->count() == 0 && at->count() == 0 && chapters->count() == 0)
        return UsageError("split needs --parts N or --every TIME, --at T1,T2,... or --chapters FILE");
    // An empty -d still satisfies CLI11's required check, which only asks that -d be given.
    if (split->parsed() && folder.empty()) return UsageError("-d: the folder name is empty; give the folder for the parts");
    if (split->parsed() && folder == kStreamName)
        return UsageError("-d -: split writes its parts as files into a folder, never to standard output; give -d "
                          "the folder for the parts (a folder named - is ./-)");
    // Counted whichever command ran; the counts are 0 unless cut's range options were given.
    const bool manyRanges = range->count() > 0 || ranges->count() > 0 || breaksOption->count() > 0;
    // These rules, in this order, leave cut with either --from, --to and -o, or a range option and
    // exactly one of -o (without --each) or -d (with --each).
    if (cut->parsed()) {
        if (!manyRanges && (each->count() > 0 || invert->count() > 0 || cutFolder->count() > 0))
            return UsageError("--each, --invert and --dir go with --range, --ranges or --breaks");
        if (!manyRanges && (from->count() == 0 || to->count() == 0))
            return UsageError("cut needs --from and --to, or --range, --ranges or --breaks");
        // Tested before the general refusal of --each with --output, so that -o - gets the message
        // about standard output.
        if (segments.each && cutOutput->count() > 0 && output == kStreamName)
            return UsageError("-o -: cut --each writes each range to a file of its own in --dir DIR, never to "
                              "standard output");
        if (segments.each && cutFolder->count() == 0) return UsageError("cut --each needs --dir DIR");
        if (segments.each && cutOutput->count() > 0) return UsageError("cut --each writes into --dir, not --output");
        if (!segments.each && cutFolder->count() > 0) return UsageError("--dir goes with --each");
        if (!segments.each && cutOutput->count() == 0) return UsageError("cut needs --output OUT");
        if (segments.each && folder.empty())
            return UsageError("-d: the folder name is empty; give the folder for the files");
        if (segments.each && folder == kStreamName)
            return UsageError("-d -: cut --each writes each range to a file of its own in a folder, never to "
                              "standard output; give -d the folder for the files (a folder named - is ./-)");
    }
    // Only the commands that write one file get their -o name checked; cut --each writes into a
    // folder.
    if ((cut->parsed() && !segments.each) || delay->parsed() || repair->parsed())
        if (const std::string problem = OutputNameProblem(output); !problem.empty()) return UsageError(problem);
    if (join->parsed())
        if (const std::string problem = OutputNameProblem(joinRequest.outputPath); !problem.empty())
            return UsageError(problem);

    // -o -: the stream goes to standard output, which then carries nothing
    // else. A terminal would show it as garbage, and a JSON result would
    // be mixed into it.
    const bool toStream =
        (((cut->parsed() && !segments.each) || delay->parsed() || repair->parsed()) && output == kStreamName) ||
        (join->parsed() && joinRequest.outputPath == kStreamName);
    if (toStream && json)
        return UsageError("--json and -o -: standard output carries the stream; write to a file to have the JSON "
                          "result");
    // isatty returns 1 for a terminal; anything else, such as a pipe or a file, is accepted.
    if (toStream && isatty(STDOUT_FILENO) == 1)
        return UsageError("-o -: standard output is a terminal; send the stream into a pipe or a file (| or >)");
    if (toStream) {
        // The errno of the failed call goes into the message, and the failure counts as a failed
        // job, not a usage error.
        if (!TakeStandardOutput()) {
            Report(WithReason("-o -: cannot set standard output aside", errno));
            return kExitFailed;
        }
        // The commands know the stream by an empty output path.
        output.clear();
        // join's own path is cleared too, since join reads its request and not output.
        joinRequest.outputPath.clear();
    }
    // -q is set after the stream is taken; its failure is also a failed job.
    if (quiet && !SetQuiet()) {
        Report(WithReason("-q: cannot set standard output aside", errno));
        return kExitFailed;
    }
    // From here each branch returns its Run function's status, since exactly one command was
    // parsed.
    if (join->parsed()) {
        joinRequest.json = json;
        return RunJoin(joinRequest);
    }
    if (breaks->parsed()) {
        // The validator accepted this text during parsing through the same ParseSilenceOptions, so
        // the optional holds a value here; without --silence the request keeps its own defaults.
        if (silenceOption->count() > 0) {
            std::string error;
            const std::optional<levels::SilenceOptions> silence = levels::ParseSilenceOptions(silenceText, &error);
            breaksRequest.silenceDb = silence->thresholdDb;
            breaksRequest.silenceTicks = silence->minimumTicks;
        }
        return RunBreaks(breaksRequest);
    }
    if (levels->parsed()) {
        // Converted only now: --per holds text until parsing ends.
        levelsRequest.perMilliseconds = Milliseconds(perText);
        return RunLevels(levelsRequest);
    }
    if (info->parsed()) return RunInfo(sources, json);
    if (check->parsed()) return RunCheck(sources, json);
    // A cut with any range option goes to RunSegments, which takes --each, --invert and --breaks
    // from segments.
    if (cut->parsed() && manyRanges) {
        segments.sourcePath = source;
        segments.outputPath = output;
        segments.folder = folder;
        segments.force = force;
        segments.json = json;
        if (fpsOption->count() > 0) {
            std::string error;
            // 25 is the fallback the help names for VDR marks; without --fps, framesPerSecond
            // keeps the value it has in SegmentRequest.
            segments.framesPerSecond = cutlist::ParseFrameRate(fpsText, &error).value_or(25.0);
        }
        return RunSegments(segments);
    }
    // A plain cut: both times are present, as checked above, and are converted to milliseconds.
    if (cut->parsed()) return RunCut({source, output, Milliseconds(fromText), Milliseconds(toText), force, json});
    if (repair->parsed()) return RunRepair({source, output, force, json});
    // --by was validated by ParseSignedTime, so value_or(0) is only a fallback.
    if (delay->parsed())
        return RunDelay({source, output, ParseSignedTime(byText).milliseconds.value_or(0), force, json});
    // Only split is left by now: --at and --chapters go to RunSplitAt, and --parts and --every to
    // RunSplit.
    if (at->count() > 0 || chapters->count() > 0) {
        splitAt.sourcePath = source;
        splitAt.folder = folder;
        splitAt.force = force;
        splitAt.json = json;
        return RunSplitAt(splitAt);
    }
    // One of parts and everyMilliseconds is set and the other stays nullopt: the check above
    // requires one, and the exclusions refuse both.
    SplitRequest request{source, folder, std::nullopt, std::nullopt, force, json};
    if (parts->count() > 0) request.parts = ParseCount(partsText).value;
    if (every->count() > 0) request.everyMilliseconds = ParseTime(everyText).milliseconds;
    return RunSplit(request);
}

}  // namespace cli
