/*
 * Carries out the editor's commands on a design apart from the clipboard ones: inserting elements,
 * transforming the selection, editing, deleting, backgrounds, tags and themes. A command reads the
 * selection and the document from CEditorModel, asks the user through IEditorUser where needed,
 * and packs the change into operations, several of them in a COperationStack when they must be
 * undone as one step. Notifications and repainting follow an operation only if ApplyOperation
 * accepts it. The tag and content id commands are the exception; they change elements directly and
 * report that with NotifyUnrecordedChange.
 */
#include "app/editor/commands/CEditorCommands.h"

#include "app/core/CSkinManager.h"
#include "app/core/Enumerations.h"
#include "app/core/LocalText.h"
#include "app/core/ToolkitText.h"
#include "app/core/TextPlaceholders.h"
#include "app/document/CGraphicDocument.h"
#include "app/document/CGraphicImage.h"
#include "app/document/CGraphicTable.h"
#include "app/document/CGraphicTableContent.h"
#include "app/document/CGraphicText.h"
#include "app/document/CGraphicTextCircle.h"
#include "app/document/GraphicType.h"
#include "app/document/pictures/CDecodeWatch.h"
#include "app/document/pictures/KeptPicture.h"
#include "app/editor/operations/COperationChangeTheme.h"
#include "app/editor/operations/COperationClearElement.h"
#include "app/editor/operations/COperationDeleteElement.h"
#include "app/editor/operations/COperationFrontBack.h"
#include "app/editor/operations/COperationMirror.h"
#include "app/editor/operations/COperationMove.h"
#include "app/editor/operations/COperationNewElement.h"
#include "app/editor/operations/COperationResize.h"
#include "app/editor/operations/COperationRotate.h"
#include "app/editor/operations/COperationStack.h"

#include "framework/core/Cast.h"

#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/richtext/richtextbuffer.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace slx {

namespace {

// SetBackgroundImage puts this tag on the image it inserts, and ClearBackground finds images by
// it.
const wxString kBackgroundTag = "background";
const wxString kTransparentHitTag = "transparent-hit";

/// Below this a selection has no extent to scale on an axis.
constexpr double kMinExtent = 1e-9;

/// Gives a new text its content id and, when the id has one, its layout sample.
void BindText(CGraphicText& text, const wxString& contentId)
{
    text.SetSize(100, 20);
    text.SetContentId(contentId);
    if (contentId.empty())
        return;
    const wxString sample = ContentIdSampleText(contentId);
    if (sample.empty())
        return;
    std::unique_ptr<wxRichTextBuffer> buffer(CSkinManager::GetInstance()->CreateRichTextBuffer());
    buffer->AddParagraph(sample);
    text.SetRichTextBuffer(*buffer);
}

void PlaceElement(CGraphicElement& element, double x, double y, const ttm::CPoint& freePosition)
{
    // A negative coordinate, even one alone, means that no place was given: (-1, 20) uses the free
    // position, while (0, 0) counts as a place. A given place sets the top left corner, a free one
    // the centre.
    if (x >= 0 && y >= 0)
        element.SetTopLeft(x, y);
    else
        element.SetCenter(freePosition.x, freePosition.y);
}

tovu::P<COperationMove> MoveBy(const tovu::P<CGraphicDocument>& document, const wxString& name,
                               const tovu::P<CGraphicElement>& element, double dx, double dy)
{
    // Holds a single element, because elements turned, mirrored or scaled as a group each need
    // their own distance.
    const tovu::P<COperationMove> move = COperationMove::Create(document, name);
    move->dx = dx;
    move->dy = dy;
    move->AddElement(element);
    return move;
}

bool IsImage(const CGraphicElement& element)
{
    return element.GetType() == GraphicType::Image;
}

} // namespace

CEditorCommands::CEditorCommands(CEditorModel& model, IEditorUser& user)
    : m_model(model), m_user(user)
{}

// Insertion.

bool CEditorCommands::EditOnInsert(const tovu::P<CGraphicElement>& element, bool edit)
{
    // True means go on with the insertion, also when no editing takes place, in the theme editor
    // or without `edit`. False means the user's side gave no operation, and the callers then drop
    // the new element.
    if (m_user.IsThemeEditor() || !edit)
        return true;
    const tovu::P<COperation> operation = m_user.MakeEditOperation(element);
    if (!operation)
        return false;
    // Fills the element before it is inserted; only the insertion is recorded.
    operation->AddElement(element);
    operation->Do();
    return true;
}

