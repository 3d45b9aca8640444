#include "app/editor/operations/COperationChangeTheme.h"

#include "app/core/CSkinManager.h"
#include "app/core/CSleevixApp.h"
#include "app/core/CStatusFrame.h"
#include "app/core/ErrorReporting.h"
#include "app/core/LocalText.h"
#include "app/core/XmlConversion.h"

#include <wx/msgdlg.h>

#include <optional>

namespace slx {

namespace {

const wxString kThemeTag = "theme";

} // namespace

COperationChangeTheme::COperationChangeTheme(const tovu::P<CGraphicDocument>& document,
                                             const wxString& name)
    : COperation(document, name), m_previousDesign(CGraphicDocument::Create())
{
    m_previousDesign->AppendElements(*document);
}

COperationChangeTheme::~COperationChangeTheme() = default;

bool COperationChangeTheme::Do()
{
    bool applied = false;
    std::optional<CTableOfContentsTooLarge> refused;
    {
        const wxString text = FormatPlaceholder(
            LocalText("slx.COperationChangeTheme.AssignThemeName", "Loading theme %NAME%"), "NAME",
            theme->GetDisplayName());
        CStatusFrameGuard status(nullptr, CSkinManager::GetInstance()->GetBitmap("24x24_Open.png"),
                                 text);

        tovu::P<CTheme> full = theme;
        const tovu::P<CSheetItemFormat> format = item->GetFormat();
        if (theme->thumbnailsOnly) {
            full = CTheme::Create();
            CTheme::Load(theme->GetFileName(), *full, format.get(), false);
        }
        const tovu::P<CThemeItem> themeItem = format ? full->FindItem(*format) : nullptr;
        if (themeItem && themeItem->GetDocument()->GetCount() > 0) {
            // The theme's application rewrites the marks of the previous elements it keeps.
            m_savedMarks.clear();
            for (int i = 0; i < m_previousDesign->GetCount(); ++i) {
                const tovu::P<CGraphicElement> element = m_previousDesign->GetElement(i);
                m_savedMarks.push_back(
                    {element->IsModified(), element->GetContentId(), element->HasTag(kThemeTag)});
            }
            try {
                item->ApplyTheme(*content, *themeItem, full);
            } catch (const CTableOfContentsTooLarge& error) {
                // The theme is applied; only that table keeps its rows.
                refused.emplace(error);
            }
            applied = true;
        } else {
            status->Hide();
            wxMessageBox(FormatPlaceholder(LocalText("slx.CEditorPanel.NoFittingDesignInTheme",
                                                     "There is no fitting design in theme "
                                                     "\"%NAME%\""),
                                           "NAME", theme->GetName()),
                         LocalText("slx.CStandAloneWizard.Information", "Information"),
                         wxOK | wxCENTRE, nullptr);
        }
    }
    ProcessPendingEvents();
    if (refused) {
        ReportException(tovu::latin1Literal("Change theme"), *refused);
    }
    return applied;
}

void COperationChangeTheme::Undo()
{
    CGraphicDocument& design = *item->GetDocument();
    design.RemoveAll();
    design.AppendElements(*m_previousDesign);
    for (int i = 0; i < m_previousDesign->GetCount() && i < static_cast<int>(m_savedMarks.size());
         ++i) {
        const tovu::P<CGraphicElement> element = m_previousDesign->GetElement(i);
        const SavedMarks& marks = m_savedMarks[static_cast<size_t>(i)];
        element->SetModified(marks.modified);
        element->SetContentId(marks.contentId);
        if (element->HasTag(kThemeTag) != marks.themeTag)
            element->SetTag(kThemeTag, marks.themeTag);
    }
}

} // namespace slx
