// The application layer without a display: the session on real sources,
// and the job controller on real files in temporary folders, with the
// front end's ports played by a recorder that answers its questions and
// can cancel or break a job at the moment an output starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "StreamFixtures.h"
#include "TempFolder.h"
#include "application/JobController.h"
#include "application/SegmentFiles.h"
#include "application/SegmentList.h"
#include "application/Session.h"
#include "engine/PartNames.h"
#include "engine/TimeUnits.h"

namespace {

namespace fs = std::filesystem;
using application::JobOutcome;
using Result = application::JobOutcome::Result;
using engine::PlanError;
using fixtures::Bytes;

using test::NamesIn;
using test::ReadBytes;

// The front end as a job sees it: every question is recorded and answered
// with `answer`; the writing runs on a worker thread of its own; every
// outcome shown is kept.
class RecordingFrontEnd final : public application::QuestionPort,
                                public application::ProgressPort,
                                public application::MessagePort {
public:
    // The reply to every MayReplace question. It is false unless a test sets it, so any output
    // that already exists is kept and the job ends as declined.
    bool answer = false;
    // Each path the job asked to replace, in the order asked. Tests compare it with an empty
    // vector to show that no output existed or that the job stopped before asking.
    std::vector<std::string> asked;
    // Counts the calls to RunWithProgress. Zero means the job was refused, declined or stopped
    // before any writing began.
    int progressRuns = 0;
    // Every outcome handed to ShowOutcome. Tests expect exactly one entry per Run, whatever the
    // result.
    std::vector<JobOutcome> shown;
    // Runs on the worker as output `index` starts; it may set `cancel`.
    std::function<void(std::size_t index, const engine::PlannedOutput& output, std::atomic<bool>& cancel)> atOutput;

    // Records the path before answering, so the test can tell which output the job named as well
    // as what it was told.
    bool MayReplace(const std::string& path) override {
        asked.push_back(path);
        return answer;
    }
    // The joins of different streams asked about, answered with `joinAnswer`.
    bool joinAnswer = false;
    std::vector<engine::StreamJoin> joinsAsked;
    // One call may carry several joins, and all of them are appended. The size of joinsAsked
    // therefore counts joins, not calls.
    bool MayJoinStreams(const engine::JobPlan&, const std::vector<engine::StreamJoin>& joins) override {
        joinsAsked.insert(joinsAsked.end(), joins.begin(), joins.end());
        return joinAnswer;
    }
    // The size argument is unused. The work runs on a new thread and is joined before returning,
    // so to the test each Run is synchronous while the job still writes off the calling thread.
    // The join also keeps the stack-local Progress alive for as long as the worker refers to it.
    void RunWithProgress(std::size_t, const std::function<void(application::JobProgress&)>& work) override {
        // Counted before the work starts, so a job that is cancelled or fails while writing still
        // counts as one run.
        ++progressRuns;
        // A fresh Progress for each run means the cancel flag starts false for every job, even
        // when a Bench runs several.
        Progress progress(*this);
        std::thread worker([&] { work(progress); });
        worker.join();
    }
    void ShowOutcome(const JobOutcome& outcome) override { shown.push_back(outcome); }

private:
    // Bridges the job's progress calls to the test's atOutput hook. It hands the hook the very
    // flag the job reads through CancelRequested, so setting it inside the hook cancels the job.
    class Progress final : public application::JobProgress {
    public:
        explicit Progress(RecordingFrontEnd& front) : front_(front) {}
        void OnOutputStarted(std::size_t index, const engine::PlannedOutput& output) override {
            // The hook is optional. With none set, an output start does nothing and the job is
            // never cancelled.
            if (front_.atOutput) front_.atOutput(index, output, cancel_);
        }
        const std::atomic<bool>& CancelRequested() const override { return cancel_; }

    private:
        RecordingFrontEnd& front_;
        // Set and read through the same atomic that CancelRequested returns by reference, so the
        // job sees a cancel made in the hook without any copying.
        std::atomic<bool> cancel_{false};
    };
};

// A session on a copy of the 32-second 48 kHz test stream in a folder of
// the test's own, where the jobs write too.
struct Bench {
    // `sources` joined into one file: the stream changes where one ends.
    explicit Bench(std::vector<std::string> sources = {"tone48.ac3"}) {
        // The sources are concatenated byte for byte. With two sources the resulting file changes
        // stream parameters at the boundary.
        Bytes joined;
        for (const std::string& name : sources) {
            const Bytes part = fixtures::ReadMedia(name);
            joined.insert(joined.end(), part.begin(), part.end());
        }
        fixtures::WriteFile(sourcePath, joined);
        const auto opening = session.BeginOpen(sourcePath);
        // The walk runs on this thread with an empty progress callback, so the open is complete
        // before FinishOpen is called.
        opening->Walk({});
        const auto outcome = session.FinishOpen(opening);
        // EXPECT rather than ASSERT, because this runs in a constructor; a failed open shows up
        // here and again in the test that uses the Bench.
        EXPECT_TRUE(outcome && outcome->refusal == application::OpenOutcome::Refusal::None);
        EXPECT_NE(session.Source(), nullptr);
        // Read back from disk after writing, so every comparison is made against the exact bytes
        // the jobs will read.
        sourceBytes = ReadBytes(sourcePath);
    }
    // Ends with a slash. Forms get this string as their folder, and tests compare the session's
    // remembered folder with it exactly.
    std::string Folder() const { return temp.Path() + "/"; }
    // Part `k` of `count` of a split.
    std::string Part(int k, int count) const { return temp / engine::PartFileName(sourcePath, k, count, ".ac3"); }