tovu::P<CGraphicElement> CEditorCommands::InsertElement(const tovu::P<CGraphicElement>& element,
                                                        const wxString& name, bool select,
                                                        bool announceFirst)
{
    const tovu::P<COperationNewElement> operation =
        COperationNewElement::Create(m_model.GetGraphicDocument(), name);
    operation->AddElement(element);
    if (!m_model.ApplyOperation(operation))
        return {};
    // `announceFirst` sets whether NotifyElementAdded comes before or after the selection change;
    // AddTable asks for before, the other insertions for after. Without `select` the order makes
    // no difference.
    if (announceFirst)
        m_model.NotifyElementAdded(element.get());
    if (select) {
        m_model.ClearSelection(false);
        m_model.Select(element, true);
        m_model.NotifyElementListChanged();
        m_model.NotifySelectionChanged();
        m_model.Repaint();
    }
    if (!announceFirst)
        m_model.NotifyElementAdded(element.get());
    return element;
}

tovu::P<CGraphicElement> CEditorCommands::AddText(const wxString& contentId, double x, double y)
{
    const wxString name = LocalText("slx.CEditor.AddNewText", "Add Text");
    const tovu::P<CGraphicText> text = CGraphicText::Create();
    BindText(*text, contentId);
    PlaceElement(*text, x, y, m_model.FindFreePosition(ttm::CPoint(60, 35), 10));
    // A text with a content id skips the editing step; only one without an id is offered to the
    // user for editing.
    if (!EditOnInsert(text, contentId.empty()))
        return {};
    return InsertElement(text, name, true, false);
}

tovu::P<CGraphicElement> CEditorCommands::AddCircularText(const wxString& contentId, double x,
                                                          double y)
{
    const wxString name = LocalText("slx.CEditor.AddNewTextCircle", "Add Circular Text");
    const tovu::P<CGraphicTextCircle> text = CGraphicTextCircle::Create();
    BindText(*text, contentId);
    const tovu::P<CGraphicContainer> document = m_model.GetDocument();
    const tovu::P<CGraphicControls> regions = m_model.GetRegionControls();
    // The target is the whole document until a region under (x, y) is found.
    ttm::CRect target = document ? document->GetBounds() : ttm::CRect(0, 0, 0, 0);
    if (x >= 0 && y >= 0 && regions)
        // Later regions lie on top of earlier ones.
        for (int i = regions->GetCount() - 1; i >= 0; --i) {
            const ttm::CRect b = regions->GetControl(i)->GetBounds();
            // Left and top edges belong to a region, right and bottom ones do not, so of two
            // regions meeting at x = 100 the point (100, y) picks the right one.
            if (b.x <= x && x < b.x + b.width && b.y <= y && y < b.y + b.height) {
                target = b;
                break;
            }
        }
    // The shorter side keeps the box square and leaves a margin: a target of 200 by 120 gives 0.95
    // * 120 = 114. The point only chose the region; the text goes to its centre.
    const double side = 0.95 * std::min(target.width, target.height);
    text->SetSize(side, side);
    text->SetCenter(target.x + target.width / 2, target.y + target.height / 2);
    if (!EditOnInsert(text, true))
        return {};
    return InsertElement(text, name, true, false);
}

tovu::P<CGraphicElement> CEditorCommands::AddTable(const wxString& contentId, bool select, double x,
                                                   double y)
{
    const wxString name = LocalText("slx.CEditor.AddNewTable", "Add Table of Contents");
    tovu::P<CGraphicElement> element;
    // This one id yields a CGraphicTableContent; other ids give a table of one row and one column
    // with a bold title.
    if (contentId == "$items") {
        element = CGraphicTableContent::Create();
    } else {
        const tovu::P<CGraphicTable> table = CGraphicTable::Create();
        table->InitCells(1, 1);
        table->GetColumn(0)->SetWidth(50);
        table->GetRow(0)->SetHeight(-1);
        std::unique_ptr<wxRichTextBuffer> buffer(
            CSkinManager::GetInstance()->CreateRichTextBuffer());
        // Texts of this form are translated when a theme is applied.
        buffer->BeginBold();
        buffer->AddParagraph("_(Title)");
        buffer->EndBold();
        table->GetCell(0, 0)->SetBuffer(std::move(buffer));
        element = table;
    }
    element->SetSize(100, 50);
    PlaceElement(*element, x, y, m_model.FindFreePosition(ttm::CPoint(60, 35), 10));
    return InsertElement(element, name, select, true);
}

