// An item of a project's document: a design and the theme it was last given.
#pragma once

#include "app/document/CItemBase.h"
#include "app/document/CTheme.h"

#include "framework/core/P.h"

namespace slx {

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
    void WriteXml(wxXmlNode* node, wxZipOutputStream* zip, CZipResources* resources) override;
    /// A non-empty "theme-name" makes the installed theme of that name the item's theme (none
    /// when no theme has it); then reads the design.
    void ReadXml(const wxXmlNode* node, wxZipInputStream* zip, CZipCatalogue* catalogue) override;

protected:
    CItem() = default;
    ~CItem() override = default;

    tovu::P<CTheme> m_theme;
};

} // namespace slx
