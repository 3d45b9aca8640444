/*
 * Creates, copies and stores item slots and builds the shapes that picture them. NewInstance maps
 * a type value to its class, and Clone and the sheet's reader both go through it. The base shape
 * methods serve a plain rectangular item, while the protected helpers supply the variants for
 * foldable items and for wraps with a centred spine. All shapes are computed from the same few
 * fields, with the item's corner at (0, 0) and the overlap reaching into negative coordinates.
 * Rectangles take a position and a size, but AddRegion takes two corners, so the same area is
 * written differently for each.
 */
#include "app/document/CSheetItemFormat.h"

#include "app/document/CSheetItemFormatBluRayCase.h"
#include "app/document/CSheetItemFormatBooklet.h"
#include "app/document/CSheetItemFormatDVDCase.h"
#include "app/document/CSheetItemFormatDisc.h"
#include "app/document/CSheetItemFormatJewelCaseBack.h"
#include "app/document/CSheetItemFormatJewelCaseFront.h"
#include "app/document/CSheetItemFormatSlimCase.h"

#include "app/document/CGraphicContainer.h"
#include "app/document/CGraphicDocument.h"
#include "app/document/CGraphicHotspot.h"
#include "app/document/CGraphicLine.h"
#include "app/document/CGraphicRectangle.h"

#include "app/core/CWXError.h"
#include "app/core/Enumerations.h"
#include "app/core/LocalText.h"
#include "app/core/ToolkitText.h"
#include "app/core/XmlConversion.h"

#include <cmath>
#include <string>

