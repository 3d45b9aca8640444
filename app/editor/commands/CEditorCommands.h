// What the editor's commands do to a design: insert, turn, flip, restack, arrange, fit,
// delete, clear, set the background, mark content ids and regions, edit an element and change
// the theme. No window: the model holds the design, the user interface asks and tells.
#pragma once

#include "app/editor/commands/CEditorModel.h"
#include "app/editor/commands/IEditorUser.h"

#include "app/document/CContent.h"
#include "app/document/CItem.h"
#include "app/document/CTheme.h"

#include "framework/core/P.h"

#include <wx/string.h>

#include <memory>
#include <vector>

class wxImage;
class wxSize;

namespace slx {

class CGraphicImage;
class KeptPicture;

/// Each command that changes the document is one operation applied through the model, so one
/// undo takes all of it back; the content-id, region and hit-test marks are not recorded.
/// Commands on an empty selection do nothing unless said otherwise.
class CEditorCommands
{
public:
    /// Both must outlive the commands.
    CEditorCommands(CEditorModel& model, IEditorUser& user);

    // Insertion: a negative x or y places the element by itself, else its top-left corner
    // goes to (x, y). Each selects the new element and returns it, or null when nothing was
    // inserted.
    /// Opens the text editor unless `contentId` is given or this is a theme editor; a content
    /// id with a sample text shows it.
    tovu::P<CGraphicElement> AddText(const wxString& contentId, double x, double y);
    /// Fills the region under (x, y), or the document without one.
    tovu::P<CGraphicElement> AddCircularText(const wxString& contentId, double x, double y);
    /// A table of contents for "$items", else a one-cell table.
    tovu::P<CGraphicElement> AddTable(const wxString& contentId, bool select, double x, double y);
    tovu::P<CGraphicElement> AddImage(double x, double y);

    // Transforms.
    /// Turns the selection as a whole about the centre of its bounds; degrees.
    void RotateSelection(double angle);
    /// Axis 0 flips top to bottom (mirror-x), axis 1 left to right (mirror-y).
    void MirrorSelection(int axis);
    void ChangeZOrder(bool front);
    /// Centres or fits the selection on the rectangle; `type` is an ArrangeType.
    void Arrange(int type, double x, double y, double width, double height);
    /// Shrinks the first selected image to its bitmap's aspect ratio; nothing without one.
    void FitPlaceholderToImage();

    // Editing, deletion and the background.
    /// Runs the element editor of the one selected element and applies its change; nothing
    /// unless exactly one element is selected or when the editor was cancelled.
    void EditSelectedElement();
    /// A step even without a selection.
    void DeleteSelection();
    /// A step even without a selection.
    void ClearSelectedElements();
    /// Deletes every background image.
    void ClearBackground();
    /// Asks for a picture file and makes it the background.
    void ChangeBackground();
    /// Makes the picture of the file the background; the user is told of a file that gives
    /// none, and nothing changes.
    void LoadBackground(const wxString& path);
    /// A copy of `image` becomes the background in its place.
    void UseAsBackground(const tovu::P<CGraphicImage>& image);

    // Marks, not recorded in the history.
    /// Asks for the content id of the first selected element.
    void EditContentId();
    void ToggleTransparentHitTest();
    /// Toggles the region's tag on the selection; `index` is a position of the region
    /// controls, others are ignored.
    void AssignSelectionToRegion(int index);

    /// Gives `item` (whose design the model holds) the theme's design for its format, under a
    /// status window; true when applied. A theme without a fitting design is refused with a
    /// message; a table of contents too large for the content keeps its rows, and the user is
    /// told.
    bool ChangeTheme(const tovu::P<CTheme>& theme, const tovu::P<CItem>& item,
                     const tovu::P<CContent>& content);

    /// The picture in the file, decoded and, for PNG and JPEG, kept with its bytes
    /// (KeptPicture::DecodedFile); the user is told of a file that gives none (or one without
    /// pixels), and the result is then null.
    std::shared_ptr<const KeptPicture> LoadPicture(const wxString& path);

private:
    /// Fills the new element through its editor, unless this is a theme editor or `edit`
    /// is false; false when the editor was cancelled.
    bool EditOnInsert(const tovu::P<CGraphicElement>& element, bool edit);
    /// Records the insertion, selects the element and announces it (before selecting with
    /// `announceFirst`); null when the history refused it.
    tovu::P<CGraphicElement> InsertElement(const tovu::P<CGraphicElement>& element,
                                           const wxString& name, bool select, bool announceFirst);
    /// The images carrying a region's tag, each once.
    std::vector<tovu::P<CGraphicElement>> GetRegionImages() const;
    /// Sizes and tags `image` to cover the regions (or the document) and records it behind
    /// everything, after deleting `replaced`, as one step.
    void SetBackgroundImage(const tovu::P<CGraphicImage>& image, const wxSize& bitmapSize,
                            const std::vector<tovu::P<CGraphicElement>>& replaced);

    CEditorModel& m_model;
    IEditorUser& m_user;
};

} // namespace slx
