// Planted: what makes no window.
#include <wx/dcmemory.h>
// wxMessageBox("Told") in a comment, and GetTopWindow() in a text, are no use.
const char* kText = "GetTopWindow()";
wxBitmap Drawn(const wxImage& image)
{
    wxBitmap bitmap(image);
    wxMemoryDC dc(bitmap);
    dc.SetPen(*wxBLACK_PEN);
    dc.DrawLine(0, 0, 9, 9);
    wxRichTextBuffer text;
    text.AddParagraph("Text");
    return bitmap;
}