    // Declared first because sourcePath's initializer uses it and members are built in declaration
    // order. Being destroyed last, it removes the folder only after the controller and session are
    // gone.
    test::TempFolder temp;
    std::string sourcePath = temp / "source.ac3";
    Bytes sourceBytes;
    application::Session session;
    RecordingFrontEnd front;
    // The one recorder serves as the question, progress and message ports. It and the session are
    // declared above, so both exist before the controller that refers to them.
    application::JobController jobs{session, {front, front, front}};
};

// Whole seconds to engine ticks; for example, Seconds(10) is ten times kTicksPerSecond.
std::int64_t Seconds(std::int64_t s) { return s * engine::kTicksPerSecond; }

TEST(JobController, EachFormWritesItsWholeFramesAndSaysSo) {
    Bench b;
    // The test stream's frames are all the same size, so file size divided by the unit count gives
    // one frame's bytes.
    const std::int64_t frame = static_cast<std::int64_t>(b.sourceBytes.size()) / b.session.Source()->unitCount();

    // Parts joined are the source, byte for byte.
    for (const bool bySize : {true, false}) {
        // The same checks run for a split into three parts and for a split into 10-second parts.
        SCOPED_TRACE(bySize ? "by size" : "by time");
        const JobOutcome outcome = bySize ? b.jobs.Run(application::EqualPartsForm{3, b.Folder()})
                                          : b.jobs.Run(application::TimedPartsForm{Seconds(10), b.Folder()});
        ASSERT_EQ(outcome.result, Result::Written);
        // Ten-second parts of a 32-second source give 10, 10, 10 and 2 seconds, so four outputs.
        EXPECT_EQ(outcome.plan.outputs.size(), bySize ? 3u : 4u);
        Bytes joined;
        for (const engine::PlannedOutput& output : outcome.plan.outputs) {
            const Bytes part = ReadBytes(output.path);
            EXPECT_FALSE(part.empty());
            joined.insert(joined.end(), part.begin(), part.end());
            // Each part is removed once it is read, so the last folder listing sees only the cut,
            // the delayed file and the source.
            fs::remove(output.path);
        }
        EXPECT_EQ(joined, b.sourceBytes);
    }
    // A split remembers its folder in the session.
    EXPECT_EQ(b.session.OutputFolder(), b.Folder());

    const JobOutcome cut = b.jobs.Run(application::CutForm{Seconds(1), Seconds(2), b.temp / "cut.ac3"});
    // Frames last 32 ms, so 1 s falls in frame 31 (992 to 1024 ms) and 2 s falls in frame 62 (1984
    // ms on). The cut therefore holds frames 31 to 61.
    ASSERT_EQ(cut.result, Result::Written);
    // One second of 32 ms frames, starting at the frame that holds 1 s.
    EXPECT_EQ(ReadBytes(b.temp / "cut.ac3"),
              Bytes(b.sourceBytes.begin() + 31 * frame, b.sourceBytes.begin() + 62 * frame));

    const JobOutcome delay =
        b.jobs.Run(application::DelayForm{engine::TicksFromMilliseconds(320), b.temp / "late.ac3"});
    // A delay of 320 ms is exactly ten 32 ms frames, all placed ahead of the untouched source.
    ASSERT_EQ(delay.result, Result::Written);
    // Ten silent frames in front, then the source as it is.
    const Bytes late = ReadBytes(b.temp / "late.ac3");
    ASSERT_EQ(late.size(), b.sourceBytes.size() + 10 * frame);
    // Only the bytes after the ten added frames are compared. The silent frames themselves are
    // checked only by their total size.
    EXPECT_TRUE(std::equal(b.sourceBytes.begin(), b.sourceBytes.end(), late.begin() + 10 * frame));
    // A delay, like a cut, remembers its output file in the session.
    EXPECT_EQ(b.session.OutputFile(), b.temp / "late.ac3");

    EXPECT_TRUE(b.front.asked.empty());
    // Two splits, one cut and one delay make four runs. No output existed beforehand, so no
    // question was asked.
    EXPECT_EQ(b.front.progressRuns, 4);
    ASSERT_EQ(b.front.shown.size(), 4u);
    for (const JobOutcome& shown : b.front.shown) EXPECT_EQ(shown.result, Result::Written);
    EXPECT_EQ(NamesIn(b.temp.Path()), (std::vector<std::string>{"cut.ac3", "late.ac3", "source.ac3"}));
}

TEST(JobController, ADeclinedReplaceWritesNothingAndAnAcceptedOneReplaces) {
    struct Case {
        const char* name;
        bool cut;  // the cut into one file, else three parts by size
        bool answer;
    };
    // Each case pairs an output kind with the answer the recorder gives to the replace question.
    for (const Case& c : {Case{"cut, kept", true, false}, Case{"parts, kept", false, false},
                          Case{"cut, replaced", true, true}, Case{"parts, replaced", false, true}}) {
        SCOPED_TRACE(c.name);
        Bench b;
        // Of the parts, the second is there already: the question names it.
        const std::string existing = c.cut ? b.temp / "cut.ac3" : b.Part(1, 3);
        fixtures::WriteFile(existing, {'k', 'e', 'e', 'p'});
        const auto before = NamesIn(b.temp.Path());
        b.front.answer = c.answer;

        const JobOutcome outcome = c.cut ? b.jobs.Run(application::CutForm{0, Seconds(5), existing})
                                         : b.jobs.Run(application::EqualPartsForm{3, b.Folder()});
        EXPECT_EQ(b.front.asked, std::vector<std::string>{existing});
        if (!c.answer) {
            EXPECT_EQ(outcome.result, Result::Declined);
            // A declined replace stops the job before writing, so no progress run starts and the
            // four bytes survive.
            EXPECT_EQ(b.front.progressRuns, 0);
            EXPECT_EQ(ReadBytes(existing), (Bytes{'k', 'e', 'e', 'p'}));
            EXPECT_EQ(NamesIn(b.temp.Path()), before);
        } else {
            EXPECT_EQ(outcome.result, Result::Written);
            // The replaced output must now hold the written frames, which are more than the four
            // bytes it held before.
            EXPECT_GT(ReadBytes(existing).size(), 4u);
        }
        // Whatever the answer, the source itself is never touched.
        EXPECT_EQ(ReadBytes(b.sourcePath), b.sourceBytes);
        ASSERT_EQ(b.front.shown.size(), 1u);
        EXPECT_EQ(b.front.shown[0].result, outcome.result);
    }
}

TEST(JobController, ACancelLeavesOnlyTheWholePartsWrittenBeforeIt) {
    {
        SCOPED_TRACE("as the first part starts");
        Bench b;
        // Cancelled as the very first output starts, so nothing may remain, not even an empty or
        // partly written part.
        b.front.atOutput = [](std::size_t, const engine::PlannedOutput&, std::atomic<bool>& cancel) { cancel = true; };
        const JobOutcome outcome = b.jobs.Run(application::EqualPartsForm{3, b.Folder()});
        EXPECT_EQ(outcome.result, Result::Cancelled);
        // finishedPaths lists only the parts completed before the cancel; here there are none.
        EXPECT_TRUE(outcome.write.finishedPaths.empty());
        EXPECT_EQ(NamesIn(b.temp.Path()), std::vector<std::string>{"source.ac3"});
    }
    {
        SCOPED_TRACE("as the second part starts");
        Bench b;
        b.front.atOutput = [](std::size_t index, const engine::PlannedOutput&, std::atomic<bool>& cancel) {
            // Index 1 is the second part, so the first is complete by the time the flag is set.
            if (index == 1) cancel = true;
        };
        const JobOutcome outcome = b.jobs.Run(application::EqualPartsForm{3, b.Folder()});
        EXPECT_EQ(outcome.result, Result::Cancelled);
        EXPECT_EQ(outcome.write.finishedPaths, std::vector<std::string>{b.Part(0, 3)});
        // Only the finished first part remains beside the source; the second part, begun when the
        // cancel came, is gone.
        EXPECT_EQ(NamesIn(b.temp.Path()), (std::vector<std::string>{"source.ac3", fs::path(b.Part(0, 3)).filename()}));
        const Bytes first = ReadBytes(b.Part(0, 3));
        ASSERT_FALSE(first.empty());
        // The part left behind is whole: its bytes are the start of the source.
        EXPECT_TRUE(std::equal(first.begin(), first.end(), b.sourceBytes.begin()));
    }
}

TEST(JobController, AFailedWriteNamesThePartsItLeft) {
    Bench b;
    // A folder takes the third part's place while the job runs.
    b.front.atOutput = [&](std::size_t index, const engine::PlannedOutput&, std::atomic<bool>&) {
        // As the second part starts, a folder is created at the third part's path, so opening that
        // output for writing must fail.
        if (index == 1) fs::create_directory(b.Part(2, 3));
    };
    const JobOutcome outcome = b.jobs.Run(application::EqualPartsForm{3, b.Folder()});
    ASSERT_EQ(outcome.result, Result::WriteFailed);
    EXPECT_EQ(outcome.write.finishedPaths, (std::vector<std::string>{b.Part(0, 3), b.Part(1, 3)}));
    // failedOutput is the zero-based index of the output that could not be written, here the
    // third.
    EXPECT_EQ(outcome.write.failedOutput, 2u);
    // The parts it names are whole: joined, they are the source's start.
    Bytes joined = ReadBytes(b.Part(0, 3));
    const Bytes second = ReadBytes(b.Part(1, 3));
    joined.insert(joined.end(), second.begin(), second.end());
    ASSERT_LT(joined.size(), b.sourceBytes.size());
    EXPECT_TRUE(std::equal(joined.begin(), joined.end(), b.sourceBytes.begin()));
    // The blocking folder is still there and still empty afterwards.
    EXPECT_TRUE(fs::is_empty(b.Part(2, 3)));
    ASSERT_EQ(b.front.shown.size(), 1u);
    // What the front end was shown names the same finished parts as the outcome returned.
    EXPECT_EQ(b.front.shown[0].write.finishedPaths, outcome.write.finishedPaths);
}

TEST(JobController, RefusedFormsAskNothingAndWriteNothing) {
    struct Case {
        const char* name;
        // Each case gets the controller, the test's folder (with its trailing slash) and the
        // source's unit count, so sizes can be set relative to the source.
        std::function<JobOutcome(application::JobController&, const std::string& folder, long long units)> run;
        PlanError refusal;
        // The refusals marked false here (no parts, parts of no length) leave the session's output
        // settings as they were; the others take the form's output even though nothing is written.
        bool outputTaken;  // the form's output becomes the session's
    };
    const Case cases[] = {
        {"no parts",
         [](auto& jobs, auto& folder, auto) {
             return jobs.Run(application::EqualPartsForm{0, folder});
         },
         PlanError::NoParts, false},
        {"a part more than there are units",
         [](auto& jobs, auto& folder, auto units) {
             // One part more than the source has units leaves at least one part empty.
             return jobs.Run(application::EqualPartsForm{units + 1, folder});
         },
         PlanError::EmptyRange, true},
        // Refused at once: no plan of a trillion parts is made first.
        {"a trillion parts",
         [](auto& jobs, auto& folder, auto) {
             return jobs.Run(application::EqualPartsForm{1'000'000'000'000, folder});
         },
         PlanError::EmptyRange, true},
        {"parts of no length",
         [](auto& jobs, auto& folder, auto) {
             return jobs.Run(application::TimedPartsForm{0, folder});
         },
         PlanError::PartTooShort, false},
        {"no folder",
         [](auto& jobs, auto&, auto) {
             return jobs.Run(application::TimedPartsForm{Seconds(10), ""});
         },
         PlanError::NoOutputFolder, true},
        {"a cut ending where it starts",
         [](auto& jobs, auto& folder, auto) {
             return jobs.Run(application::CutForm{Seconds(3), Seconds(3), folder + "c.ac3"});
         },
         PlanError::StartNotBeforeEnd, true},
        {"a delay dropping every frame",
         [](auto& jobs, auto& folder, auto) {
             // Forty seconds of negative delay is more than the 32-second source, so every frame
             // would be dropped.
             return jobs.Run(application::DelayForm{-Seconds(40), folder + "d.ac3"});
         },
         PlanError::DelayPastEnd, true},
        {"the source as the output",
         [](auto& jobs, auto& folder, auto) {
             // The output path is the opened source's own path inside the test's folder.
             return jobs.Run(application::CutForm{0, Seconds(3), folder + "source.ac3"});
         },
         PlanError::OutputIsSource, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bench b;
        b.session.SetOutputFolder("before/");
        b.session.SetOutputFile("before.ac3");
        // Runs against a fresh Bench per case, after the output folder and file are set to marker
        // values.
        const JobOutcome outcome = c.run(b.jobs, b.Folder(), b.session.Source()->unitCount());
        EXPECT_EQ(outcome.result, Result::Refused);
        EXPECT_EQ(outcome.refusal, c.refusal);
        EXPECT_TRUE(b.front.asked.empty());
        EXPECT_EQ(b.front.progressRuns, 0);
        ASSERT_EQ(b.front.shown.size(), 1u);
        EXPECT_EQ(b.front.shown[0].refusal, c.refusal);
        // Either setting moving off its marker means the form's output was taken; this must match
        // the case's flag.
        EXPECT_EQ(b.session.OutputFolder() != "before/" || b.session.OutputFile() != "before.ac3", c.outputTaken);
        // No case may leave any file behind, not even an empty one.
        EXPECT_EQ(NamesIn(b.temp.Path()), std::vector<std::string>{"source.ac3"});
        EXPECT_EQ(ReadBytes(b.sourcePath), b.sourceBytes);
    }
}

TEST(JobController, ASourceGoneOrChangedSinceItWasOpenedIsNotRead) {
    struct Case {
        const char* name;
        std::function<void(const std::string& source)> change;
        engine::SourceAccess::Status status;
    };
    for (const Case& c :
         {Case{"removed", [](const std::string& s) { fs::remove(s); }, engine::SourceAccess::Status::CannotOpen},
          Case{"grown", [](const std::string& s) { std::ofstream(s, std::ios::app) << 'x'; },
               engine::SourceAccess::Status::Changed}}) {
        SCOPED_TRACE(c.name);
        Bench b;
        c.change(b.sourcePath);
        // The listing is taken after the change, so in the removed case it no longer holds
        // source.ac3.
        const auto before = NamesIn(b.temp.Path());
        const JobOutcome outcome = b.jobs.Run(application::EqualPartsForm{2, b.Folder()});
        EXPECT_EQ(outcome.result, Result::SourceRefused);
        EXPECT_EQ(outcome.access, c.status);
        // The source is checked before any writing starts, so no progress run begins.
        EXPECT_EQ(b.front.progressRuns, 0);
        EXPECT_EQ(NamesIn(b.temp.Path()), before);
    }
}

TEST(Session, OnlyAFinishedOpenOfASourceChangesIt) {
    test::TempFolder temp;
    const std::string first = temp / "first.ac3", second = temp / "second.ac3", text = temp / "notes.txt";
    fs::copy_file(fixtures::MediaPath("tone48.ac3"), first);
    fs::copy_file(fixtures::MediaPath("tone44.ac3"), second);
    // 4096 bytes of one letter, which the engine refuses as a stream.
    std::ofstream(text) << std::string(4096, 'x');

    application::Session session;
    EXPECT_EQ(session.Source(), nullptr);
    // The walk on a worker, as the dialog runs it.
    const auto open = [&](const std::string& path) {
        const auto opening = session.BeginOpen(path);
        // Runs the walk on a worker thread and joins it before finishing, as the dialog does.
        std::thread([&] { opening->Walk({}); }).join();
        return session.FinishOpen(opening);
    };
    ASSERT_EQ(open(first)->refusal, application::OpenOutcome::Refusal::None);
    const auto opened = session.Source();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->path(), first);

    {
        SCOPED_TRACE("a file that is not a stream");
        const auto outcome = open(text);
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->refusal, application::OpenOutcome::Refusal::Engine);
        // A refused open keeps the earlier source, the very same object.
        EXPECT_EQ(session.Source(), opened);
    }
    {
        SCOPED_TRACE("an opening replaced by another before its end");
        const auto stale = session.BeginOpen(second);
        // The stale opening's walk completes, but a newer BeginOpen replaces it as the current
        // opening.
        stale->Walk({});
        const auto current = session.BeginOpen(text);
        // Finishing an opening that is no longer current gives nothing and leaves the source
        // unchanged.
        EXPECT_FALSE(session.FinishOpen(stale));
        EXPECT_EQ(session.Source(), opened);
        EXPECT_EQ(session.Opening(), current);
        EXPECT_TRUE(session.CancelOpen());
        // CancelOpen reports true only while an opening is pending, so a second call returns
        // false.
        EXPECT_FALSE(session.CancelOpen());
        EXPECT_EQ(session.Opening(), nullptr);
    }
    {
        SCOPED_TRACE("an opening ended twice");
        const auto opening = session.BeginOpen(second);
        opening->Walk({});
        EXPECT_TRUE(session.FinishOpen(opening));
        EXPECT_EQ(session.Source()->path(), second);
        // An opening finished once cannot be finished again.
        EXPECT_FALSE(session.FinishOpen(opening));
    }
    session.Close();
    EXPECT_EQ(session.Source(), nullptr);
}

