// The editor's dialogs: the element editors (the text editor, the table editor or a picture
// file) and what the commands ask of the user or tell them.
#include "app/editor/CEditor.h"

#include "app/core/CSkinManager.h"
#include "app/core/EventPump.h"
#include "app/core/CStatusFrame.h"
#include "app/core/Enumerations.h"
#include "app/core/ErrorReporting.h"
#include "app/core/FileDialogs.h"
#include "app/core/LocalText.h"
#include "app/core/ProgramSettings.h"
#include "app/core/TextPlaceholders.h"
#include "app/document/CGraphicDocument.h"
#include "app/document/CGraphicImage.h"
#include "app/document/CGraphicTable.h"
#include "app/document/CGraphicText.h"
#include "app/document/GraphicType.h"
#include "app/document/pictures/CDecodeWatch.h"
#include "app/document/pictures/CRowReducer.h"
#include "app/document/pictures/KeptPicture.h"
#include "app/document/pictures/PictureDoor.h"
#include "app/document/pictures/ScaledPicture.h"
#include "app/editor/dialogs/CDecodeStatus.h"
#include "app/editor/dialogs/CEditTableDialog.h"
#include "app/editor/dialogs/CEditTextDialog.h"
#include "app/editor/dialogs/PicturePreview.h"
#include "app/editor/operations/COperationAssignElement.h"
#include "app/editor/operations/COperationImageChangeBitmap.h"
#include "app/editor/operations/COperationResize.h"
#include "app/editor/operations/COperationSetModified.h"
#include "app/editor/operations/COperationSetRichTextBuffer.h"
#include "app/editor/operations/COperationStack.h"
#include "app/core/ControlUtilities.h"
#include "app/paint/DrawingUtilities.h"

#include "framework/core/Cast.h"

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/richtext/richtextbuffer.h>
#include <wx/textdlg.h>

#include <algorithm>
#include <memory>

