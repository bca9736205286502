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
    bool answer = false;
    std::vector<std::string> asked;
    int progressRuns = 0;
    std::vector<JobOutcome> shown;
    // Runs on the worker as output `index` starts; it may set `cancel`.
    std::function<void(std::size_t index, const engine::PlannedOutput& output, std::atomic<bool>& cancel)> atOutput;

    bool MayReplace(const std::string& path) override {
        asked.push_back(path);
        return answer;
    }
    void RunWithProgress(std::size_t, const std::function<void(application::JobProgress&)>& work) override {
        ++progressRuns;
        Progress progress(*this);
        std::thread worker([&] { work(progress); });
        worker.join();
    }
    void ShowOutcome(const JobOutcome& outcome) override { shown.push_back(outcome); }

private:
    class Progress final : public application::JobProgress {
    public:
        explicit Progress(RecordingFrontEnd& front) : front_(front) {}
        void OnOutputStarted(std::size_t index, const engine::PlannedOutput& output) override {
            if (front_.atOutput) front_.atOutput(index, output, cancel_);
        }
        const std::atomic<bool>& CancelRequested() const override { return cancel_; }

    private:
        RecordingFrontEnd& front_;
        std::atomic<bool> cancel_{false};
    };
};

// A session on a copy of the 32-second 48 kHz test stream in a folder of
// the test's own, where the jobs write too.
struct Bench {
    Bench() {
        fs::copy_file(fixtures::MediaPath("tone48.ac3"), sourcePath);
        const auto opening = session.BeginOpen(sourcePath);
        opening->Walk({});
        const auto outcome = session.FinishOpen(opening);
        EXPECT_TRUE(outcome && outcome->refusal == application::OpenOutcome::Refusal::None);
        EXPECT_NE(session.Source(), nullptr);
        sourceBytes = ReadBytes(sourcePath);
    }
    std::string Folder() const { return temp.Path() + "/"; }
    // Part `k` of `count` of a split.
    std::string Part(int k, int count) const { return temp / engine::PartFileName(sourcePath, k, count, ".ac3"); }

    test::TempFolder temp;
    std::string sourcePath = temp / "source.ac3";
    Bytes sourceBytes;
    application::Session session;
    RecordingFrontEnd front;
    application::JobController jobs{session, {front, front, front}};
};

std::int64_t Seconds(std::int64_t s) { return s * engine::kTicksPerSecond; }

TEST(JobController, EachFormWritesItsWholeFramesAndSaysSo) {
    Bench b;
    const std::int64_t frame = static_cast<std::int64_t>(b.sourceBytes.size()) / b.session.Source()->unitCount();

    // Parts joined are the source, byte for byte.
    for (const bool bySize : {true, false}) {
        SCOPED_TRACE(bySize ? "by size" : "by time");
        const JobOutcome outcome = bySize ? b.jobs.Run(application::EqualPartsForm{3, b.Folder()})
                                          : b.jobs.Run(application::TimedPartsForm{Seconds(10), b.Folder()});
        ASSERT_EQ(outcome.result, Result::Written);
        EXPECT_EQ(outcome.plan.outputs.size(), bySize ? 3u : 4u);
        Bytes joined;
        for (const engine::PlannedOutput& output : outcome.plan.outputs) {
            const Bytes part = ReadBytes(output.path);
            EXPECT_FALSE(part.empty());
            joined.insert(joined.end(), part.begin(), part.end());
            fs::remove(output.path);
        }
        EXPECT_EQ(joined, b.sourceBytes);
    }
    EXPECT_EQ(b.session.OutputFolder(), b.Folder());

    const JobOutcome cut = b.jobs.Run(application::CutForm{Seconds(1), Seconds(2), b.temp / "cut.ac3"});
    ASSERT_EQ(cut.result, Result::Written);
    // One second of 32 ms frames, starting at the frame that holds 1 s.
    EXPECT_EQ(ReadBytes(b.temp / "cut.ac3"),
              Bytes(b.sourceBytes.begin() + 31 * frame, b.sourceBytes.begin() + 62 * frame));

    const JobOutcome delay =
        b.jobs.Run(application::DelayForm{engine::TicksFromMilliseconds(320), b.temp / "late.ac3"});
    ASSERT_EQ(delay.result, Result::Written);
    // Ten silent frames in front, then the source as it is.
    const Bytes late = ReadBytes(b.temp / "late.ac3");
    ASSERT_EQ(late.size(), b.sourceBytes.size() + 10 * frame);
    EXPECT_TRUE(std::equal(b.sourceBytes.begin(), b.sourceBytes.end(), late.begin() + 10 * frame));
    EXPECT_EQ(b.session.OutputFile(), b.temp / "late.ac3");

    EXPECT_TRUE(b.front.asked.empty());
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
            EXPECT_EQ(b.front.progressRuns, 0);
            EXPECT_EQ(ReadBytes(existing), (Bytes{'k', 'e', 'e', 'p'}));
            EXPECT_EQ(NamesIn(b.temp.Path()), before);
        } else {
            EXPECT_EQ(outcome.result, Result::Written);
            EXPECT_GT(ReadBytes(existing).size(), 4u);
        }
        EXPECT_EQ(ReadBytes(b.sourcePath), b.sourceBytes);
        ASSERT_EQ(b.front.shown.size(), 1u);
        EXPECT_EQ(b.front.shown[0].result, outcome.result);
    }
}

