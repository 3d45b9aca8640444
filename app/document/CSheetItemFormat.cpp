#include "app/document/CSheetItemFormat.h"

#include "app/document/CSheetItemFormatBluRayCase.h"
#include "app/document/CSheetItemFormatBooklet.h"
#include "app/document/CSheetItemFormatDVDCase.h"
#include "app/document/CSheetItemFormatDisc.h"
#include "app/document/CSheetItemFormatJewelCaseBack.h"
#include "app/document/CSheetItemFormatJewelCaseFront.h"
#include "app/document/CSheetItemFormatSlimCase.h"

#include "app/core/CWXError.h"
#include "app/core/Enumerations.h"
#include "app/core/ToolkitText.h"
#include "app/core/XmlConversion.h"

#include <cmath>

namespace slx {

bool IsZeroLength(double millimetres)
{
    return std::fabs(millimetres) < 0.0001;
}

tovu::P<CSheetItemFormat> CSheetItemFormat::NewInstance(int type)
{
    switch (type) {
    case ItemType::DVDCase:
        return tovu::adopt<CSheetItemFormat>(new CSheetItemFormatDVDCase);
    case ItemType::Booklet:
        return tovu::adopt<CSheetItemFormat>(new CSheetItemFormatBooklet);
    case ItemType::SlimCase:
        return tovu::adopt<CSheetItemFormat>(new CSheetItemFormatSlimCase);
    case ItemType::JewelCaseFront:
        return tovu::adopt<CSheetItemFormat>(new CSheetItemFormatJewelCaseFront);
    case ItemType::JewelCaseBack:
        return tovu::adopt<CSheetItemFormat>(new CSheetItemFormatJewelCaseBack);
    case ItemType::Disc:
        return tovu::adopt<CSheetItemFormat>(new CSheetItemFormatDisc);
    case ItemType::BluRayCase:
        return tovu::adopt<CSheetItemFormat>(new CSheetItemFormatBluRayCase);
    default:
        throw wxutil::CWXError("CSheetItemFormat.NewInstance unknwown type");
    }
}

wxString CSheetItemFormat::GetDisplayName() const
{
    wxString name = ItemTypeToStr(GetType());
    if (folded)
        name += ","
            + wxutil::Localize(tovu::latin1Literal("Folded"),
                               tovu::latin1Literal("slx.CSheetFormat.Folded"));
    return name;
}

void CSheetItemFormat::ReadXml(const wxXmlNode* node)
{
    GetXmlDouble(node, "top-distance", topDistance);
    GetXmlDouble(node, "left-distance", leftDistance);
    GetXmlDouble(node, "inner-diameter", innerDiameter);
    GetXmlDouble(node, "width-fold", widthFold);
    GetXmlDouble(node, "width", width);
    GetXmlDouble(node, "height", height);
    GetXmlBool(node, "folded", folded);
    GetXmlDouble(node, "background-overlap", backgroundOverlap);
}

void CSheetItemFormat::WriteXml(wxXmlNode* node) const
{
    SetXmlDouble(node, "top-distance", topDistance);
    SetXmlDouble(node, "left-distance", leftDistance);
    SetXmlDouble(node, "width", width);
    SetXmlDouble(node, "height", height);
    if (!IsZeroLength(innerDiameter))
        SetXmlDouble(node, "inner-diameter", innerDiameter);
    if (!IsZeroLength(widthFold))
        SetXmlDouble(node, "width-fold", widthFold);
    if (folded)
        SetXmlBool(node, "folded", true);
    SetXmlDouble(node, "background-overlap", backgroundOverlap);
}

int CSheetItemFormat::GetFoldCount() const
{
    return IsZeroLength(widthFold) ? 0 : 1;
}

ttm::CRect CSheetItemFormat::GetFoldRect(int) const
{
    return {0, 0, widthFold, height};
}

ttm::CRect CSheetItemFormat::SpineRect() const
{
    return {width / 2 - widthFold / 2, 0, widthFold, height};
}

} // namespace slx
