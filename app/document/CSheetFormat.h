// A sheet of a paper format: the paper size in an orientation and its item slots.
#pragma once

#include "app/document/CSheetItemFormat.h"

#include "framework/core/CObject.h"
#include "framework/core/P.h"

#include <vector>

namespace slx {

class CXmlNode;
class CGraphicContainer;

class CSheetFormat : public tovu::CObject
{
public:
    /// Portrait A4 (paper id 3, 210 x 297), no items.
    static tovu::P<CSheetFormat> Create();

    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    /// `index` lies in 0 .. count-1.
    tovu::P<CSheetItemFormat> GetItem(int index) const;
    /// Appends the item and returns it.
    tovu::P<CSheetItemFormat> AddItem(const tovu::P<CSheetItemFormat>& item);
    /// Empties the item list; the items live on where they are still held.
    void RemoveAllItems();
    /// Whether one of the items has the ItemType.
    bool HasItemType(int type) const;

    /// Copies the sheet's fields and fresh copies of its items.
    void Assign(const CSheetFormat& source);

    /// Adds the paper, turned when landscape, with its top-left corner at the origin; nothing
    /// for a sheet of 0.1 mm or less either way. The flag is not used.
    bool CreatePaper(CGraphicContainer& target, bool flag) const;

    /// Reads every child element as an item, whatever its name; a "type" that names no
    /// kind gives a DVD case. A missing "orientation" reads as landscape and a "wx-format"
    /// outside the toolkit's paper sizes as no paper (0).
    void ReadXml(const CXmlNode* node);
    void WriteXml(CXmlNode* node) const;

    /// An Orientation value.
    int orientation = 1;
    /// The toolkit's paper id (wxPaperSize).
    int paperId = 3;
    /// Of the sheet upright, in millimetres.
    double height = 297;
    double width = 210;

private:
    CSheetFormat() = default;
    ~CSheetFormat() override = default;

    std::vector<tovu::P<CSheetItemFormat>> m_items;
};

} // namespace slx
