// The position slider of the main dialog. While the mouse button is held
// on it the slider is being dragged, and the position refresh leaves the
// thumb where the mouse puts it; letting the button go lets the dialog seek.
#pragma once
#include <functional>

#include "platform/DialogControl.h"

class SeekSlider : public platform::DialogControl {
public:
    // What the dialog does when the slider lets the mouse go.
    void OnReleased(std::function<void()> released) { released_ = std::move(released); }

    void OnButtonDown() { dragging_ = true; }
    void OnButtonUp() {
        dragging_ = false;
        if (released_) released_();
    }
    bool Dragging() const { return dragging_; }

private:
    bool dragging_ = false;
    std::function<void()> released_;
};
