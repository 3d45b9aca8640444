// Painting a design through the document mask, with stand-in elements that fill their
// device rectangle.
#include "app/document/CGraphicDocument.h"
#include "app/document/CGraphicDocumentMask.h"

#include "tests/app/document/TestElements.h"
#include "tests/support/ScratchFolder.h"

#include "app/paint/CEffectDC.h"
#include "app/paint/CPaintInfo.h"
#include "app/paint/DevicePixels.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <gtest/gtest.h>
#include <wx/dcgraph.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/image.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace slx {
namespace {

// Fills the device rectangle of its bounds with one solid colour and no outline, so a test can
// work out each expected pixel from position, size and paint matrix alone.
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
        // Bounds are in mm and the matrix takes them to device pixels: at 2 pixels per mm, an
        // element at 5, 5 of size 5 becomes 10, 10 with size 10 and so covers pixels 10 to 19.
        const ttm::CRect r = info.matrix.transformRect(GetBounds());
        // The corner is in device pixels already, so a default matrix is passed and only the step
        // to whole pixels is left. Without a point to draw at, the element paints nothing.
        const std::optional<wxPoint> corner = ToDevicePoint(ttm::CMatrix(), r.x, r.y);
        if (!corner)
            return;
        // With an outline the rectangle would not end exactly at the pixels the tests probe on
        // either side of its edge.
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

wxColour maskPixel(const wxImage& image, int x, int y)
{
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

/// Paints the document through the mask onto a blue 40 x 40 device at 2 pixels per mm.
wxImage paintThrough(CGraphicDocumentMask& mask, CGraphicDocument& document)
{
    wxBitmap target(40, 40, 24);
    {
        // The inner block ends the life of the device context before the bitmap is converted,
        // because a bitmap should not be read while it is still selected into one.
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

    // A mask without elements hides nothing. The design is 20 mm wide, 40 pixels here, so this
    // pixel is red until the first mask element is added.
    EXPECT_EQ(red, maskPixel(paintThrough(*mask, *document), 2, 30));

    // This opens pixels 10 to 19 in both directions. The pointer is kept because the element is
    // moved further down.
    tovu::P<FillElement> window = FillElement::create(*wxWHITE, 5, 5, 5);
    mask->AddElement(window);
    // One step short of white in red alone, over pixels 24 to 33. It must stay closed, which the
    // probe at 26, 26 checks: only pure white lets the design through.
    mask->AddElement(FillElement::create(wxColour(254, 255, 255), 12, 12, 5));
    const wxImage masked = paintThrough(*mask, *document);
    // The first and last open pixels, 10 and 19, are followed by their closed neighbours, 9 and
    // 20, so a window shifted or grown by a single pixel fails.
    EXPECT_EQ(red, maskPixel(masked, 10, 10));
    EXPECT_EQ(red, maskPixel(masked, 19, 19));
    EXPECT_EQ(blue, maskPixel(masked, 9, 9));
    EXPECT_EQ(blue, maskPixel(masked, 20, 20));
    EXPECT_EQ(blue, maskPixel(masked, 26, 26));
    EXPECT_EQ(blue, maskPixel(masked, 2, 30));

    // A changed mask element is followed on the next paint.
    window->SetTopLeft(0, 0);
    // The window now covers pixels 0 to 9. The same mask object is painted again, so a mask
    // picture kept from the last paint would still show red at 15, 15 and blue at 1, 1.
    const wxImage moved = paintThrough(*mask, *document);
    EXPECT_EQ(red, maskPixel(moved, 1, 1));
    EXPECT_EQ(blue, maskPixel(moved, 15, 15));
}

TEST(DocumentMaskTest, MaskBitmapIsKeptForTheSameDevice)
{
    tovu::P<CGraphicDocumentMask> mask = CGraphicDocumentMask::Create();
    mask->AddElement(FillElement::create(*wxWHITE, 5, 5, 5));
    CPaintInfo info;
    info.matrix = ttm::CMatrix::scaling(2, 2);
    info.deviceRect = ttm::CRect(0, 0, 40, 40);
    // No device context is set in the paint info: matrix and device rectangle are enough to build
    // the mask bitmap. This copy shares its data with the bitmap it came from, which is what
    // IsSameAs compares below.
    const wxBitmap first = mask->GetMaskBitmap(info);
    ASSERT_TRUE(first.IsOk());
    ASSERT_NE(nullptr, first.GetMask());

    // The third value is the shift in x. A twentieth of a pixel is too little to rebuild the
    // bitmap, while the whole pixel tried next gives a new one.
    info.matrix = ttm::CMatrix(2, 0, 0.05, 0, 2, 0, 0, 0, 1);
    EXPECT_TRUE(first.IsSameAs(mask->GetMaskBitmap(info)));
    info.matrix = ttm::CMatrix(2, 0, 1, 0, 2, 0, 0, 0, 1);
    EXPECT_FALSE(first.IsSameAs(mask->GetMaskBitmap(info)));
    // Half a pixel of width leaves no whole pixel to hold a mask, and the result is an invalid
    // bitmap.
    info.deviceRect = ttm::CRect(0, 0, 0.5, 40);
    EXPECT_FALSE(mask->GetMaskBitmap(info).IsOk());
}

/// A disc of `size` mm with a hole of half its size: white disc, black hole.
class RingElement : public testing_support::TestElement
{
public:
    static tovu::P<RingElement> create(double x, double y, double size)
    {
        tovu::P<RingElement> element = tovu::adopt(new RingElement());
        element->SetSize(size, size);
        element->SetTopLeft(x, y);
        return element;
    }

    void Paint(CPaintInfo& info) override
    {
        const ttm::CRect r = info.matrix.transformRect(GetBounds());
        const int x = static_cast<int>(r.x);
        const int y = static_cast<int>(r.y);
        const int size = static_cast<int>(r.width);
        info.dc->SetPen(*wxTRANSPARENT_PEN);
        // The disc has to come first, since the black hole is painted over it.
        info.dc->SetBrush(*wxWHITE_BRUSH);
        info.dc->DrawEllipse(x, y, size, size);
        info.dc->SetBrush(*wxBLACK_BRUSH);
        // A quarter of the size on each side centres the hole: for 40 pixels it starts at 10 and
        // is 20 wide, so it ends at 30.
        info.dc->DrawEllipse(x + size / 4, y + size / 4, size / 2, size / 2);
    }

private:
    RingElement() : TestElement(GraphicType::Circle) {}
};

/// A ring mask over a red design, painted for print at 2 pixels per mm on `cr`, which is
/// blue where nothing is painted.
void printThroughRing(cairo_t* cr)
{
    // The blue ground goes on through cairo itself, before the mask is involved, so blue in the
    // result means that the design was kept out there.
    cairo_set_source_rgb(cr, 0, 0, 1);
    cairo_paint(cr);
    tovu::P<CGraphicDocument> document = CGraphicDocument::Create();
    document->AddElement(FillElement::create(wxColour(255, 0, 0), 0, 0, 20));
    tovu::P<CGraphicDocumentMask> mask = CGraphicDocumentMask::Create();
    mask->AddElement(RingElement::create(0, 0, 20));
    // The device context draws on the caller's cairo context and is gone when this function
    // returns, so the caller can then destroy its own reference and read the surface.
    wxGCDC dc(wxGraphicsContext::CreateFromNative(cr));
    CPaintInfo info;
    info.dc = &dc;
    // This flag is what sets this paint apart from the bitmap paints of the other tests; the two
    // tests using this function check that the ring's shapes then bound the design.
    info.printing = true;
    info.matrix = ttm::CMatrix::scaling(2, 2);
    info.deviceRect = ttm::CRect(0, 0, 40, 40);
    mask->PaintMasked(info, *document);
}

TEST(DocumentMaskTest, PrintingClipsWithTheMaskShapes)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 40, 40);
    cairo_t* cr = cairo_create(surface);
    printThroughRing(cr);
    cairo_destroy(cr);
    // Drawing still pending has to reach the memory before the pixels are read directly.
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    auto isRed = [&](int x, int y) {
        // Rows are stride bytes apart and each pixel is a 32-bit word in the machine's byte order.
        // The top byte is unused in this format, so it is masked off before comparing.
        const auto word = *reinterpret_cast<const uint32_t*>(data + y * stride + 4 * x);
        return (word & 0xFFFFFF) == 0xFF0000;
    };
    struct Case
    {
        const char* where;
        int x;
        int y;
        bool red;
    };
    // The ring is centred on 20, 20 with an outer radius of 20 and a hole of radius 10. The point
    // 4, 20 lies 16 from the centre and is red, 12, 20 lies 8 away and is in the hole, and 2, 2
    // lies about 25 away, outside the disc.
    const Case cases[] = {
        {"ring, left", 4, 20, true},   {"ring, top", 20, 3, true}, {"hole", 20, 20, false},
        {"hole, edge", 12, 20, false}, {"corner", 2, 2, false},    {"corner", 38, 38, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        EXPECT_EQ(c.red, isRed(c.x, c.y));
    }
    // The pixel data belongs to the surface, so it is released only after the last probe.
    cairo_surface_destroy(surface);
}

TEST(DocumentMaskTest, PrintedMaskStaysVector)
{
    ScratchFolder folder;
    auto pdfText = [&](const std::function<void(cairo_t*)>& draw) {
        // Each call writes the same path again, so the text has to be read before the next call.
        const std::string path = folder / "page.pdf";
        cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), 40, 40);
        cairo_t* cr = cairo_create(surface);
        draw(cr);
        cairo_destroy(cr);
        // Finishing the surface writes the end of the PDF; the file is complete only after this.
        cairo_surface_finish(surface);
        cairo_surface_destroy(surface);
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // The probe finds a picture when there is one.
    const std::string withPicture = pdfText([](cairo_t* cr) {
        wxGCDC dc(wxGraphicsContext::CreateFromNative(cr));
        dc.DrawBitmap(wxBitmap(wxImage(8, 8)), 0, 0);
    });
    // Without this check the search for a picture below could pass merely because the PDF names
    // pictures in some other way.
    EXPECT_NE(std::string::npos, withPicture.find("/Subtype /Image"));
    const std::string masked = pdfText(printThroughRing);
    EXPECT_EQ(std::string::npos, masked.find("/Subtype /Image"));
    // The end marker shows that a whole PDF was written, so the missing picture is not the result
    // of an empty or broken file.
    EXPECT_NE(std::string::npos, masked.find("%%EOF"));
}

TEST(DocumentMaskTest, OffscreenPaintKeepsTheTargetsEffects)
{
    tovu::P<CGraphicDocument> document = CGraphicDocument::Create();
    document->AddElement(FillElement::create(wxColour(255, 0, 0), 0, 0, 20));
    tovu::P<CGraphicDocumentMask> mask = CGraphicDocumentMask::Create();
    mask->AddElement(FillElement::create(*wxWHITE, 5, 5, 5));
    struct Case
    {
        const char* name;
        bool grey;
        bool maskMode;
        wxColour inside;
    };
    // Grey takes the weighted brightness of red, 0.299 * 255 = 76.2, hence 76. Mask mode turns the
    // red design white.
    const Case cases[] = {
        {"plain", false, false, wxColour(255, 0, 0)},
        {"grey", true, false, wxColour(76, 76, 76)},
        {"mask mode", false, true, *wxWHITE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wxBitmap target(40, 40, 24);
        {
            wxMemoryDC memory(target);
            // The background is cleared on the inner context, before the effects apply, so it is
            // blue in every case.
            memory.SetBackground(wxBrush(wxColour(0, 0, 255)));
            memory.Clear();
            // The effects sit in this wrapper, not in the bitmap. Masked painting that goes
            // through an offscreen picture has to carry them over, or the inside would stay red.
            CEffectDC dc(memory);
            dc.SetGreyscale(c.grey);
            dc.SetMaskMode(c.maskMode);
            CPaintInfo info;
            info.dc = &dc;
            info.matrix = ttm::CMatrix::scaling(2, 2);
            info.deviceRect = ttm::CRect(0, 0, 40, 40);
            mask->PaintMasked(info, *document);
        }
        const wxImage image = target.ConvertToImage();
        EXPECT_EQ(c.inside, maskPixel(image, 15, 15));
        // Outside the window the background must be untouched: had the effect reached it, blue
        // would have turned grey or white.
        EXPECT_EQ(wxColour(0, 0, 255), maskPixel(image, 25, 25));
        EXPECT_EQ(wxColour(0, 0, 255), maskPixel(image, 2, 2));
    }
}

} // namespace
} // namespace slx
