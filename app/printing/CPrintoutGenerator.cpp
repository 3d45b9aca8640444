#include "app/printing/CPrintoutGenerator.h"

#include "app/core/Enumerations.h"

#include <wx/log.h>

#include <algorithm>
#include <vector>

namespace slx {

tovu::P<CPrintoutGenerator> CPrintoutGenerator::Create()
{
    return tovu::adopt(new CPrintoutGenerator());
}

tovu::P<CPrintoutDocument> CPrintoutGenerator::GenerateFromProject(const CProject& project) const
{
    auto printout = CPrintoutDocument::Create();
    for (int target = 0; target < CProject::kTargetCount; ++target) {
        const tovu::P<CDocument> document = project.GetDocument(target);
        if (!document->enabled)
            continue;
        for (int i = 0; i < document->GetItemCount(); ++i) {
            const tovu::P<CItem> item = document->GetItem(i);
            if (item->GetDocument()->GetCount() > 0)
                PlaceItem(*printout, document->GetFormat(), item);
        }
        // Designs a format change set aside: the user hears of them with the paper format.
        for (const tovu::P<CItem>& item : document->GetSetAsideItems()) {
            if (item->GetDocument()->GetCount() > 0)
                printout->AddLeftOut({item, document->GetFormat()});
        }
    }
    return printout;
}

tovu::P<CPrintoutDocument> CPrintoutGenerator::GenerateCopies(const CPrintoutSheet& sheet,
                                                              int copies) const
{
    auto printout = CPrintoutDocument::Create();
    auto first = CPrintoutSheet::Create();
    first->SetDocumentFormat(sheet.GetDocumentFormat());
    first->SetSheetFormat(sheet.GetSheetFormat());

    // Free positions in front of the first filled one of their type stay empty, so that a
    // partly used label sheet goes on from the first label the user chose.
    std::vector<tovu::P<CItem>> placed;
    std::vector<int> filledTypes;
    const int count = std::min(sheet.GetSlotCount(), first->GetSlotCount());
    for (int i = 0; i < count; ++i) {
        const tovu::P<CPrintoutItem> source = sheet.GetSlot(i);
        const tovu::P<CPrintoutItem> target = first->GetSlot(i);
        const int type = source->GetOutline() ? source->GetOutline()->GetType() : -1;
        if (!source->IsFree()) {
            target->SetItem(source->GetItem());
            placed.push_back(source->GetItem());
            filledTypes.push_back(type);
        } else if (std::find(filledTypes.begin(), filledTypes.end(), type) == filledTypes.end()) {
            target->SetBlocked(true);
        }
    }
    printout->AddSheet(first);

    // Every item counts its own copies: two different labels of one type print N times each.
    for (const tovu::P<CItem>& item : placed) {
        for (int copy = 1; copy < copies; ++copy) {
            if (!PlaceItem(*printout, sheet.GetDocumentFormat(), item))
                break;
        }
    }
    return printout;
}

bool CPrintoutGenerator::PlaceItem(CPrintoutDocument& document,
                                   const tovu::P<CDocumentFormat>& paperFormat,
                                   const tovu::P<CItem>& item) const
{
    const tovu::P<CSheetItemFormat> own = item ? item->GetFormat() : nullptr;
    if (!own || !paperFormat) {
        wxLogWarning("An item without item format or paper format was not printed.");
        document.AddLeftOut({item, paperFormat});
        return false;
    }
    const int type = own->GetType();
    tovu::P<CSheetFormat> layout;
    for (int i = 0; i < paperFormat->GetSheetCount() && !layout; ++i) {
        if (paperFormat->GetSheet(i)->HasItemType(type))
            layout = paperFormat->GetSheet(i);
    }
    // Told to the user when a sheet of the paper format is printed.
    const auto leaveOut = [&] {
        wxLogWarning("The paper format '%s' has no place for the item '%s'; it was not printed.",
                     paperFormat->GetId(), own->GetDisplayName());
        document.AddLeftOut({item, paperFormat});
        return false;
    };
    if (!layout)
        return leaveOut();

    for (int i = 0; i < document.GetSheetCount(); ++i) {
        const tovu::P<CPrintoutSheet> sheet = document.GetSheet(i);
        if (sheet->GetDocumentFormat() != paperFormat || sheet->GetSheetFormat() != layout)
            continue;
        if (const tovu::P<CPrintoutItem> slot = sheet->FindFreeSlot(*item)) {
            slot->SetItem(item);
            return true;
        }
    }

    auto sheet = CPrintoutSheet::Create();
    sheet->SetDocumentFormat(paperFormat);
    sheet->SetSheetFormat(layout);
    const tovu::P<CPrintoutItem> slot = sheet->FindFreeSlot(*item);
    if (!slot) {
        // The layout carries the type, but not with the item's folds: a new sheet would stay
        // empty.
        return leaveOut();
    }
    slot->SetItem(item);
    document.AddSheet(sheet);
    return true;
}

} // namespace slx
