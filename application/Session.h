// What the dialog works on: the one open source, the source being opened
// while its walk runs, and the output file and folder the jobs last took.
//
// The source changes in one place only (Replace): a finished open that
// found a source with a length, or Close. A failed or cancelled open leaves
// the source as it was.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "application/SourceOpening.h"
#include "engine/Source.h"

namespace application {

// How an open ended: the engine's reason, or NoDuration for a source
// whose frames hold no time.
struct OpenOutcome {
    enum class Refusal { None, Engine, NoDuration };
    Refusal refusal = Refusal::None;
    engine::OpenError error = engine::OpenError::None;              // for Refusal::Engine
    engine::ContainerKind container = engine::ContainerKind::None;  // for OpenError::Container
};

class Session {
public:
    // The open source; null when none is open.
    const std::shared_ptr<const engine::Source>& Source() const { return source_; }

    // Starts opening `path`: an opening under way is cancelled. The caller
    // runs the opening's Walk on a worker thread and hands its end to
    // FinishOpen.
    std::shared_ptr<SourceOpening> BeginOpen(const std::string& path);
    // The opening under way; null when none is.
    const std::shared_ptr<SourceOpening>& Opening() const { return opening_; }
    // Stops the opening under way; false when there was none.
    bool CancelOpen();
    // Ends `opening`. Nothing when it is not the session's opening any more
    // (cancelled, replaced, or finished already); else how it ended, and on
    // success its source is now the session's.
    std::optional<OpenOutcome> FinishOpen(const std::shared_ptr<SourceOpening>& opening);
    // The source goes; nothing is open.
    void Close() { Replace(nullptr); }

    // The output file of the last cut or delay, or as chosen or stored.
    const std::string& OutputFile() const { return outputFile_; }
    void SetOutputFile(std::string path) { outputFile_ = std::move(path); }
    // The output folder of the last split, or as chosen or stored.
    const std::string& OutputFolder() const { return outputFolder_; }
    void SetOutputFolder(std::string folder) { outputFolder_ = std::move(folder); }

private:
    void Replace(std::shared_ptr<const engine::Source> source) { source_ = std::move(source); }

    std::shared_ptr<const engine::Source> source_;
    std::shared_ptr<SourceOpening> opening_;
    std::string outputFile_;
    std::string outputFolder_;
};

}  // namespace application
