// The format editor's page of one item's place and size on its sheet, with dimension marks
// for the focused measure and the checks against the sheet and the earlier items.
#pragma once

#include "app/printing/CFormatEditorPage.h"

#include "framework/core/P.h"

#include <array>

class wxChildFocusEvent;
class wxCommandEvent;
class wxStaticText;
class wxTextCtrl;

namespace slx {

class CDocumentFormat;
class CGraphicContainer;
class CGraphicDocument;
class CSheetItemFormat;
class CView;

class CFormatEditorMeasuresPanel : public CFormatEditorPage
{
public:
    CFormatEditorMeasuresPanel();
    ~CFormatEditorMeasuresPanel() override;

    /// Once, after construction.
    void CreateControls(CFormatEditorWizard* wizard);
    /// Makes the page edit item `itemIndex` of sheet `sheetIndex`, the `itemNumber`-th
    /// (from 0) of its ItemType `itemType`.
    void Setup(int sheetIndex, int itemType, const CSheetItemFormat& item, int itemIndex,
               int itemNumber);

    int GetSheetIndex() const { return m_sheetIndex; }
    int GetItemIndex() const { return m_itemIndex; }
    CView* GetDetailView() const { return m_detailView; }

    bool CanLeavePage(CProject* project, int from, int to) override;
    void EnterDialogPage(CWizardDialog* dialog) override;
    void LeaveDialogPage(CWizardDialog* dialog) override;
    void SetInitialFocus() override;
    wxString GetHelpTopic() override;

    /// Writes the fields (millimetres) into the item.
    void StoreValues(CSheetItemFormat& item);
    void StoreIntoFormat(CDocumentFormat& format);
    /// The Dimension whose field has the focus; 0 for none.
    int GetFocusedDimension() const;
    /// Adds blue dimension lines of the Dimension `measure` for the item on its sheet.
    static void AddDimensionMarks(int measure, const CSheetItemFormat& item,
                                  CGraphicContainer& target);
    static wxString GetDimensionHint(int measure);

private:
    /// Per Dimension 1 to 8 (index 0 unused): field, label (null where none) and unit label.
    struct Measure
    {
        wxTextCtrl* field = nullptr;
        wxStaticText* label = nullptr;
        wxStaticText* unit = nullptr;
    };

    void UpdatePreview(int focused);
    void UpdateHint();
    void ShowMeasure(int measure, bool show);
    double Read(int measure) const;
    void OnValueChanged(wxCommandEvent& event);
    void OnChildFocus(wxChildFocusEvent& event);

    std::array<Measure, 9> m_measures;
    wxStaticText* m_header = nullptr;
    wxStaticText* m_hint = nullptr;
    CView* m_detailView = nullptr;
    int m_sheetIndex = 0;
    int m_itemIndex = 0;
    int m_itemNumber = 0;
    int m_itemType = 5;
    bool m_updating = false;
    tovu::P<CGraphicDocument> m_collisionMarks;
};

} // namespace slx
