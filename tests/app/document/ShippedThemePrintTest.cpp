// The shipped themes as they print: their pictures hold 300 pixels per inch of their printed
// size, and every text of every design keeps WCAG's contrast of 4.5:1 against what lies under
// its letters, filled with a German album.
#include "app/document/CContentItem.h"
#include "app/document/CGraphicDocument.h"
#include "app/document/CGraphicImage.h"
#include "app/document/CItem.h"
#include "app/document/CTheme.h"
#include "app/document/GraphicElements.h"
#include "app/document/GraphicType.h"

#include "tests/app/document/ItemTestSupport.h"

#include "app/paint/CPaintInfo.h"
#include "app/paint/DrawingUtilities.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace slx {
namespace {

constexpr double kPrintPpi = 300;
/// The pictures are measured at this resolution, which resolves the strokes of 5 pt type.
constexpr double kPixelsPerMm = 8;
constexpr double kReadableContrast = 4.5;
/// Of the pixels under a text's letters this share may fall short: grain and the odd speck.
constexpr double kShortShare = 0.02;
/// A pixel counts as part of a letter from this coverage on.
constexpr double kLetterCoverage = 0.6;

/// The album of a German user: umlauts and ß in the title, subtitle and twelve tracks.
tovu::P<CContent> germanAlbum()
{
    static const char* const kTracks[] = {
        "Straße nach Süden",   "Mädchen aus Görlitz", "Über die Brücke", "Größer als wir",
        "Nächte am Fluss",     "Fünf Uhr früh",       "Weiße Segel",     "Zwölf Lichter",
        "Hände voller Sterne", "Müde Straßenbahn",    "Schöne Grüße",    "Heimkehr",
    };
    const tovu::P<CContent> content = CContent::Create();
    content->title = "Lichter der Stadt";
    content->subtitle = wxString::FromUTF8("Live im Görlitzer Park");
    int seconds = 187;
    for (const char* title : kTracks) {
        const tovu::P<CContentItem> item = CContentItem::Create();
        item->title = wxString::FromUTF8(title);
        item->hasTitle = true;
        item->duration = seconds;
        item->hasDuration = true;
        seconds += 23;
        content->AddItem(item);
    }
    return content;
}

bool showsText(const CGraphicElement& element)
{
    switch (element.GetType()) {
    case GraphicType::Text:
    case GraphicType::TextCircle:
    case GraphicType::Table:
    case GraphicType::TableContent:
        return true;
    default:
        return false;
    }
}

class ShippedThemePrintTest : public testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        RegisterGraphicElements();
        theme = CTheme::Create();
        ASSERT_TRUE(CTheme::Load(
            wxFileName(SHIPPED_THEMES_DIR, wxString::FromUTF8(GetParam()) + ".slxtheme"), *theme,
            nullptr, false));
    }

    /// The item's design area in pixels: the whole item.
    static wxRect wholeItem(const CSheetItemFormat& format)
    {
        return wxRect(0, 0, static_cast<int>(std::ceil(format.width * kPixelsPerMm)),
                      static_cast<int>(std::ceil(format.height * kPixelsPerMm)));
    }

    /// Where `element` may paint in the item, in pixels: its bounds with a margin for letters
    /// that reach past its frame.
    static wxRect areaOf(const CSheetItemFormat& format, const CGraphicElement& element)
    {
        const ttm::CRect bounds = element.GetBounds();
        constexpr double kMarginMm = 5;
        const wxRect area(
            static_cast<int>(std::floor((bounds.x - kMarginMm) * kPixelsPerMm)),
            static_cast<int>(std::floor((bounds.y - kMarginMm) * kPixelsPerMm)),
            static_cast<int>(std::ceil((bounds.width + 2 * kMarginMm) * kPixelsPerMm)),
            static_cast<int>(std::ceil((bounds.height + 2 * kMarginMm) * kPixelsPerMm)));
        return area.Intersect(wholeItem(format));
    }

    /// The pixels `area` of the item's design, painted on `paper` by `paint`. (A text is
    /// painted over its own area alone: the whole item for each of them costs most of the
    /// test's time in allocations and conversions.)
    wxImage paintItem(const wxRect& area, const wxColour& paper,
                      const std::function<void(CPaintInfo&)>& paint) const
    {
        wxBitmap bitmap(area.width, area.height, 24);
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(wxBrush(paper));
            dc.Clear();
            CPaintInfo info;
            info.dc = &dc;
            info.matrix = ttm::CMatrix::translation(-area.x, -area.y)
                * ttm::CMatrix::scaling(kPixelsPerMm, kPixelsPerMm);
            info.deviceRect = ttm::CRect(0, 0, area.width, area.height);
            info.paintMode = PaintModePrintPreview;
            paint(info);
        }
        return bitmap.ConvertToImage();
    }

    tovu::P<CTheme> theme;
};

