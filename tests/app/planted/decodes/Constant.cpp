// Planted: a bitmap from a file name with its form in a constant.
#include <wx/image.h>
#include <wx/bitmap.h>
#include <wx/wfstream.h>

constexpr wxBitmapType kForm = wxBITMAP_TYPE_PNG;
wxBitmap Load(const wxString& path)
{
    return wxBitmap(path, kForm);
}
