// Every text the dialog shows, in one place, grouped by where it shows:
// opening a source, the fields, the jobs and their progress, the line of
// what a job will write, the check and the repair, about and the update
// question, the file pickers and the settings.
//
// Texts are shown exactly as they stand here, typos included, since users
// and their notes know them by these words. A text that shows in two
// places is one entry, named for what it says.
//
// A "%s" in a text is filled by FormatText, in order, with the values its
// entry names; nothing else in a text is special. A Counted pair is the
// same text for one and for many, filled by CountText.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace ui {

// --- How texts are put together ---

enum class Box {
    Dialog,  // owned by the main dialog, the caption given, no icon
    App,     // owned by the main dialog, the program's name as caption, exclamation icon
};

// A message box: its text, the kind of box and the caption.
struct Message {
    const char* text;
    Box box;
    const char* caption;  // for Box::Dialog
};

// `format` with each "%s" replaced by the next of `values`; a "%s" left
// without a value becomes empty.
inline std::string FormatText(std::string_view format, std::initializer_list<std::string_view> values) {
    std::string text;
    auto next = values.begin();
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's') {
            if (next != values.end()) text += *next++;
            ++i;
        } else {
            text += format[i];
        }
    }
    return text;
}

// A count and what it counts: "1 frame", "-1 frame", "2 frames".
struct Counted {
    const char* one;   // "%s" is the count, 1 or -1
    const char* many;  // "%s" is the count
};

inline std::string CountText(std::int64_t count, const Counted& words) {
    return FormatText(count == 1 || count == -1 ? words.one : words.many, {std::to_string(count)});
}

// Between the items of a list in one line.
inline constexpr char kListSeparator[] = ", ";

// --- Counts, shared by the lines and reports below ---
inline constexpr Counted kFrames{"%s frame", "%s frames"};
inline constexpr Counted kProblems{"%s problem", "%s problems"};
inline constexpr Counted kParts{"%s part", "%s parts"};
inline constexpr Counted kRepairs{"%s repair", "%s repairs"};

// --- Opening a source ---
// Also when a job, the check or the repair cannot open the source again.
inline constexpr Message kCannotOpenAc3{"Can not open the AC3 file!", Box::Dialog, "Error"};
inline constexpr Message kCannotReadHead{"Can not read the AC3 file head!", Box::Dialog, "Error"};
inline constexpr Message kCannotReadFrameSize{"Can not read the AC3 file frame size!", Box::Dialog, "Error"};
inline constexpr Message kUnknownAc3Format{"Unknown AC3 format!", Box::Dialog, "Error"};
inline constexpr Message kNotAnAc3Stream{"The file is not an AC3 or E-AC3 stream!", Box::Dialog, "Error"};
// A container rather than a stream. The first %s is what it is ("a
// Matroska file"), the second what to do ("extract its audio track first
// (for example with mkvextract)").
inline constexpr Message kContainerNotAc3{"This file is %s, not an AC3 file! Please %s.", Box::Dialog, "Error"};
inline constexpr Message kCannotOpenTotalTime{
    "Can not open the AC3 total time! You may not install the AC3 decoder, or the file is corrupt.", Box::App, ""};
inline constexpr Message kOpenSourceFirst{"Please open an AC3 file first!", Box::Dialog, "Error"};
// The progress box of a job that waits for the source being opened.
inline constexpr char kOpeningTitle[] = "Opening";
// %s is the source's file name.
inline constexpr char kReadingEveryFrameOf[] = "Reading every frame of %s";
// The stream line while the source is being opened; %s is the share done,
// 0 to 100.
inline constexpr char kReadingEveryFramePercent[] = "Reading every frame: %s%";
// The source's label: its file name and its length, "film.ac3  (01:02:03)".
inline constexpr char kSourceLabel[] = "%s  (%s)";
// The stream line: the format ("AC3"), the channels ("5.1"), the sample
// rate in kHz ("48", "44.1") and the bit rate in kbit/s.
inline constexpr char kStreamDescription[] = "%s, %s, %s kHz, %s kbit/s";
// The stream line with the problems known: the description, and a count of
// kProblems.
inline constexpr char kStreamWithProblems[] = "%s \u2014 %s";

// --- The fields ---
inline constexpr Message kEnterInteger{"Please enter an integer.", Box::App, ""};
inline constexpr Message kEnterNumber{"Please enter a number.", Box::App, ""};
inline constexpr Message kStartAfterTotal{"The Start Time is bigger than the total time!", Box::Dialog, "Error"};
inline constexpr Message kEndAfterTotal{"The End Time is bigger than the total time!", Box::Dialog, "Error"};
inline constexpr Message kStartAfterEnd{"The Start Time is bigger than the End Time!", Box::Dialog, "Error"};
inline constexpr Message kSplitSecondsTooSmall{
    "The split file time must be more than 0 seconds! Please enter a number of seconds.", Box::Dialog, "Error"};
