// The table editor: a modal frame in which the rows, columns, cell formatting, column
// visibility and (in the theme editor) content ids of a table element are changed on a copy,
// handed back when the user accepts.
#pragma once

#include "app/document/CGraphicBase.h"
#include "app/document/CGraphicDocument.h"
#include "app/document/CGraphicDocumentMask.h"
#include "app/document/CGraphicTable.h"
#include "app/editor/dialogs/CModalFrame.h"
#include "framework/core/P.h"

#include <wx/gdicmn.h>
#include <wx/richtext/richtextbuffer.h>

#include <vector>

class wxButton;
class wxCheckListBox;
class wxUpdateUIEvent;

namespace slx {

class CColorComboBox;
class CTableCtrl;

class CEditTableDialog : public CModalFrame
{
public:
    enum {
        ID_BOLD = 100,
        ID_ITALIC = 101,
        ID_UNDERLINE = 102,
        ID_FONT = 103,
        ID_ALIGN_LEFT = 104,
        ID_ALIGN_CENTRE = 105,
        ID_ALIGN_RIGHT = 106,
        ID_OK = 109,
        ID_CANCEL = 110,
        ID_COLOUR = 111,
        ID_SELECT_ALL = 112,
        ID_INSERT_COLUMN = 113,
        ID_INSERT_ROW = 114,
        ID_DELETE_COLUMNS = 115,
        ID_DELETE_ROWS = 116,
        ID_CLEAR_CELLS = 117,
        ID_ADD_ROW = 118,
        ID_ROW_CONTENT_IDS = 119,
        ID_COLUMN_CONTENT_IDS = 120,
        ID_CELL_CONTENT_IDS = 121,
        ID_COLUMN_LIST = 122,
        ID_MOVE_ROW_UP = 500,
        ID_MOVE_ROW_DOWN = 501,
    };

    explicit CEditTableDialog(wxWindow* parent);
    ~CEditTableDialog() override;

    /// The design painted around the table and its element that stands for the table.
    void SetBackground(CGraphicDocument* document, CGraphicBase* element);
    void SetMask(CGraphicDocumentMask* mask);
    void SetShowContentIds(bool show);

    /// Builds the window, runs it modally and, when the user accepts, makes `table` take over
    /// the edited copy. True exactly when accepted. Run once per dialog; the caller destroys it.
    bool Execute(int editMode, CGraphicTable& table);

    /// Cell indices of the selection: the bounding box of the selected cells, else the current
    /// cell; clipped to the rows and columns that exist, so it may be empty.
    wxRect GetSelectionRange() const;
    /// The selected cells in row-major order, else the current cell when there is one.
    std::vector<tovu::P<CGraphicTable::CCell>> GetSelectedCells() const;
    std::vector<wxRichTextBuffer*> GetSelectedBuffers() const;
    /// The style at the start of the first selected buffer that gives one.
    bool GetCurrentStyle(wxRichTextAttr& style) const;
    bool IsBold() const;
    bool IsItalic() const;
    bool IsUnderlined() const;
    bool HasAlignment(wxTextAttrAlignment alignment) const;
    void ApplyStyle(const wxRichTextAttr& style, int flags);
    void SetAlignment(wxTextAttrAlignment alignment);
    void UpdateColumnList();

protected:
    void OnBold(wxCommandEvent& event);
    void OnItalic(wxCommandEvent& event);
    void OnUnderline(wxCommandEvent& event);
    void OnFont(wxCommandEvent& event);
    void OnAlignLeft(wxCommandEvent& event);
    void OnAlignCenter(wxCommandEvent& event);
    void OnAlignRight(wxCommandEvent& event);
    void OnColourSelected(wxCommandEvent& event);
    /// However the colour list closes (a colour chosen, Escape, a click elsewhere), the
    /// keyboard goes back to the table.
    void OnColourListClosed(wxCommandEvent& event);
    void OnSelectAll(wxCommandEvent& event);
    void OnInsertColumn(wxCommandEvent& event);
    void OnInsertRow(wxCommandEvent& event);
    void OnDeleteCols(wxCommandEvent& event);
    void OnDeleteRows(wxCommandEvent& event);
    void OnClearCells(wxCommandEvent& event);
    void OnAddRow(wxCommandEvent& event);
    void OnEditRowContentIds(wxCommandEvent& event);
    void OnEditColumnContentIds(wxCommandEvent& event);
    void OnEditCellContentIds(wxCommandEvent& event);
    void OnCheckboxToggle(wxCommandEvent& event);
    void OnMoveRowUp(wxCommandEvent& event);
    void OnMoveRowDown(wxCommandEvent& event);
    void OnOk(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);

    void OnUpdateBold(wxUpdateUIEvent& event);
    void OnUpdateItalic(wxUpdateUIEvent& event);
    void OnUpdateUnderline(wxUpdateUIEvent& event);
    void OnUpdateFont(wxUpdateUIEvent& event);
    void OnUpdateAlignment(wxUpdateUIEvent& event);
    void OnUpdateColour(wxUpdateUIEvent& event);
    void OnUpdateRowCommands(wxUpdateUIEvent& event);
    void OnUpdateMoveRowUp(wxUpdateUIEvent& event);
    void OnUpdateMoveRowDown(wxUpdateUIEvent& event);

    CTableCtrl* tableCtrl = nullptr;
    CColorComboBox* colourCombo = nullptr;
    bool updating = false;
    bool showContentIds = false;
    wxRealPoint pixelsPerMm;
    int editMode = 0;
    wxButton* newRowButton = nullptr;
    wxButton* removeButton = nullptr;
    wxButton* moveUpButton = nullptr;
    wxButton* moveDownButton = nullptr;
    wxCheckListBox* columnList = nullptr;

private:
    enum class ContentIdTarget { Rows, Columns, Cells };

    void CreateControls();
    void CreateMenuBar();
    void CreateToolBar();
    void MoveRow(int step);
    void EditContentIds(ContentIdTarget target);
    void TableChanged();
    /// Ticks the column list from the columns, as UpdateColumnList does, without refilling.
    void TickColumnList();

    tovu::P<CGraphicDocument> background;
    tovu::P<CGraphicBase> element;
    tovu::P<CGraphicDocumentMask> mask;

    wxDECLARE_EVENT_TABLE();
};

} // namespace slx
