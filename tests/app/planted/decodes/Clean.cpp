// Planted: what leaves pictures alone.
#include <wx/image.h>
#include <wx/bitmap.h>
#include <wx/wfstream.h>

#include <wx/richtext/richtextbuffer.h>
// image.LoadFile(path) in a comment, and "LoadFile(" in a text, are no use.
const char* kText = "wxImage image(stream, wxBITMAP_TYPE_PNG); LoadFile(";
bool Save(const wxImage& image, wxOutputStream& out)
{
    return image.SaveFile(out, wxBITMAP_TYPE_PNG);
}
wxImage Scaled(const wxImage& image)
{
    return image.Scale(2, 2);
}
struct Text : wxRichTextBuffer
{};