inline constexpr Message kDelayNotANumber{"Please enter the delay in milliseconds.", Box::Dialog, "Error"};
inline constexpr Message kDelayPastEnd{"The delay is longer than the AC3 file! Please enter a shorter delay.",
                                       Box::Dialog, "Error"};
inline constexpr Message kDelayOverAnHour{"The delay is longer than an hour! Please enter a shorter delay.",
                                          Box::Dialog, "Error"};

// --- The jobs ---
inline constexpr Message kSourceChanged{
    "The AC3 file has changed since it was opened! Please open it again.", Box::Dialog, "Error"};
inline constexpr Message kSpanTooLarge{"Can not output the AC3 file bigger than 2G.", Box::Dialog, "Error"};
inline constexpr Message kCannotOpenOutput{"Can not open the output AC3 file!", Box::App, ""};
inline constexpr Message kCannotWriteOutput{"Can not write the output AC3 file!", Box::App, ""};
// A read error, or the source ending before the range does (it shrank).
inline constexpr Message kCannotReadAc3{"Can not read the AC3 file!", Box::App, ""};
inline constexpr Message kNoSilentFrame{"Can not make silent frames for this AC3 file!", Box::Dialog, "Error"};
// An output with nothing in it: the cut, the split by size, the delay and
// the repair.
inline constexpr Message kCannotSplit{"Can not split the AC3 file!", Box::Dialog, "error"};
// An output with nothing in it: the split by time.
inline constexpr Message kCannotSplitEndNotAfterBegin{"Can not split the AC3 file!(n_end_position<=n_begin_positio)",
                                                      Box::Dialog, "error"};
// Refusals that keep a job from harming anything.
inline constexpr Message kOutputIsSource{
    "The output file is the source AC3 file itself! Please choose another output.", Box::Dialog, "Error"};
// %s is the output's path.
inline constexpr Message kOutputNotRegular{
    "%s is not a regular file! Please choose another output.", Box::Dialog, "Error"};
inline constexpr Message kNoOutputFolder{"Please choose an output folder first!", Box::Dialog, "Error"};
// The question before a job writes over an existing file; %s is its path.
// Ownerless, caption kReplaceCaption, Yes and No, exclamation icon.
inline constexpr char kReplaceQuestion[] = "%s exists. Do you want to replace it?";
inline constexpr char kReplaceCaption[] = "Warning";
// The progress box of the four jobs.
inline constexpr char kSplittingTitle[] = "Splitting";
// Progress: %s is the output's file name.
inline constexpr char kWritingFile[] = "Writing %s";
// Progress of a job of many outputs: the output's file name, its number
// from 1, and the number of outputs.
inline constexpr char kWritingFileOf[] = "Writing %s (%s of %s)";
inline constexpr Message kSplittingDone{"Splitting is done!", Box::Dialog, "Message"};
inline constexpr Message kSplittingCancelledNoFile{"Splitting is cancelled! No file was written.", Box::Dialog,
                                                   "Message"};
// Followed by kFilesWritten.
inline constexpr Message kSplittingCancelled{"Splitting is cancelled!", Box::Dialog, "Message"};
// After a job's message when it stopped with some outputs whole; each file
// name follows on a line of its own.
inline constexpr char kFilesWritten[] = " These files were written:";

// --- The segment list of "By frame" ---
// The list's columns: the segment's number, its start and end as a job
// places them, its length, and its name.
inline constexpr char kSegmentNumberColumn[] = "#";
inline constexpr char kSegmentStartColumn[] = "Start";
inline constexpr char kSegmentEndColumn[] = "End";
inline constexpr char kSegmentDurationColumn[] = "Duration";
inline constexpr char kSegmentNameColumn[] = "Name";
// A time of a segment that holds no frame as it stands, in its columns.
inline constexpr char kSegmentNoFrame[] = "-";
inline constexpr Message kSelectSegmentFirst{"Please select a segment in the list first!", Box::Dialog, "Error"};
// Refusals of a job of segments; %s is a segment's number, from 1.
inline constexpr Message kNoSegments{"The segment list is empty! Please add a segment first.", Box::Dialog,
                                     "Error"};
inline constexpr Message kSegmentReversed{"Segment %s starts after it ends!", Box::Dialog, "Error"};
inline constexpr Message kSegmentEmpty{"Segment %s holds no frame! Please widen it.", Box::Dialog, "Error"};
inline constexpr Message kSegmentPastEnd{"Segment %s lies past the end of the AC3 file!", Box::Dialog, "Error"};
// The later segment's number, then the one before it that it overlaps.
inline constexpr Message kSegmentsOverlap{"Segment %s overlaps segment %s!", Box::Dialog, "Error"};
inline constexpr Message kNothingOutside{
    "The segments cover the whole AC3 file! With Invert nothing is left to write.", Box::Dialog, "Error"};
