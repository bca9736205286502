/*
 * Session holds at most one opening at a time. BeginOpen cancels any earlier opening before it
 * makes the new one, and FinishOpen accepts only the opening still held, so a superseded worker's
 * result is dropped. The source changes only on an open that succeeded and has a positive
 * duration.
 */
#include "application/Session.h"

namespace application {

std::shared_ptr<SourceOpening> Session::BeginOpen(const std::string& path) {
    CancelOpen();
    opening_ = std::make_shared<SourceOpening>(path);
    return opening_;
}

bool Session::CancelOpen() {
    if (!opening_) return false;
    opening_->Cancel();
    opening_.reset();
    return true;
}

std::optional<OpenOutcome> Session::FinishOpen(const std::shared_ptr<SourceOpening>& opening) {
    // The check compares pointers: a cancelled or replaced opening no longer equals `opening_`.
    if (!opening || opening != opening_) return std::nullopt;
    // Clearing this first makes a second FinishOpen with the same opening return nothing.
    opening_.reset();
    const engine::OpenResult& opened = opening->Result();
    OpenOutcome outcome;
    if (opened.error != engine::OpenError::None) {
        outcome.refusal = OpenOutcome::Refusal::Engine;
        outcome.error = opened.error;
        outcome.container = opened.container;
    } else if (opened.source->durationTicks() <= 0) {
        outcome.refusal = OpenOutcome::Refusal::NoDuration;
    } else {
        Replace(opened.source);
    }
    return outcome;
}

}  // namespace application
