// The document of one target of a project: its paper format and one item per printable piece
// of the target that the format offers.
#pragma once

#include "app/document/CDocumentFormat.h"
#include "app/document/CItem.h"
#include "app/document/CSheetItemFormat.h"

#include "framework/core/CObject.h"
#include "framework/core/P.h"

#include <wx/string.h>

#include <functional>
#include <vector>

namespace slx {

class CXmlNode;
class CContent;
class CZipCatalogue;
class CZipResources;

/// The ItemTypes a TargetType holds, ascending; empty for a value that is no target.
std::vector<int> TargetItemTypes(int target);
/// Whether the item counts as folded: its flag, for booklets, slim cases and jewel case
/// fronts only.
bool IsItemFolded(const CSheetItemFormat& format);

class CDocument : public tovu::CObject
{
public:
    /// The paper format of an id; null when there is none.
    using FormatLookup = std::function<tovu::P<CDocumentFormat>(const wxString& id)>;

    /// No items, a new default paper format (not from the formats database), disabled.
    static tovu::P<CDocument> Create(int targetType);

    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    /// `index` lies in 0 .. count-1.
    tovu::P<CItem> GetItem(int index) const;
    tovu::P<CDocumentFormat> GetFormat() const { return m_format; }

    /// Shares the format and rebuilds the items: per item type of the target, the first item
    /// format of that type in the format; an existing item of the type is kept with its
    /// design, else an item set aside earlier comes back with its design, else a new one is
    /// made. Items the format has no place for are set aside, designs and all.
    void SetFormat(const tovu::P<CDocumentFormat>& format);
    /// The items with a design (at least one element) that SetFormat(`format`) would set
    /// aside, in order.
    std::vector<tovu::P<CItem>> DesignsWithoutPlace(const CDocumentFormat& format) const;
    /// The items SetFormat set aside, in the order they went; kept until Clear, ReadXml or
    /// TakeOver, and never written.
    const std::vector<tovu::P<CItem>>& GetSetAsideItems() const { return m_setAside; }
    /// The first item of the type whose folded state (IsItemFolded) is `folded`; null when
    /// none.
    tovu::P<CItem> FindItem(int itemType, bool folded) const;
    /// Disables the document and removes its items, the set-aside ones too; the paper format
    /// stays.
    void Clear();

    /// CItem::ApplyContent on every item in order, then on the set-aside ones, so that they
    /// come back up to date; all of them even after a table of contents was refused; true
    /// when any item changed.
    bool ApplyContent(const CContent& content);
    /// CItem::UpdateTableColumns on every item and every set-aside one: the content type
    /// changed.
    void UpdateTableColumns(const CContent& content);

    /// Sets "format" to the paper format's id and appends one child per item, named by its
    /// type.
    void WriteXml(CXmlNode* node, CZipResources* resources);
    /// Reads the paper format by id from the formats database and one item per child element,
    /// as many and of the kinds the file has. An id that names no format gives a temporary
    /// default format of that id, an item type the format lacks that type's default item
    /// format. The set-aside items go; the enabled flag stays. When reading throws the
    /// document stays as it was.
    void ReadXml(const CXmlNode* node, CZipCatalogue* catalogue);
    /// As ReadXml, finding the paper format with `findFormat`.
    void ReadXml(const CXmlNode* node, CZipCatalogue* catalogue, const FormatLookup& findFormat);

    /// Takes over the paper format, the items, the set-aside items and the enabled flag of
    /// `source`, a document of the same target, which is left without either.
    void TakeOver(CDocument& source);

    /// Part of the project's selection of targets.
    bool enabled = false;
    /// A TargetType value.
    int targetType;

private:
    explicit CDocument(int target);
    ~CDocument() override = default;

    std::vector<tovu::P<CItem>> m_items;
    /// Items of earlier formats that the current one has no place for.
    std::vector<tovu::P<CItem>> m_setAside;
    tovu::P<CDocumentFormat> m_format;
};

} // namespace slx
