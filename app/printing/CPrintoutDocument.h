// The sheets of a printout in print order.
#pragma once

#include "app/printing/CPrintoutSheet.h"

#include "app/document/CDocumentFormat.h"
#include "app/document/CItem.h"

#include "framework/core/CObject.h"
#include "framework/core/P.h"

#include <vector>

namespace slx {

class CPrintoutDocument : public tovu::CObject
{
public:
    static tovu::P<CPrintoutDocument> Create();

    int GetSheetCount() const { return static_cast<int>(m_sheets.size()); }
    /// `index` lies in 0 .. count-1.
    tovu::P<CPrintoutSheet> GetSheet(int index) const;
    /// Appends the sheet.
    void AddSheet(const tovu::P<CPrintoutSheet>& sheet);

    /// An item that should have been printed on a sheet of the paper format but has no place
    /// on any.
    struct LeftOut
    {
        tovu::P<CItem> item;
        tovu::P<CDocumentFormat> paperFormat;
    };
    const std::vector<LeftOut>& GetLeftOut() const { return m_leftOut; }
    void AddLeftOut(const LeftOut& leftOut) { m_leftOut.push_back(leftOut); }

private:
    CPrintoutDocument() = default;
    ~CPrintoutDocument() override = default;

    std::vector<tovu::P<CPrintoutSheet>> m_sheets;
    std::vector<LeftOut> m_leftOut;
};

} // namespace slx
