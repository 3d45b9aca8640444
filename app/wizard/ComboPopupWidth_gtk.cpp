#include "app/wizard/ComboPopupWidth.h"

#include <wx/combobox.h>

#include <gtk/gtk.h>

namespace slx {

void LimitComboPopupWidth(wxComboBox& comboBox, int characters)
{
    // The popup sizes itself to the natural width of the text cells; an ellipsizing cell
    // reports at most its maximum width in characters.
    GtkWidget* combo = comboBox.GetHandle();
    if (!GTK_IS_CELL_LAYOUT(combo))
        return;
    GList* cells = gtk_cell_layout_get_cells(GTK_CELL_LAYOUT(combo));
    for (GList* cell = cells; cell; cell = cell->next)
        if (GTK_IS_CELL_RENDERER_TEXT(cell->data))
            g_object_set(cell->data, "ellipsize", PANGO_ELLIPSIZE_END, "max-width-chars",
                         characters, nullptr);
    g_list_free(cells);
}

} // namespace slx