namespace slx {

bool IsZeroLength(double millimetres)
{
    // The tolerance absorbs rounding in lengths that were calculated or read from text. The
    // comparison is strict and ignores the sign: -0.00005 counts as zero, 0.0001 does not.
    return std::fabs(millimetres) < 0.0001;
}

tovu::P<CSheetItemFormat> CSheetItemFormat::NewInstance(int type)
{
    // Each new kind needs a case here, or cloning and loading it will throw. Adopting as the base
    // type gives every branch the same return type.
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

tovu::P<CSheetItemFormat> CSheetItemFormat::Clone() const
{
    // The new item starts with the defaults of its kind, then every field is overwritten. A field
    // added to the class must be copied here as well, or clones will silently keep the default.
    tovu::P<CSheetItemFormat> item = NewInstance(GetType());
    item->topDistance = topDistance;
    item->leftDistance = leftDistance;
    item->innerDiameter = innerDiameter;
    item->width = width;
    item->height = height;
    item->widthFold = widthFold;
    item->backgroundOverlap = backgroundOverlap;
    item->folded = folded;
    return item;
}

wxString CSheetItemFormat::GetDisplayName() const
{
    wxString name = ItemTypeToStr(GetType());
    if (folded)
        name += "," + LocalText("slx.CSheetFormat.Folded", "Folded");
    return name;
}

void CSheetItemFormat::ReadXml(const CXmlNode* node)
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

void CSheetItemFormat::WriteXml(CXmlNode* node) const
{
    SetXmlDouble(node, "top-distance", topDistance);
    SetXmlDouble(node, "left-distance", leftDistance);
    SetXmlDouble(node, "width", width);
    SetXmlDouble(node, "height", height);
    // Zero lengths and a false flag are left out to keep the XML short. ReadXml does not touch a
    // field whose attribute is absent, so the reading item keeps what it held before.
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
    // The count follows the strip width alone and does not look at the folded flag.
    return IsZeroLength(widthFold) ? 0 : 1;
}

ttm::CRect CSheetItemFormat::GetFoldRect(int) const
{
    // There is at most one strip here, at the left edge, so the index is ignored.
    return {0, 0, widthFold, height};
}

ttm::CRect CSheetItemFormat::SpineRect() const
{
    // With a width of 273 and a fold of 14 the strip starts at 136.5 - 7 = 129.5 and ends at
    // 143.5.
    return {width / 2 - widthFold / 2, 0, widthFold, height};
}

bool CSheetItemFormat::CreateBackgroundShape(CGraphicContainer& target, int) const
{
    const double o = backgroundOverlap;
    // The overlap is added on both sides, hence twice in the size: a width of 120 with an overlap
    // of 3 runs from -3 to 123, which is 126 wide. The transparent pen keeps a border from being
    // drawn around the area.
    target.AddElement(CGraphicRectangle::Create(*wxTRANSPARENT_PEN, *wxWHITE_BRUSH, -o, -o,
                                                width + 2 * o, height + 2 * o));
    return true;
}

bool CSheetItemFormat::CreateOutlineShape(CGraphicContainer&, int) const
{
    return false;
}

bool CSheetItemFormat::AddCropMarks(CGraphicContainer& target) const
{
    UpdateBracket bracket(target);
    // Corner marks run along the item's edges: the one at (0, 0) goes to (5, 0) and to (0, 5).
    AddMark(target, 0, 0, kRight | kDown);
    AddMark(target, width, 0, kLeft | kDown);
    AddMark(target, width, height, kLeft | kUp);
    AddMark(target, 0, height, kUp | kRight);
    // Halfway down each side the two lines join into a 10 mm stretch of the edge, from 55 to 65
    // for a height of 120.
    AddMark(target, 0, height / 2, kUp | kDown);
    AddMark(target, width, height / 2, kUp | kDown);
    if (folded) {
        AddMark(target, width / 2, 0, kLeft | kUp | kRight);
        AddMark(target, width / 2, height, kLeft | kRight | kDown);
    }
    return true;
}

bool CSheetItemFormat::AddRegions(CGraphicContainer& controls) const
{
    const double o = backgroundOverlap;
    {
        UpdateBracket bracket(controls);
        // These are corner coordinates, so the overlap is added once to the far side, unlike the
        // sizes given to SetContentBox below.
        AddRegion(controls, "background", "slx.CSheetItemFormat.Background", "Background", -o, -o,
                  width + o, height + o);
        if (folded) {
            // The two halves meet at the fold and reach into the overlap on their outer sides.
            // With a width of 240, a fold at 120 and an overlap of 3, back covers x from -3 to 120
            // and front from 120 to 243.
            AddRegion(controls, "back", "slx.CSheetItemFormat.Back", "Back", -o, -o, widthFold,
                      height + o);
            AddRegion(controls, "front", "slx.CSheetItemFormat.Front", "Front", widthFold, -o,
                      width + o, height + o);
        }
    }
    controls.SetContentBox({-o, -o, width + 2 * o, height + 2 * o});
    return true;
}

bool CSheetItemFormat::CreatePrintableAreaShape(CGraphicContainer& target) const
{
    const double o = backgroundOverlap;
    // Both pen and brush are transparent: the rectangle only contributes its extent.
    target.AddElement(CGraphicRectangle::Create(*wxTRANSPARENT_PEN, *wxTRANSPARENT_BRUSH, -o, -o,
                                                width + 2 * o, height + 2 * o));
    return true;
}

wxPen CSheetItemFormat::DottedGreyPen()
{
    return wxPen(wxColour(128, 128, 128), 1, wxPENSTYLE_DOT);
}

wxPen CSheetItemFormat::MarkPen()
{
    return wxPen(wxColour(128, 128, 128), 1, wxPENSTYLE_SOLID);
}

wxBrush CSheetItemFormat::LightFill(int mode)
{
    // Only mode 1 is special; any other value gives the darker grey.
    return mode == 1 ? *wxWHITE_BRUSH : wxBrush(wxColour(200, 200, 200));
}

wxBrush CSheetItemFormat::DarkFill(int mode)
{
    return wxBrush(mode == 1 ? wxColour(230, 230, 230) : wxColour(170, 170, 170));
}

bool CSheetItemFormat::AddFoldablePreview(CGraphicContainer& target, const wxBrush& fill) const
{
    // The shapes are gathered in a separate document and handed to the target in a single call.
    const auto shapes = CGraphicDocument::Create();
    shapes->AddElement(CGraphicRectangle::Create(*wxBLACK_PEN, fill, 0, 0, width, height));
    if (folded)
        AddFoldLine(*shapes, widthFold);
    AddOverlapFrame(*shapes);
    target.AppendElements(*shapes);
    return true;
}

bool CSheetItemFormat::AddFoldableOutline(CGraphicContainer& target) const
{
    target.AddElement(
        CGraphicRectangle::Create(*wxBLACK_PEN, *wxTRANSPARENT_BRUSH, 0, 0, width, height));
    if (folded)
        AddFoldLine(target, widthFold);
    return true;
}

bool CSheetItemFormat::AddCaseWrapPreview(CGraphicContainer& target, int mode) const
{
    const auto shapes = CGraphicDocument::Create();
    // Taking the strip from SpineRect keeps the preview and the outline in agreement about where
    // the spine lies.
    const ttm::CRect spine = SpineRect();
    shapes->AddElement(
        CGraphicRectangle::Create(*wxBLACK_PEN, LightFill(mode), 0, 0, width, height));
    shapes->AddElement(CGraphicRectangle::Create(*wxBLACK_PEN, DarkFill(mode), spine.x, spine.y,
                                                 spine.width, spine.height));
    AddOverlapFrame(*shapes);
    target.AppendElements(*shapes);
    return true;
}

bool CSheetItemFormat::AddCaseWrapOutline(CGraphicContainer& target) const
{
    const auto shapes = CGraphicDocument::Create();
    const ttm::CRect spine = SpineRect();
    shapes->AddElement(
        CGraphicRectangle::Create(*wxBLACK_PEN, *wxTRANSPARENT_BRUSH, 0, 0, width, height));
    shapes->AddElement(CGraphicRectangle::Create(DottedGreyPen(), *wxTRANSPARENT_BRUSH, spine.x,
                                                 spine.y, spine.width, spine.height));
    target.AppendElements(*shapes);
    return true;
}

void CSheetItemFormat::AddCaseWrapCropMarks(CGraphicContainer& target) const
{
    // The qualified name skips virtual dispatch. An override of AddCropMarks that uses this helper
    // would otherwise be called again from here without end.
    CSheetItemFormat::AddCropMarks(target);
    // These two positions are the left and right edges of SpineRect, so the marks line up with the
    // drawn spine.
    AddFoldMarks(target, width / 2 - widthFold / 2, width / 2 + widthFold / 2);
}

void CSheetItemFormat::AddCaseWrapRegions(CGraphicContainer& controls, const char* keyPrefix) const
{
    // Qualified for the same reason as in AddCaseWrapCropMarks. This call also sets the content
    // box, which the regions added below leave unchanged.
    CSheetItemFormat::AddRegions(controls);
    const std::string prefix(keyPrefix);
    const double left = width / 2 - widthFold / 2;
    const double right = width / 2 + widthFold / 2;
    UpdateBracket bracket(controls);
    // The three regions share their borders and stay within the item, without the overlap: for a
    // width of 273 and a fold of 14 they are 0 to 129.5, 129.5 to 143.5 and 143.5 to 273. Each
    // joined key is a temporary string that lives until the call ends, so AddRegion must not hold
    // on to the pointer.
    AddRegion(controls, "back", (prefix + "Back").c_str(), "Back", 0, 0, left, height);
    AddRegion(controls, "spine", (prefix + "Fold").c_str(), "Spine", left, 0, right, height);
    AddRegion(controls, "front", (prefix + "Front").c_str(), "Front", right, 0, width, height);
}

void CSheetItemFormat::AddFoldMarks(CGraphicContainer& target, double left, double right) const
{
    UpdateBracket bracket(target);
    AddMark(target, left, 0, kLeft | kUp | kRight);
    AddMark(target, right, 0, kLeft | kUp | kRight);
    AddMark(target, left, height, kLeft | kRight | kDown);
    AddMark(target, right, height, kLeft | kRight | kDown);
}

void CSheetItemFormat::AddFoldLine(CGraphicContainer& target, double x) const
{
    // The line stops 1 mm short of both edges: for a height of 120 it runs from 1 to 119.
    target.AddElement(CGraphicLine::Create(DottedGreyPen(), x, 1, x, height - 1));
}

void CSheetItemFormat::AddOverlapFrame(CGraphicContainer& target) const
{
    const double o = backgroundOverlap;
    // Without overlap the frame would fall exactly on the item's own outline.
    if (IsZeroLength(o))
        return;
    target.AddElement(CGraphicRectangle::Create(DottedGreyPen(), *wxTRANSPARENT_BRUSH, -o, -o,
                                                width + 2 * o, height + 2 * o));
}

void CSheetItemFormat::AddMark(CGraphicContainer& target, double x, double y, int directions)
{
    constexpr double kLength = 5;
    constexpr double kLineWidth = 0.2;
    const struct
    {
        int direction;
        double dx, dy;
    } lines[] = {
        {kLeft, -kLength, 0}, {kUp, 0, -kLength}, {kRight, kLength, 0}, {kDown, 0, kLength}};
    // Each bit set in the mask adds one line. kLeft | kDown is 9, so at (120, 0) the lines go to
    // (115, 0) and (120, 5).
    for (const auto& line : lines) {
        if (directions & line.direction)
            target.AddElement(
                CGraphicLine::Create(MarkPen(), x, y, x + line.dx, y + line.dy, kLineWidth));
    }
}

void CSheetItemFormat::AddRegion(CGraphicContainer& controls, const char* key,
                                 const char* translationKey, const char* englishLabel, double x1,
                                 double y1, double x2, double y2)
{
    // The hot spot wants a size, so the corners are subtracted: x from -3 to 120 gives a width of
    // 123. The second corner must therefore lie right of and below the first.
    const auto spot = CGraphicHotspot::Create(x1, y1, x2 - x1, y2 - y1);
    // The untranslated key identifies the region as name and as tag; only the label depends on the
    // language.
    spot->SetName(key);
    spot->SetTag(key, true);
    spot->SetLabel(LocalText(translationKey, englishLabel));
    controls.AddElement(spot);
}

} // namespace slx
