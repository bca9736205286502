// A report shown as a table the user can read, sort by eye and keep: the
// stream check's problems, one a row, with the way to a repaired copy; and
// what a repair did.
#include <algorithm>

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "platform/wx/WxMainDialog.h"
#include "platform/wx/WxUi.h"

namespace platform::wx {

ReportAnswer WxUi::ShowReport(const ReportSpec& report) {
    wxDialog box(dialog_, wxID_ANY, wxString::FromUTF8(report.title), wxDefaultPosition, wxSize(560, 380),
                 wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(&box, wxID_ANY, wxString::FromUTF8(report.summary)), 0, wxALL, 8);

    auto* table = new wxListCtrl(&box, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_SINGLE_SEL);
    for (std::size_t c = 0; c < report.columns.size(); ++c)
        table->InsertColumn(static_cast<long>(c), wxString::FromUTF8(report.columns[c]),
                            c == 0 ? wxLIST_FORMAT_LEFT : wxLIST_FORMAT_RIGHT, 120);
    for (std::size_t r = 0; r < report.rows.size(); ++r) {
        const auto& row = report.rows[r];
        const long item = table->InsertItem(static_cast<long>(r), row.empty() ? wxString() : wxString::FromUTF8(row[0]));
        for (std::size_t c = 1; c < row.size(); ++c) table->SetItem(item, static_cast<long>(c), wxString::FromUTF8(row[c]));
    }
    // Columns at least 120 pixels wide, and as wide as their texts; the
    // box widens to show them all.
    int columnsWidth = 0;
    for (std::size_t c = 0; c < report.columns.size(); ++c) {
        const int column = static_cast<int>(c);
        table->SetColumnWidth(column, wxLIST_AUTOSIZE);
        const int content = table->GetColumnWidth(column);
        table->SetColumnWidth(column, wxLIST_AUTOSIZE_USEHEADER);
        const int width = std::max({120, content, table->GetColumnWidth(column)});
        table->SetColumnWidth(column, width);
        columnsWidth += width;
    }
    sizer->Add(table, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
    for (const std::string& note : report.notes)
        sizer->Add(new wxStaticText(&box, wxID_ANY, wxString::FromUTF8(note)), 0, wxLEFT | wxRIGHT | wxTOP, 8);

    constexpr int kRepairId = wxID_HIGHEST + 1;
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(&box, wxID_SAVE, wxString::FromUTF8(report.saveButton)), 0, wxRIGHT, 8);
    if (report.repair) buttons->Add(new wxButton(&box, kRepairId, wxString::FromUTF8(report.repairButton)), 0, wxRIGHT, 8);
    buttons->Add(new wxButton(&box, wxID_CLOSE, wxString::FromUTF8(report.closeButton)), 0);
    sizer->Add(buttons, 0, wxEXPAND | wxALL, 8);
    box.SetSizer(sizer);
    // Room for the columns, the margins and a scroll bar.
    if (columnsWidth + 48 > box.GetSize().x) box.SetSize(wxSize(columnsWidth + 48, box.GetSize().y));
    box.Layout();
    box.CentreOnParent();
    box.SetEscapeId(wxID_CLOSE);
    box.Bind(wxEVT_BUTTON, [&box](wxCommandEvent&) { box.EndModal(wxID_SAVE); }, wxID_SAVE);
    box.Bind(wxEVT_BUTTON, [&box](wxCommandEvent&) { box.EndModal(kRepairId); }, kRepairId);
    box.Bind(wxEVT_BUTTON, [&box](wxCommandEvent&) { box.EndModal(wxID_CLOSE); }, wxID_CLOSE);
    if (icon_.Bundle().IsOk()) box.SetIcons(icon_.Bundle());

    // A cancelled file dialog goes back to the report. The program asks
    // before it replaces a file, so the dialogs do not.
    for (int button = box.ShowModal(); button == wxID_SAVE || button == kRepairId; button = box.ShowModal()) {
        if (button == kRepairId) {
            if (const std::optional<std::string> path = FileDialog(*report.repair, wxFD_SAVE, &box))
                return {ReportAnswer::Button::Repair, *path};
            continue;
        }
        const FileDialogSpec& spec = report.save;
        wxFileDialog save(&box, wxString::FromUTF8(spec.title), wxString::FromUTF8(spec.initialDir),
                          wxString::FromUTF8(spec.initialFile),
                          wxString::FromUTF8(spec.filterName) + "|" + wxString::FromUTF8(spec.filterPattern),
                          wxFD_SAVE);
        if (save.ShowModal() == wxID_OK) {
            wxString path = save.GetDirectory();
            if (!path.EndsWith("/")) path += "/";
            return {ReportAnswer::Button::Save, (path + save.GetFilename()).utf8_string()};
        }
    }
    return {};
}

}  // namespace platform::wx
