// Projects for the tests and the load benchmark: the shipped paper formats, filled designs
// and the entries of a saved archive as unzip sees them.
#pragma once

#include "app/document/CFormatsManager.h"
#include "app/document/CGraphicImage.h"
#include "app/document/CGraphicTable.h"
#include "app/document/CGraphicText.h"
#include "app/document/CProject.h"
#include "app/document/GraphicElements.h"

#include "app/core/Enumerations.h"
#include "app/core/ToolkitStart.h"
#include "tests/support/ScratchFolder.h"

#include <wx/bitmap.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/richtext/richtextbuffer.h>

#include <memory>
#include <string>

namespace slx::testing_support {

/// Reads the shipped paper formats into the process-wide database once (the user data
/// folder is an empty one of its own); registers the element classes and the image handlers
/// not registered yet.
inline void LoadShippedFormats()
{
    static const bool loaded = [] {
        static const ScratchFolder userDir;
        AddImageHandlers();
        RegisterGraphicElements();
        const wxFileName shipped(wxString::FromUTF8(SHIPPED_FORMATS_FILE));
        CFormatsManager::GetInstance()->Load(
            wxFileName::DirName(shipped.GetPath()),
            wxFileName::DirName(wxString::FromUTF8(userDir.path())));
        return true;
    }();
    (void)loaded;
}

/// A new project with its booklet ticked, on the first shipped format that has one
/// (LoadShippedFormats first).
inline tovu::P<CProject> BookletProject()
{
    const auto project = CProject::Create();
    const auto document = project->GetDocument(TargetType::Booklet);
    document->enabled = true;
    const CFormatsManager* formats = CFormatsManager::GetInstance();
    for (int i = 0; i < formats->GetFormatCount(); ++i) {
        if (formats->GetFormat(i)->HasTargetType(TargetType::Booklet)) {
            document->SetFormat(tovu::P<CDocumentFormat>(formats->GetFormat(i)));
            break;
        }
    }
    return project;
}

/// An opaque picture (stored as JPEG) whose colours run across it; `seed` shifts them.
inline wxBitmap GradientPicture(int width, int height, int seed = 0)
{
    wxImage image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.SetRGB(x, y, (x * 255 / width + seed) & 0xff, y * 255 / height, seed & 0xff);
    }
    return wxBitmap(image);
}

inline std::unique_ptr<wxRichTextBuffer> PlainText(const wxString& text)
{
    auto buffer = std::make_unique<wxRichTextBuffer>();
    buffer->AddParagraph(text);
    return buffer;
}

/// Every target enabled on the first shipped format that serves it, every item designed
/// with a picture, a text and a table of `rows` rows by three columns of text; a content of
/// `rows` tracks. Needs LoadShippedFormats.
inline tovu::P<CProject> FilledProject(int rows, int pictureWidth)
{
    auto project = CProject::Create();
    project->printCutmarks = true;
    auto content = project->GetContent();
    content->title = wxString::FromUTF8("Grüße aus Köln");
    content->subtitle = "Live & <loud>";
    for (int row = 0; row < rows; ++row) {
        auto track = CContentItem::Create();
        track->title = wxString::Format("Track %d", row + 1);
        track->hasTitle = true;
        track->duration = 180 + row;
        track->hasDuration = true;
        content->AddItem(track);
    }
    const CFormatsManager* formats = CFormatsManager::GetInstance();
    for (int target = 0; target < CProject::kTargetCount; ++target) {
        tovu::P<CDocumentFormat> format;
        for (int i = 0; i < formats->GetFormatCount() && !format; ++i) {
            if (formats->GetFormat(i)->HasTargetType(target))
                format = formats->GetFormat(i);
        }
        auto document = project->GetDocument(target);
        document->enabled = true;
        document->SetFormat(format);
        for (int index = 0; index < document->GetItemCount(); ++index) {
            auto design = document->GetItem(index)->GetDocument();
            const int seed = target * 16 + index;
            design->AddElement(
                CGraphicImage::Create(ttm::CRect(0, 0, 60, 40),
                                      GradientPicture(pictureWidth, pictureWidth * 2 / 3, seed)));
            auto text = CGraphicText::Create();
            text->SetRichTextBuffer(*PlainText(wxString::Format("Title of item %d", seed)));
            text->SetCenter(30, 50);
            design->AddElement(text);
            auto table = CGraphicTable::Create();
            table->InitCells(3, rows);
            for (int row = 0; row < rows; ++row) {
                table->GetCell(row, 0)->SetBuffer(PlainText(wxString::Format("%d", row + 1)));
                table->GetCell(row, 1)->SetBuffer(PlainText(wxString::Format("Track %d", row + 1)));
                table->GetCell(row, 2)->SetBuffer(PlainText(wxString::Format("3:%02d", row % 60)));
            }
            table->SetCenter(30, 80);
            design->AddElement(table);
        }
    }
    return project;
}

/// The XML document of a project whose booklet design holds `elements` (their XML).
inline std::string BookletProjectXml(const std::string& elements)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<project><content title=\"T\"/>"
           "<formats/><booklet><item><graphic-document>"
        + elements + "</graphic-document></item></booklet></project>";
}

} // namespace slx::testing_support
