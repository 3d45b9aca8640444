/*
 * Draws a disc label as concentric circles, since the rectangular shapes of the other formats do
 * not fit it. Every shape derives from the outer diameter, held in the width, and the inner
 * diameter. The background overlap widens the ring both ways, adding to the outer circle and
 * taking from the hole. Preview and outline also show the hub, whose size is a constant and not
 * part of the format.
 */
#include "app/document/CSheetItemFormatDisc.h"

#include "app/document/CGraphicCircle.h"
#include "app/document/CGraphicContainer.h"
#include "app/document/CGraphicDocument.h"

#include "app/core/Enumerations.h"

namespace slx {

CSheetItemFormatDisc::CSheetItemFormatDisc()
{
    width = 117;
    height = 117;
    innerDiameter = 41;
}

int CSheetItemFormatDisc::GetType() const
{
    return ItemType::Disc;
}

namespace {

/// The hole of a disc's hub, in millimetres.
constexpr double kHubDiameter = 15;

} // namespace

bool CSheetItemFormatDisc::CreatePreviewShape(CGraphicContainer& target, int mode) const
{
    // Checked before anything is built, so a refused preview leaves the target as it was.
    if (IsZeroLength(width) || IsZeroLength(innerDiameter))
        return false;
    const double c = width / 2;
    const auto shapes = CGraphicDocument::Create();
    // The filled circles go from the largest to the smallest, because each one covers the middle
    // of the one before; in another order the big disc would hide the rest.
    shapes->AddElement(CGraphicCircle::Create(
        *wxBLACK_PEN, mode == 1 ? *wxWHITE_BRUSH : wxBrush(wxColour(170, 170, 170)), c, c, width));
    shapes->AddElement(CGraphicCircle::Create(
        *wxBLACK_PEN, wxBrush(mode == 1 ? wxColour(230, 230, 230) : wxColour(200, 200, 200)), c, c,
        innerDiameter));
    shapes->AddElement(CGraphicCircle::Create(*wxBLACK_PEN, *wxWHITE_BRUSH, c, c, kHubDiameter));
    // With an overlap of 4 the outer dotted circle is 121 across on a 117 disc, 2 beyond the edge
    // on each side.
    if (!IsZeroLength(backgroundOverlap)) {
        const double o = backgroundOverlap;
        shapes->AddElement(CGraphicCircle::Create(DottedGreyPen(), *wxTRANSPARENT_BRUSH, c,
                                                  height / 2, width + o));
        shapes->AddElement(CGraphicCircle::Create(DottedGreyPen(), *wxTRANSPARENT_BRUSH, c,
                                                  height / 2, innerDiameter - o + 1));
    }
    target.AppendElements(*shapes);
    return true;
}

bool CSheetItemFormatDisc::CreateBackgroundShape(CGraphicContainer& target, int) const
{
    if (IsZeroLength(width) || IsZeroLength(height))
        return false;
    const double c = width / 2;
    // White covers the ring with its bleed and black then cuts the hole: with an overlap of 4 the
    // defaults give 121 and 37.
    target.AddElement(
        CGraphicCircle::Create(*wxWHITE_PEN, *wxWHITE_BRUSH, c, c, width + backgroundOverlap));
    // A bleed as wide as the hole leaves none.
    if (innerDiameter - backgroundOverlap > 0)
        target.AddElement(CGraphicCircle::Create(*wxBLACK_PEN, *wxBLACK_BRUSH, c, c,
                                                 innerDiameter - backgroundOverlap));
    return true;
}

bool CSheetItemFormatDisc::CreateOutlineShape(CGraphicContainer& target, int) const
{
    if (IsZeroLength(width) || IsZeroLength(innerDiameter))
        return false;
    const double c = width / 2;
    const auto shapes = CGraphicDocument::Create();
    for (const double diameter : {width, innerDiameter, kHubDiameter})
        shapes->AddElement(
            CGraphicCircle::Create(*wxBLACK_PEN, *wxTRANSPARENT_BRUSH, c, c, diameter));
    target.AppendElements(*shapes);
    return true;
}

bool CSheetItemFormatDisc::AddCropMarks(CGraphicContainer& target) const
{
    constexpr double kLineWidth = 0.2;
    const double c = width / 2;
    // Lives until the return, so both circles are added inside one bracket.
    UpdateBracket bracket(target);
    for (const double diameter : {width, innerDiameter})
        target.AddElement(CGraphicCircle::Create(DottedGreyPen(), *wxTRANSPARENT_BRUSH, c, c,
                                                 diameter, kLineWidth));
    return true;
}

bool CSheetItemFormatDisc::CreatePrintableAreaShape(CGraphicContainer& target) const
{
    // Pen and brush are both transparent, so the circle leaves no ink and matters only by its
    // geometry.
    target.AddElement(CGraphicCircle::Create(*wxTRANSPARENT_PEN, *wxTRANSPARENT_BRUSH, width / 2,
                                             height / 2, width + backgroundOverlap));
    return true;
}

} // namespace slx
