// Planted: a lambda kept in a function object.
#include <wx/msgdlg.h>
#include <functional>
std::function<void()> later = [] { wxMessageBox("Later"); };
