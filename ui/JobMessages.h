// Every message the jobs show: its text, the kind of box and the caption.
// Texts are shown exactly as they stand here, typos included, since users
// and their notes know them by these words.
#pragma once

namespace ui {

enum class Box {
    Dialog,  // owned by the main dialog, the caption given, no icon
    App,     // owned by the main dialog, the program's name as caption, exclamation icon
};

struct Message {
    const char* text;
    Box box;
    const char* caption;  // for Box::Dialog
};

// --- Shared by the jobs ---
inline constexpr Message kOpenSourceFailed{"Can not open the AC3 file!", Box::Dialog, "Error"};
inline constexpr Message kSourceChanged{
    "The AC3 file has changed since it was opened! Please open it again.", Box::Dialog, "Error"};
inline constexpr Message kSpanTooLarge{"Can not output the AC3 file bigger than 2G.", Box::Dialog, "Error"};
inline constexpr Message kOpenOutputFailed{"Can not open the output AC3 file!", Box::App, ""};
inline constexpr Message kWriteOutputFailed{"Can not write the output AC3 file!", Box::App, ""};
// A read error, or the source ending before the range does (it shrank).
inline constexpr Message kReadSourceFailed{"Can not read the AC3 file!", Box::App, ""};
inline constexpr Message kSplittingDone{"Splitting is done!", Box::Dialog, "Message"};

// Refusals that keep a job from harming anything.
inline constexpr Message kOutputIsSource{
    "The output file is the source AC3 file itself! Please choose another output.", Box::Dialog, "Error"};
// %s is the output's path.
inline constexpr Message kOutputNotRegular{
    "%s is not a regular file! Please choose another output.", Box::Dialog, "Error"};
inline constexpr Message kNoOutputFolder{"Please choose an output folder first!", Box::Dialog, "Error"};

// --- The segment cut's own checks ---
inline constexpr Message kOpenSourceFirst{"Please open an AC3 file first!", Box::Dialog, "Error"};
inline constexpr Message kStartAfterTotal{"The Start Time is bigger than the total time!", Box::Dialog, "Error"};
inline constexpr Message kEndAfterTotal{"The End Time is bigger than the total time!", Box::Dialog, "Error"};
inline constexpr Message kStartAfterEnd{"The Start Time is bigger than the End Time!", Box::Dialog, "Error"};
// The question before a job writes over an existing file; %s is its path.
// Ownerless, caption "Warning", Yes and No, exclamation icon.
inline constexpr char kReplaceQuestion[] = "%s exists. Do you want to replace it?";
inline constexpr char kReplaceCaption[] = "Warning";

// --- The split by duration's own check ---
inline constexpr Message kSplitSecondsTooSmall{
    "The split file time must be more than 0 seconds! Please enter a number of seconds.", Box::Dialog,
    "Error"};

// --- The delay's own checks ---
inline constexpr Message kDelayPastEnd{"The delay is longer than the AC3 file! Please enter a shorter delay.",
                                       Box::Dialog, "Error"};
inline constexpr Message kDelayOverAnHour{"The delay is longer than an hour! Please enter a shorter delay.",
                                          Box::Dialog, "Error"};
inline constexpr Message kNoSilentFrame{"Can not make silent frames for this AC3 file!", Box::Dialog, "Error"};
inline constexpr Message kDelayNotANumber{"Please enter the delay in milliseconds.", Box::Dialog, "Error"};

// --- The repair ---
inline constexpr Message kRepairCancelled{"The repair is cancelled! No file was written.", Box::Dialog, "Message"};
inline constexpr Message kCheckOutdated{"The AC3 file has changed since it was checked! Please check it again.",
                                        Box::Dialog, "Error"};
inline constexpr Message kNoSilentRepair{"Can not make silent frames for the damaged frames of this AC3 file!",
                                         Box::Dialog, "Error"};

// The empty range, worded by job.
inline constexpr Message kCutEmpty{"Can not split the AC3 file!", Box::Dialog, "error"};
inline constexpr Message kEqualPartEmpty{"Can not split the AC3 file!", Box::Dialog, "error"};
inline constexpr Message kDurationPartEmpty{"Can not split the AC3 file!(n_end_position<=n_begin_positio)",
                                            Box::Dialog, "error"};

}  // namespace ui
