// An item of a project's document: a design and the theme it was last given.
#pragma once

#include "app/document/CItemBase.h"
#include "app/document/CTheme.h"

#include "app/core/CWXError.h"

#include "framework/core/P.h"

#include <cstdint>
#include <memory>

class wxRichTextBuffer;

namespace slx {

class CContent;
class CGraphicElement;
class CThemeItem;

/// A table of contents that would need more cells than a table holds; it keeps its rows.
class CTableOfContentsTooLarge : public wxutil::CWXError
{
public:
    using CWXError::CWXError;
    TOVU_EXCEPTION_CLONE(CTableOfContentsTooLarge)
};

class CItem : public CItemBase
{
public:
    /// No format, an empty design, no theme.
    static tovu::P<CItem> Create();

    /// Null when none.
    tovu::P<CTheme> GetTheme() const { return m_theme; }

    /// Empties the design and drops the theme.
    void Clear() override;
    /// Writes "theme-name" when the item has a theme, then the design.
    void WriteXml(CXmlNode* node, CZipResources* resources) override;
    /// A non-empty "theme-name" makes the installed theme of that name the item's theme (none
    /// when no theme has it); then reads the design.
    void ReadXml(const CXmlNode* node, CZipCatalogue* catalogue) override;

    // Content pass: elements whose content id starts with "$" show the disc content.
    /// Runs ApplyContentToElement on every element; true when any call was. A table of
    /// contents too large for a table does not stop the others: its refusal is thrown last.
    bool ApplyContent(const CContent& content);
    /// Rewrites a bound text or table of contents from the content; true when it did. Throws
    /// tovu::CCastError when the element's class does not fit its type code, and
    /// CTableOfContentsTooLarge, leaving the table as it was, when a table of contents would
    /// need more than CGraphicTable::kMaxCells cells.
    bool ApplyContentToElement(CGraphicElement& element, const CContent& content);
    /// Shows exactly the bound columns of the tables of contents that the content offers and
    /// the theme does not hide; each table keeps its place and outer size.
    void UpdateTableColumns(const CContent& content);
    /// The content value (`text`, else the expansion of `contentId` for the item index, -1
    /// for none, else one blank) in the style of the template's first character.
    static std::unique_ptr<wxRichTextBuffer> BuildContentBuffer(wxRichTextBuffer& templateBuffer,
                                                                const wxString& contentId,
                                                                const CContent& content,
                                                                int itemIndex,
                                                                const wxString& text);

    // Themes.
    /// Translates the "_(" key ")" markup of every element that is not empty.
    void TranslateTexts();
    /// Translates the markup in the texts of a text, circular text or table; true when a
    /// text held markup.
    static bool TranslateElement(CGraphicElement& element);
    /// Replaces the design by a copy of the theme item's design fitted to this item's content
    /// box and regions, keeping the user's own elements and the theme elements the user
    /// changed; then records the theme and fills in the content. Always true; a refused table
    /// of contents is thrown (CTableOfContentsTooLarge) once all of this is done.
    bool ApplyTheme(const CContent& content, const CThemeItem& themeItem,
                    const tovu::P<CTheme>& theme);
    /// The pictures the design would hold after ApplyTheme with `themeItem`
    /// (CGraphicElement::TallyPictures), without applying it.
    CPictureTally TallyThemedPictures(const CThemeItem& themeItem) const;

protected:
    CItem() = default;
    ~CItem() override = default;

    tovu::P<CTheme> m_theme;
};

} // namespace slx
