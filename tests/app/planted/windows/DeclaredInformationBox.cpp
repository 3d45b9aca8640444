// Planted: the program's information box declared by hand.
namespace slx {
void ShowInformation(const wxString& text, wxWindow* parent);
}
void Tell()
{
    slx::ShowInformation("Told", nullptr);
}
