// Writes the themes the program ships into the folder given as the only argument: "Silver",
// a design for every item kind and fold (title, subtitle and track list), made with the
// program's own classes. Fonts and
// rich text need a display, so the build runs it on a virtual one.
#include "app/document/CGraphicControls.h"
#include "app/document/CGraphicImage.h"
#include "app/document/CGraphicTableContent.h"
#include "app/document/CGraphicText.h"
#include "app/document/CTheme.h"
#include "app/document/CThemeManager.h"
#include "app/document/GraphicElements.h"

#include "app/core/Enumerations.h"
#include "app/paint/CPaintInfo.h"
#include "framework/core/CException.h"

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/richtext/richtextbuffer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace {

using slx::CGraphicDocument;
using slx::CThemeItem;

/// A silver gradient with light diagonal bands, to be stretched over an item.
wxBitmap silverPicture(int width, int height)
{
    wxImage image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double shade = 0.5 + 0.5 * std::cos((x + y) * 6.0 / (width + height));
            const int grey = 170 + static_cast<int>(70 * shade);
            image.SetRGB(x, y, grey, grey, std::min(255, grey + 12));
        }
    }
    return wxBitmap(image);
}

/// A text element bound to the content id `text`, shown as one centred paragraph in the
/// skin's style, bold at `points`.
tovu::P<slx::CGraphicText> textElement(const wxString& text, double points, double centreX,
                                       double centreY, double width, double height)
{
    wxRichTextBuffer buffer;
    wxRichTextAttr style;
    style.SetFontSize(static_cast<int>(points));
    style.SetFontWeight(wxFONTWEIGHT_BOLD);
    style.SetAlignment(wxTEXT_ALIGNMENT_CENTRE);
    style.SetTextColour(wxColour(40, 40, 60));
    buffer.SetBasicStyle(style);
    buffer.AddParagraph(text);
    // The paragraph carries the style itself: the model's copy of the buffer takes the
    // skin's basic style.
    buffer.SetStyle(buffer.GetOwnRange(), style);
    tovu::P<slx::CGraphicText> element = slx::CGraphicText::Create();
    element->SetRichTextBuffer(buffer);
    element->SetContentId(text);
    element->SetSize(width, height);
    element->SetCenter(centreX, centreY);
    return element;
}

/// The item's regions by their keys ("front", "back", "body", ...).
std::map<wxString, ttm::CRect> regionsOf(const slx::CSheetItemFormat& format)
{
    std::map<wxString, ttm::CRect> regions;
    const tovu::P<slx::CGraphicControls> controls = slx::CGraphicControls::Create();
    format.AddRegions(*controls);
    for (int i = 0; i < controls->GetCount(); ++i)
        regions[controls->GetControl(i)->GetName()] = controls->GetControl(i)->GetBounds();
    return regions;
}

/// A background over the whole item; the title and subtitle on its front face (the inner
/// ring of a disc); the track list on its back face, under a smaller title on the body of
/// a jewel case back.
void design(CThemeItem& item, const wxBitmap& picture)
{
    const tovu::P<slx::CSheetItemFormat> format = item.GetFormat();
    const tovu::P<CGraphicDocument> document = item.GetDocument();
    const double width = format->width;
    const double height = format->height;
    tovu::P<slx::CGraphicImage> background =
        slx::CGraphicImage::Create(ttm::CRect(0, 0, width, height), picture);
    background->SetTag("background", true);
    document->AddElement(background);

    if (format->GetType() == slx::ItemType::Disc) {
        document->AddElement(
            textElement("$title", 20, width / 2, height * 0.3, width * 0.5, height * 0.12));
        document->AddElement(
            textElement("$subtitle", 12, width / 2, height * 0.72, width * 0.5, height * 0.08));
        return;
    }
    const std::map<wxString, ttm::CRect> regions = regionsOf(*format);
    const auto region = [&regions](const char* key) {
        const auto found = regions.find(key);
        return found == regions.end() ? ttm::CRect() : found->second;
    };
    ttm::CRect back = region("back");
    if (const ttm::CRect body = region("body"); body.width > 0) {
        back = body;
        document->AddElement(textElement("$title", 14, body.x + body.width / 2,
                                         body.y + body.height * 0.1, body.width * 0.8,
                                         body.height * 0.1));
    } else {
        ttm::CRect front = region("front");
        if (front.width <= 0)
            front = ttm::CRect(0, 0, width, height);
        const double centreX = front.x + front.width / 2;
        document->AddElement(textElement("$title", 20, centreX, front.y + front.height * 0.35,
                                         front.width * 0.8, front.height * 0.12));
        document->AddElement(textElement("$subtitle", 12, centreX, front.y + front.height * 0.5,
                                         front.width * 0.8, front.height * 0.08));
    }
    if (back.width <= 0)
        return;
    tovu::P<slx::CGraphicTableContent> tracks = slx::CGraphicTableContent::Create();
    tracks->SetSize(back.width * 0.85, back.height * 0.7);
    tracks->SetCenter(back.x + back.width / 2, back.y + back.height * 0.57);
    document->AddElement(tracks);
}

/// The first design painted into the list's thumbnail size, keeping its aspect ratio.
wxBitmap thumbnail(CThemeItem& item)
{
    const int width = slx::CThemeManager::kThumbnailWidth;
    const int height = slx::CThemeManager::kThumbnailHeight;
    wxBitmap target(width, height, 24);
    wxMemoryDC dc(target);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    const double scale =
        std::min(width / item.GetFormat()->width, height / item.GetFormat()->height);
    slx::CPaintInfo info;
    info.dc = &dc;
    info.matrix =
        ttm::CMatrix::translation(ttm::CPoint((width - item.GetFormat()->width * scale) / 2,
                                              (height - item.GetFormat()->height * scale) / 2))
        * ttm::CMatrix::scaling(scale, scale);
    info.deviceRect = ttm::CRect(0, 0, width, height);
    item.GetDocument()->Paint(info);
    dc.SelectObject(wxNullBitmap);
    return target;
}

class CThemesApp : public wxApp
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
        if (argc != 2) {
            std::fprintf(stderr, "usage: make_shipped_themes <themes folder>\n");
            return 2;
        }
        try {
            const tovu::P<slx::CTheme> theme = slx::CTheme::Create();
            const wxBitmap picture = silverPicture(400, 300);
            for (int i = 0; i < theme->GetItemCount(); ++i)
                design(*theme->GetItem(i), picture);
            theme->SetThumbnail(thumbnail(*theme->GetItem(0)));
            theme->Save(wxFileName(argv[1], "Silver.slxtheme"));
        } catch (const tovu::CException& error) {
            std::fprintf(stderr, "make_shipped_themes: %s\n", error.what());
            return 1;
        }
        return 0;
    }
};

} // namespace

wxIMPLEMENT_APP(CThemesApp);