TEST(Session, ASourceBeingOpenedIsWaitedForWithItsProgress) {
    test::TempFolder temp;
    const std::string path = temp / "source.ac3";
    fs::copy_file(fixtures::MediaPath("bench-noise48.ac3"), path);
    application::Session session;
    const auto opening = session.BeginOpen(path);
    std::vector<int> walked;
    // The walk reports on the worker while this thread waits on the opening with a cancel flag
    // that is never set.
    std::thread worker([&] { opening->Walk([&](int percent) { walked.push_back(percent); }); });
    std::atomic<bool> cancel{false};
    int last = -1;
    opening->Wait(cancel, [&](int percent) { last = percent; });
    worker.join();
    ASSERT_EQ(opening->Result().error, engine::OpenError::None);
    // Each share once, rising, within 0 to 100.
    EXPECT_TRUE(std::is_sorted(walked.begin(), walked.end()));
    // Sorted with no equal neighbours means the reported shares rise strictly and none repeats.
    EXPECT_EQ(std::adjacent_find(walked.begin(), walked.end()), walked.end());
    for (int percent : walked) EXPECT_TRUE(percent >= 0 && percent <= 100) << percent;
    EXPECT_TRUE(last >= 0 && last <= 100) << last;
    // Waiting does not end the opening itself; FinishOpen still makes the source current.
    EXPECT_TRUE(session.FinishOpen(opening));
    EXPECT_EQ(session.Source()->path(), path);
}

}  // namespace

