// The main window of the program-removal tool: the installed programs in five sections, the
// actions on the selected one, and the system's tools for programs and features.
#pragma once

#include "tools/purgalink/IUninstalls.h"
#include "tools/common/CBaseLocalizedForm.h"
#include "tools/common/CImageList.h"
#include "tools/common/ISimpleProgress.h"
#include "tools/common/TQvRef.h"

#include <functional>
#include <string>
#include <vector>

namespace qv {
class CImage;
class CLabel;
class CListView;
class CStatusBar;
struct ListItem;
} // namespace qv

namespace purgalo {

class CTextLinkLabel;

class CPurgaloForm : public qv::CBaseLocalizedForm
{
public:
    static constexpr int kSectionCount = 5;
    /// The timer that reloads the list once the current message is handled.
    static constexpr UINT kRefreshTimer = 1;
    /// The images at the front of both image lists: a program's default icon, and the sign of an
    /// empty section.
    static constexpr int kDefaultImage = 0;
    static constexpr int kPlaceholderImage = 1;
    static constexpr int kFixedImages = 2;

    CPurgaloForm();
    ~CPurgaloForm() override;

    /// The section of an entry's category: Microsoft, large, rarely used, dangerous, other.
    static int sectionOf(uint8_t category) noexcept;
    /// The list view's group of a section.
    static int groupOf(int section) noexcept { return section + 1; }

    /// Reloads the entries with progress and fills the list.
    void refreshList();
    /// Fills the list from the loaded entries.
    void fillList();
    /// Sorts every section by a column, then reverses the direction for the next time.
    void sortByColumn(int column);
    /// Negative when `a` goes before `b` for `column` in the current direction.
    int compareItems(const qv::ListItem& a, const qv::ListItem& b, int column) const;
    /// Opens the details window of an entry (nothing while one is open).
    void showMoreInfo(purgalink::IUninstallItem* entry, int imageIndex);

    qv::CListView& programs() const noexcept { return *m_programs; }
    /// The entry of the selected item; null without one or for a placeholder.
    purgalink::IUninstallItem* selectedEntry() const noexcept;
    /// Whether a details window is open.
    bool showsMoreInfo() const noexcept { return m_showsMoreInfo; }

protected:
    void createControls() override;
    void afterCreate() override;

private:
    void createActions();
    void createMenus();
    void updateActionStates();
    void showSelection();
    void resizeColumns();
    /// The reload after the current action, through the timer.
    void refreshLater();
    /// Runs an entry's uninstaller or modify command with the window disabled, so that no second
    /// action can start before it ends.
    void whileDisabled(const std::function<void()>& work);
    /// The item that stands in an empty section.
    qv::ListItem placeholder(int section) const;
    /// Selects the first entry of an expanded section; without one, the first section's
    /// placeholder when that section is expanded.
    void selectFirstEntry();
    /// Selects the first item of `group` whose key is in `keys` (in their order), else the
    /// group's first item.
    void selectNeighbour(const std::vector<std::wstring>& keys, int group);
    /// The sections collapsed as stored (the list stores every change at once).
    void restoreSectionStates();
    /// Appends the entry's small and large icons to the image lists; the new index, or 0.
    int addEntryIcons(const std::wstring& iconLocation);
    void storeSectionStates();
    void releaseEntries() noexcept;
    /// Runs `action` on the selected entry when there is one.
    template <typename Action>
    void withSelectedEntry(Action action);
    void calculateSizes();
    void showHelpContents();

    qv::CListView* m_programs = nullptr;
    qv::CImage* m_headerImage = nullptr;
    qv::CImage* m_fullImage = nullptr;
    qv::CLabel* m_displayName = nullptr;
    CTextLinkLabel* m_uninstallString = nullptr;
    qv::CStatusBar* m_statusBar = nullptr;
    qv::CImageList m_smallImages;
    qv::CImageList m_largeImages;
    /// The pictures of the sections' headers.
    qv::CImageList m_sectionImages{24, 24};
    HICON m_defaultIcon = nullptr;
    /// The icon shown in the details panel, from the large image list.
    HICON m_shownIcon = nullptr;
    qv::TQvRef<purgalink::IUninstalls> m_uninstalls;
    qv::TQvRef<qv::ISimpleProgress> m_progress;
    /// One reference for each item of the list that shows an entry.
    std::vector<qv::TQvRef<purgalink::IUninstallItem>> m_entries;
    bool m_sortToggle = true;
    bool m_showsMoreInfo = false;
    /// Until the list is first filled: then it takes the keyboard.
    bool m_firstFill = true;
};

} // namespace purgalo
