// The sheets of a printout in print order.
#pragma once

#include "app/printing/CPrintoutSheet.h"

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

private:
    CPrintoutDocument() = default;
    ~CPrintoutDocument() override = default;

    std::vector<tovu::P<CPrintoutSheet>> m_sheets;
};

} // namespace slx
