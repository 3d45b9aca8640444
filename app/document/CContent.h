// The content of a project's disc: title, subtitle, type and items, and the placeholders
// ("$title", "$items(...)", ...) through which designs show it.
#pragma once

#include "app/document/CContentItem.h"

#include "framework/core/CObject.h"
#include "framework/core/P.h"

#include <wx/string.h>

#include <vector>

namespace slx {

class CXmlNode;
class CZipCatalogue;
class CZipResources;

class CContent : public tovu::CObject
{
public:
    static tovu::P<CContent> Create();

    wxString GetTitle() const { return title; }
    wxString GetSubtitle() const { return subtitle; }
    int GetType() const { return type; }
    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    /// `index` lies in 0 .. count-1.
    tovu::P<CContentItem> GetItem(int index) const;
    /// An item without title but with a display file name takes that name as its title.
    void AddItem(const tovu::P<CContentItem>& item);
    /// Empty texts, no items, audio.
    void Clear();

    void WriteXml(CXmlNode* node, CZipResources* resources) const;
    /// Releases all items first; missing attributes keep title and subtitle.
    void ReadXml(const CXmlNode* node, CZipCatalogue* catalogue);

    /// Expands the placeholders of `text`; `row` is an item index, negative for none. Item
    /// placeholders for a row outside the list give the empty text.
    wxString ExpandContentId(const wxString& text, int row) const;
    /// Whether an item placeholder makes sense for the content type.
    bool IsContentIdAvailable(const wxString& id) const;

    wxString title;
    wxString subtitle;
    /// A ContentType value.
    int type = 0;

private:
    CContent() = default;

    wxString expandItems(const std::vector<wxString>& parameters) const;
    wxString expandItem(const wxString& name, int row) const;

    std::vector<tovu::P<CContentItem>> m_items;
};

/// The display name of a content id; other texts come back unchanged.
wxString ContentIdToStr(const wxString& id);
/// The text a new placeholder text is sized with; empty for most ids.
wxString ContentIdSampleText(const wxString& id);

} // namespace slx