tovu::P<CGraphicElement> CEditorCommands::AddImage(double x, double y)
{
    const wxString name = LocalText("slx.CEditor.AddNewImage", "Add Image");
    const tovu::P<CGraphicImage> image = CGraphicImage::Create();
    image->SetSize(50, 50);
    PlaceElement(*image, x, y, m_model.FindFreePosition(ttm::CPoint(35, 35), 10));
    if (!EditOnInsert(image, true))
        return {};
    return InsertElement(image, name, true, false);
}

// Transforms.

void CEditorCommands::RotateSelection(double angle)
{
    const std::vector<tovu::P<CGraphicElement>>& selection = m_model.GetSelection();
    if (selection.empty())
        return;
    const wxString name = LocalText("slx.CEditor.Rotate", "Rotate");
    const tovu::P<CGraphicDocument> doc = m_model.GetGraphicDocument();
    const tovu::P<COperationStack> stack = COperationStack::Create(doc, name);
    m_model.AddSelectionTo(stack);
    // The selection turns as one body around the centre of its bounds: each element turns by the
    // angle, and its own centre is moved along a circle around that point.
    const ttm::CRect bounds = m_model.GetSelectionBounds();
    const double cx = bounds.x + bounds.width / 2;
    const double cy = bounds.y + bounds.height / 2;
    const double a = angle * 0.017453292519943295;
    const double cosA = std::cos(a);
    const double sinA = std::sin(a);
    // The rotation is given no elements of its own and is added with true; the moves bring one
    // element each and are added with false.
    stack->Add(COperationRotate::Create(doc, name, angle), true);
    for (const tovu::P<CGraphicElement>& element : selection) {
        const ttm::CPoint p = element->GetCenter();
        // For the centre (50, 50), 90 degrees and an element at (70, 50), cosine 0 and sine 1 give
        // (50, 70), so the move is (-20, 20).
        const double x = cx + cosA * (p.x - cx) - sinA * (p.y - cy);
        const double y = cy + sinA * (p.x - cx) + cosA * (p.y - cy);
        stack->Add(MoveBy(doc, name, element, x - p.x, y - p.y), false);
    }
    if (m_model.ApplyOperation(stack)) {
        m_model.Repaint();
        m_model.NotifyModified();
        m_model.SelectionMoved();
    }
}

void CEditorCommands::MirrorSelection(int axis)
{
    const std::vector<tovu::P<CGraphicElement>>& selection = m_model.GetSelection();
    // `axis` indexes the element's flags and axisStates below, so values other than 0 and 1 are
    // turned away here.
    if (selection.empty() || (axis != 0 && axis != 1))
        return;
    const wxString name = axis == 0 ? LocalText("slx.CEditor.MirrorX", "Flip vertical")
                                    : LocalText("slx.CEditor.MirrorY", "Flip horizontal");
    const double sx = axis == 0 ? 1 : -1;
    const double sy = axis == 0 ? -1 : 1;
    const ttm::CRect bounds = m_model.GetSelectionBounds();
    const double cx = bounds.x + bounds.width / 2;
    const double cy = bounds.y + bounds.height / 2;
    const tovu::P<CGraphicDocument> doc = m_model.GetGraphicDocument();
    const tovu::P<COperationStack> stack = COperationStack::Create(doc, name);
    m_model.AddSelectionTo(stack);
    for (const tovu::P<CGraphicElement>& element : selection) {
        const ttm::CPoint p = element->GetCenter();
        // Reflects the element's centre in the middle of the selection: on axis 1, with cx = 50
        // and p.x = 30, the move is 50 + 20 - 30 = 40 and the centre lands at 70.
        stack->Add(
            MoveBy(doc, name, element, cx + sx * (p.x - cx) - p.x, cy + sy * (p.y - cy) - p.y),
            false);
        // A separate operation per element: in a mixed selection one flag goes from 0 to 1 while
        // another goes from 1 to 0.
        const tovu::P<COperationMirror> mirror = COperationMirror::Create(doc, name);
        // Each element toggles its own flag.
        mirror->axisStates[axis] = element->GetFlag(axis) ? 0 : 1;
        mirror->AddElement(element);
        stack->Add(mirror, false);
    }
    if (m_model.ApplyOperation(stack))
        m_model.Repaint();
}

