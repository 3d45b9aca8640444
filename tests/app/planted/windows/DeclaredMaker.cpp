// Planted: a maker declared instead of included.
int wxMessageBox(const wxString&, const wxString&, long, wxWindow*, int, int);
int Ask()
{
    return wxMessageBox("Sure?", "Question", 0, nullptr, -1, -1);
}
