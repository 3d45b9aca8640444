// Planted: a drawing context's window.
void Again(wxDC& dc)
{
    if (dc.GetWindow())
        dc.GetWindow()->Refresh();
}