// --- The segment list of "By frame" ---

namespace segments {

// Takes milliseconds and converts both ends to ticks, with an optional name.
engine::Segment Range(std::int64_t startMs, std::int64_t endMs, std::string name = {}) {
    return {engine::TicksFromMilliseconds(startMs), engine::TicksFromMilliseconds(endMs), std::move(name)};
}

// With single-letter names, the list's order reads as one string, such as "cab".
std::string Names(const application::SegmentList& list) {
    std::string names;
    for (const engine::Segment& s : list.Segments()) names += s.name;
    return names;
}

}  // namespace segments

TEST(SegmentList, EditsKeepTheOrderAndTheSelectionWhereTheUserLooks) {
    using segments::Range;
    struct Step {
        const char* what;
        // Steps act on the same list in turn, so each starts from the state the one before left.
        std::function<bool(application::SegmentList&)> act;
        bool done;
        const char* names;  // the segments' names in list order
        std::optional<std::size_t> selected;
    };
    application::SegmentList list;
    const std::vector<Step> steps = {
        {"nothing selected: no replace", [](auto& l) { return l.ReplaceSelected(Range(0, 1, "x")); }, false, "", {}},
        {"nothing selected: no remove", [](auto& l) { return l.RemoveSelected(); }, false, "", {}},
        {"add a", [](auto& l) { l.Add(Range(0, 1000, "a")); return true; }, true, "a", 0},
        {"add b", [](auto& l) { l.Add(Range(2000, 3000, "b")); return true; }, true, "ab", 1},
        {"add c", [](auto& l) { l.Add(Range(4000, 5000, "c")); return true; }, true, "abc", 2},
        {"c is last: not down", [](auto& l) { return l.MoveSelectedDown(); }, false, "abc", 2},
        {"c up", [](auto& l) { return l.MoveSelectedUp(); }, true, "acb", 1},
        {"c up again", [](auto& l) { return l.MoveSelectedUp(); }, true, "cab", 0},
        {"c is first: not up", [](auto& l) { return l.MoveSelectedUp(); }, false, "cab", 0},
        {"select b", [](auto& l) { l.Select(2); return true; }, true, "cab", 2},
        {"b becomes d", [](auto& l) { return l.ReplaceSelected(Range(6000, 7000, "d")); }, true, "cad", 2},
        {"remove the last: none is selected", [](auto& l) { return l.RemoveSelected(); }, true, "ca", {}},
        {"nothing selected: no move", [](auto& l) { return l.MoveSelectedDown(); }, false, "ca", {}},
        {"select c", [](auto& l) { l.Select(0); return true; }, true, "ca", 0},
        {"remove the first", [](auto& l) { return l.RemoveSelected(); }, true, "a", {}},
        {"an index past the list selects none", [](auto& l) { l.Select(5); return true; }, true, "a", {}},
        {"assign", [](auto& l) { l.Assign({Range(0, 1, "x"), Range(1, 2, "y")}); return true; }, true, "xy", {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Each step checks the returned flag, then the order of the names and the selected index
        // (empty when none is selected).
        EXPECT_EQ(step.act(list), step.done);
        EXPECT_EQ(segments::Names(list), step.names);
        EXPECT_EQ(list.Selected(), step.selected);
    }
}

TEST(SegmentList, ASegmentIsPlacedAtTheUnitsAJobWrites) {
    // At 44.1 kHz a unit lasts about 34.83 ms, so unit 28 begins near 975 ms and no unit edge
    // falls on a whole millisecond.
    Bench b({"tone44.ac3"});  // 44.1 kHz: a unit is 34.83 ms, no whole millisecond
    const engine::Source& source = *b.session.Source();
    const engine::ChainIndex& index = source.index();
    // 1 s lies in unit 28 (0.975 s to 1.010 s); the end at the duration is
    // the end of the source.
    const auto placed = application::PlaceSegment(source, {engine::TicksFromMilliseconds(1000), source.durationTicks(), {}});
    ASSERT_TRUE(placed);
    // The start moves down to the beginning of the unit that holds it, and the frame count runs
    // from unit 28 to the source's end.
    EXPECT_EQ(placed->startTicks, index.UnitTime(28));
    EXPECT_EQ(placed->endTicks, source.durationTicks());
    EXPECT_EQ(placed->frames, source.unitCount() - 28);
    // Shown and saved in milliseconds rounded up, a time stays in its unit
    // and the end stays the end.
    for (const std::int64_t tick : {index.UnitTime(28), index.UnitTime(29), source.durationTicks()}) {
        // Shown in milliseconds rounded up and read back, a unit's start must stay in its own
        // unit, and the source's end must stay the end.
        const std::int64_t shown = engine::TicksFromMilliseconds(application::ShownMilliseconds(tick));
        EXPECT_EQ(index.UnitAtTime(shown), index.UnitAtTime(tick)) << tick;
    }
    // Reversed, empty, past the end, or inside one unit: not placed.
    for (const auto& [start, end] : std::vector<std::pair<std::int64_t, std::int64_t>>{
             {Seconds(2), Seconds(1)}, {Seconds(1), Seconds(1)}, {source.durationTicks(), source.durationTicks() + 1},
             {index.UnitTime(28) + 1, index.UnitTime(29) - 1}})
        EXPECT_FALSE(application::PlaceSegment(source, {start, end, {}})) << start << " " << end;
}

TEST(JobController, SegmentsRefusedNameTheSegmentAndWriteNothing) {
    using segments::Range;
    struct Case {
        const char* name;
        std::vector<engine::Segment> segments;
        bool invert;
        PlanError refusal;
        std::size_t segment, other;
    };
    for (const Case& c : {
             // With an empty list there is no segment to name, so both indexes are zero.
             Case{"empty list", {}, false, PlanError::NoSegments, 0, 0},
             Case{"the third overlaps the first", {Range(1000, 3000), Range(5000, 6000), Range(2000, 4000)}, false,
                  PlanError::SegmentsOverlap, 2, 0},
             Case{"the second reversed", {Range(1000, 2000), Range(4000, 3000)}, false, PlanError::SegmentReversed,
                  1, 0},
             Case{"the second past the end", {Range(1000, 2000), Range(31000, 33000)}, false,
                  PlanError::SegmentPastEnd, 1, 0},
             Case{"the first holds no frame", {Range(1000, 1010)}, false, PlanError::SegmentEmpty, 0, 0},
             Case{"inverted over all of it", {Range(0, 40000)}, true, PlanError::SegmentPastEnd, 0, 0},
             Case{"inverted, nothing outside", {Range(0, 32000)}, true, PlanError::NothingOutside, 0, 0},
         }) {
        SCOPED_TRACE(c.name);
        Bench b;
        const JobOutcome outcome =
            b.jobs.Run(application::SegmentsForm{c.segments, c.invert, false, b.temp / "joined.ac3", b.Folder()});
        EXPECT_EQ(outcome.result, Result::Refused);
        EXPECT_EQ(outcome.refusal, c.refusal);
        // `segment` names the offending entry and `other` the one it clashes with. For an overlap
        // these are the third and the first.
        EXPECT_EQ(outcome.segment, c.segment);
        EXPECT_EQ(outcome.other, c.other);
        EXPECT_EQ(NamesIn(b.temp.Path()), std::vector<std::string>{"source.ac3"});
        ASSERT_EQ(b.front.shown.size(), 1u);
    }
}

TEST(JobController, SegmentsJoinedAcrossAChangeOfStreamAreWrittenOnlyWhenTheUserAgrees) {
    using segments::Range;
    // 32 s at 48 kHz (1000 units), then 32 s at 44.1 kHz.
    for (const bool agree : {false, true}) {
        SCOPED_TRACE(agree ? "yes" : "no");
        // The first stream is 1000 units of 32 ms; the segment at 40 s lies in the 44.1 kHz stream
        // that follows it.
        Bench b({"tone48.ac3", "tone44.ac3"});
        b.front.joinAnswer = agree;
        // The replace question would be answered yes, so only the join answer decides the outcome.
        b.front.answer = true;
        const std::string output = b.temp / "joined.ac3";
        fixtures::WriteFile(output, {'k', 'e', 'e', 'p'});
        const JobOutcome outcome = b.jobs.Run(
            application::SegmentsForm{{Range(1000, 2000), Range(40000, 41000)}, false, false, output, b.Folder()});
        ASSERT_EQ(b.front.joinsAsked.size(), 1u);
        const engine::StreamJoin& join = b.front.joinsAsked[0];
        EXPECT_EQ(join.before.sampleRate, 48000);
        EXPECT_EQ(join.after.sampleRate, 44100);
        // The join sits where the first segment ends in the output: units 31 to 61, so
        // UnitTime(62) minus UnitTime(31).
        EXPECT_EQ(join.tick, b.session.Source()->index().UnitTime(62) - b.session.Source()->index().UnitTime(31));
        if (!agree) {
            // Declined before the replace question: nothing written, nothing asked.
            EXPECT_EQ(outcome.result, Result::Declined);
            // The join question comes first, so a refusal there leaves the replace question
            // unasked and the old bytes in place.
            EXPECT_TRUE(b.front.asked.empty());
            EXPECT_EQ(ReadBytes(output), (Bytes{'k', 'e', 'e', 'p'}));
        } else {
            EXPECT_EQ(outcome.result, Result::Written);
            EXPECT_EQ(b.front.asked, std::vector<std::string>{output});
            const engine::ChainIndex& index = b.session.Source()->index();
            const auto unitAt = [&](std::int64_t ms) { return index.UnitStart(index.UnitAtTime(engine::TicksFromMilliseconds(ms))); };
            // Byte offsets of the units holding each end, so the expected output is the two unit
            // ranges placed one after the other.
            Bytes expected(b.sourceBytes.begin() + unitAt(1000), b.sourceBytes.begin() + unitAt(2000));
            expected.insert(expected.end(), b.sourceBytes.begin() + unitAt(40000), b.sourceBytes.begin() + unitAt(41000));
            EXPECT_EQ(ReadBytes(output), expected);
        }
    }
    // Units of one stream joined: no question.
    Bench b;
    // The segments are out of time order; that alone is not refused, and within one stream no join
    // is asked about.
    const JobOutcome outcome = b.jobs.Run(application::SegmentsForm{
        {Range(5000, 6000), Range(1000, 2000)}, false, false, b.temp / "joined.ac3", b.Folder()});
    EXPECT_EQ(outcome.result, Result::Written);
    EXPECT_TRUE(b.front.joinsAsked.empty());
}

TEST(SegmentFiles, ChaptersBecomeSegmentsToTheNextChapterAndBadFilesGiveNone) {
    test::TempFolder temp;
    const auto write = [&](const std::string& name, const std::string& text) {
        fixtures::WriteFile(temp / name, Bytes(text.begin(), text.end()));
        return temp / name;
    };
    // Thirty-two seconds, the length the last chapter runs to.
    const std::int64_t duration = engine::TicksFromMilliseconds(32000);
    const std::string simple = write("chapters.txt",
                                     "CHAPTER01=00:00:00.000\nCHAPTER01NAME=Intro\n"
                                     "CHAPTER02=00:00:10.500\nCHAPTER02NAME=Middle\n"
                                     "CHAPTER03=00:00:20.000\nCHAPTER03NAME=End\n");
    const std::string xml = write("chapters.xml",
                                  "<?xml version=\"1.0\"?>\n<Chapters><EditionEntry>"
                                  "<ChapterAtom><ChapterTimeStart>00:00:00.000000000</ChapterTimeStart>"
                                  "<ChapterDisplay><ChapterString>Intro</ChapterString></ChapterDisplay></ChapterAtom>"
                                  "<ChapterAtom><ChapterTimeStart>00:00:10.500000000</ChapterTimeStart>"
                                  "<ChapterDisplay><ChapterString>Middle</ChapterString></ChapterDisplay></ChapterAtom>"
                                  "<ChapterAtom><ChapterTimeStart>00:00:20.000000000</ChapterTimeStart>"
                                  "<ChapterDisplay><ChapterString>End</ChapterString></ChapterDisplay></ChapterAtom>"
                                  "</EditionEntry></Chapters>\n");
    for (const std::string& path : {simple, xml}) {
        SCOPED_TRACE(path);
        const application::SegmentFileResult loaded = application::LoadChapterFile(path, duration);
        ASSERT_EQ(loaded.error, application::SegmentFileResult::Error::None);
        ASSERT_EQ(loaded.segments.size(), 3u);
        const std::vector<std::pair<std::int64_t, std::int64_t>> expected = {
            {0, 10500}, {10500, 20000}, {20000, -1}};
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(loaded.segments[i].startTick, engine::TicksFromMilliseconds(expected[i].first));
            EXPECT_EQ(loaded.segments[i].endTick,
                      expected[i].second < 0 ? duration : engine::TicksFromMilliseconds(expected[i].second));
        }
        EXPECT_EQ(loaded.segments[2].name, "End");
    }

    using Error = application::SegmentFileResult::Error;
    struct Bad {
        const char* name;
        std::string path;
        bool chapters;
        Error error;
        // The 1-based line of a bad entry, or zero for errors that concern the whole file.
        int line;
    };
    fs::create_directory(temp / "folder");
    for (const Bad& bad : {
             Bad{"a chapter's time", write("bad.txt", "CHAPTER01=00:00:00.000\nCHAPTER02=00:00:xx\n"), true,
                 Error::BadLine, 2},
             Bad{"a range's end", write("bad.csv", "start,end,name\n0:01,0:02,a\n0:03,zz,b\n"), false,
                 Error::BadLine, 3},
             Bad{"a folder", temp / "folder", false, Error::NotRegular, 0},
             Bad{"nothing there", temp / "missing.csv", false, Error::CannotRead, 0},
             Bad{"no range", write("empty.csv", "start,end,name\n"), false, Error::NoSegment, 0},
         }) {
        SCOPED_TRACE(bad.name);
        const application::SegmentFileResult loaded = bad.chapters ? application::LoadChapterFile(bad.path, duration)
                                                                   : application::LoadCutListFile(bad.path);
        EXPECT_EQ(loaded.error, bad.error);
        EXPECT_EQ(loaded.line, bad.line);
        // A failed load gives no segments at all, not the ones read before the error.
        EXPECT_TRUE(loaded.segments.empty());
        if (bad.error == Error::BadLine) {
            EXPECT_FALSE(loaded.what.empty());
        }
    }
}

// Load list... reads the lists of other tools as --ranges does: an EDL's
// commercial breaks, a frame list's frames and VDR's pairs of marks.
TEST(SegmentFiles, ListsOfOtherToolsLoadAsSegments) {
    test::TempFolder temp;
    struct Case {
        const char* file;
        std::string text;
        std::vector<std::pair<std::int64_t, std::int64_t>> milliseconds;
    };
    const Case cases[] = {
        {"rec.edl", "12.8 19.52 3\n20 21 1\n30 40.5 0\n", {{12800, 19520}, {30000, 40500}}},
        {"rec.txt", "FILE PROCESSING COMPLETE 1000 FRAMES AT 2500\n-----\n320 488\n", {{12800, 19520}}},
        {"marks", "0:00:12.20 start\n0:00:19.13 end\n", {{12800, 19520}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        fixtures::WriteFile(temp / c.file, Bytes(c.text.begin(), c.text.end()));
        const application::SegmentFileResult loaded = application::LoadCutListFile(temp / c.file);
        ASSERT_EQ(loaded.error, application::SegmentFileResult::Error::None) << loaded.what;
        ASSERT_EQ(loaded.segments.size(), c.milliseconds.size());
        for (std::size_t i = 0; i < c.milliseconds.size(); ++i) {
            EXPECT_EQ(loaded.segments[i].startTick, engine::TicksFromMilliseconds(c.milliseconds[i].first));
            EXPECT_EQ(loaded.segments[i].endTick, engine::TicksFromMilliseconds(c.milliseconds[i].second));
        }
    }
}

TEST(SegmentFiles, ACutListSavedReadsBackAsTheSameSegments) {
    using segments::Range;
    test::TempFolder temp;
    // A name with a comma and a quote, one with none, times past an hour.
    const std::vector<engine::Segment> segments = {Range(1000, 2500, "Ads, \"first\""), Range(4000, 3723004),
                                                   Range(10, 20, "x")};
    const std::string text = application::CutListText(segments);
    // The saved text starts with the same header line that the loader skips.
    EXPECT_EQ(text.substr(0, text.find('\n')), "start,end,name");
    fixtures::WriteFile(temp / "list.csv", Bytes(text.begin(), text.end()));
    const application::SegmentFileResult loaded = application::LoadCutListFile(temp / "list.csv");
    ASSERT_EQ(loaded.error, application::SegmentFileResult::Error::None);
    ASSERT_EQ(loaded.segments.size(), segments.size());
    for (std::size_t i = 0; i < segments.size(); ++i) {
        EXPECT_EQ(loaded.segments[i].startTick, segments[i].startTick);
        EXPECT_EQ(loaded.segments[i].endTick, segments[i].endTick);
        EXPECT_EQ(loaded.segments[i].name, segments[i].name);
    }
}
