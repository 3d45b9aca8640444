// The installed themes as a list of thumbnails with their names, from which the user picks
// the theme of a design.
#pragma once

#include "app/document/CTheme.h"
#include "app/document/CThemeManager.h"

#include "framework/core/P.h"

#include <wx/listctrl.h>

namespace slx {

/// Row i stands for theme i of the database, with image i of its thumbnail list; the rows are
/// filled once, when the list is created, and get their pictures when the list is first
/// painted. GTK has no virtual icon list, so the rows are ordinary items.
class CThemeList : public wxListView
{
public:
    static constexpr int kWindowId = 3001;

    /// `themes` is the theme database; the program's own when null. It must outlive the list.
    explicit CThemeList(wxWindow* parent, CThemeManager* themes = nullptr);

    CThemeManager& GetThemes() const { return *m_themes; }
    /// The row of the first database theme whose name equals the theme's name exactly; -1
    /// when none does.
    long FindThemeRow(const CTheme& theme) const;
    /// Selects, focuses and shows the theme's row; other rows keep their state. Nothing when
    /// no row has its name.
    void SelectTheme(const CTheme& theme);
    /// Repaints when a row has the theme's name; the selection stays.
    void SetCurrentTheme(const CTheme& theme);
    /// Whether the rows show their pictures yet: from the list's first paint on.
    bool HasThumbnails() const;

private:
    void OnFirstPaint(wxPaintEvent& event);
    wxWindow* rowsPane() const;

    tovu::P<CThemeManager> m_themes;
};

} // namespace slx
