// The autorun tool's main window: the programs started with Windows in four sections (startup
// folder, registry, win.ini, autoexec.bat), switched on and off with their check boxes and
// applied, removed, inspected, run and looked up on the web.
#pragma once

#include "tools/autostel/CAutostelEnvironment.h"
#include "tools/common/CBaseLocalizedForm.h"
#include "tools/common/CImageList.h"
#include "tools/common/IAutoruns.h"
#include "tools/common/TQvRef.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qv {
class CCheckBox;
class CImage;
class CLabel;
class CListView;
class CStatusBar;
} // namespace qv

namespace autostel {

class CAutorunManagerForm : public qv::CBaseLocalizedForm
{
public:
    static constexpr int kSectionCount = 4;
    /// The list's group id of section 0 to 3.
    static constexpr int sectionGroup(int section) noexcept { return section + 1; }
    /// The section of an entry kind; -1 for a kind the tool does not show.
    static int sectionOfKind(uint8_t kind) noexcept;

    /// The environment must outlive the window.
    explicit CAutorunManagerForm(CAutostelEnvironment& environment);
    ~CAutorunManagerForm() override;

    /// Rescans every place of entries and fills the list again, also after a failed scan. Throws
    /// when the scan failed.
    void refreshList();
    /// Fills the list from the library's current records (no rescan): check marks from the
    /// records, a placeholder in each empty section, the sections' stored collapsed states.
    void fillList();
    /// Some entry's check mark differs from its record.
    bool hasChanges() const;
    /// Switches every entry whose check mark differs from its record, then rescans; reports
    /// the changes that did not take.
    void applyChanges();
    /// Checked items, placeholders included.
    int countChecked() const;
    /// Asks whether the entry of `caption` is to be removed.
    bool confirmRemove(const std::wstring& caption);
    /// The selected entry's program file: name, description, company, version and icon.
    void showDetails();

    qv::CListView& list() const noexcept { return *m_list; }
    /// Null for a placeholder item or an index outside the list.
    const qv::AutorunRecord* recordOf(int item) const noexcept;
    const qv::AutorunRecord* selectedRecord() const noexcept;

protected:
    void createControls() override;
    void afterCreate() override;

private:
    enum class Check {
        All,
        None,
        Invert,
    };

    void createActions();
    void createMenus();
    void formShow();
    void formClose();
    void formDestroy();
    void formResize();
    void updateActionStates();
    /// Runs an action of the window when its state allows it now.
    void runAction(const wchar_t* name);
    /// Rescans and fills the list; the scan's result.
    HRESULT scanAndFill();
    /// The sections collapsed as stored (the list stores every change at once).
    void restoreSectionStates() noexcept;
    /// The end of every filling: the sections collapsed as stored, the first entry of section 0
    /// selected unless the list kept the user's selection, drawing resumed.
    void finishFill(bool selectionKept) noexcept;
    /// Names an entry across rescans for the list's order and selection.
    static std::wstring entryKey(const qv::AutorunRecord& record);
    /// Status panel 0: the library's entry count and the entries the automatic pass unticked.
    void showEntryCount();
    /// Entries the automatic pass unticked because their file is missing that are still unticked.
    int countUncheckedMissing() const;
    void setChecks(Check check);
    /// Ticks exactly the entries whose program file exists.
    void checkInvalid();
    /// The automatic pass after a scan or change: unticks the entries whose program file is
    /// missing and never ticks one, so an entry the user disabled stays disabled.
    void uncheckInvalid();
    void removeSelected();
    void fileProperties();
    void openFolder();
    void runFile();
    void moreInfo();
    /// The program file of the selected entry when it exists; empty otherwise.
    std::wstring selectedExistingFile() const;
    qv::IAutoruns& autoruns();
    void setDetailsIcon(HICON icon) noexcept;

    CAutostelEnvironment& m_environment;
    qv::TQvRef<qv::IAutoruns> m_autoruns;

    qv::CListView* m_list = nullptr;
    qv::CImage* m_icon = nullptr;
    qv::CLabel* m_description = nullptr;
    qv::CLabel* m_company = nullptr;
    qv::CLabel* m_version = nullptr;
    qv::CCheckBox* m_skipBad = nullptr;
    qv::CCheckBox* m_onGuard = nullptr;
    qv::CStatusBar* m_status = nullptr;

    /// The system's small icons (shared, never destroyed), or a list of the window's own.
    std::optional<qv::CImageList> m_images;
    /// The pictures of the sections' headers.
    qv::CImageList m_sectionImages{24, 24};
    bool m_systemImages = false;
    int m_placeholderImage = -1;
    HICON m_defaultIcon = nullptr;
    HICON m_placeholderIcon = nullptr;
    /// The icon extracted from the shown file; destroyed with the next one.
    HICON m_fileIcon = nullptr;

    std::vector<qv::MenuItem> m_popupMenu;
    /// The records the automatic pass unticked since the list was last filled.
    std::vector<const qv::AutorunRecord*> m_uncheckedMissing;
    int m_shownUnchecked = 0;
    int m_entryCount = 0;
};

} // namespace autostel