void CEditorCommands::ChangeZOrder(bool front)
{
    if (m_model.GetSelection().empty())
        return;
    const wxString name = front
        ? LocalText("slx.CEditor.ChangeZOrderSelectionFront", "Selection to front")
        : LocalText("slx.CEditor.ChangeZOrderSelectionBack", "Selection to back");
    const tovu::P<COperationFrontBack> operation =
        COperationFrontBack::Create(m_model.GetGraphicDocument(), name, front);
    m_model.AddSelectionTo(operation);
    if (m_model.ApplyOperation(operation)) {
        m_model.Repaint();
        m_model.NotifyElementListChanged();
    }
}

void CEditorCommands::Arrange(int type, double x, double y, double width, double height)
{
    const std::vector<tovu::P<CGraphicElement>>& selection = m_model.GetSelection();
    if (selection.empty())
        return;
    const wxString name = LocalText("slx.CEditor.Arrange", "Arrange");
    const tovu::P<CGraphicDocument> doc = m_model.GetGraphicDocument();
    const tovu::P<COperationStack> stack = COperationStack::Create(doc, name);
    const ttm::CRect b = m_model.GetSelectionBounds();
    // An axis that is not fitted keeps scale 1 and gets neither move nor resize. A selection 40
    // wide fitted to 100 has sx = 2.5.
    const bool fitX = type == ArrangeType::Fitto || type == ArrangeType::FittoHorizontal;
    const bool fitY = type == ArrangeType::Fitto || type == ArrangeType::FittoVertical;
    // An axis without extent cannot be scaled: the selection only moves along it.
    const double sx = fitX && b.width >= kMinExtent ? width / b.width : 1;
    // With a height below kMinExtent sy is 1: the resize is 0 and the move becomes y - b.y, onto
    // the target's top edge.
    const double sy = fitY && b.height >= kMinExtent ? height / b.height : 1;
    // One distance for all elements, from the selection's centre to the target's, so their
    // arrangement among themselves stays.
    const double dxCenter = x + width / 2 - (b.x + b.width / 2);
    const double dyCenter = y + height / 2 - (b.y + b.height / 2);
    bool any = false;
    for (const tovu::P<CGraphicElement>& element : selection) {
        switch (type) {
        case ArrangeType::Center:
        case ArrangeType::CenterVertical:
        case ArrangeType::CenterHorizontal:
            // CenterVertical drops the x part and CenterHorizontal the y part; Center keeps both.
            stack->Add(MoveBy(doc, name, element,
                              type == ArrangeType::CenterVertical ? 0 : dxCenter,
                              type == ArrangeType::CenterHorizontal ? 0 : dyCenter),
                       false);
            any = true;
            break;
        case ArrangeType::Fitto:
        case ArrangeType::FittoVertical:
        case ArrangeType::FittoHorizontal: {
            const ttm::CPoint c = element->GetCenter();
            const ttm::CPoint r = element->GetRotatedSize();
            // Scales the distance from the selection's left edge, then shifts to the target. With
            // b.x = 10, x = 0, sx = 2.5 and an element 20 wide centred at 20, dx is 0 + 10 * 2.5 -
            // 20 = 5; the width below grows by 30 to 50, so the element spans 0 to 50.
            const double dx = fitX ? x + (c.x - b.x) * sx - c.x : 0;
            const double dy = fitY ? y + (c.y - b.y) * sy - c.y : 0;
            stack->Add(MoveBy(doc, name, element, dx, dy), false);
            const tovu::P<COperationResize> resize =
                COperationResize::Create(doc, name, COperationResize::RotatedSize);
            // RotatedSize matches GetRotatedSize above: the differences are taken on the same size
            // that the operation changes.
            resize->dx = fitX ? sx * r.x - r.x : 0;
            resize->dy = fitY ? sy * r.y - r.y : 0;
            resize->AddElement(element);
            stack->Add(resize, false);
            any = true;
            break;
        }
        // An unknown type adds nothing, `any` stays false and no empty step is applied.
        default:
            break;
        }
    }
    if (any && m_model.ApplyOperation(stack)) {
        m_model.NotifyElementListChanged();
        m_model.SelectionMoved();
    }
}

