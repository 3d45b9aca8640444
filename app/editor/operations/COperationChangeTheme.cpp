#include "app/editor/operations/COperationChangeTheme.h"

#include "app/document/CThemeItem.h"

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
    m_refusal.reset();
    const tovu::P<CSheetItemFormat> format = item->GetFormat();
    if (!m_fullTheme) {
        m_fullTheme = theme;
        if (theme->thumbnailsOnly) {
            m_fullTheme = CTheme::Create();
            CTheme::Load(theme->GetFileName(), *m_fullTheme, format.get(), false);
        }
    }
    const tovu::P<CThemeItem> themeItem = format ? m_fullTheme->FindItem(*format) : nullptr;
    if (!themeItem || themeItem->GetDocument()->GetCount() == 0)
        return false;
    // The theme's application rewrites the marks of the previous elements it keeps.
    m_savedMarks.clear();
    for (int i = 0; i < m_previousDesign->GetCount(); ++i) {
        const tovu::P<CGraphicElement> element = m_previousDesign->GetElement(i);
        m_savedMarks.push_back(
            {element->IsModified(), element->GetContentId(), element->HasTag(kThemeTag)});
    }
    try {
        item->ApplyTheme(*content, *themeItem, m_fullTheme);
    } catch (const CTableOfContentsTooLarge& error) {
        // The theme is applied; only that table keeps its rows.
        m_refusal.emplace(error);
    }
    return true;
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
