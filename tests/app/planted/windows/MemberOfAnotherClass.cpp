// Planted: a member function of another class.
#include <wx/msgdlg.h>
class CTeller
{
public:
    void Tell(const wxString& text);
};
void CTeller::Tell(const wxString& text)
{
    wxMessageBox(text);
}
