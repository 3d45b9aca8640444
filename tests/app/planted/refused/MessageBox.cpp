// Planted: a message box.
void Tell()
{
    wxMessageBox("Told");
}