TEST(JobController, ACancelLeavesOnlyTheWholePartsWrittenBeforeIt) {
    {
        SCOPED_TRACE("as the first part starts");
        Bench b;
        b.front.atOutput = [](std::size_t, const engine::PlannedOutput&, std::atomic<bool>& cancel) { cancel = true; };
        const JobOutcome outcome = b.jobs.Run(application::EqualPartsForm{3, b.Folder()});
        EXPECT_EQ(outcome.result, Result::Cancelled);
        EXPECT_TRUE(outcome.write.finishedPaths.empty());
        EXPECT_EQ(NamesIn(b.temp.Path()), std::vector<std::string>{"source.ac3"});
    }
    {
        SCOPED_TRACE("as the second part starts");
        Bench b;
        b.front.atOutput = [](std::size_t index, const engine::PlannedOutput&, std::atomic<bool>& cancel) {
            if (index == 1) cancel = true;
        };
        const JobOutcome outcome = b.jobs.Run(application::EqualPartsForm{3, b.Folder()});
        EXPECT_EQ(outcome.result, Result::Cancelled);
        EXPECT_EQ(outcome.write.finishedPaths, std::vector<std::string>{b.Part(0, 3)});
        EXPECT_EQ(NamesIn(b.temp.Path()), (std::vector<std::string>{"source.ac3", fs::path(b.Part(0, 3)).filename()}));
        const Bytes first = ReadBytes(b.Part(0, 3));
        ASSERT_FALSE(first.empty());
        EXPECT_TRUE(std::equal(first.begin(), first.end(), b.sourceBytes.begin()));
    }
}

TEST(JobController, AFailedWriteNamesThePartsItLeft) {
    Bench b;
    // A folder takes the third part's place while the job runs.
    b.front.atOutput = [&](std::size_t index, const engine::PlannedOutput&, std::atomic<bool>&) {
        if (index == 1) fs::create_directory(b.Part(2, 3));
    };
    const JobOutcome outcome = b.jobs.Run(application::EqualPartsForm{3, b.Folder()});
    ASSERT_EQ(outcome.result, Result::WriteFailed);
    EXPECT_EQ(outcome.write.finishedPaths, (std::vector<std::string>{b.Part(0, 3), b.Part(1, 3)}));
    EXPECT_EQ(outcome.write.failedOutput, 2u);
    // The parts it names are whole: joined, they are the source's start.
    Bytes joined = ReadBytes(b.Part(0, 3));
    const Bytes second = ReadBytes(b.Part(1, 3));
    joined.insert(joined.end(), second.begin(), second.end());
    ASSERT_LT(joined.size(), b.sourceBytes.size());
    EXPECT_TRUE(std::equal(joined.begin(), joined.end(), b.sourceBytes.begin()));
    EXPECT_TRUE(fs::is_empty(b.Part(2, 3)));
    ASSERT_EQ(b.front.shown.size(), 1u);
    EXPECT_EQ(b.front.shown[0].write.finishedPaths, outcome.write.finishedPaths);
}

