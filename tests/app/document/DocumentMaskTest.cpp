// Painting a design through the document mask, with stand-in elements that fill their
// device rectangle.
#include "app/document/CGraphicDocument.h"
#include "app/document/CGraphicDocumentMask.h"

#include "tests/app/document/TestElements.h"

#include "app/paint/CPaintInfo.h"
#include "app/paint/DevicePixels.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

namespace slx {
namespace {

class FillElement : public testing_support::TestElement
{
public:
    static tovu::P<FillElement> create(const wxColour& colour, double x, double y, double size)
    {
        tovu::P<FillElement> element = tovu::adopt(new FillElement(colour));
        element->SetSize(size, size);
        element->SetTopLeft(x, y);
        return element;
    }

    void Paint(CPaintInfo& info) override
    {
        const ttm::CRect r = info.matrix.transformRect(GetBounds());
        const std::optional<wxPoint> corner = ToDevicePoint(ttm::CMatrix(), r.x, r.y);
        if (!corner)
            return;
        info.dc->SetPen(*wxTRANSPARENT_PEN);
        info.dc->SetBrush(wxBrush(m_colour));
        info.dc->DrawRectangle(corner->x, corner->y, static_cast<int>(r.width),
                               static_cast<int>(r.height));
    }

private:
    explicit FillElement(const wxColour& colour)
        : TestElement(GraphicType::Rectangle), m_colour(colour)
    {}

    wxColour m_colour;
};

wxColour pixel(const wxImage& image, int x, int y)
{
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

/// Paints the document through the mask onto a blue 40 x 40 device at 2 pixels per mm.
wxImage paintThrough(CGraphicDocumentMask& mask, CGraphicDocument& document)
{
    wxBitmap target(40, 40, 24);
    {
        wxMemoryDC dc(target);
        dc.SetBackground(wxBrush(wxColour(0, 0, 255)));
        dc.Clear();
        CPaintInfo info;
        info.dc = &dc;
        info.matrix = ttm::CMatrix::scaling(2, 2);
        info.deviceRect = ttm::CRect(0, 0, 40, 40);
        mask.PaintMasked(info, document);
    }
    return target.ConvertToImage();
}

TEST(DocumentMaskTest, DesignShowsOnlyWhereTheMaskPaintsWhite)
{
    const wxColour red(255, 0, 0);
    const wxColour blue(0, 0, 255);
    tovu::P<CGraphicDocument> document = CGraphicDocument::Create();
    document->AddElement(FillElement::create(red, 0, 0, 20));
    tovu::P<CGraphicDocumentMask> mask = CGraphicDocumentMask::Create();

    EXPECT_EQ(red, pixel(paintThrough(*mask, *document), 2, 30));

    tovu::P<FillElement> window = FillElement::create(*wxWHITE, 5, 5, 5);
    mask->AddElement(window);
    mask->AddElement(FillElement::create(wxColour(254, 255, 255), 12, 12, 5));
    const wxImage masked = paintThrough(*mask, *document);
    EXPECT_EQ(red, pixel(masked, 10, 10));
    EXPECT_EQ(red, pixel(masked, 19, 19));
    EXPECT_EQ(blue, pixel(masked, 9, 9));
    EXPECT_EQ(blue, pixel(masked, 20, 20));
    EXPECT_EQ(blue, pixel(masked, 26, 26));
    EXPECT_EQ(blue, pixel(masked, 2, 30));

    // A changed mask element is followed on the next paint.
    window->SetTopLeft(0, 0);
    const wxImage moved = paintThrough(*mask, *document);
    EXPECT_EQ(red, pixel(moved, 1, 1));
    EXPECT_EQ(blue, pixel(moved, 15, 15));
}

TEST(DocumentMaskTest, MaskBitmapIsKeptForTheSameDevice)
{
    tovu::P<CGraphicDocumentMask> mask = CGraphicDocumentMask::Create();
    mask->AddElement(FillElement::create(*wxWHITE, 5, 5, 5));
    CPaintInfo info;
    info.matrix = ttm::CMatrix::scaling(2, 2);
    info.deviceRect = ttm::CRect(0, 0, 40, 40);
    const wxBitmap first = mask->GetMaskBitmap(info);
    ASSERT_TRUE(first.IsOk());
    ASSERT_NE(nullptr, first.GetMask());

    info.matrix = ttm::CMatrix(2, 0, 0.05, 0, 2, 0, 0, 0, 1);
    EXPECT_TRUE(first.IsSameAs(mask->GetMaskBitmap(info)));
    info.matrix = ttm::CMatrix(2, 0, 1, 0, 2, 0, 0, 0, 1);
    EXPECT_FALSE(first.IsSameAs(mask->GetMaskBitmap(info)));
    info.deviceRect = ttm::CRect(0, 0, 0.5, 40);
    EXPECT_FALSE(mask->GetMaskBitmap(info).IsOk());
}

} // namespace
} // namespace slx