void CEditorCommands::FitPlaceholderToImage()
{
    // Accelerators fire without the menu's check for an image with a picture.
    if (m_model.GetSelection().empty())
        return;
    const tovu::P<CGraphicElement> element = m_model.GetSelection().front();
    // The cast gives null for anything but an image, and wxDefaultSize, which is (-1, -1), stands
    // for an image without a picture.
    CGraphicImage* image = tovu::cast<CGraphicImage>(element.get());
    if (!image || image->GetPictureSize() == wxDefaultSize)
        return;
    const double bw = image->GetPictureSize().x;
    const double bh = image->GetPictureSize().y;
    if (bw <= 0 || bh <= 0)
        return;
    const ttm::CPoint size = element->GetSize();
    // The smaller ratio keeps the result inside the placeholder, with the picture's proportions:
    // 100 by 80 around 400 by 200 gives min(0.25, 0.4) = 0.25, a size of 100 by 50, and so dx = 0
    // and dy = -30.
    const double m = std::min(size.x / bw, size.y / bh);
    const tovu::P<COperationResize> resize = COperationResize::Create(
        m_model.GetGraphicDocument(),
        LocalText("slx.CEdit.PlaceholderFitToImage", "Fit placeholder to image"),
        COperationResize::ElementSize);
    resize->dx = bw * m - size.x;
    resize->dy = bh * m - size.y;
    resize->AddElement(element);
    if (m_model.ApplyOperation(resize)) {
        m_model.Repaint();
        m_model.NotifyModified();
        m_model.SelectionMoved();
    }
}

// Editing, deletion and the background.

void CEditorCommands::EditSelectedElement()
{
    if (m_model.GetSelectionCount() != 1)
        return;
    const tovu::P<COperation> operation = m_user.MakeEditOperation(m_model.GetSelectedElement(0));
    if (!operation)
        return;
    // Going through ApplyOperation makes this edit a recorded step, unlike the one in
    // EditOnInsert.
    m_model.AddSelectionTo(operation);
    if (m_model.ApplyOperation(operation)) {
        m_model.NotifyElementChanged();
        m_model.SelectionMoved(); // the change may have resized the element
    }
}

void CEditorCommands::DeleteSelection()
{
    if (!m_model.GetDocument())
        return;
    const tovu::P<COperationDeleteElement> operation = COperationDeleteElement::Create(
        m_model.GetGraphicDocument(), LocalText("slx.CEditor.DelteElement", "Delete Element"));
    m_model.AddSelectionTo(operation);
    // The selection is emptied only once the deletion went through; a refused one leaves it as it
    // was.
    if (m_model.ApplyOperation(operation)) {
        m_model.ClearSelection(true);
        m_model.NotifyElementListChanged();
    }
}

void CEditorCommands::ClearSelectedElements()
{
    if (!m_model.GetDocument())
        return;
    const tovu::P<COperationClearElement> operation = COperationClearElement::Create(
        m_model.GetGraphicDocument(), LocalText("slx.CEditor.Clear", "Clear"));
    m_model.AddSelectionTo(operation);
    if (m_model.ApplyOperation(operation)) {
        m_model.NotifyElementChanged();
        m_model.SelectionMoved();
    }
}

void CEditorCommands::ClearBackground()
{
    const tovu::P<CGraphicContainer> document = m_model.GetDocument();
    if (!document)
        return;
    const tovu::P<COperationDeleteElement> operation = COperationDeleteElement::Create(
        m_model.GetGraphicDocument(), LocalText("slx.CEditor.ClearBackground", "Clear Background"));
    // Nothing is removed while the loop runs, so the indexes hold; elements with the tag that are
    // no images are passed over.
    for (int i = 0; i < document->GetCount(); ++i) {
        const tovu::P<CGraphicElement> element = document->GetElement(i);
        if (IsImage(*element) && element->HasTag(kBackgroundTag))
            operation->AddElement(element);
    }
    if (m_model.ApplyOperation(operation)) {
        m_model.ClearSelection(true);
        m_model.NotifyElementListChanged();
    }
}

