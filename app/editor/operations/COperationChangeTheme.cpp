/*
 * Swaps an item's design for a theme's and back by keeping two lists of elements, the previous
 * design and the applied one, each with the marks its elements had. The first Do runs the theme
 * and records the result; later runs of Do and every Undo only put a recorded list back. Theme,
 * item and content must be set before Do or GetPictureChange is called, as both use them
 * unchecked.
 */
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
    // A redo ends here: applying the theme again could make new elements, and later operations
    // hold the recorded ones.
    if (m_appliedDesign) {
        PutBack(*m_appliedDesign, m_appliedMarks);
        return true;
    }
    const tovu::P<CThemeItem> themeItem = FindThemeItem();
    if (!themeItem)
        return false;
    // The theme's application rewrites the marks of the previous elements it keeps.
    m_savedMarks = MarksOf(*m_previousDesign);
    try {
        item->ApplyTheme(*content, *themeItem, m_fullTheme);
    } catch (const CTableOfContentsTooLarge& error) {
        // The theme is applied; only that table keeps its rows.
        m_refusal.emplace(error);
    }
    // Reached after a refused table too, so that partly filled design is also recorded for redo.
    m_appliedDesign = CGraphicDocument::Create();
    m_appliedDesign->AppendElements(*item->GetDocument());
    m_appliedMarks = MarksOf(*m_appliedDesign);
    return true;
}

void COperationChangeTheme::Undo()
{
    PutBack(*m_previousDesign, m_savedMarks);
}

PictureChange COperationChangeTheme::GetPictureChange() const
{
    PictureChange change;
    // Once a design is recorded its own pictures are counted; before that they are worked out from
    // the theme without applying it. With no usable design the change stays empty, matching a Do
    // that returns false.
    if (m_appliedDesign) {
        m_appliedDesign->TallyPictures(change.added);
    } else {
        const tovu::P<CThemeItem> themeItem = FindThemeItem();
        if (!themeItem)
            return change;
        change.added = item->TallyThemedPictures(*themeItem);
    }
    m_previousDesign->TallyPictures(change.removed);
    return change;
}

tovu::P<CThemeItem> COperationChangeTheme::FindThemeItem() const
{
    const tovu::P<CSheetItemFormat> format = item->GetFormat();
    if (!m_fullTheme && theme->thumbnailsOnly) {
        const tovu::P<CTheme> full = CTheme::Create();
        CTheme::Load(theme->GetFileName(), *full, format.get(), false);
        // Set only after Load returns: if it throws, the member stays null and the next call reads
        // the file again.
        m_fullTheme = full;
    } else if (!m_fullTheme) {
        m_fullTheme = theme;
    }
    const tovu::P<CThemeItem> themeItem = format ? m_fullTheme->FindItem(*format) : nullptr;
    // A design without elements counts as none, so Do returns false before touching the item.
    return themeItem && themeItem->GetDocument()->GetCount() > 0 ? themeItem : nullptr;
}

std::vector<COperationChangeTheme::SavedMarks> COperationChangeTheme::MarksOf(
    const CGraphicDocument& elements)
{
    std::vector<SavedMarks> marks;
    for (int i = 0; i < elements.GetCount(); ++i) {
        const tovu::P<CGraphicElement> element = elements.GetElement(i);
        marks.push_back(
            {element->IsModified(), element->GetContentId(), element->HasTag(kThemeTag)});
    }
    return marks;
}

void COperationChangeTheme::PutBack(const CGraphicDocument& elements,
                                    const std::vector<SavedMarks>& marks)
{
    CGraphicDocument& design = *item->GetDocument();
    design.RemoveAll();
    design.AppendElements(elements);
    // Marks and elements pair by position, which holds because MarksOf walked the same list in
    // index order.
    for (int i = 0; i < elements.GetCount() && i < static_cast<int>(marks.size()); ++i) {
        const tovu::P<CGraphicElement> element = elements.GetElement(i);
        const SavedMarks& saved = marks[static_cast<size_t>(i)];
        element->SetModified(saved.modified);
        element->SetContentId(saved.contentId);
        if (element->HasTag(kThemeTag) != saved.themeTag)
            element->SetTag(kThemeTag, saved.themeTag);
    }
}

} // namespace slx
