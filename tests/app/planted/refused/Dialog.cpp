// Planted: a dialog.
int Ask()
{
    wxDialog dialog(nullptr, wxID_ANY, "Dialog");
    return dialog.ShowModal();
}
