// One design laid out for one item slot: the item format and the graphic document.
#pragma once

#include "app/document/CGraphicDocument.h"
#include "app/document/CSheetItemFormat.h"

#include "framework/core/CObject.h"
#include "framework/core/P.h"

namespace slx {

class CXmlNode;
class CZipCatalogue;
class CZipResources;

class CItemBase : public tovu::CObject
{
public:
    /// Null until a format is set.
    tovu::P<CSheetItemFormat> GetFormat() const { return m_format; }
    /// Created with the item and never replaced; editors hold on to it.
    tovu::P<CGraphicDocument> GetDocument() const { return m_design; }

    /// Removes every element of the design; its content box stays.
    virtual void Clear();
    /// Shares the format and makes the design's content box the item's size at the origin.
    virtual void SetItemFormat(const tovu::P<CSheetItemFormat>& format);
    /// Appends "graphic-document" with the design.
    virtual void WriteXml(CXmlNode* node, CZipResources* resources);
    /// Reads the design from the first child "graphic-document"; without one the design is
    /// emptied.
    virtual void ReadXml(const CXmlNode* node, CZipCatalogue* catalogue);

protected:
    CItemBase();
    ~CItemBase() override = default;

    tovu::P<CSheetItemFormat> m_format;
    tovu::P<CGraphicDocument> m_design;
};

} // namespace slx
