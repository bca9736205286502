// Quorvane: the program on the wxWidgets desktop.
#include <wx/init.h>

#include "app/WxApp.h"

wxIMPLEMENT_APP_NO_MAIN(platform::wx::WxApp);

int main(int argc, char** argv) {
    platform::wx::WxApp::KeepArguments(argc, argv);
    wxDISABLE_DEBUG_SUPPORT();
    return wxEntry(argc, argv);
}