TEST(JobController, RefusedFormsAskNothingAndWriteNothing) {
    struct Case {
        const char* name;
        std::function<JobOutcome(application::JobController&, const std::string& folder, long long units)> run;
        PlanError refusal;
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
             return jobs.Run(application::DelayForm{-Seconds(40), folder + "d.ac3"});
         },
         PlanError::DelayPastEnd, true},
        {"the source as the output",
         [](auto& jobs, auto& folder, auto) {
             return jobs.Run(application::CutForm{0, Seconds(3), folder + "source.ac3"});
         },
         PlanError::OutputIsSource, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bench b;
        b.session.SetOutputFolder("before/");
        b.session.SetOutputFile("before.ac3");
        const JobOutcome outcome = c.run(b.jobs, b.Folder(), b.session.Source()->unitCount());
        EXPECT_EQ(outcome.result, Result::Refused);
        EXPECT_EQ(outcome.refusal, c.refusal);
        EXPECT_TRUE(b.front.asked.empty());
        EXPECT_EQ(b.front.progressRuns, 0);
        ASSERT_EQ(b.front.shown.size(), 1u);
        EXPECT_EQ(b.front.shown[0].refusal, c.refusal);
        EXPECT_EQ(b.session.OutputFolder() != "before/" || b.session.OutputFile() != "before.ac3", c.outputTaken);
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
        const auto before = NamesIn(b.temp.Path());
        const JobOutcome outcome = b.jobs.Run(application::EqualPartsForm{2, b.Folder()});
        EXPECT_EQ(outcome.result, Result::SourceRefused);
        EXPECT_EQ(outcome.access, c.status);
        EXPECT_EQ(b.front.progressRuns, 0);
        EXPECT_EQ(NamesIn(b.temp.Path()), before);
    }
}

TEST(Session, OnlyAFinishedOpenOfASourceChangesIt) {
    test::TempFolder temp;
    const std::string first = temp / "first.ac3", second = temp / "second.ac3", text = temp / "notes.txt";
    fs::copy_file(fixtures::MediaPath("tone48.ac3"), first);
    fs::copy_file(fixtures::MediaPath("tone44.ac3"), second);
    std::ofstream(text) << std::string(4096, 'x');

    application::Session session;
    EXPECT_EQ(session.Source(), nullptr);
    // The walk on a worker, as the dialog runs it.
    const auto open = [&](const std::string& path) {
        const auto opening = session.BeginOpen(path);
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
        EXPECT_EQ(session.Source(), opened);
    }
    {
        SCOPED_TRACE("an opening replaced by another before its end");
        const auto stale = session.BeginOpen(second);
        stale->Walk({});
        const auto current = session.BeginOpen(text);
        EXPECT_FALSE(session.FinishOpen(stale));
        EXPECT_EQ(session.Source(), opened);
        EXPECT_EQ(session.Opening(), current);
        EXPECT_TRUE(session.CancelOpen());
        EXPECT_FALSE(session.CancelOpen());
        EXPECT_EQ(session.Opening(), nullptr);
    }
    {
        SCOPED_TRACE("an opening ended twice");
        const auto opening = session.BeginOpen(second);
        opening->Walk({});
        EXPECT_TRUE(session.FinishOpen(opening));
        EXPECT_EQ(session.Source()->path(), second);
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
    std::thread worker([&] { opening->Walk([&](int percent) { walked.push_back(percent); }); });
    std::atomic<bool> cancel{false};
    int last = -1;
    opening->Wait(cancel, [&](int percent) { last = percent; });
    worker.join();
    ASSERT_EQ(opening->Result().error, engine::OpenError::None);
    // Each share once, rising, within 0 to 100.
    EXPECT_TRUE(std::is_sorted(walked.begin(), walked.end()));
    EXPECT_EQ(std::adjacent_find(walked.begin(), walked.end()), walked.end());
    for (int percent : walked) EXPECT_TRUE(percent >= 0 && percent <= 100) << percent;
    EXPECT_TRUE(last >= 0 && last <= 100) << last;
    EXPECT_TRUE(session.FinishOpen(opening));
    EXPECT_EQ(session.Source()->path(), path);
}

}  // namespace
