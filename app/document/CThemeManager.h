// The process-wide list of installed themes: the thumbnails of the theme files in the themes
// folders, read when the themes are first asked for (not while the program starts), with an
// image list for the theme list of the editor that is made when that list is first shown.
#pragma once

#include "app/document/CTheme.h"

#include "framework/core/CObject.h"
#include "framework/core/P.h"

#include <wx/bitmap.h>
#include <wx/filename.h>
#include <wx/string.h>

#include <memory>
#include <vector>

class wxImageList;

namespace slx {

class CSkinManager;

class CThemeManager : public tovu::CObject
{
public:
    /// The size of the list's images.
    static constexpr int kThumbnailWidth = 128;
    static constexpr int kThumbnailHeight = 96;

    /// Created on the first call (GUI thread only).
    static CThemeManager* GetInstance();
    /// A separate, empty database; the process-wide one is GetInstance.
    static tovu::P<CThemeManager> Create();

    /// Names the folder whose "*.slxtheme" files are the themes, once: later calls do
    /// nothing. Their thumbnails are read in name order when the themes are first asked for.
    /// Files that are no readable themes are skipped, a missing folder gives no themes. A
    /// theme without thumbnail shows the skin picture "theme_empty_thumb.PNG" of `skin` (the
    /// program's skin manager when null).
    void Load(const wxFileName& themesDir, CSkinManager* skin = nullptr);
    /// As Load of one folder, for several: the themes of each folder in name order, folder
    /// after folder (the shipped themes, then the user's own).
    void Load(const std::vector<wxFileName>& themesDirs, CSkinManager* skin = nullptr);

    int GetThemeCount() const { return static_cast<int>(Themes().size()); }
    /// `index` lies in 0 .. count-1.
    tovu::P<CTheme> GetTheme(int index) const;
    /// The first theme whose name equals `name` ignoring case; null when none.
    tovu::P<CTheme> FindTheme(const wxString& name) const;
    /// Image i belongs to theme i. Made on the first call from the thumbnails of the themes
    /// loaded by then, each at the list's size. Owned by the manager.
    wxImageList* GetImageList() const;
    /// Whether GetImageList has made the list yet.
    bool HasImageList() const { return m_images != nullptr; }

private:
    CThemeManager();
    ~CThemeManager() override;
    /// The themes, read from the named folders on the first call.
    const std::vector<tovu::P<CTheme>>& Themes() const;
    void LoadFolder(const wxFileName& themesDir) const;

    /// The folders named by Load and not read yet, and the skin given with them.
    mutable std::vector<wxFileName> m_unreadDirs;
    CSkinManager* m_skin = nullptr;
    mutable std::vector<tovu::P<CTheme>> m_themes;
    /// The skin's picture of a theme without thumbnail, once one needs it.
    mutable wxBitmap m_emptyThumbnail;
    mutable std::unique_ptr<wxImageList> m_images;
    bool m_loaded = false;
};

} // namespace slx
