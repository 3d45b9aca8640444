// Planted: a text control of the rich text's headers.
wxTextCtrl* Make()
{
    return new wxTextCtrl(nullptr, wxID_ANY);
}
