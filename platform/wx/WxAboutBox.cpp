#include "platform/wx/WxAboutBox.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "platform/wx/WxIcon.h"
#include "res/Templates.h"

namespace platform::wx {

void RunAboutBox(wxWindow* owner, WxProgramIcon& icon) {
    const auto& texts = res::AboutBox();
    wxDialog box(owner, wxID_ANY, wxString::FromUTF8(texts.caption), wxDefaultPosition, wxDefaultSize,
                 wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);
    const int gap = box.GetCharWidth();

    // The icon as tall as the two lines of text beside it, at least 32 pixels.
    auto* version = new wxStaticText(&box, wxID_ANY, wxControl::EscapeMnemonics(wxString::FromUTF8(texts.version)));
    auto* notice = new wxStaticText(&box, wxID_ANY, wxString::FromUTF8(texts.notice));
    auto* ok = new wxButton(&box, wxID_OK, "OK");
    ok->SetDefault();
    const int iconSize = std::max(32, version->GetBestSize().y + notice->GetBestSize().y + gap);
    auto* picture = new wxStaticBitmap(&box, wxID_ANY, icon.Bitmap(iconSize));

    auto* lines = new wxBoxSizer(wxVERTICAL);
    lines->Add(version);
    lines->AddSpacer(gap);
    lines->Add(notice);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(picture, wxSizerFlags().CentreVertical());
    row->AddSpacer(2 * gap);
    row->Add(lines, wxSizerFlags(1).CentreVertical());
    row->AddSpacer(2 * gap);
    row->Add(ok, wxSizerFlags().Top());

    auto* frame = new wxBoxSizer(wxVERTICAL);
    frame->Add(row, wxSizerFlags(1).Expand().Border(wxALL, 2 * gap));
    box.SetSizerAndFit(frame);

    box.SetIcons(icon.Bundle());
    // Esc and the close box end the box as its OK button does (it has no
    // Cancel button).
    box.SetEscapeId(wxID_OK);
    box.CentreOnParent();
    ok->SetFocus();
    box.ShowModal();
}

}  // namespace platform::wx
