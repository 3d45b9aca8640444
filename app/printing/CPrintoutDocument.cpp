/*
 * Keeps the sheets in the order they are added.
 */
#include "app/printing/CPrintoutDocument.h"

namespace slx {

tovu::P<CPrintoutDocument> CPrintoutDocument::Create()
{
    return tovu::adopt(new CPrintoutDocument());
}

tovu::P<CPrintoutSheet> CPrintoutDocument::GetSheet(int index) const
{
    // A negative index converts to a huge one, so at() throws for it too.
    return m_sheets.at(static_cast<size_t>(index));
}

void CPrintoutDocument::AddSheet(const tovu::P<CPrintoutSheet>& sheet)
{
    m_sheets.push_back(sheet);
}

} // namespace slx
