// The paper format editor: a wizard dialog over one format's sheet, items and measures with a
// closing summary, and a preview beside the pages that follows every change.
#pragma once

#include "app/document/CDocumentFormat.h"
#include "app/printing/CWizardDialog.h"

#include "framework/core/P.h"

#include <vector>

namespace slx {

class CFormatEditorFinishedPanel;
class CFormatEditorItemsPanel;
class CFormatEditorMeasuresPanel;
class CFormatEditorSheetPanel;
class CGraphicContainer;
class CView;

/// Used for one Run. The pages store their values into the edited format when they are left
/// and write their current values into the preview format while the user types.
class CFormatEditorWizard : public CWizardDialog
{
public:
    /// Window ids that tell the kinds of page apart.
    static constexpr int kSheetPageId = 10001;
    static constexpr int kItemsPageId = 10002;
    static constexpr int kMeasuresPageId = 10003;
    static constexpr int kFinishedPageId = 10004;

    /// `helpProvider` shows the help topics and may be null; `targetIndex` is the TargetType
    /// the formats are listed for.
    CFormatEditorWizard(CWizard* helpProvider, int targetIndex);
    ~CFormatEditorWizard() override;

    /// Edits `format` in place; true when the user finished. After false the format may hold
    /// the values of pages left before the user quit: callers pass a working copy.
    bool Run(const tovu::P<CDocumentFormat>& format, bool isNewFormat);

    tovu::P<CDocumentFormat> GetFormat() const { return m_format; }
    tovu::P<CDocumentFormat> GetPreviewFormat() const { return m_preview; }
    int GetTargetIndex() const { return m_targetIndex; }
    CView* GetPreviewView() const { return m_previewView; }
    CFormatEditorSheetPanel* GetSheetPage() const { return m_sheetPage; }
    CFormatEditorFinishedPanel* GetFinishedPage() const { return m_finishedPage; }

    /// Refills the page list from the edited format: the sheet page, then per sheet its items
    /// page and one measures page per item (a placeholder for a sheet without items), then
    /// the finished page. The current index stays.
    void RebuildPages();
    /// Draws the preview format into `target` (the preview view when null): the whole format
    /// for negative indexes, else the sheet's paper and, on a measures page, its items up to
    /// `itemIndex` with that item's printable area marked. `overlay` (may be null) is shown
    /// over it, only in the blink's on-phase.
    void UpdatePreview(CGraphicContainer* overlay, int sheetIndex, int itemIndex, bool showCaption,
                       CView* target, bool blink);

protected:
    void CreateControls() override;
    void AddExtraControls(wxSizer* sizer) override;
    /// The preview format becomes a copy of the edited one.
    void OnPageChanged(int index) override;

    CFormatEditorItemsPanel* CreateItemsPage(int sheetIndex);
    CFormatEditorMeasuresPanel* CreateMeasuresPage();

private:
    int m_targetIndex;
    tovu::P<CDocumentFormat> m_format;
    tovu::P<CDocumentFormat> m_preview;
    CView* m_previewView = nullptr;
    CFormatEditorSheetPanel* m_sheetPage = nullptr;
    CFormatEditorFinishedPanel* m_finishedPage = nullptr;
    /// Per sheet index, kept until the dialog goes.
    std::vector<CFormatEditorItemsPanel*> m_itemsPages;
    /// Reused in order whenever the list is rebuilt.
    std::vector<CFormatEditorMeasuresPanel*> m_measuresPages;
};

} // namespace slx
