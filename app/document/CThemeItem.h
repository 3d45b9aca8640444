// The design of one item kind and fold inside a theme, stored with its item format.
#pragma once

#include "app/document/CItemBase.h"

#include "framework/core/P.h"

#include <wx/string.h>

namespace slx {

class CThemeItem : public CItemBase
{
public:
    /// No format and an empty design.
    static tovu::P<CThemeItem> Create();

    /// The item format's display name; empty without a format.
    wxString GetDisplayName() const;

    /// Appends "format" with the item format, then the design.
    void WriteXml(CXmlNode* node, CZipResources* resources) override;
    /// The element's name is the item kind (0 for no kind key). A new format of that kind,
    /// read from the first child "format" when there is one, replaces the item's format
    /// without touching the design's content box; then the design is read.
    void ReadXml(const CXmlNode* node, CZipCatalogue* catalogue) override;

protected:
    CThemeItem() = default;
    ~CThemeItem() override = default;
};

} // namespace slx
