// The preview of a paper format: its sheets one under the other with their items, checked
// as shapes and as pixels, and written as a picture into the build tree for a person to look at.
#include "app/document/CDocumentFormat.h"
#include "app/document/CGraphicDocument.h"

#include "app/core/CSkinManager.h"
#include "app/core/CStandardPaths.h"
#include "app/core/Enumerations.h"
#include "app/paint/CPaintInfo.h"
#include "tests/app/document/PaintProbes.h"
#include "tests/app/document/ShapeText.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/image.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace slx {
namespace {

tovu::P<CSheetItemFormat> AddItem(CSheetFormat& sheet, int type, double left, double top)
{
    auto item = sheet.AddItem(CSheetItemFormat::NewInstance(type));
    item->leftDistance = left;
    item->topDistance = top;
    return item;
}

/// A jewel case on portrait A4, a DVD wrap with overlap on landscape A4 and two disc labels
/// on US Letter.
tovu::P<CDocumentFormat> ThreeSheetFormat()
{
    auto format = CDocumentFormat::Create();
    format->SetSheetCount(3);
    CSheetFormat& jewel = *format->GetSheet(0);
    AddItem(jewel, ItemType::JewelCaseFront, 44.5, 20);
    AddItem(jewel, ItemType::JewelCaseBack, 29.5, 160);

    CSheetFormat& dvd = *format->GetSheet(1);
    dvd.orientation = Orientation::Landscape;
    AddItem(dvd, ItemType::DVDCase, 12, 13.5)->backgroundOverlap = 3;

    CSheetFormat& discs = *format->GetSheet(2);
    discs.paperId = wxPAPER_LETTER;
    discs.width = 215.9;
    discs.height = 279.4;
    AddItem(discs, ItemType::Disc, 49.45, 15);
    AddItem(discs, ItemType::Disc, 49.45, 147);
    return format;
}

TEST(FormatPreviewTest, SheetsStandOneUnderTheOtherWithTheirItems)
{
    const auto preview = CGraphicDocument::Create();
    EXPECT_TRUE(ThreeSheetFormat()->CreatePreviewDocument(*preview, false));

    // Without region pictures in the skin every item shows its preview shapes; each sheet
    // starts 10 mm below the one before.
    const std::string black = " pen=000000 ";
    const std::string dot = " pen=808080:dot";
    const std::vector<std::string> expected = {
        "paper 0,0,210,297",
        "rect 44.5,20,121,121" + black + "fill=AAAAAA",
        "rect 29.5,160,151,118" + black + "fill=C8C8C8",
        "line 35.5,161 35.5,277" + dot,
        "line 174.5,161 174.5,277" + dot,
        "paper 0,307,297,210",
        "rect 12,320.5,273,183" + black + "fill=C8C8C8",
        "rect 140.5,320.5,16,183" + black + "fill=AAAAAA",
        "rect 9,317.5,279,189" + dot + " fill=none",
        "paper 0,527,215.9,279.4",
        "circle 107.95,600.5 d117" + black + "fill=AAAAAA",
        "circle 107.95,600.5 d41" + black + "fill=C8C8C8",
        "circle 107.95,600.5 d15" + black + "fill=FFFFFF",
        "circle 107.95,732.5 d117" + black + "fill=AAAAAA",
        "circle 107.95,732.5 d41" + black + "fill=C8C8C8",
        "circle 107.95,732.5 d15" + black + "fill=FFFFFF",
    };
    EXPECT_EQ(testing_support::ShapesOf(*preview), expected);

    // A format without sheets adds nothing.
    const auto empty = CDocumentFormat::Create();
    empty->SetSheetCount(0);
    const auto nothing = CGraphicDocument::Create();
    EXPECT_TRUE(empty->CreatePreviewDocument(*nothing, false));
    EXPECT_EQ(nothing->GetCount(), 0);
}

TEST(FormatPreviewTest, PreviewPaintsTheItemsOnTheirSheets)
{
    constexpr double kScale = 2; // pixels per millimetre
    const auto preview = CGraphicDocument::Create();
    ThreeSheetFormat()->CreatePreviewDocument(*preview, false);
    const ttm::CRect box = preview->GetBoundingBox();
    const int width = static_cast<int>(box.width * kScale) + 20;
    const int height = static_cast<int>(box.height * kScale) + 20;
    const wxImage image = testing_support::PaintOn(
        width, height, kScale, [&preview](CPaintInfo& info) { preview->Paint(info); });
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    ASSERT_TRUE(image.SaveFile(wxString::FromUTF8(TEST_OUTPUT_DIR "/format-preview.png"),
                               wxBITMAP_TYPE_PNG));

    struct Probe
    {
        const char* what;
        double x, y; // millimetres
        wxColour colour;
    };
    const Probe probes[] = {
        {"jewel case front", 100, 80, wxColour(170, 170, 170)},
        {"jewel case back body", 100, 220, wxColour(200, 200, 200)},
        {"DVD back", 60, 400, wxColour(200, 200, 200)},
        {"DVD spine", 148.5, 400, wxColour(170, 170, 170)},
        {"disc ring", 107.95, 560, wxColour(170, 170, 170)},
        {"disc centre", 107.95, 585, wxColour(200, 200, 200)},
        {"hub hole", 107.95, 732.5, *wxWHITE},
        {"gap between the sheets", 100, 302, *wxWHITE},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.what);
        const int x = static_cast<int>(p.x * kScale);
        const int y = static_cast<int>(p.y * kScale);
        EXPECT_EQ(wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)),
                  p.colour);
    }
}

TEST(FormatPreviewTest, RegionPicturesOfTheSkinStandInForThePreviewShapes)
{
    // A base folder of its own when this process has not made the skin yet; the picture goes
    // into whatever folder the skin has, and is removed again.
    ScratchFolder base;
    ::setenv(wxutil::CStandardPaths::kBaseFolderVariable, base.path().c_str(), 1);
    const wxFileName skin = CSkinManager::GetInstance()->GetSkinDir();
    ASSERT_TRUE(skin.DirExists() || wxFileName::Mkdir(skin.GetPath(), 0700, wxPATH_MKDIR_FULL));
    const wxString picture = wxFileName(skin.GetPath(), "blu-ray-case,spine.png").GetFullPath();
    wxImage red(4, 40);
    red.SetRGB(wxRect(0, 0, 4, 40), 255, 0, 0);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    ASSERT_TRUE(red.SaveFile(picture, wxBITMAP_TYPE_PNG));
    struct RemovePicture
    {
        wxString path;
        ~RemovePicture() { wxRemoveFile(path); }
    } removePicture{picture};

    auto format = CDocumentFormat::Create();
    format->GetSheet(0)->orientation = Orientation::Landscape;
    AddItem(*format->GetSheet(0), ItemType::BluRayCase, 12, 30);
    const auto preview = CGraphicDocument::Create();
    format->CreatePreviewDocument(*preview, false);
    // Only the spine has a picture: it stands on the spine region, and the preview shapes
    // are left out.
    EXPECT_EQ(testing_support::ShapesOf(*preview),
              (std::vector<std::string>{"paper 0,0,297,210", "image 142,30,10,150"}));
}

} // namespace
} // namespace slx