std::vector<tovu::P<CGraphicElement>> CEditorCommands::GetRegionImages() const
{
    // Stays empty without regions or a document. Otherwise it holds images in the order of the
    // regions, then of the document.
    std::vector<tovu::P<CGraphicElement>> images;
    const tovu::P<CGraphicContainer> document = m_model.GetDocument();
    const tovu::P<CGraphicControls> regions = m_model.GetRegionControls();
    if (!regions || !document)
        return images;
    for (int r = 0; r < regions->GetCount(); ++r) {
        const wxString tag = regions->GetControl(r)->GetName();
        if (tag.empty())
            continue;
        for (int i = 0; i < document->GetCount(); ++i) {
            const tovu::P<CGraphicElement> element = document->GetElement(i);
            // An image tagged for two regions is met twice but listed once, so that
            // SetBackgroundImage does not add it twice to its deletion.
            if (IsImage(*element) && element->HasTag(tag)
                && std::find(images.begin(), images.end(), element) == images.end())
                images.push_back(element);
        }
    }
    return images;
}

void CEditorCommands::SetBackgroundImage(const tovu::P<CGraphicImage>& image,
                                         const wxSize& bitmapSize,
                                         const std::vector<tovu::P<CGraphicElement>>& replaced)
{
    const tovu::P<CGraphicContainer> document = m_model.GetDocument();
    if (!document)
        return;
    const tovu::P<CGraphicDocument> doc = m_model.GetGraphicDocument();
    const tovu::P<CGraphicControls> regions = m_model.GetRegionControls();
    const wxString name = LocalText("slx.CGraphicImage.ChangeBackground", "Change Background");
    const ttm::CRect r = regions ? regions->GetBounds() : document->GetBounds();
    // The larger ratio covers the area without distorting the picture: 400 by 200 pixels over 100
    // by 80 give max(0.25, 0.4) = 0.4, so 160 by 80, and centred it overhangs by 30 on the left
    // and right.
    const double s = std::max(r.width / bitmapSize.x, r.height / bitmapSize.y);
    image->SetSize(bitmapSize.x * s, bitmapSize.y * s);
    image->SetCenter(r.x + r.width / 2, r.y + r.height / 2);
    image->SetTag(kBackgroundTag, true);
    image->SetName(LocalText("slx.CEditor.Background", "<Background>"));

    // Removal, insertion and reordering go into one stack and are undone together. The insertion
    // precedes the reordering, which needs the image to be in the document.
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
    if (m_model.ApplyOperation(stack)) {
        m_model.ClearSelection(false);
        m_model.Select(image, true);
        m_model.NotifyElementListChanged();
    }
}

std::shared_ptr<const KeptPicture> CEditorCommands::LoadPicture(const wxString& path)
{
    // The callers get null for three cases alike: a cancel, an exception, which is reported here,
    // and a decode that yields no picture without throwing, which gets its own message.
    std::shared_ptr<const KeptPicture> picture;
    try {
        // Cancelled while it decoded: the design stays as it was, and nothing is said.
        if (!m_user.RunDecode([&] { picture = KeptPicture::DecodedFile(path); },
                              ReadingPictureText("'" + path + "'")))
            return nullptr;
    } catch (const tovu::CException& error) {
        // Refused before decoding (too large, no picture, no regular file): the design stays.
        m_user.ReportException(error, wxutil::ToWx(error.getDescription()));
        return nullptr;
    }
    if (!picture) {
        m_user.ReportError(FormatPlaceholder(LocalText("slx.CEditor.PictureNotLoaded",
                                                       "The picture \"%FILE%\" could not be "
                                                       "loaded."),
                                             "FILE", path));
        return nullptr;
    }
    return picture;
}

void CEditorCommands::ChangeBackground()
{
    if (!m_model.GetDocument())
        return;
    const wxString path =
        m_user.AskForPictureFile(LocalText("slx.CEditor.OpenDialog", "Open Background Image"),
                                 "slx.CEditor.Files", DefaultPathType::LoadBackground);
    if (!path.empty())
        LoadBackground(path);
}

void CEditorCommands::LoadBackground(const wxString& path)
{
    const std::shared_ptr<const KeptPicture> picture = LoadPicture(path);
    // A picture without pixels cannot be scaled to cover anything.
    if (!picture)
        return;
    const tovu::P<CGraphicImage> image = CGraphicImage::Create();
    image->SetPicture(picture);
    SetBackgroundImage(image, picture->GetSize(), GetRegionImages());
}

