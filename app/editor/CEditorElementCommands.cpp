// The editor's commands that delete and clear elements, manage the background picture and
// set the content id, region tags and transparent hit testing of the selection.
#include "app/editor/CEditor.h"

#include "app/core/CSleevixApp.h"
#include "app/core/ErrorReporting.h"
#include "app/core/LocalText.h"
#include "app/core/ToolkitText.h"
#include "framework/core/CException.h"
#include "app/core/ToolkitText.h"
#include "app/core/XmlConversion.h"
#include "app/document/CGraphicDocument.h"
#include "app/document/CGraphicImage.h"
#include "app/document/GraphicType.h"
#include "app/document/StoredPictures.h"
#include "app/editor/operations/COperationClearElement.h"
#include "app/editor/operations/COperationDeleteElement.h"
#include "app/editor/operations/COperationFrontBack.h"
#include "app/editor/operations/COperationNewElement.h"
#include "app/editor/operations/COperationStack.h"
#include "app/paint/ControlUtilities.h"

#include <wx/bitmap.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/textdlg.h>

#include <algorithm>

namespace slx {

namespace {

const wxString kBackgroundTag = "background";
const wxString kTransparentHitTag = "transparent-hit";

bool IsImage(const CGraphicElement& element)
{
    return element.GetType() == GraphicType::Image;
}

} // namespace

void CEditor::DeleteSelection()
{
    if (!document)
        return;
    const tovu::P<COperationDeleteElement> operation = COperationDeleteElement::Create(
        GetGraphicDocument(), LocalText("slx.CEditor.DelteElement", "Delete Element"));
    AddSelectionTo(operation);
    if (ApplyOperation(operation)) {
        ClearSelection(true);
        NotifyElementListChanged();
    }
}

void CEditor::ClearSelectedElements()
{
    if (!document)
        return;
    const tovu::P<COperationClearElement> operation = COperationClearElement::Create(
        GetGraphicDocument(), LocalText("slx.CEditor.Clear", "Clear"));
    AddSelectionTo(operation);
    if (ApplyOperation(operation)) {
        NotifyElementChanged();
        RepositionHandles();
    }
}

void CEditor::ClearBackground()
{
    if (!document)
        return;
    const tovu::P<COperationDeleteElement> operation = COperationDeleteElement::Create(
        GetGraphicDocument(), LocalText("slx.CEditor.ClearBackground", "Clear Background"));
    for (int i = 0; i < document->GetCount(); ++i) {
        const tovu::P<CGraphicElement> element = document->GetElement(i);
        if (IsImage(*element) && element->HasTag(kBackgroundTag))
            operation->AddElement(element);
    }
    if (ApplyOperation(operation)) {
        ClearSelection(true);
        NotifyElementListChanged();
    }
}

std::vector<tovu::P<CGraphicElement>> CEditor::GetRegionImages() const
{
    std::vector<tovu::P<CGraphicElement>> images;
    if (!regionControls || !document)
        return images;
    for (int r = 0; r < regionControls->GetCount(); ++r) {
        const wxString tag = regionControls->GetControl(r)->GetName();
        if (tag.empty())
            continue;
        for (int i = 0; i < document->GetCount(); ++i) {
            const tovu::P<CGraphicElement> element = document->GetElement(i);
            if (IsImage(*element) && element->HasTag(tag)
                && std::find(images.begin(), images.end(), element) == images.end())
                images.push_back(element);
        }
    }
    return images;
}

void CEditor::SetBackgroundImage(const tovu::P<CGraphicImage>& image, const wxSize& bitmapSize,
                                 const std::vector<tovu::P<CGraphicElement>>& replaced)
{
    if (!document)
        return;
    const tovu::P<CGraphicDocument> doc = GetGraphicDocument();
    const wxString name = LocalText("slx.CGraphicImage.ChangeBackground", "Change Background");
    const ttm::CRect r = regionControls ? regionControls->GetBounds() : document->GetBounds();
    const double s = std::max(r.width / bitmapSize.x, r.height / bitmapSize.y);
    image->SetSize(bitmapSize.x * s, bitmapSize.y * s);
    image->SetCenter(r.x + r.width / 2, r.y + r.height / 2);
    image->SetTag(kBackgroundTag, true);
    image->SetName(LocalText("slx.CEditor.Background", "<Background>"));

    const tovu::P<COperationDeleteElement> remove = COperationDeleteElement::Create(doc);
    for (const tovu::P<CGraphicElement>& element : replaced)
        remove->AddElement(element);
    const tovu::P<COperationNewElement> insert = COperationNewElement::Create(doc);
    insert->AddElement(image);
    const tovu::P<COperationFrontBack> toBack = COperationFrontBack::Create(doc, false);
    toBack->AddElement(image);
    const tovu::P<COperationStack> stack = COperationStack::Create(doc, name);
    stack->Add(remove, false);
    stack->Add(insert, false);
    stack->Add(toBack, false);
    if (ApplyOperation(stack)) {
        ClearSelection(false);
        Select(image, true);
        NotifyElementListChanged();
    }
}

wxString CEditor::AskForPictureFile(const wxString& title, const char* formatsKey, int pathType)
{
    const wxString filter =
        FormatPlaceholder(LocalText(formatsKey, "All valid formats %FORMATS%"), "FORMATS",
                          "(*.png,*.jpg,*.bmp,*.gif,*.tif)|*.png;*.jpg;*.bmp;*.gif;*.tif")
        + "|"
        + FormatPlaceholder(LocalText("slx.CGraphicImage.AllFiles", "All files %FORMATS%"),
                            "FORMATS", "(*.*)|*.*");
    wxFileDialog dialog(GetTopLevelParent(this), title, wxString(), wxString(), filter,
                        wxFD_OPEN | wxFD_PREVIEW, wxDefaultPosition, wxDefaultSize, "filedlg");
    dialog.Centre(wxBOTH);
    CSleevixApp* app = CSleevixApp::GetInstance();
    dialog.SetDirectory(app->GetDefaultPath(pathType).GetPath());
    if (dialog.ShowModal() != wxID_OK)
        return wxString();
    // Lets the canvas repaint where the dialog was before the picture loads. The window's
    // own ProcessPendingEvents would only run this window's queue (and asserts when empty).
    slx::ProcessPendingEvents();
    const wxString path = dialog.GetPath();
    app->SetDefaultPath(pathType, wxFileName(path));
    return path;
}

wxImage CEditor::LoadPicture(const wxString& path)
{
    wxImage picture;
    try {
        picture = LoadPictureFile(path);
    } catch (const tovu::CException& error) {
        // Refused before decoding (too large, no picture, no regular file): the design stays.
        ReportException(tovu::latin1Literal("CEditor"), error, wxutil::ToWx(error.getDescription()),
                        GetTopLevelParent(this));
        return wxImage();
    }
    if (!picture.IsOk() || picture.GetWidth() <= 0 || picture.GetHeight() <= 0) {
        ReportError(tovu::latin1Literal("CEditor"),
                    FormatPlaceholder(LocalText("slx.CEditor.PictureNotLoaded",
                                                "The picture \"%FILE%\" could not be loaded."),
                                      "FILE", path),
                    GetTopLevelParent(this));
        return wxImage();
    }
    return picture;
}

void CEditor::ChangeBackground()
{
    if (!document)
        return;
    const wxString path =
        AskForPictureFile(LocalText("slx.CEditor.OpenDialog", "Open Background Image"),
                          "slx.CEditor.Files", CSleevixApp::kLoadBackground);
    if (!path.empty())
        LoadBackground(path);
}

void CEditor::LoadBackground(const wxString& path)
{
    const wxImage picture = LoadPicture(path);
    // A picture without pixels cannot be scaled to cover anything.
    if (!picture.IsOk())
        return;
    const wxBitmap bitmap(picture);
    const tovu::P<CGraphicImage> image = CGraphicImage::Create();
    image->SetBitmap(bitmap);
    SetBackgroundImage(image, bitmap.GetSize(), GetRegionImages());
}

void CEditor::UseAsBackground(const tovu::P<CGraphicImage>& image)
{
    const wxBitmap& bitmap = image->GetBitmap();
    if (!bitmap.IsOk() || bitmap.GetWidth() <= 0 || bitmap.GetHeight() <= 0)
        return;
    std::vector<tovu::P<CGraphicElement>> replaced = GetRegionImages();
    const tovu::P<CGraphicElement> used(image.get());
    if (std::find(replaced.begin(), replaced.end(), used) == replaced.end())
        replaced.push_back(used);
    const tovu::P<CGraphicImage> copy = CGraphicImage::Create();
    copy->Assign(*image);
    SetBackgroundImage(copy, bitmap.GetSize(), replaced);
}

void CEditor::EditContentId()
{
    if (selection.empty())
        return;
    const tovu::P<CGraphicElement> element = selection.front();
    wxTextEntryDialog dialog(this, LocalText("slx.CEditor.ContentId", "Content Id:"),
                             LocalText("slx.CEditor.InsertContentId", "Insert Content Id"),
                             element->GetContentId(), wxTextEntryDialogStyle, wxDefaultPosition);
    dialog.Centre(wxBOTH);
    // Only OK assigns, so a cancelled prompt keeps the id.
    if (dialog.ShowModal() != wxID_OK)
        return;
    element->SetContentId(dialog.GetValue());
    NotifyUnrecordedChange();
    Refresh(false);
}

void CEditor::ToggleTransparentHitTest()
{
    if (!selection.empty()) {
        const bool on = !selection.front()->HasTag(kTransparentHitTag);
        for (const tovu::P<CGraphicElement>& element : selection)
            element->SetTag(kTransparentHitTag, on);
        // Not undoable, but a change to save.
        NotifyUnrecordedChange();
    }
    Refresh(true);
}

void CEditor::AssignSelectionToRegion(int index)
{
    if (!selection.empty() && regionControls && index >= 0 && index < regionControls->GetCount()) {
        const std::vector<wxString> tags = regionControls->GetControl(index)->GetTags();
        if (!tags.empty()) {
            const bool on = !selection.front()->HasTag(tags.front());
            for (const tovu::P<CGraphicElement>& element : selection)
                element->SetTag(tags.front(), on);
            NotifyUnrecordedChange();
        }
    }
    Refresh(true);
}

} // namespace slx
