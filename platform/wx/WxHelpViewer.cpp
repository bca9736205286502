#include "platform/wx/WxHelpViewer.h"

#include <algorithm>
#include <functional>

#include <gtk/gtk.h>
#include <wx/filename.h>
#include <wx/html/helpctrl.h>
#include <wx/html/helpfrm.h>
#include <wx/html/helpwnd.h>
#include <wx/notebook.h>
#include <wx/splitter.h>
#include <wx/treectrl.h>

namespace platform::wx {
namespace {

// The help window lays its contents, index and search pages out when each
// is first shown. GTK allocates every page when the window appears, and a
// page still at its creation size (20 x 20) gets scroll bars too small to
// draw, which GTK reports as errors: the pages are laid out at the
// notebook's size before the window is shown.
class LaidOutHelpFrame final : public wxHtmlHelpFrame {
public:
    using wxHtmlHelpFrame::wxHtmlHelpFrame;

    bool Show(bool show) override {
        if (show && GetHandle() != nullptr) {
            if (!placed_) {
                PlaceAtAReadableSize();
                placed_ = true;
            }
            SendSizeEvent();
            LayOutNotebookPages(this);
            ExpandContents();
        }
        return wxHtmlHelpFrame::Show(show);
    }

private:
    // The first time it shows: a size to read pages at, centred on the
    // main window, with the contents pane wide enough for its titles.
    void PlaceAtAReadableSize() {
        const wxSize screen = wxGetDisplaySize();
        const wxSize wanted = FromDIP(wxSize(960, 720));
        SetSize(std::min(wanted.x, screen.x * 9 / 10), std::min(wanted.y, screen.y * 9 / 10));
        CentreOnParent();
        for (wxWindow* child : GetChildren())
            if (auto* splitter = FindSplitter(child)) splitter->SetSashPosition(FromDIP(340));
    }

    static wxSplitterWindow* FindSplitter(wxWindow* window) {
        if (auto* splitter = dynamic_cast<wxSplitterWindow*>(window)) return splitter;
        for (wxWindow* child : window->GetChildren())
            if (auto* splitter = FindSplitter(child)) return splitter;
        return nullptr;
    }

    // The book's contents open with every chapter unfolded (the root is
    // hidden, and cannot be expanded itself).
    void ExpandContents() {
        wxTreeCtrl* tree = GetHelpWindow() != nullptr ? GetHelpWindow()->GetTreeCtrl() : nullptr;
        if (tree == nullptr || !tree->GetRootItem().IsOk()) return;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId item = tree->GetFirstChild(tree->GetRootItem(), cookie); item.IsOk();
             item = tree->GetNextChild(tree->GetRootItem(), cookie))
            tree->ExpandAllChildren(item);
    }

    bool placed_ = false;

    static void LayOutNotebookPages(wxWindow* window) {
        if (auto* notebook = dynamic_cast<wxNotebook*>(window)) {
            for (std::size_t i = 0; i < notebook->GetPageCount(); ++i) {
                wxWindow* page = notebook->GetPage(i);
                page->SetSize(notebook->GetSize());
                page->Layout();
            }
        }
        for (wxWindow* child : window->GetChildren()) LayOutNotebookPages(child);
    }
};

}  // namespace

class WxHelpViewer::Controller final : public wxHtmlHelpController {
public:
    explicit Controller(wxWindow* parent) : wxHtmlHelpController(wxHF_DEFAULT_STYLE, parent) {}

protected:
    // As the base class makes its frame, with the frame above.
    wxHtmlHelpFrame* CreateHelpFrame(wxHtmlHelpData* data) override {
        auto* frame = new LaidOutHelpFrame(data);
        frame->SetController(this);
        frame->SetTitleFormat(m_titleFormat);
        frame->Create(m_parentWindow, wxID_ANY, wxEmptyString, m_FrameStyle, m_Config, m_ConfigRoot);
        // Kept above the main window (which may stay on top of others)
        // rather than under it. The help frame takes no frame style of
        // ours, so GTK is told directly.
        if (m_parentWindow != nullptr && frame->GetHandle() != nullptr && m_parentWindow->GetHandle() != nullptr)
            gtk_window_set_transient_for(GTK_WINDOW(frame->GetHandle()), GTK_WINDOW(m_parentWindow->GetHandle()));
        frame->SetShouldPreventAppExit(m_shouldPreventAppExit);
        m_helpFrame = frame;
        return frame;
    }
};

WxHelpViewer::WxHelpViewer(wxWindow* parent) : controller_(std::make_unique<Controller>(parent)) {}

WxHelpViewer::~WxHelpViewer() = default;

bool WxHelpViewer::Display(const std::string& bookPath, const std::string& topic) {
    if (book_ != bookPath) {
        if (!controller_->AddBook(wxFileName(wxString::FromUTF8(bookPath)))) return false;
        book_ = bookPath;
    }
    return controller_->Display(wxString::FromUTF8(topic));
}

}  // namespace platform::wx
