#include "app/printing/CPrintOmissions.h"

#include "app/printing/CSheetScene.h"

#include "app/core/LocalText.h"
#include "app/core/TextPlaceholders.h"
#include "app/document/CGraphicTable.h"
#include "app/document/CGraphicText.h"
#include "app/document/GraphicType.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/msgdlg.h>
#include <wx/richtext/richtextbuffer.h>

#include <set>

namespace slx {
namespace {

/// Longer names are shortened in the list.
constexpr size_t kNameLength = 40;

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
    name.Trim().Trim(false);
    if (name.empty() || name == type)
        return type;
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
    wxMemoryDC measure(bitmap);
    const tovu::P<CSheetScene> scene = CSheetScene::Create(sheet, false);
    for (const CSheetScene::Placement& placed : scene->GetPlacements()) {
        const wxString item = itemName(placed.item.get());
        if (!placed.IsPrintable()) {
            lines.push_back(FormatPlaceholder(
                LocalText("slx.CPrintOmissions.ItemWithoutSize",
                          "%ITEM%: left out, its place on the sheet has no size to print"),
                "ITEM", item));
            continue;
        }
        for (int i = 0; i < placed.design->GetCount(); ++i)
            omissions->checkElement(*placed.design->GetElement(i), item, measure);
    }
    return omissions;
}

void CPrintOmissions::checkElement(CGraphicElement& element, const wxString& item, wxDC& measure)
{
    const int type = element.GetType();
    if (auto* table = dynamic_cast<CGraphicTable*>(&element)) {
        const size_t rows = table->GetRowCount();
        const size_t first = table->FirstRowCut(measure);
        if (first + 1 == rows) {
            m_lines.push_back(
                onItem(elementName(element), item,
                       FormatPlaceholders(LocalText("slx.CPrintOmissions.RowCut",
                                                    "row %ROW% of %COUNT% does not fit"),
                                          {{"ROW", number(rows)}, {"COUNT", number(rows)}})));
        } else if (first < rows) {
            m_lines.push_back(
                onItem(elementName(element), item,
                       FormatPlaceholders(LocalText("slx.CPrintOmissions.RowsCut",
                                                    "rows %FIRST%-%LAST% of %COUNT% do not fit"),
                                          {{"FIRST", number(first + 1)},
                                           {"LAST", number(rows)},
                                           {"COUNT", number(rows)}})));
        }
        return;
    }
    if (element.HasUnreadableText()) {
        m_lines.push_back(onItem(
            elementName(element), item,
            LocalText("slx.CPrintOmissions.TextUnreadable",
                      "its stored text could not be read in full, only what was read prints")));
        return;
    }
    if (type != GraphicType::Text)
        return;
    if (static_cast<CGraphicText&>(element).MeasureTextOverflow(measure))
        m_lines.push_back(onItem(elementName(element), item,
                                 LocalText("slx.CPrintOmissions.TextCut",
                                           "the end of the text does not fit its frame")));
}

wxString CPrintOmissions::GetMessage() const
{
    wxString list;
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
    wxMessageDialog question(parent, GetMessage(),
                             LocalText("slx.CPrintOmissions.Title", "Before Printing"),
                             wxOK | wxCANCEL | wxICON_WARNING);
    question.SetOKCancelLabels(LocalText("slx.CPrintOmissions.PrintAnyway", "Print &Anyway"),
                               LocalText("slx.CPrintOmissions.GoBack", "&Go Back"));
    return question.ShowModal() == wxID_OK;
}

} // namespace slx
