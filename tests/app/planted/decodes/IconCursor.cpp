// Planted: an icon and a cursor from files.
#include <wx/image.h>
#include <wx/bitmap.h>
#include <wx/wfstream.h>

#include <wx/icon.h>
#include <wx/cursor.h>
wxIcon Icon(const wxString& path)
{
    return wxIcon(path, wxBITMAP_TYPE_ICO);
}
wxCursor Cursor(const wxString& path)
{
    return wxCursor(path, wxBITMAP_TYPE_CUR);
}
