// Planted: the toolkit's box for what must be told safely, a modal box in this program.
void Tell()
{
    wxSafeShowMessage("Title", "Told");
}
