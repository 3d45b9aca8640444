// Planted: a frame.
wxWindow* Make()
{
    return new wxFrame(nullptr, wxID_ANY, "Frame");
}
