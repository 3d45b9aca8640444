/*
 * Assembles the pages of the format editor and draws the preview beside them. Two formats are in
 * play: the edited one, which Run takes from the caller, and a private preview copy that is
 * overwritten from it at the start and on page changes. The sheet and finished pages are made once
 * in the constructor, while items and measures pages are made when a rebuild first needs them and
 * then reused. RebuildPages derives the page order from the edited format, but UpdatePreview draws
 * from the preview copy alone.
 */
#include "app/printing/CFormatEditorWizard.h"

#include "app/printing/CFormatEditorFinishedPanel.h"
#include "app/printing/CFormatEditorItemsPanel.h"
#include "app/printing/CFormatEditorMeasuresPanel.h"
#include "app/printing/CFormatEditorSheetPanel.h"

#include "app/core/LocalText.h"
#include "app/core/TextPlaceholders.h"
#include "app/document/CGraphicDocument.h"
#include "app/document/CMatrix.h"
#include "app/editor/view/CView.h"

#include <wx/pen.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <array>

namespace slx {

CFormatEditorWizard::CFormatEditorWizard(CWizard* helpProvider, int targetIndex)
    : CWizardDialog(wxSize(650, 390),
                    LocalText("slx.CFormatEditorWizard.Title", "Paper Format Editor"), helpProvider,
                    "wizard dialogBox"),
      m_targetIndex(targetIndex),
      m_preview(CDocumentFormat::Create())
{
    // Runs in the constructor body because the sheet page needs m_targetIndex. m_format is still
    // null here and stays so until Run.
    CreateControls();
}

CFormatEditorWizard::~CFormatEditorWizard()
{
    m_preview = nullptr;
    m_format = nullptr;
    // The vectors hold plain pointers, so clearing them destroys no page.
    m_itemsPages.clear();
    m_measuresPages.clear();
}

void CFormatEditorWizard::CreateControls()
{
    CWizardDialog::CreateControls();

    m_sheetPage = new CFormatEditorSheetPanel(m_targetIndex);
    m_sheetPage->CreateControls(this);
    m_sheetPage->Hide();
    // UpdatePreview compares the current page's id with these constants to decide whether items
    // are drawn, so each page needs its id.
    m_sheetPage->SetId(kSheetPageId);

    m_finishedPage = new CFormatEditorFinishedPanel();
    m_finishedPage->CreateControls(this);
    m_finishedPage->Hide();
    m_finishedPage->SetId(kFinishedPageId);
}

void CFormatEditorWizard::AddExtraControls(wxSizer* sizer)
{
    m_previewView = new CView(this, wxID_ANY, wxSize(170, 270));
    m_previewView->SetMinSize(wxSize(170, 270));
    m_previewView->statusPlacement = 1;
    m_previewView->Refresh();
    sizer->Add(m_previewView, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    sizer->Layout();
}

void CFormatEditorWizard::OnPageChanged(int)
{
    // Drops preview values that were typed but not stored in the edited format. Dereferences
    // m_format, so Run must have set it before.
    m_preview->Assign(*m_format);
}

// Keeps the caller's object rather than a copy. The format must be set before RebuildPages, which
// reads its sheets and items, and the pages must be listed before the base class runs the dialog.
bool CFormatEditorWizard::Run(const tovu::P<CDocumentFormat>& format, bool isNewFormat)
{
    m_format = format;
    m_preview->Assign(*m_format);
    m_sheetPage->SetNewFormat(isNewFormat);
    RebuildPages();
    return CWizardDialog::Run();
}

// With two sheets of two and one items the list becomes sheet, items 1, measures, measures, items
// 2, measures, finished: seven pages.
void CFormatEditorWizard::RebuildPages()
{
    auto append = [this](CFormatEditorPage* page) {
        page->Hide();
        page->SetEditor(this);
        m_pages.push_back(page);
    };
    // One new page per call is enough, because positions start at 0 and grow by at most one
    // between calls.
    auto measuresPageAt = [this](size_t position) {
        if (position >= m_measuresPages.size())
            CreateMeasuresPage();
        return m_measuresPages[position];
    };

    m_pages.clear();
    append(m_sheetPage);
    size_t measures = 0;
    // Counts per item type across all sheets, as it lives outside the loop: two items of one type
    // on the first sheet and one on the second get 0, 1 and 2. at() throws for a type outside the
    // array.
    std::array<int, CFormatEditorItemsPanel::kItemTypeCount> itemNumbers{};
    for (int sheetIndex = 0; sheetIndex < m_format->GetSheetCount(); ++sheetIndex) {
        if (static_cast<size_t>(sheetIndex) >= m_itemsPages.size())
            CreateItemsPage(sheetIndex);
        append(m_itemsPages[static_cast<size_t>(sheetIndex)]);
        const tovu::P<CSheetFormat> sheet = m_format->GetSheet(sheetIndex);
        for (int itemIndex = 0; itemIndex < sheet->GetItemCount(); ++itemIndex) {
            const tovu::P<CSheetItemFormat> item = sheet->GetItem(itemIndex);
            const int type = item->GetType();
            CFormatEditorMeasuresPanel* page = measuresPageAt(measures);
            int& number = itemNumbers.at(static_cast<size_t>(type));
            page->Setup(sheetIndex, type, *item, itemIndex, number);
            ++number;
            append(page);
            ++measures;
        }
        // Holds the place after the items page until leaving it stores the real items.
        if (sheet->GetItemCount() == 0)
            append(measuresPageAt(measures));
    }
    append(m_finishedPage);
}

// Must be called in sheet order, since a page's position in m_itemsPages is taken as its sheet
// index. The header number is one-based and written just once, when the page is made.
CFormatEditorItemsPanel* CFormatEditorWizard::CreateItemsPage(int sheetIndex)
{
    auto* page = new CFormatEditorItemsPanel(m_targetIndex, sheetIndex);
    page->CreateControls(this);
    page->Hide();
    page->SetId(kItemsPageId);
    if (auto* header = dynamic_cast<wxStaticText*>(page->FindWindow("HeaderLabel")))
        header->SetLabel(FormatNumberMark(header->GetLabel(), sheetIndex + 1));
    m_itemsPages.push_back(page);
    return page;
}

// The page belongs to no item yet; RebuildPages assigns one through Setup, anew on each rebuild.
CFormatEditorMeasuresPanel* CFormatEditorWizard::CreateMeasuresPage()
{
    auto* page = new CFormatEditorMeasuresPanel();
    page->CreateControls(this);
    page->Hide();
    page->SetId(kMeasuresPageId);
    m_measuresPages.push_back(page);
    return page;
}

void CFormatEditorWizard::UpdatePreview(CGraphicContainer* overlay, int sheetIndex, int itemIndex,
                                        bool showCaption, CView* target, bool blink)
{
    CView* view = target ? target : m_previewView;
    const tovu::P<CGraphicDocument> page = CGraphicDocument::Create();
    const tovu::P<CGraphicDocument> marks = CGraphicDocument::Create();
    {
        // Both brackets end with this block, before the view gets the documents.
        const UpdateBracket pageUpdate(*page);
        const UpdateBracket marksUpdate(*marks);
        if (overlay)
            marks->AppendElements(*overlay);
        if (m_preview->GetSheetCount() > 0) {
            // Any other negative or too large sheet index draws nothing, which leads to the
            // empty-page branch below.
            if (sheetIndex < 0 && itemIndex < 0) {
                m_preview->CreatePreviewDocument(*page, false);
            } else if (sheetIndex >= 0 && sheetIndex < m_preview->GetSheetCount()) {
                const tovu::P<CSheetFormat> sheet = m_preview->GetSheet(sheetIndex);
                sheet->CreatePaper(*page, false);
                // The bounds are taken before items are added, so the content box is that of the
                // paper alone.
                page->UpdateBounds();
                page->SetContentBox(page->GetBounds());
                const CWizardPage* current = GetCurrentPage();
                const int currentId = current ? current->GetId() : wxID_ANY;
                if (currentId != kSheetPageId && currentId != kItemsPageId) {
                    // Stops after itemIndex: for index 1 of three items, items 0 and 1 are drawn
                    // and only 1 gets its printable area. A negative itemIndex matches none, so
                    // all items appear without an area.
                    for (int j = 0; j < sheet->GetItemCount(); ++j) {
                        const tovu::P<CSheetItemFormat> item = sheet->GetItem(j);
                        const tovu::P<CGraphicDocument> shape = CGraphicDocument::Create();
                        item->CreatePreviewShape(*shape, 0);
                        if (j == itemIndex) {
                            const tovu::P<CGraphicDocument> area = CGraphicDocument::Create();
                            item->CreatePrintableAreaShape(*area);
                            area->SetShapePen(wxPen(*wxRED, 1, wxPENSTYLE_DOT));
                            shape->AppendElements(*area);
                        }
                        // The area has to be appended before this move, so that it shifts together
                        // with its item.
                        shape->TransformAll(
                            ttm::CMatrix::translation(item->leftDistance, item->topDistance));
                        page->AppendElements(*shape);
                        if (j == itemIndex)
                            break;
                    }
                }
            }
        }
    }

    view->Clear();
    view->SetDocument(page.get());
    // Blinking needs something on both layers.
    view->SetBlinking(blink && page->GetCount() > 0 && marks->GetCount() > 0);
    view->Refresh();
    if (page->GetCount() == 0) {
        if (showCaption) {
            view->statusText =
                LocalText("slx.CFormatEditorWizard.NoPreviewAvailable", "<No preview available>");
            view->Refresh();
        }
        return;
    }
    if (marks->GetCount() > 0)
        view->AddDocumentLayer(marks.get(), 1, true, nullptr);
    if (showCaption) {
        view->statusText = sheetIndex >= 0
            ? FormatNumberMark(
                LocalText("slx.CFormatEditorWizard.SheetNo", "Preview for sheet #%d"),
                sheetIndex + 1)
            : LocalText("slx.CFormatEditorWizard.PreviewFormat", "Preview for format");
    }
    view->Refresh();
}

} // namespace slx
