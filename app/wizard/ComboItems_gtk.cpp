#include "app/wizard/ComboItems.h"

#include <wx/combobox.h>

#include <gtk/gtk.h>

#include <vector>

namespace slx {

namespace {

/// The popup list of a combo box holds a menu item per row, and every item follows every
/// change of the rows: filling row by row costs time quadratic in the rows. While `change`
/// runs the rows' listeners are deaf; afterwards the box is given its rows again, and the
/// popup is built once from the result.
template <class Change>
void changeDeaf(wxComboBox& comboBox, Change change)
{
    GtkComboBox* combo = GTK_COMBO_BOX(comboBox.GetHandle());
    GtkTreeModel* model = combo ? gtk_combo_box_get_model(combo) : nullptr;
    if (!model) {
        change();
        return;
    }
    // Blocked one by one: the block-all call of GLib needs their data or function.
    std::vector<gulong> blocked;
    for (const char* name : {"row-inserted", "row-changed", "row-deleted"}) {
        const guint signal = g_signal_lookup(name, GTK_TYPE_TREE_MODEL);
        while (const gulong handler = g_signal_handler_find(
                   model, GSignalMatchType(G_SIGNAL_MATCH_ID | G_SIGNAL_MATCH_UNBLOCKED), signal, 0,
                   nullptr, nullptr, nullptr)) {
            g_signal_handler_block(model, handler);
            blocked.push_back(handler);
        }
    }
    const auto unblock = [&] {
        for (gulong handler : blocked)
            g_signal_handler_unblock(model, handler);
    };
    try {
        change();
    } catch (...) {
        unblock();
        throw;
    }
    unblock();
    // The box reports no change of its own while it takes its list again.
    wxChoice& choice = comboBox;
    choice.GTKDisableEvents();
    g_object_ref(model);
    gtk_combo_box_set_model(combo, nullptr);
    gtk_combo_box_set_model(combo, model);
    g_object_unref(model);
    choice.GTKEnableEvents();
}

} // namespace

void SetComboItems(wxComboBox& comboBox, const wxArrayString& names,
                   std::vector<wxClientData*> data, int selection)
{
    changeDeaf(comboBox, [&] {
        comboBox.Clear();
        if (!names.empty())
            comboBox.Append(names, data.data());
    });
    if (selection != wxNOT_FOUND)
        comboBox.SetSelection(selection);
}

} // namespace slx