TEST_P(ShippedThemePrintTest, PicturesHold300PixelsPerInchOfTheirPrintedSize)
{
    int pictures = 0;
    for (int i = 0; i < theme->GetItemCount(); ++i) {
        const tovu::P<CGraphicDocument> design = theme->GetItem(i)->GetDocument();
        SCOPED_TRACE(theme->GetItem(i)->GetDisplayName());
        for (int e = 0; e < design->GetCount(); ++e) {
            const auto* image = dynamic_cast<const CGraphicImage*>(design->GetElement(e).get());
            if (!image)
                continue;
            ++pictures;
            const wxBitmap& bitmap = image->GetBitmap();
            ASSERT_TRUE(bitmap.IsOk());
            const ttm::CPoint size = image->GetSize();
            EXPECT_GE(bitmap.GetWidth() / (size.x / 25.4), kPrintPpi - 0.5) << size.x << " mm";
            EXPECT_GE(bitmap.GetHeight() / (size.y / 25.4), kPrintPpi - 0.5) << size.y << " mm";
        }
    }
    EXPECT_GE(pictures, theme->GetItemCount());
}

TEST_P(ShippedThemePrintTest, EveryTextReadsAgainstWhatLiesUnderItsLetters)
{
    const tovu::P<CContent> content = germanAlbum();
    for (int i = 0; i < theme->GetItemCount(); ++i) {
        const tovu::P<CThemeItem> themeItem = theme->GetItem(i);
        SCOPED_TRACE(themeItem->GetDisplayName());
        const tovu::P<CItem> item = CItem::Create();
        item->SetItemFormat(themeItem->GetFormat()->Clone());
        item->ApplyTheme(*content, *themeItem, theme);
        const CSheetItemFormat& format = *item->GetFormat();
        const tovu::P<CGraphicDocument> design = item->GetDocument();

        std::vector<tovu::P<CGraphicElement>> texts;
        for (int e = 0; e < design->GetCount(); ++e) {
            if (showsText(*design->GetElement(e)))
                texts.push_back(design->GetElement(e));
        }
        ASSERT_FALSE(texts.empty());
        // What lies under the texts: the design without them.
        for (const auto& text : texts)
            text->SetFlag(CGraphicBase::kVisible, false);
        const wxImage wholeUnder =
            paintItem(wholeItem(format), *wxWHITE, [&](CPaintInfo& info) { design->Paint(info); });
        for (const auto& text : texts)
            text->SetFlag(CGraphicBase::kVisible, true);

        for (const auto& text : texts) {
            SCOPED_TRACE(text->GetName());
            // Painted alone on black and on white, a pixel tells its coverage and colour.
            const auto alone = [&](CPaintInfo& info) { text->Paint(info); };
            const wxRect area = areaOf(format, *text);
            ASSERT_FALSE(area.IsEmpty());
            const wxImage onBlack = paintItem(area, *wxBLACK, alone);
            const wxImage onWhite = paintItem(area, *wxWHITE, alone);
            const wxImage under = wholeUnder.GetSubImage(area);
            std::vector<double> contrasts;
            // Read through the pixel data: the image's accessors per pixel cost most of the
            // test's time.
            const unsigned char* const black = onBlack.GetData();
            const unsigned char* const white = onWhite.GetData();
            const unsigned char* const ground = under.GetData();
            const size_t pixels = static_cast<size_t>(under.GetWidth()) * under.GetHeight();
            for (size_t at = 0; at < pixels * 3; at += 3) {
                const double coverage = 1
                    - (white[at] - black[at] + white[at + 1] - black[at + 1] + white[at + 2]
                       - black[at + 2])
                        / 765.0;
                if (coverage < kLetterCoverage)
                    continue;
                const auto level = [&](size_t c) {
                    return static_cast<unsigned char>(
                        std::clamp(black[at + c] / coverage, 0.0, 255.0));
                };
                const wxColour letter(level(0), level(1), level(2));
                const wxColour below(ground[at], ground[at + 1], ground[at + 2]);
                contrasts.push_back(ContrastRatio(letter, below));
            }
            ASSERT_GT(contrasts.size(), 20u) << "the text shows letters";
            const size_t shortOnes = static_cast<size_t>(contrasts.size() * kShortShare);
            std::nth_element(contrasts.begin(), contrasts.begin() + shortOnes, contrasts.end());
            EXPECT_GE(contrasts[shortOnes], kReadableContrast);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedThemePrintTest,
                         testing::ValuesIn(testing_support::kShippedThemes),
                         [](const testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             std::erase(name, ' ');
                             return name;
                         });

} // namespace
} // namespace slx
