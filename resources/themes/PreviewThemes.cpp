// Paints every theme of a folder on every item kind and fold, filled with an album, as the
// items print: one picture per theme and item, and one sheet per theme with all its items,
// for a designer to look at. With "defaults" the items have their kinds' default sizes and
// the album a title too long for one line. Run on a display (or a virtual one):
//     preview_themes <themes folder> <output folder> [pixels per millimetre [defaults]]
#include "resources/themes/ThemedItemPicture.h"

#include "app/document/CSheetItemFormat.h"
#include "app/document/CTheme.h"
#include "app/document/GraphicElements.h"

#include "app/core/Enumerations.h"
#include "framework/core/CException.h"

#include <wx/app.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using slx::CSheetItemFormat;

struct Shown
{
    int kind;
    bool folded;
    const char* name;
    double width;
    double height;
    double fold;
};

/// The items of the shipped paper formats, in the order they are laid out on a sheet, and
/// the unfolded booklet at its kind's default size.
const Shown kItems[] = {
    {slx::ItemType::DVDCase, false, "dvd-case", 273, 183, 14},
    {slx::ItemType::BluRayCase, false, "blu-ray-case", 273, 148, 12},
    {slx::ItemType::JewelCaseFront, false, "jewel-case-front", 120, 120, 0},
    {slx::ItemType::JewelCaseBack, false, "jewel-case-back", 150, 118, 6.5},
    {slx::ItemType::Disc, false, "disc", 120, 120, 0},
    {slx::ItemType::JewelCaseFront, true, "jewel-case-front-folded", 240, 120, 120},
    {slx::ItemType::SlimCase, false, "slim-case", 120, 120, 0},
    {slx::ItemType::SlimCase, true, "slim-case-folded", 240, 120, 120},
    {slx::ItemType::Booklet, false, "booklet", 110, 180, 0},
    {slx::ItemType::Booklet, true, "booklet-folded", 240, 120, 120},
};

constexpr double kOverlap = 2;
constexpr int kGap = 24;

class CPreviewApp : public wxApp
{
public:
    bool OnInit() override
    {
        wxLog::SetActiveTarget(new wxLogStderr);
        wxInitAllImageHandlers();
        slx::RegisterGraphicElements();
        return true;
    }

    int OnRun() override
    {
        if (argc < 3) {
            std::fprintf(stderr,
                         "usage: preview_themes <themes folder> <output folder> "
                         "[pixels per millimetre]\n");
            return 2;
        }
        double scale = 4;
        if (argc > 3)
            argv[3].ToCDouble(&scale);
        const bool defaults = argc > 4 && argv[4] == "defaults";
        wxArrayString files;
        wxDir::GetAllFiles(argv[1], &files, "*.slxtheme", wxDIR_FILES);
        files.Sort();
        try {
            for (const wxString& file : files)
                preview(wxFileName(file), argv[2], scale, defaults);
        } catch (const tovu::CException& error) {
            std::fprintf(stderr, "preview_themes: %s\n", error.what());
            return 1;
        }
        return 0;
    }

private:
    static void preview(const wxFileName& file, const wxString& outDir, double scale, bool defaults)
    {
        const tovu::P<slx::CTheme> theme = slx::CTheme::Create();
        if (!slx::CTheme::Load(file, *theme, nullptr, false)) {
            std::fprintf(stderr, "preview_themes: cannot read %s\n",
                         file.GetFullPath().utf8_str().data());
            return;
        }
        const tovu::P<slx::CContent> content = slx::themes::SampleContent();
        if (defaults)
            content->title = "The Long Way Home from the Harbour";
        std::vector<wxImage> pictures;
        for (const Shown& shown : kItems) {
            const tovu::P<CSheetItemFormat> format = CSheetItemFormat::NewInstance(shown.kind);
            if (!defaults) {
                format->width = shown.width;
                format->height = shown.height;
                format->widthFold = shown.fold;
            } else if (shown.folded) {
                format->widthFold = format->width;
                format->width *= 2;
            }
            format->folded = shown.folded;
            format->backgroundOverlap = kOverlap;
            if (shown.kind == slx::ItemType::Disc && !defaults)
                format->innerDiameter = 41;
            pictures.push_back(slx::themes::PaintThemedItem(theme, format, *content, scale, true));
            pictures.back().SaveFile(
                wxFileName(outDir, file.GetName() + "-" + shown.name + ".png").GetFullPath(),
                wxBITMAP_TYPE_PNG);
        }
        // Two items a row, in the order above.
        int width = 0;
        int height = kGap;
        for (size_t i = 0; i < pictures.size(); i += 2) {
            const int right = i + 1 < pictures.size() ? pictures[i + 1].GetWidth() : 0;
            width = std::max(width, pictures[i].GetWidth() + right + 3 * kGap);
            const int below = i + 1 < pictures.size() ? pictures[i + 1].GetHeight() : 0;
            height += std::max(pictures[i].GetHeight(), below) + kGap;
        }
        wxImage sheet(width, height);
        sheet.SetRGB(wxRect(0, 0, width, height), 120, 120, 120);
        int top = kGap;
        for (size_t i = 0; i < pictures.size(); i += 2) {
            sheet.Paste(pictures[i], kGap, top);
            int rowHeight = pictures[i].GetHeight();
            if (i + 1 < pictures.size()) {
                sheet.Paste(pictures[i + 1], 2 * kGap + pictures[i].GetWidth(), top);
                rowHeight = std::max(rowHeight, pictures[i + 1].GetHeight());
            }
            top += rowHeight + kGap;
        }
        sheet.SaveFile(wxFileName(outDir, file.GetName() + ".png").GetFullPath(),
                       wxBITMAP_TYPE_PNG);
        if (const wxBitmap* thumbnail = theme->GetThumbnail())
            thumbnail->SaveFile(wxFileName(outDir, file.GetName() + "-thumbnail.png").GetFullPath(),
                                wxBITMAP_TYPE_PNG);
    }
};

} // namespace

wxIMPLEMENT_APP(CPreviewApp);
