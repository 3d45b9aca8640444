#include "app/core/StockLabels.h"

#include <gtk/gtk.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/translation.h>

#include <list>
#include <map>
#include <string>

namespace wxutil {

namespace {

/// GTK's own stock items are translated in this domain, under this context.
constexpr const char* kStockDomain = "gtk30";
constexpr const char* kStockContext = "Stock label";

/// GTK keeps the returned texts: each one lives until the program ends. A label asked for
/// again after a change of language gets a new text; the old one stays valid.
const char* keep(const std::string& label, const std::string& text)
{
    static std::list<std::string> texts;
    static std::map<std::string, const char*> byLabel;
    const auto found = byLabel.find(label);
    if (found != byLabel.end() && text == found->second)
        return found->second;
    texts.push_back(text);
    byLabel[label] = texts.back().c_str();
    return texts.back().c_str();
}

gchar* translateStockLabel(const gchar* label, gpointer)
{
    const wxString original = StockLabelToToolkit(wxString::FromUTF8(label));
    const wxString translated = wxGetTranslation(original);
    if (translated == original)
        return const_cast<gchar*>(g_dpgettext2(kStockDomain, kStockContext, label));
    return const_cast<gchar*>(keep(label, ToolkitLabelToStock(translated).utf8_string()));
}

/// A message box without labels of its own gets GTK's plain button sets ("_Yes" and "_No"
/// in GTK's own translation, which follows the system's locale); with the standard buttons
/// named as stock items it draws them from the translated stock labels instead, like a box
/// with Cancel beside Yes and No already does.
class CStockButtonsHook : public wxModalDialogHook
{
protected:
    int Enter(wxDialog* dialog) override
    {
        auto* box = dynamic_cast<wxMessageDialog*>(dialog);
        if (!box || box->HasCustomLabels())
            return wxID_NONE;
        const long style = box->GetMessageDialogStyle();
        if (style & wxYES_NO)
            box->SetYesNoLabels(wxID_YES, wxID_NO);
        else if (style & wxCANCEL)
            box->SetOKCancelLabels(wxID_OK, wxID_CANCEL);
        else
            box->SetOKLabel(wxID_OK);
        return wxID_NONE;
    }
};

} // namespace

wxString StockLabelToToolkit(const wxString& label)
{
    wxString out;
    for (size_t i = 0; i < label.length(); ++i) {
        const wxUniChar c = label[i];
        if (c == '_' && i + 1 < label.length() && label[i + 1] == '_') {
            out += '_';
            ++i;
        } else if (c == '_') {
            out += '&';
        } else if (c == '&') {
            out += "&&";
        } else {
            out += c;
        }
    }
    return out;
}

wxString ToolkitLabelToStock(const wxString& label)
{
    wxString out;
    for (size_t i = 0; i < label.length(); ++i) {
        const wxUniChar c = label[i];
        if (c == '&' && i + 1 < label.length() && label[i + 1] == '&') {
            out += '&';
            ++i;
        } else if (c == '&') {
            out += '_';
        } else if (c == '_') {
            out += "__";
        } else {
            out += c;
        }
    }
    return out;
}

void RouteStockLabelsThroughTranslations()
{
    static bool routed = false;
    if (routed)
        return;
    routed = true;
    // Stock items are deprecated in GTK 3, but GTK and the toolkit still draw the standard
    // buttons of dialogs, message boxes and file choosers from them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    // The first lookup makes GTK register its stock items and their translation, which the
    // function below then replaces.
    GtkStockItem item{};
    gtk_stock_lookup("gtk-ok", &item);
    gtk_stock_set_translate_func(kStockDomain, translateStockLabel, nullptr, nullptr);
#pragma GCC diagnostic pop
    static CStockButtonsHook messageBoxes;
    messageBoxes.Register();
}

} // namespace wxutil