void CEditorCommands::UseAsBackground(const tovu::P<CGraphicImage>& image)
{
    const wxSize pixels = image->GetPictureSize();
    if (pixels == wxDefaultSize)
        return;
    // The used image is removed along with the region images, since its copy replaces it; one that
    // carries a region's tag is already in the list and is not added again.
    std::vector<tovu::P<CGraphicElement>> replaced = GetRegionImages();
    const tovu::P<CGraphicElement> used(image.get());
    if (std::find(replaced.begin(), replaced.end(), used) == replaced.end())
        replaced.push_back(used);
    // SetBackgroundImage alters size, centre, tag and name outside the history. Working on a copy
    // leaves the original untouched, so undoing the step brings it back as it was.
    const tovu::P<CGraphicImage> copy = CGraphicImage::Create();
    copy->Assign(*image);
    SetBackgroundImage(copy, pixels, replaced);
}

// Marks.

void CEditorCommands::EditContentId()
{
    if (m_model.GetSelection().empty())
        return;
    const tovu::P<CGraphicElement> element = m_model.GetSelection().front();
    // Passed by reference to the prompt: it goes in with the present id and comes back with the
    // new one.
    wxString contentId = element->GetContentId();
    // Only a confirmed prompt assigns, so a cancelled one keeps the id.
    if (!m_user.AskForContentId(contentId))
        return;
    element->SetContentId(contentId);
    // The id was set outside any operation, so the model has to be told separately that the design
    // changed.
    m_model.NotifyUnrecordedChange();
    m_model.Repaint();
}

void CEditorCommands::ToggleTransparentHitTest()
{
    const std::vector<tovu::P<CGraphicElement>>& selection = m_model.GetSelection();
    if (!selection.empty()) {
        // The first element decides for all: if it lacks the tag and two others have it, all three
        // have it afterwards, instead of each being reversed.
        const bool on = !selection.front()->HasTag(kTransparentHitTag);
        for (const tovu::P<CGraphicElement>& element : selection)
            element->SetTag(kTransparentHitTag, on);
        // Not undoable, but a change to save.
        m_model.NotifyUnrecordedChange();
    }
    m_model.Repaint(true);
}

void CEditorCommands::AssignSelectionToRegion(int index)
{
    const std::vector<tovu::P<CGraphicElement>>& selection = m_model.GetSelection();
    const tovu::P<CGraphicControls> regions = m_model.GetRegionControls();
    // An index outside the regions, or no selection, changes no tag; only the repaint below takes
    // place.
    if (!selection.empty() && regions && index >= 0 && index < regions->GetCount()) {
        const std::vector<wxString> tags = regions->GetControl(index)->GetTags();
        if (!tags.empty()) {
            // Only the region's first tag is used, and it is removed from the whole selection if
            // the first selected element already has it.
            const bool on = !selection.front()->HasTag(tags.front());
            for (const tovu::P<CGraphicElement>& element : selection)
                element->SetTag(tags.front(), on);
            m_model.NotifyUnrecordedChange();
        }
    }
    m_model.Repaint(true);
}

// The theme.

bool CEditorCommands::ChangeTheme(const tovu::P<CTheme>& theme, const tovu::P<CItem>& item,
                                  const tovu::P<CContent>& content)
{
    const tovu::P<COperationChangeTheme> operation = tovu::adopt(
        new COperationChangeTheme(item->GetDocument(),
                                  FormatPlaceholder(LocalText("slx.CEditorPanel.ChangeTheme",
                                                              "Change theme to \"%THEMENAME%\""),
                                                    "THEMENAME", theme->GetDisplayName())));
    // Set before ApplyOperation, as these are the operation's input; its document comes from the
    // item, not from the model.
    operation->theme = theme;
    operation->item = item;
    operation->content = content;
    bool applied = false;
    // `applied` is read straight after this call, so RunWithStatus has to run the work before it
    // returns.
    m_user.RunWithStatus(FormatPlaceholder(LocalText("slx.COperationChangeTheme.AssignThemeName",
                                                     "Loading theme %NAME%"),
                                           "NAME", theme->GetDisplayName()),
                         [&] { applied = m_model.ApplyOperation(operation); });
    // There are three outcomes: not applied is told as a missing design and returns false; applied
    // with a refusal is reported yet returns true; otherwise nothing is said.
    if (!applied)
        m_user.ShowInformation(
            FormatPlaceholder(LocalText("slx.CEditorPanel.NoFittingDesignInTheme",
                                        "There is no fitting design in theme \"%NAME%\""),
                              "NAME", theme->GetName()));
    else if (const tovu::CException* refusal = operation->GetRefusal())
        m_user.ReportException(*refusal, wxString());
    return applied;
}

} // namespace slx
