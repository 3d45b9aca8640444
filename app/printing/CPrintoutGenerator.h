// Lays the designed items of a project, or copies of a sheet's items, out on printout sheets.
#pragma once

#include "app/printing/CPrintoutDocument.h"
#include "app/printing/CPrintoutSheet.h"

#include "app/document/CDocumentFormat.h"
#include "app/document/CItem.h"
#include "app/document/CProject.h"

#include "framework/core/CObject.h"
#include "framework/core/P.h"

namespace slx {

class CPrintoutGenerator : public tovu::CObject
{
public:
    static tovu::P<CPrintoutGenerator> Create();

    /// Every item with a non-empty design of every enabled target, in target order, each
    /// placed once on sheets of its document's paper format. May hold no sheet. Set-aside
    /// items with a design count as left out of their document's paper format.
    tovu::P<CPrintoutDocument> GenerateFromProject(const CProject& project) const;
    /// The sheet's items at their places on a first sheet and each item placed `copies`
    /// times in all: the further copies fill the sheet's free positions that follow a filled
    /// one of their type, then new sheets of the same layout. Free positions in front of the
    /// first filled one of their type stay blocked.
    tovu::P<CPrintoutDocument> GenerateCopies(const CPrintoutSheet& sheet, int copies) const;
    /// Puts the item into the first free matching slot of a sheet of the paper format's first
    /// layout that carries the item's type, opening a new sheet when none has room. False,
    /// with a log line, when the item cannot be placed; the document's sheets then stay as
    /// they were and it lists the item as left out.
    bool PlaceItem(CPrintoutDocument& document, const tovu::P<CDocumentFormat>& paperFormat,
                   const tovu::P<CItem>& item) const;

private:
    CPrintoutGenerator() = default;
    ~CPrintoutGenerator() override = default;
};

} // namespace slx
