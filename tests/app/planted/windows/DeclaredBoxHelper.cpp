// Planted: a helper of the program's boxes declared by hand.
namespace slx {
wxString FitMessageText(const wxString& text);
}
wxString Fitted()
{
    return slx::FitMessageText("Text");
}
