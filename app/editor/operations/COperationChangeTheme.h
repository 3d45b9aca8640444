// Gives an item the design of another theme; undo puts the item's previous elements back.
#pragma once

#include "app/document/CContent.h"
#include "app/document/CItem.h"
#include "app/document/CTheme.h"
#include "app/editor/operations/COperation.h"

#include "framework/core/P.h"

#include <optional>
#include <vector>

namespace slx {

class COperationChangeTheme : public COperation
{
public:
    /// Keeps the elements `document` holds now (the same objects) for undo. The creator
    /// sets theme, item and content before the operation runs and hands it over with
    /// tovu::adopt.
    COperationChangeTheme(const tovu::P<CGraphicDocument>& document, const wxString& name);

    /// Applies the theme's design for the item's format (read in full first when the theme
    /// was read with its thumbnail only); false, changing nothing, when the theme has no
    /// design for it or an empty one. Shows nothing: the caller tells the user. A redo puts
    /// back the very elements the first Do left, with their marks of then: the operations
    /// recorded after this one act on those objects.
    bool Do() override;
    /// The item's design holds the previous elements again, each with the modified flag,
    /// content id and theme tag it had before Do; the item keeps the theme.
    void Undo() override;
    /// The pictures of the design Do leaves less those of the previous elements; before the
    /// first Do it reads the theme in full as Do would (and throws what that throws).
    PictureChange GetPictureChange() const override;

    /// The table of contents that the last Do could not fill (it kept its rows); null when
    /// every one was filled.
    const CTableOfContentsTooLarge* GetRefusal() const { return m_refusal ? &*m_refusal : nullptr; }

    tovu::P<CTheme> theme;
    tovu::P<CItem> item;
    tovu::P<CContent> content;

protected:
    ~COperationChangeTheme() override;

private:
    /// What applying a theme rewrites on a previous element it keeps.
    struct SavedMarks
    {
        bool modified;
        wxString contentId;
        bool themeTag;
    };

    static std::vector<SavedMarks> MarksOf(const CGraphicDocument& elements);
    /// The item's design becomes `elements`, each with its saved marks.
    void PutBack(const CGraphicDocument& elements, const std::vector<SavedMarks>& marks);
    /// The theme's design for the item's format, the theme read in full first; null when
    /// the theme has none or an empty one.
    tovu::P<CThemeItem> FindThemeItem() const;

    tovu::P<CGraphicDocument> m_previousDesign;
    std::vector<SavedMarks> m_savedMarks;
    /// The design the first Do left, and its elements' marks then; null before it ran.
    tovu::P<CGraphicDocument> m_appliedDesign;
    std::vector<SavedMarks> m_appliedMarks;
    /// `theme` read in full, once, when first needed.
    mutable tovu::P<CTheme> m_fullTheme;
    std::optional<CTableOfContentsTooLarge> m_refusal;
};

} // namespace slx