// The question before units of different streams are joined: one
// kStreamJoinLine a join after kStreamJoinHeading, then kStreamJoinQuestion.
// Ownerless, caption kReplaceCaption, Yes and No, exclamation icon.
inline constexpr char kStreamJoinHeading[] = "The stream changes where segments meet:";
// The output's file name, the time in it, the stream before and after.
inline constexpr char kStreamJoinLine[] = "%s at %s: %s, then %s";
// A stream's words in kStreamJoinLine: its format, layout and rate in Hz.
inline constexpr char kStreamWords[] = "%s %s %s Hz";
inline constexpr char kStreamJoinQuestion[] =
    "Some players stumble where the stream changes. Do you want to write it anyway?";
// Loading a list over one that holds segments: Yes replaces them, No
// keeps the list as it is.
inline constexpr char kReplaceSegmentsQuestion[] =
    "The segment list is not empty. Do you want to replace it with the segments of %s?";
// A cut list or chapter file that cannot be loaded; the list stays as it
// was. %s is the file's path; for a bad line, its number and what is wrong.
inline constexpr Message kListFileUnreadable{"Can not read %s!", Box::Dialog, "Error"};
inline constexpr Message kListFileNotRegular{"%s is not a regular file!", Box::Dialog, "Error"};
inline constexpr Message kListFileTooLarge{"%s is too large for a list (more than 16 MiB)!", Box::Dialog, "Error"};
inline constexpr Message kListFileBadLine{"%s line %s: %s", Box::Dialog, "Error"};
inline constexpr Message kListFileEmpty{"%s holds no segment!", Box::Dialog, "Error"};
inline constexpr Message kListNotWritten{"Can not write the segment list!", Box::App, ""};

// --- The line of what the active mode will write, and the labels the code sets ---
// "By frame": the first and the end time, then a count of frames.
inline constexpr char kRangeSummary[] = "%s \u2013 %s, %s frames";
// "By size" and "By time", up to four parts: a count of kParts, then their
// lengths joined by kListSeparator.
inline constexpr char kPartsListed[] = "%s: %s";
// More parts, all of one length: a count of kParts and the length.
inline constexpr char kPartsOfLength[] = "%s of %s";
// More parts of different lengths: a count of kParts, the shortest and the
// longest.
inline constexpr char kPartsOfLengths[] = "%s of %s to %s";
// "By frame" with segments, joined: a count of kParts (the segments, or
// with Invert what lies outside them), their length together and a count
// of frames. One file per segment shows as the splits do.
inline constexpr char kSegmentsJoinedSummary[] = "%s joined: %s, %s frames";
// "By delay": the milliseconds applied, signed ("+192", "-64", "0"), a
// count of kFrames, and the frames of the output.
inline constexpr char kDelayApplied[] = "Delay applied: %s ms (%s), %s frames in all";
// "each size", beside the count of parts: one part's size in kilobytes.
inline constexpr char kPartSizeKb[] = "%sKB";

// --- The check and the repair ---
inline constexpr char kCheckingTitle[] = "Checking";
inline constexpr char kCheckingEveryFrame[] = "Checking every frame";
inline constexpr Message kCheckCancelled{"The check is cancelled!", Box::Dialog, "Message"};
inline constexpr char kStreamCheckTitle[] = "Stream check";
// The check's summary: the source's file name, its stream description, the
// frames checked, and kNoProblemFound or a count of kProblems.
inline constexpr char kCheckSummary[] = "%s: %s; %s frames checked, %s";
inline constexpr char kNoProblemFound[] = "no problem found";
// The reports' columns. kRepair is also the repair report's title.
inline constexpr char kProblemColumn[] = "Problem";
inline constexpr char kRepair[] = "Repair";
inline constexpr char kTimeColumn[] = "Time";
inline constexpr char kOffsetColumn[] = "Offset";
inline constexpr char kLengthColumn[] = "Length";
// The report's buttons.
inline constexpr char kSaveButton[] = "Save...";
inline constexpr char kRepairButton[] = "Repair...";
inline constexpr char kCloseButton[] = "Close";
// The first line of a saved report: the source's path; for the repair, the
// source's path and the repaired copy's.
inline constexpr char kCheckReportHeading[] = "Quorvane stream check of %s";
inline constexpr char kRepairReportHeading[] = "Quorvane repair of %s into %s";
inline constexpr Message kReportNotWritten{"Can not write the report!", Box::App, ""};
inline constexpr char kRepairingTitle[] = "Repairing";
// The repair's first half, before kWritingFile.
inline constexpr char kReadingEveryFrame[] = "Reading every frame";
// The repair's summary: the copy's file name, a count of kFrames, its
// length, a count of kRepairs.
inline constexpr char kRepairSummary[] = "%s: %s, %s; %s";
// What the repair did to a row.
inline constexpr char kRepairDropped[] = "dropped";
inline constexpr char kRepairSilentFrame[] = "silent frame";
inline constexpr Message kRepairCancelled{"The repair is cancelled! No file was written.", Box::Dialog, "Message"};
inline constexpr Message kCheckOutdated{"The AC3 file has changed since it was checked! Please check it again.",
                                        Box::Dialog, "Error"};
