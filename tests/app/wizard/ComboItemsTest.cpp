// Replacing a combo box's entries at once: the entries, their client objects and the
// selection as wx reports them, the rows of GTK's popup list, and no selection event.
#include "app/wizard/ComboItems.h"

#include "tests/app/support/WxTestSupport.h"

#include <gtest/gtest.h>

#include <wx/combobox.h>
#include <wx/frame.h>

#include <gtk/gtk.h>

#include <vector>

namespace {

/// Counts the client objects alive.
class CountedData : public wxClientData
{
public:
    explicit CountedData(int& alive) : m_alive(alive) { ++m_alive; }
    ~CountedData() override { --m_alive; }

private:
    int& m_alive;
};

/// The row each item of the box's popup list shows, in the popup's order; -1 for an item
/// without a row.
std::vector<int> PopupRows(wxComboBox& combo)
{
    std::vector<int> rows;
    AtkObject* popup = gtk_combo_box_get_popup_accessible(GTK_COMBO_BOX(combo.GetHandle()));
    GtkWidget* menu = popup ? gtk_accessible_get_widget(GTK_ACCESSIBLE(popup)) : nullptr;
    if (!menu || !GTK_IS_CONTAINER(menu))
        return {-2};
    GList* items = gtk_container_get_children(GTK_CONTAINER(menu));
    for (GList* item = items; item; item = item->next) {
        GtkWidget* child =
            GTK_IS_BIN(item->data) ? gtk_bin_get_child(GTK_BIN(item->data)) : nullptr;
        GtkTreePath* path = child && GTK_IS_CELL_VIEW(child)
            ? gtk_cell_view_get_displayed_row(GTK_CELL_VIEW(child))
            : nullptr;
        rows.push_back(path ? gtk_tree_path_get_indices(path)[0] : -1);
        if (path)
            gtk_tree_path_free(path);
    }
    g_list_free(items);
    return rows;
}

TEST(ComboItems, ReplaceEntriesSelectionAndPopupAtOnce)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "combo items");
    auto* combo = new wxComboBox(frame, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0,
                                 nullptr, wxCB_READONLY);
    frame->Show();
    // A selection the user did not make would ask him about other targets' formats.
    int selections = 0;
    combo->Bind(wxEVT_COMBOBOX, [&](wxCommandEvent&) { ++selections; });
    int alive = 0;

    const struct
    {
        const char* name;
        std::vector<wxString> entries;
        int selection;
    } cases[] = {
        {"first fill with a selection", {"alpha", "beta", "gamma"}, 1},
        {"more entries, the last one chosen", {"one", "two", "three", "four", "five"}, 4},
        {"fewer entries, none chosen", {"left", "right"}, wxNOT_FOUND},
        {"no entries", {}, wxNOT_FOUND},
        {"one again", {"only"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        wxArrayString names;
        std::vector<wxClientData*> data;
        for (const wxString& entry : c.entries) {
            names.push_back(entry);
            data.push_back(new CountedData(alive));
        }
        slx::SetComboItems(*combo, names, data, c.selection);

        ASSERT_EQ(combo->GetCount(), c.entries.size());
        for (unsigned i = 0; i < c.entries.size(); ++i) {
            EXPECT_EQ(combo->GetString(i), c.entries[i]);
            EXPECT_EQ(combo->GetClientObject(i), data[i]);
        }
        EXPECT_EQ(combo->GetSelection(), c.selection);
        EXPECT_EQ(combo->GetValue(),
                  c.selection == wxNOT_FOUND ? wxString() : c.entries[c.selection]);
        // The old entries' objects are gone with them.
        EXPECT_EQ(alive, int(c.entries.size()));
        std::vector<int> rows(c.entries.size());
        for (unsigned i = 0; i < rows.size(); ++i)
            rows[i] = int(i);
        EXPECT_EQ(PopupRows(*combo), rows);
    }
    testsupport::RunEventLoop(50);
    EXPECT_EQ(selections, 0);

    // The box still follows single changes after a replacement.
    combo->Append("appended", new CountedData(alive));
    EXPECT_EQ(PopupRows(*combo), (std::vector<int>{0, 1}));
    frame->Destroy();
    testsupport::RunEventLoop(50, [&] { return alive == 0; });
    EXPECT_EQ(alive, 0);
}

} // namespace
