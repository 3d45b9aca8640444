// The text editor: a modal frame in which the rich text of a text element or a table cell is
// written and formatted, and handed back when the user accepts.
#pragma once

#include "app/core/CEventForwarder.h"
#include "app/editor/CEditorCommandTable.h"
#include "app/editor/dialogs/CModalFrame.h"

#include <wx/string.h>

class wxIdleEvent;
class wxRichTextBuffer;
class wxUpdateUIEvent;
class wxTextUrlEvent;

namespace slx {

class CColorComboBox;
class CRichTextCtrl;

class CEditTextDialog : public CModalFrame
{
public:
    enum {
        ID_BOLD = 100,
        ID_ITALIC = 101,
        ID_UNDERLINE = 102,
        ID_FONT = 103,
        ID_INSERT_SYMBOL = 106,
        ID_INSERT_URL = 107,
        ID_ALIGN_LEFT = 108,
        ID_ALIGN_CENTRE = 109,
        ID_ALIGN_RIGHT = 110,
        ID_INDENT_MORE = 111,
        ID_INDENT_LESS = 112,
        ID_PARAGRAPH_SPACING_MORE = 113,
        ID_PARAGRAPH_SPACING_LESS = 114,
        ID_LINE_SPACING_HALF = 115,
        ID_LINE_SPACING_DOUBLE = 116,
        ID_LINE_SPACING_SINGLE = 117,
        ID_TEXT = 131,
        ID_OK = 134,
        ID_CANCEL = 135,
        ID_COLOUR = 136,
        /// What Ctrl+A sends: the main window's select-all of a design, which this frame
        /// neither handles nor lets through.
        ID_SELECT_ALL_ELEMENTS = CEditorCommandTable::kIdSelectAll,
    };

    /// `style` is the frame style: with caption for the editor, without for a table cell. The
    /// frame is 600 x 400 pixels, wider when its tool bar needs it, and never narrower.
    CEditTextDialog(wxWindow* parent, long style, bool withMenuBar);
    ~CEditTextDialog() override;

    /// Places the window (its text over `rectangle`, in screen pixels, at least 450 x 50
    /// and as wide as the tool bar needs, or centred on the parent when its width is 0),
    /// edits a copy of `buffer`, runs modally and, when the user accepts, writes the result
    /// into `buffer`. `initialEvent` (may be null) is passed to the text first, after the
    /// text already there. True exactly when the user accepted; `buffer` is changed only
    /// then. Edit mode 1 (theme editor) hands the text back as plain text in the style of its
    /// first character. Run once per dialog; the caller destroys it.
    bool Execute(int editMode, wxRichTextBuffer* buffer, const wxRect& rectangle,
                 wxEvent* initialEvent);

    /// Command and update-UI events go to the focused window inside this frame first.
    bool ProcessEvent(wxEvent& event) override;

    /// The content id of the element being edited (such as "$title"), set before Execute.
    wxString contentId;

protected:
    void ForwardInitialEvent(wxEvent& event);

    void OnBold(wxCommandEvent& event);
    void OnItalic(wxCommandEvent& event);
    void OnUnderline(wxCommandEvent& event);
    void OnUpdateBold(wxUpdateUIEvent& event);
    void OnUpdateItalic(wxUpdateUIEvent& event);
    void OnUpdateUnderline(wxUpdateUIEvent& event);
    void OnAlignLeft(wxCommandEvent& event);
    void OnAlignCentre(wxCommandEvent& event);
    void OnAlignRight(wxCommandEvent& event);
    void OnUpdateAlignLeft(wxUpdateUIEvent& event);
    void OnUpdateAlignCentre(wxUpdateUIEvent& event);
    void OnUpdateAlignRight(wxUpdateUIEvent& event);
    void OnFont(wxCommandEvent& event);
    void OnUpdateFont(wxUpdateUIEvent& event);
    void OnIndentMore(wxCommandEvent& event);
    void OnIndentLess(wxCommandEvent& event);
    void OnParagraphSpacingMore(wxCommandEvent& event);
    void OnParagraphSpacingLess(wxCommandEvent& event);
    void OnLineSpacingHalf(wxCommandEvent& event);
    void OnLineSpacingDouble(wxCommandEvent& event);
    void OnLineSpacingSingle(wxCommandEvent& event);
    void OnColour(wxCommandEvent& event);
    /// However the colour list closes (a colour chosen, Escape, a click elsewhere), the
    /// keyboard goes back to the text.
    void OnColourListClosed(wxCommandEvent& event);
    void OnInsertSymbol(wxCommandEvent& event);
    void OnInsertURL(wxCommandEvent& event);
    void OnURL(wxTextUrlEvent& event);
    void OnOk(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);

    CRichTextCtrl* textCtrl = nullptr;
    CColorComboBox* colourCombo = nullptr;
    bool updatingColour = false;

private:
    void CreateControls(bool withMenuBar);
    void CreateMenuBar();
    void CreateToolBar();
    void FitToolBar();
    void PlaceOver(const wxRect& rectangle);
    void WriteResult(int editMode, wxRichTextBuffer& buffer);
    /// Changes one paragraph attribute at the insertion point, or over the selection.
    void ChangeParagraphs(int commandId);
    void OnIdle(wxIdleEvent& event);
    /// Gives Undo and Redo the labels of the text's history, each with its key, while their
    /// menu is closed: GTK lays an open menu out once, and an entry renamed as it opens has
    /// no room left for its key.
    void UpdateHistoryLabels();

    CEventForwarder forwarder;

    wxDECLARE_EVENT_TABLE();
};

} // namespace slx