inline constexpr Message kNoSilentRepair{"Can not make silent frames for the damaged frames of this AC3 file!",
                                         Box::Dialog, "Error"};

// --- About, help and the update question at close ---
inline constexpr char kUpdateCaption[] = "Update the program";
inline constexpr char kUpdateQuestion[] = "Do you want to check the lastest version on our website?";
// When no browser starts for the update; %s is the maker's web site.
inline constexpr char kBrowserFailedCaption[] = "unknown errors";
inline constexpr char kBrowserFailed[] =
    "The Program does not launch your web browser to access %s ,\nPlease launch your web browser and input the URL "
    "manually.";

// --- The file pickers: titles, filters and the names they offer ---
inline constexpr char kSelectAc3FileTitle[] = "Select an AC3 file";
inline constexpr char kSelectOutputTitle[] = "Select Output";
inline constexpr char kChooseFolderTitle[] = "Choose a folder";
inline constexpr char kSaveRepairedFileTitle[] = "Save the repaired file";
inline constexpr char kSaveReportTitle[] = "Save the report";
inline constexpr char kSaveCutListTitle[] = "Save the segment list";
inline constexpr char kLoadCutListTitle[] = "Load a segment list";
inline constexpr char kLoadChaptersTitle[] = "Load chapters";
// Cut lists, and chapter files (simple text or Matroska XML).
inline constexpr char kCutListFilter[] = "Cut list (*.csv)";
inline constexpr char kCutListPattern[] = "*.csv;*.CSV";
inline constexpr char kChaptersFilter[] = "Chapters (*.txt;*.xml)";
inline constexpr char kChaptersPattern[] = "*.txt;*.xml;*.TXT;*.XML";
// The name a saved list is offered under; %s is the source's name without
// its extension.
inline constexpr char kCutListFileName[] = "%s-segments.csv";
// Sources: AC3 and E-AC3 together, either case of extension.
inline constexpr char kAc3AndEac3Filter[] = "AC3 and E-AC3 File(*.ac3;*.ec3;*.eac3)";
inline constexpr char kAc3AndEac3Pattern[] = "*.ac3;*.ec3;*.eac3;*.AC3;*.EC3;*.EAC3";
// The open dialog's filter of AC3 files alone.
inline constexpr char kAc3FileFilter[] = "AC3 File(*.ac3)";
// The output picker's filter.
inline constexpr char kAc3OutputFilter[] = "AC3 file(*.ac3)";
inline constexpr char kAc3Pattern[] = "*.ac3";
inline constexpr char kAllFilesFilter[] = "All files(*)";
inline constexpr char kAllFilesPattern[] = "*";
inline constexpr char kTextFileFilter[] = "Text file (*.txt)";
inline constexpr char kTextFilePattern[] = "*.txt";
// The names a saved report is offered under; %s is the source's name
// without its extension.
inline constexpr char kCheckReportFileName[] = "%s-check.txt";
inline constexpr char kRepairReportFileName[] = "%s-repair.txt";

// --- The level strip ---
inline constexpr char kLevelsCannotDecode[] = "The levels cannot be shown: the decoder cannot read this source.";
inline constexpr char kLevelsCannotRead[] = "The levels cannot be shown: the source cannot be read again.";
inline constexpr char kLevelsNoDecoder[] = "The levels cannot be shown: this system has no AC3 or E-AC3 decoder.";
// The switch's label: the view it switches to.
inline constexpr char kStripToLoudness[] = "LUFS";
inline constexpr char kStripToPeak[] = "Peak/RMS";
// The strip's caption: its view, then how much of it is measured.
inline constexpr char kStripPeakCaption[] = "Peak and RMS";
inline constexpr char kStripLoudnessCaption[] = "Momentary loudness (LUFS)";
inline constexpr char kStripMeasuring[] = "%s, measuring: %s%";

// --- The settings ---
inline constexpr Message kNoMusicFolder{"Can not get My Music directory!", Box::Dialog, "Error"};

}  // namespace ui
