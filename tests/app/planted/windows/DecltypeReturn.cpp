// Planted: a decltype return.
#include <wx/frame.h>
auto Make() -> decltype(new wxFrame)
{
    return new wxFrame(nullptr, wxID_ANY, "Frame");
}
