// Painting canvas controls: the handle's square and the canvas button's outlined document
// with its caption.
#include "app/document/CGraphicButtonDocument.h"
#include "app/document/CGraphicDocument.h"
#include "app/document/CGraphicHandle.h"
#include "app/document/CGraphicRectangle.h"

#include "tests/app/paint/PixelProbes.h"

#include "app/paint/CEffectDC.h"
#include "app/paint/CPaintInfo.h"

#include "app/core/CSkinManager.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/settings.h>

#include <functional>
#include <utility>

namespace slx {
namespace {

const wxColour kBackground(0, 0, 96);

/// Paints on a dark blue 120 x 80 canvas at 2 pixels per mm, through an effect context
/// when asked.
wxImage paint(CGraphicBase& control, bool throughEffects = false)
{
    wxBitmap target(120, 80, 24);
    {
        wxMemoryDC memory(target);
        memory.SetBackground(wxBrush(kBackground));
        memory.Clear();
        CEffectDC effects(memory);
        CPaintInfo info;
        info.dc = throughEffects ? static_cast<wxDC*>(&effects) : &memory;
        info.matrix = ttm::CMatrix::scaling(2, 2);
        info.deviceRect = ttm::CRect(0, 0, 120, 80);
        control.Paint(info);
    }
    return target.ConvertToImage();
}

wxColour pixel(const wxImage& image, int x, int y)
{
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

TEST(ControlPaintTest, HandleIsAnEightPixelSquareAtItsTruncatedCentre)
{
    // The centre maps to (100.6, 50.2): the square covers 96 to 103 and 46 to 53.
    tovu::P<CGraphicHandle> handle = CGraphicHandle::Create(CGraphicHandle::TopLeft);
    handle->SetCenter(50.3, 25.1);
    const wxColour frame = wxSystemSettings::GetColour(wxSYS_COLOUR_INACTIVECAPTION);
    const wxImage plain = paint(*handle);
    EXPECT_EQ(*wxWHITE, pixel(plain, 100, 50));
    EXPECT_EQ(frame, pixel(plain, 96, 50));
    EXPECT_EQ(frame, pixel(plain, 103, 50));
    EXPECT_EQ(frame, pixel(plain, 100, 46));
    EXPECT_EQ(frame, pixel(plain, 100, 53));
    EXPECT_EQ(kBackground, pixel(plain, 95, 50));
    EXPECT_EQ(kBackground, pixel(plain, 104, 50));
    EXPECT_EQ(kBackground, pixel(plain, 100, 54));

    handle->SetEditFlags(handle->GetEditFlags() | CGraphicBase::kHovered);
    EXPECT_EQ(*wxRED, pixel(paint(*handle), 100, 50));
}

TEST(ControlPaintTest, CanvasButtonOutlinesItsDocumentInTheSkinColours)
{
    const tovu::P<CSkinManager> skin = CSkinManager::Create(wxFileName::DirName("/nonexistent"));
    tovu::P<CGraphicButtonDocument> button = CGraphicButtonDocument::Create();
    button->SetSkin(skin.get());
    button->SetCenter(30, 20);
    const wxImage empty = paint(*button, true);
    EXPECT_EQ(120 * 80, testing_support::CountDarkPixels(empty));

    // A black 20 x 10 mm rectangle shown on the button's centre: device (40, 30) to (80, 50).
    tovu::P<CGraphicDocument> document = CGraphicDocument::Create();
    document->AddElement(CGraphicRectangle::Create(*wxBLACK_PEN, *wxBLACK_BRUSH, 200, 300, 20, 10));
    button->SetDocument(document);
    const struct
    {
        bool highlighted;
        unsigned colour;
    } cases[] = {{false, 6}, {true, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.highlighted);
        const int flags = button->GetEditFlags() & ~CGraphicBase::kHovered;
        button->SetEditFlags(flags | (c.highlighted ? CGraphicBase::kHovered : 0));
        const wxImage image = paint(*button, true);
        EXPECT_EQ(skin->GetColour(c.colour), pixel(image, 40, 40));
        EXPECT_EQ(skin->GetColour(c.colour), pixel(image, 60, 30));
        EXPECT_EQ(kBackground, pixel(image, 39, 40));
        // The transparent fixed brush leaves the inside as it was.
        EXPECT_EQ(kBackground, pixel(image, 50, 35));
    }

    // A plain context keeps the elements' own pens and brushes.
    EXPECT_EQ(*wxBLACK, pixel(paint(*button), 50, 35));

    // The caption is a hint bitmap, its halo in the style's grey, centred on the button.
    button->SetCaption("Swap");
    for (const auto& c : {std::pair(false, 230), std::pair(true, 200)}) {
        SCOPED_TRACE(c.first);
        const int flags = button->GetEditFlags() & ~CGraphicBase::kHovered;
        button->SetEditFlags(flags | (c.first ? CGraphicBase::kHovered : 0));
        const wxImage captioned = paint(*button, true);
        wxRect halo;
        int letters = 0;
        for (int y = 0; y < captioned.GetHeight(); ++y) {
            for (int x = 0; x < captioned.GetWidth(); ++x) {
                const wxColour seen = pixel(captioned, x, y);
                if (seen == wxColour(c.second, c.second, c.second))
                    halo = halo.IsEmpty() ? wxRect(x, y, 1, 1) : halo.Union(wxRect(x, y, 1, 1));
                letters += seen.Red() < 90 && seen.Blue() < 90 ? 1 : 0;
            }
        }
        EXPECT_GT(letters, 20);
        EXPECT_NEAR(halo.x + halo.width / 2.0, 60, 2);
        EXPECT_NEAR(halo.y + halo.height / 2.0, 40, 2);
    }
}

} // namespace
} // namespace slx
