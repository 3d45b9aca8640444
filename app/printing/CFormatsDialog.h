// The modal dialog that lists the paper formats of one target with a preview of the selected
// one, and adds, edits, copies and deletes formats of the user's formats file.
#pragma once

#include "app/document/CDocumentFormat.h"

#include "framework/core/P.h"

#include <wx/dialog.h>
#include <wx/longlong.h>

#include <functional>
#include <utility>
#include <vector>

class wxButton;
class wxKeyEvent;
class wxListCtrl;
class wxListEvent;
class wxMouseEvent;

namespace slx {

class CFormatsManager;
class CView;
class CWizard;

/// Every change is written to the user's formats file at once; Cancel does not take it
/// back. Formats of the program's own file are write-protected: they can be copied only.
class CFormatsDialog : public wxDialog
{
public:
    /// Loads "FormatsDialog"; `helpProvider` may be null. Throws wxutil::CWXError when the
    /// resource or one of its controls is missing.
    CFormatsDialog(int target, CWizard* helpProvider, wxWindow* parent);
    ~CFormatsDialog() override;

    /// Asked before an edit replaces the contents of `format` by the editor's `edited`;
    /// false leaves the format as it was.
    using EditCheck =
        std::function<bool(const CDocumentFormat& format, const CDocumentFormat& edited)>;
    /// Without a check every finished edit is taken.
    void SetEditCheck(EditCheck check) { m_editCheck = std::move(check); }

    /// Lists the formats with `current` selected (the first row when it is not listed) and
    /// shows the dialog modally; true when it was closed with OK.
    bool Run(const CDocumentFormat* current);

    /// Refills the list from the formats database, selecting the row of `select`, else the
    /// first row.
    void FillList(const CDocumentFormat* select);
    void UpdateButtons();
    void UpdatePreview();

    /// The selected row's format; null when no row is selected.
    tovu::P<CDocumentFormat> GetSelectedFormat() const;
    /// The formats of the database whose contents an edit replaced, each once, in order.
    const std::vector<tovu::P<CDocumentFormat>>& GetEditedFormats() const { return m_edited; }
    int GetTarget() const { return m_target; }
    wxListCtrl* GetList() const { return m_list; }
    CView* GetPreview() const { return m_preview; }

    /// Orders display names ignoring case: characters are compared lowered, and a name that
    /// is a prefix of the other comes first. Negative, 0 or positive.
    static int CompareNames(const wxString& first, const wxString& second);
    /// The beginning of `name` that tells it from each of `others` (which may hold it): up to
    /// the end of the word (ended by a blank) in which it first differs from the name most
    /// like it; the whole name when another name begins with all of it; empty without others.
    static wxString DistinguishingPart(const wxString& name, const std::vector<wxString>& others);

protected:
    /// Runs the format editor on `format`; true when the user finished it, with `format`
    /// filled and given an id.
    virtual bool RunFormatEditor(const tovu::P<CDocumentFormat>& format, bool isNewFormat);

    void OnAdd(wxCommandEvent& event);
    void OnEdit(wxCommandEvent& event);
    void OnCopy(wxCommandEvent& event);
    void OnDelete(wxCommandEvent& event);
    void OnHelp(wxCommandEvent& event);
    void OnSelectionChanged(wxListEvent& event);
    void OnActivated(wxListEvent& event);
    /// Shows the whole name of the row under the pointer when its column cuts it.
    void OnListMotion(wxMouseEvent& event);
    /// Type-ahead: selects the next row whose name begins with the characters typed in a row,
    /// blanks included ("Herma 8624"); a pause or another key ends the name. A blank typed
    /// alone is left to the list. Return presses OK, as in the dialog's other controls; a
    /// double click still edits the row.
    void OnListChar(wxKeyEvent& event);

private:
    /// Widens the name column to show what tells each name from the others, and the list to
    /// show both columns.
    void FitNameColumn(int sizeWidth);
    /// Adds a format the editor finished, saves the database and lists it.
    void AddEditedFormat(const tovu::P<CDocumentFormat>& format);
    static int wxCALLBACK CompareRows(wxIntPtr first, wxIntPtr second, wxIntPtr dialog);

    int m_target;
    CWizard* m_helpProvider;
    tovu::P<CFormatsManager> m_formats;
    wxListCtrl* m_list = nullptr;
    CView* m_preview = nullptr;
    wxButton* m_addButton = nullptr;
    wxButton* m_editButton = nullptr;
    wxButton* m_deleteButton = nullptr;
    wxButton* m_copyButton = nullptr;
    wxButton* m_helpButton = nullptr;
    bool m_filling = false;
    /// The characters typed in a row and when the last of them came.
    wxString m_typed;
    wxLongLong m_typedAt = 0;
    std::vector<tovu::P<CDocumentFormat>> m_edited;
    EditCheck m_editCheck;
};

} // namespace slx
