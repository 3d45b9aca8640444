// Planted: a drawing context's window, its getter's name pasted by a macro, used through a
// reference.
#define GETTER(what) Get##what
void Again(wxDC& dc)
{
    if (wxWindow* window = dc.GETTER(Window)())
        window->Refresh();
}