namespace slx {

namespace {

/// Larger pictures are scaled down to fit this many pixels each way.
constexpr int kMaxInsertedSide = kMaxKeptPictureSide;

/// Whether a picture of `pixels` goes into a design as it is, not scaled down.
bool FitsDesign(const wxSize& pixels)
{
    return pixels.x <= kMaxInsertedSide && pixels.y <= kMaxInsertedSide;
}

/// Destroys an editor window when it goes, also when an exception passes: a top-level
/// window is released with Destroy, never deleted.
class CDestroyOnExit
{
public:
    explicit CDestroyOnExit(wxWindow* window) : m_window(window) {}
    ~CDestroyOnExit() { m_window->Destroy(); }
    CDestroyOnExit(const CDestroyOnExit&) = delete;
    CDestroyOnExit& operator=(const CDestroyOnExit&) = delete;

private:
    wxWindow* m_window;
};

/// The picture scaled down to fit kMaxInsertedSide each way, at least one pixel, kept as the
/// bytes a save encodes such pixels in: it takes their memory, not the pixels', and the file
/// is what it would have been. Decoded for the scaling alone at the largest reduction that
/// still covers the size it is scaled to, or a larger one where its pixels would not fit beside
/// what its decoder holds, and then kept at that size (a picture kept without its bytes has its
/// whole pixels only, reduced under the watch): the whole picture and the scaling of all of it
/// took seconds and a gigabyte. All of it runs under the watch, which the caller keeps (its
/// check throws out of here). Null when it does not decode or cannot be encoded.
std::shared_ptr<const KeptPicture> FitPicture(const KeptPicture& picture)
{
    const wxSize size = picture.GetSize();
    wxSize fitted = FitSize(wxSize(kMaxInsertedSide, kMaxInsertedSide), size);
    unsigned reduction = PictureReductionFor(size, fitted);
    wxImage decoded;
    if (picture.GetBytes()) {
        // Where its pixels would not fit beside what its decoder holds, fewer are kept.
        reduction =
            PictureReductionWithin({size, picture.GetStoredCost().decoderMemory}, reduction);
        decoded = picture.Decode(reduction);
        if (decoded.IsOk() && (decoded.GetWidth() < fitted.x || decoded.GetHeight() < fitted.y))
            fitted = decoded.GetSize();
    } else {
        decoded = ReduceImage(PictureImage(picture.Whole()), reduction);
    }
    if (!decoded.IsOk())
        return nullptr;
    // A picture of extreme proportions would otherwise lose one side completely.
    const wxImage scaled =
        ScalePictureDown(decoded, wxSize(std::max(1, fitted.x), std::max(1, fitted.y)));
    decoded.Destroy();
    return KeptPicture::Encoded(scaled, picture.GetName());
}

/// `width` x `height` scaled by one factor to fit `box`; millimetres.
ttm::CPoint FitInto(const ttm::CPoint& box, double width, double height)
{
    const double scale = std::min(box.x / width, box.y / height);
    return ttm::CPoint(width * scale, height * scale);
}

} // namespace

void CEditor::OnElementDoubleClick(wxMouseEvent&, CGraphicBase* object)
{
    constexpr int kEditable = 0x10 | 0x20;
    if (!object || (object->GetEditFlags() & kEditable) != kEditable)
        return;
    // The element's tip would stay over the dialog that edits it.
    ShowToolTip(wxString());
    RunReported("CEditor::OnElementDoubleClick", [&] { EditSelectedElement(); });
}

tovu::P<COperation> CEditor::MakeEditOperation(const tovu::P<CGraphicElement>& element)
{
    switch (element->GetType()) {
    case GraphicType::Image:
        return MakeChangeImageOperation(
            tovu::P<CGraphicImage>(tovu::castOrThrow<CGraphicImage>(element.get())));
    case GraphicType::Text:
    case GraphicType::TextCircle:
        return MakeChangeTextOperation(
            tovu::P<CGraphicText>(tovu::castOrThrow<CGraphicText>(element.get())));
    case GraphicType::Table:
    case GraphicType::TableContent:
        return MakeChangeTableOperation(
            tovu::P<CGraphicTable>(tovu::castOrThrow<CGraphicTable>(element.get())));
    default:
        return {};
    }
}

tovu::P<COperation> CEditor::MakeChangeTextOperation(const tovu::P<CGraphicText>& text)
{
    auto* dialog = new CEditTextDialog(GetTopLevelParent(this), wxDEFAULT_FRAME_STYLE, true);
    const CDestroyOnExit release(dialog);
    CSkinManager* skin = CSkinManager::GetInstance();
    const std::unique_ptr<wxRichTextBuffer> buffer(
        skin->CreateRichTextBuffer(text->GetRichTextBuffer()));
    dialog->contentId = text->GetContentId();
    if (!dialog->Execute(GetEditMode(), buffer.get(), wxRect(0, 0, 0, 0), nullptr))
        return {};

    const tovu::P<COperationStack> stack =
        COperationStack::Create(nullptr, LocalText("slx.CGraphicText.ChangeText", "Change Text"));
    const tovu::P<COperationSetModified> modified = COperationSetModified::Create(nullptr, true);
    modified->AddElement(text);
    const tovu::P<COperationSetRichTextBuffer> change =
        COperationSetRichTextBuffer::Create(nullptr);
    change->SetNewBuffer(
        std::unique_ptr<wxRichTextBuffer>(skin->CreateRichTextBuffer(buffer.get())));
    change->AddElement(text);
    stack->Add(modified, true);
    stack->Add(change, true);
    return stack;
}

tovu::P<COperation> CEditor::MakeChangeTableOperation(const tovu::P<CGraphicTable>& table)
{
    const tovu::P<CGraphicTable> copy = CGraphicTable::Create();
    copy->Assign(*table);
    if (!RunTableEditor(table, copy))
        return {};

    const tovu::P<COperationStack> stack = COperationStack::Create(
        nullptr, LocalText("slx.CGraphicTable.ChangeTable", "Change Table"));
    const tovu::P<COperationAssignElement> assign = COperationAssignElement::Create(nullptr, copy);
    assign->AddElement(table);
    const tovu::P<COperationSetModified> modified = COperationSetModified::Create(nullptr, true);
    modified->AddElement(table);
    stack->Add(assign, true);
    stack->Add(modified, true);
    return stack;
}

bool CEditor::RunTableEditor(const tovu::P<CGraphicTable>& table,
                             const tovu::P<CGraphicTable>& copy)
{
    auto* dialog = new CEditTableDialog(GetTopLevelParent(this));
    const CDestroyOnExit release(dialog);
    const tovu::P<CGraphicDocument> preview = CreateTablePreview();
    dialog->SetBackground(preview.get(), table.get());
    dialog->SetMask(mask.get());
    dialog->SetShowContentIds(showLabels);
    return dialog->Execute(GetEditMode(), *copy);
}

tovu::P<CGraphicDocument> CEditor::CreateTablePreview()
{
    const tovu::P<CGraphicDocument> preview = CGraphicDocument::Create();
    for (const CLayer& layer : layers)
        if (layer.z < 0 && layer.worldContainer)
            preview->AppendElements(*layer.worldContainer);
    if (document) {
        preview->SetContentBox(document->HasContentBox() ? document->GetBounds()
                                                         : document->GetBoundingBox());
        preview->AppendElements(*document);
    }
    return preview;
}

tovu::P<COperation> CEditor::MakeChangeImageOperation(const tovu::P<CGraphicImage>& image)
{
    // An image without a name of its own answers its type's name, "Image": the title would
    // say it twice. Without a name the title is a text of its own, so that no language is
    // left with the gap of an empty name.
    const wxString name = image->GetName();
    const bool named = name != GraphicTypeToStr(image->GetType());
    const wxString title = named
        ? FormatPlaceholder(LocalText("slx.CGraphicImage.OpenDialog", "Open image %IMAGENAME%"),
                            "IMAGENAME", name)
        : LocalText("slx.CGraphicImage.OpenUnnamedDialog", "Open image");
    const wxString path =
        AskForPictureFile(title, "slx.CGraphicImage.Files", DefaultPathType::LoadImages);
    if (path.empty())
        return {};
    // The picture is read and, larger than a design takes, fitted under one status window:
    // a Cancel in it at any step leaves the design as it was, and nothing is said.
    std::shared_ptr<const KeptPicture> picture;
    std::shared_ptr<const KeptPicture> scaled;
    wxBitmap whole;
    const bool read = RunDecode(
        [&] {
            picture = GetCommands().LoadPicture(path);
            if (!picture)
                return;
            if (!FitsDesign(picture->GetSize()))
                scaled = FitPicture(*picture);
            else if (!picture->GetBytes())
                whole = picture->Whole();
        },
        ReadingPictureText("'" + path + "'"));
    // Nothing to show and no proportions to take.
    if (!read || !picture)
        return {};

    const tovu::P<COperationImageChangeBitmap> change =
        COperationImageChangeBitmap::Create(nullptr);
    if (image->GetPicture())
        change->SetOldPicture(image->GetPicture());
    else if (image->GetBitmap().IsOk())
        change->SetOldBitmap(image->GetBitmap());
    change->oldName = image->GetName();
    // A PNG or JPEG within the size a design takes stays as it came, another form as its
    // pixels; a larger picture is scaled down to it and kept encoded.
    wxSize pixels = picture->GetSize();
    const bool fits = FitsDesign(pixels);
    if (fits && picture->GetBytes()) {
        change->SetNewPicture(picture);
    } else if (fits && whole.IsOk()) {
        change->SetNewBitmap(whole);
    } else if (!fits && scaled) {
        pixels = scaled->GetSize();
        change->SetNewPicture(scaled);
    } else {
        return {};
    }
    change->newName = wxFileName(path).GetFullName();
    change->AddElement(image);

    const tovu::P<COperationResize> resize =
        COperationResize::Create(nullptr, COperationResize::ElementSize);
    const ttm::CPoint size = image->GetSize();
    const ttm::CPoint fitted = FitInto(size, pixels.x, pixels.y);
    resize->dx = fitted.x - size.x;
    resize->dy = fitted.y - size.y;
    resize->AddElement(image);

    const tovu::P<COperationSetModified> modified = COperationSetModified::Create(nullptr, true);
    modified->AddElement(image);

    const tovu::P<COperationStack> stack = COperationStack::Create(
        nullptr, LocalText("slx.CGraphicImage.ChangeImage", "Change Image"));
    stack->Add(change, false);
    stack->Add(resize, false);
    stack->Add(modified, false);
    return stack;
}

wxString CEditor::AskForPictureFile(const wxString& title, const char* formatsKey, int pathType)
{
    const wxString filter =
        FormatPlaceholder(LocalText(formatsKey, "All valid formats %FORMATS%"), "FORMATS",
                          "(*.png,*.jpg,*.bmp,*.gif,*.tif)|*.png;*.jpg;*.bmp;*.gif;*.tif")
        + "|"
        + FormatPlaceholder(LocalText("slx.CGraphicImage.AllFiles", "All files %FORMATS%"),
                            "FORMATS", "(*.*)|*.*");
    wxFileDialog dialog(GetTopLevelParent(this), title, wxString(), wxString(), filter, wxFD_OPEN,
                        wxDefaultPosition, wxDefaultSize, "filedlg");
    // The toolkit's own preview would decode the file under the cursor whole, outside the
    // door and its limits.
    AddPicturePreview(dialog);
    dialog.Centre(wxBOTH);
    dialog.SetDirectory(ReadDefaultPath(CurrentProgramSettings(), pathType).GetPath());
    // Read as the user chose it; the canvas is drawn again where the dialog was before the
    // picture loads.
    const wxString path = ShowFileDialog(dialog);
    if (path.empty())
        return wxString();
    WriteDefaultPath(CurrentProgramSettings(), pathType, wxFileName(path));
    return path;
}

bool CEditor::AskForContentId(wxString& contentId)
{
    wxTextEntryDialog dialog(this, LocalText("slx.CEditor.ContentId", "Content Id:"),
                             LocalText("slx.CEditor.InsertContentId", "Insert Content Id"),
                             contentId, wxTextEntryDialogStyle, wxDefaultPosition);
    dialog.Centre(wxBOTH);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    contentId = dialog.GetValue();
    return true;
}

void CEditor::RunWithStatus(const wxString& text, const std::function<void()>& work)
{
    {
        const CStatusFrameGuard status(
            nullptr, CSkinManager::GetInstance()->GetBitmap("24x24_Open.png"), text);
        work();
    }
    PumpEvents();
}

bool CEditor::RunDecode(const std::function<void()>& work, const wxString& text)
{
    return CDecodeStatus::Run(wxGetTopLevelParent(this), work, text);
}

void CEditor::ShowInformation(const wxString& text)
{
    slx::ShowInformation(text);
}

void CEditor::ReportError(const wxString& text)
{
    slx::ReportError(tovu::latin1Literal("CEditor"), text, GetTopLevelParent(this));
}

void CEditor::ReportException(const tovu::CException& error, const wxString& text)
{
    if (text.empty())
        slx::ReportException(tovu::latin1Literal("CEditor"), error, GetTopLevelParent(this));
    else
        slx::ReportException(tovu::latin1Literal("CEditor"), error, text, GetTopLevelParent(this));
}

} // namespace slx
