/*
 * Collects one line of text for each thing on a printout sheet that will not print as designed,
 * and turns the lines into a question to the user. Find first goes through the items the printout
 * left out, then lays out the sheet's scene and passes the elements of each printable placement to
 * checkElement, which adds to the same list of lines. GetMessage shortens that list to a readable
 * length, and Confirm shows it only when there is something in it. The free functions at the top
 * do the wording, with numbers counted from 1.
 */
#include "app/printing/CPrintOmissions.h"

#include "app/printing/CSheetScene.h"

#include "app/core/LocalText.h"
#include "app/core/NumberFormatting.h"
#include "app/core/TextPlaceholders.h"
#include "app/core/Questions.h"
#include "app/document/CGraphicTable.h"
#include "app/document/CGraphicText.h"
#include "app/document/GraphicType.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/richtext/richtextbuffer.h>

#include <algorithm>
#include <set>
#include <vector>

namespace slx {
namespace {

/// Longer names are shortened in the list.
constexpr size_t kNameLength = 40;

// A null item, or one without a format of its own, gets a general name, so a line can still be
// written for it.
wxString itemName(const CItem* item)
{
    const tovu::P<CSheetItemFormat> own = item ? item->GetFormat() : nullptr;
    return own ? own->GetDisplayName() : LocalText("slx.CPrintOmissions.AnItem", "An item");
}

/// The element's kind, with its name where it has one (a text's is its first line).
wxString elementName(const CGraphicElement& element)
{
    const wxString type = GraphicTypeToStr(element.GetType());
    wxString name = element.GetName();
    // Blanks go from both ends first, so a name made of blanks alone counts as no name.
    name.Trim().Trim(false);
    if (name.empty() || name == type)
        return type;
    // The ellipsis is one of the 40 characters: a name of 50 keeps its first 39 and gains the
    // ellipsis, while one of exactly 40 stays whole.
    if (name.length() > kNameLength)
        name = name.Left(kNameLength - 1) + wxString::FromUTF8("\xE2\x80\xA6");
    return FormatPlaceholders(LocalText("slx.CPrintOmissions.NamedElement", "%TYPE% \"%NAME%\""),
                              {{"TYPE", type}, {"NAME", name}});
}

wxString onItem(const wxString& element, const wxString& item, const wxString& missing)
{
    return FormatPlaceholders(
        LocalText("slx.CPrintOmissions.ElementOnItem", "%ELEMENT% on %ITEM%: %MISSING%"),
        {{"ELEMENT", element}, {"ITEM", item}, {"MISSING", missing}});
}

wxString number(size_t value)
{
    return wxString::Format("%zu", value);
}

/// `one` for a single place (%ROW%), else `several` (%FIRST%-%LAST%), both of %COUNT%.
wxString placesCut(const wxString& one, const wxString& several, size_t first, size_t last,
                   size_t count)
{
    if (first == last)
        return FormatPlaceholders(one, {{"ROW", number(first)}, {"COUNT", number(count)}});
    return FormatPlaceholders(
        several, {{"FIRST", number(first)}, {"LAST", number(last)}, {"COUNT", number(count)}});
}

/// The `cut` rows of the table, named as the user counts them: in a table of contents the
/// entries (the rows that list the content's items, one each), from 1; elsewhere the rows.
wxString rowsCut(const CGraphicTable& table, const std::vector<int>& cut)
{
    // Row indexes of the entries in table order, so that a row's position in this list is its
    // entry number less one. The content id is compared ignoring case.
    std::vector<int> entries;
    for (int row = 0; row < table.GetRowCount(); ++row) {
        if (table.GetRow(row)->GetContentId().IsSameAs("$items", false))
            entries.push_back(row);
    }
    std::vector<size_t> entriesCut;
    // With a heading in row 0 and entries in rows 1 to 12, cut rows 10, 11 and 12 stand at
    // positions 9 to 11 and become entries 10 to 12 of 12.
    for (const int row : cut) {
        const auto entry = std::find(entries.begin(), entries.end(), row);
        if (entry != entries.end())
            entriesCut.push_back(static_cast<size_t>(entry - entries.begin()) + 1);
    }
    // As soon as one entry is cut, only the entries are named; other cut rows are not mentioned
    // beside them.
    if (!entriesCut.empty())
        return placesCut(
            LocalText("slx.CPrintOmissions.EntryCut", "entry %ROW% of %COUNT% does not fit"),
            LocalText("slx.CPrintOmissions.EntriesCut",
                      "entries %FIRST%-%LAST% of %COUNT% do not fit"),
            entriesCut.front(), entriesCut.back(), entries.size());
    // No entry is cut here. When even the first cut row lies after the last entry, a row number
    // would say little to the user, so the place is described instead.
    if (!entries.empty() && cut.front() > entries.back())
        return LocalText("slx.CPrintOmissions.BelowEntriesCut",
                         "the text below the entries does not fit");
    // Tables without entries come here, and those whose first cut row lies above the last entry.
    // Indexes 2 and 3 in a table of 8 rows read as rows 3-4 of 8.
    return placesCut(
        LocalText("slx.CPrintOmissions.RowCut", "row %ROW% of %COUNT% does not fit"),
        LocalText("slx.CPrintOmissions.RowsCut", "rows %FIRST%-%LAST% of %COUNT% do not fit"),
        static_cast<size_t>(cut.front()) + 1, static_cast<size_t>(cut.back()) + 1,
        static_cast<size_t>(table.GetRowCount()));
}

/// The element's name with the top-left corner of its bounds on the item, which tells apart
/// elements of one name.
wxString namePlaced(const wxString& name, const CGraphicElement& element)
{
    const ttm::CRect bounds = element.GetBounds();
    return FormatPlaceholders(
        LocalText("slx.CPrintOmissions.ElementAt", "%ELEMENT% at x %X%, y %Y%"),
        {{"ELEMENT", name},
         {"X", FormatLength(bounds.x, 2, true)},
         {"Y", FormatLength(bounds.y, 2, true)}});
}

} // namespace

tovu::P<CPrintOmissions> CPrintOmissions::Find(const CPrintoutSheet& sheet,
                                               const CPrintoutDocument* printout)
{
    const tovu::P<CPrintOmissions> omissions = tovu::adopt(new CPrintOmissions());
    auto& lines = omissions->m_lines;
    if (printout) {
        // Items of this paper format, and those of formats no sheet shows at all.
        std::set<const CDocumentFormat*> printed;
        for (int i = 0; i < printout->GetSheetCount(); ++i)
            printed.insert(printout->GetSheet(i)->GetDocumentFormat().get());
        // An item whose format is printed on another sheet is left to that sheet's own check. One
        // whose format is on no sheet would go unmentioned that way, so it is reported with
        // whichever sheet is printed.
        for (const CPrintoutDocument::LeftOut& left : printout->GetLeftOut()) {
            if (left.paperFormat == sheet.GetDocumentFormat()
                || !printed.count(left.paperFormat.get()))
                lines.push_back(FormatPlaceholder(
                    LocalText("slx.CPrintOmissions.ItemWithoutPlace",
                              "%ITEM%: left out, its paper format has no place for it"),
                    "ITEM", itemName(left.item.get())));
        }
    }

    // Texts are laid out as on the screen, and a print keeps that layout.
    wxBitmap bitmap(1, 1);
    // A memory context needs a bitmap selected into it before use; one pixel will do, as its
    // picture is not read here.
    wxMemoryDC measure(bitmap);
    const tovu::P<CSheetScene> scene = CSheetScene::Create(sheet, false);
    for (const CSheetScene::Placement& placed : scene->GetPlacements()) {
        const wxString item = itemName(placed.item.get());
        // One line stands for the whole item; its elements are not checked as well.
        if (!placed.IsPrintable()) {
            lines.push_back(FormatPlaceholder(
                LocalText("slx.CPrintOmissions.ItemWithoutSize",
                          "%ITEM%: left out, its place on the sheet has no size to print"),
                "ITEM", item));
            continue;
        }
        // Elements that share a name are told apart by where they lie.
        std::vector<wxString> names;
        // The names are gathered before the first check, because whether a name is shared can be
        // told only from the full list.
        for (int i = 0; i < placed.design->GetCount(); ++i)
            names.push_back(elementName(*placed.design->GetElement(i)));
        for (int i = 0; i < placed.design->GetCount(); ++i) {
            CGraphicElement& element = *placed.design->GetElement(i);
            // A name is found once for the element itself, so only a count above 1 means another
            // element has it.
            const bool shared = std::count(names.begin(), names.end(), names[i]) > 1;
            omissions->checkElement(element, shared ? namePlaced(names[i], element) : names[i],
                                    item, measure);
        }
    }
    return omissions;
}

// Adds at most one line for an element: the first check that applies ends the method.
void CPrintOmissions::checkElement(CGraphicElement& element, const wxString& name,
                                   const wxString& item, wxDC& measure)
{
    const int type = element.GetType();
    if (auto* table = dynamic_cast<CGraphicTable*>(&element)) {
        const std::vector<int> cut = table->RowsWithTextCut(measure);
        if (!cut.empty())
            m_lines.push_back(onItem(name, item, rowsCut(*table, cut)));
        // A table is finished here even when none of its rows is cut, so the checks below are for
        // other elements.
        return;
    }
    if (element.HasUnreadableText()) {
        m_lines.push_back(onItem(
            name, item,
            LocalText("slx.CPrintOmissions.TextUnreadable",
                      "its stored text could not be read in full, only what was read prints")));
        return;
    }
    if (element.HasUnreadablePicture()) {
        m_lines.push_back(onItem(name, item,
                                 LocalText("slx.CPrintOmissions.PictureUnreadable",
                                           "its stored picture could not be read, it does not "
                                           "print")));
        return;
    }
    if (type != GraphicType::Text)
        return;
    // The cast is unchecked and relies on the type test just above.
    if (static_cast<CGraphicText&>(element).InksBelowFrame(measure))
        m_lines.push_back(onItem(name, item,
                                 LocalText("slx.CPrintOmissions.TextCut",
                                           "the end of the text does not fit its frame")));
}

wxString CPrintOmissions::GetMessage() const
{
    wxString list;
    // With 18 lines, the first 15 are listed and the line after them counts the other 3.
    for (size_t i = 0; i < m_lines.size() && i < kMaxListed; ++i)
        list += wxString::FromUTF8("\xE2\x80\xA2 ") + m_lines[i] + "\n";
    if (m_lines.size() > kMaxListed)
        list += FormatPlaceholder(LocalText("slx.CPrintOmissions.More", "and %COUNT% more"),
                                  "COUNT", number(m_lines.size() - kMaxListed))
            + "\n";
    return FormatPlaceholder(
        LocalText("slx.CPrintOmissions.Message",
                  "Not everything on this sheet will print as it is designed:\n\n%LIST%\n"
                  "Print it anyway, or go back and change the design?"),
        "LIST", list);
}

bool CPrintOmissions::Confirm(wxWindow* parent) const
{
    if (IsEmpty())
        return true;
    return AskYesNo({.text = GetMessage(),
                     .title = LocalText("slx.CPrintOmissions.Title", "Before Printing"),
                     .yesIsDefault = true,
                     .okCancel = true,
                     .warning = true,
                     .yesLabel = LocalText("slx.CPrintOmissions.PrintAnyway", "Print &Anyway"),
                     .noLabel = LocalText("slx.CPrintOmissions.GoBack", "&Go Back")},
                    parent);
}

} // namespace slx
