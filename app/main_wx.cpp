// Quorvane: the program on the wxWidgets desktop.
#include "app/WxApp.h"

wxIMPLEMENT_APP(platform::wx::WxApp);
