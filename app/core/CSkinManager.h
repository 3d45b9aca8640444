// The program's look: named pictures of the skin folder, item and target icons, the program
// icon, stock cursors, the colour table of "skin.xml", key-name pictures and the rich-text
// style sheet with the normal text style.
#pragma once

#include "framework/core/CObject.h"
#include "framework/core/P.h"

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/cursor.h>
#include <wx/filename.h>
#include <wx/icon.h>
#include <wx/richtext/richtextbuffer.h>
#include <wx/string.h>

#include <map>
#include <memory>
#include <vector>

class wxImageList;
class wxRichTextStyleSheet;

namespace slx {

/// Every bitmap, icon and cursor handed out stays owned by the manager and valid while it
/// lives. GUI thread only.
class CSkinManager : public tovu::CObject
{
public:
    static constexpr unsigned kColourCount = 8;

    /// The process-wide manager over the application object's skin folder, created on the
    /// first call; it lives until process exit.
    static CSkinManager* GetInstance();
    /// A manager over the given folder (for tests and tools).
    static tovu::P<CSkinManager> Create(const wxFileName& skinDir);

    /// The picture file of that name in the skin folder, loaded once (a file that does not
    /// load is kept as an invalid bitmap). Null when the file does not exist (asked again
    /// next time) and for a name holding "/", "\" or NUL or starting with ".".
    wxBitmap* GetBitmap(const wxString& name);
    /// A copy of GetBitmap's picture; the null bitmap where GetBitmap gives null.
    wxBitmap GetPicture(const wxString& name);
    /// The 16 x 16 icon of an item type; null for other values.
    wxBitmap* GetItemTypeIcon(int itemType);
    /// The button picture of an item type; null for other values.
    wxBitmap* GetItemTypeButtonBitmap(int itemType);
    /// The 16 x 16 icon of a target type; null for other values.
    wxBitmap* GetTargetTypeIcon(int targetType);
    /// The picture "<item type key>,<region>.png".
    wxBitmap* GetRegionBitmap(int itemType, const wxString& region);
    /// The picture "<name>.bmp".
    wxBitmap* GetLanguageBitmap(const wxString& name);
    /// "main.ico", loaded on the first call; invalid when the file is missing.
    wxIcon* GetMainIcon();
    /// The toolkit's stock cursor (a wxStockCursor value), made on the first request; null
    /// for a value outside the toolkit's range.
    wxCursor* GetCursor(int stockId);
    /// The colour of the table; black for an index above 7.
    wxColour GetColour(unsigned index) const;
    /// `text` as a hint bitmap: dark text with a light halo (lighter in style 1, darker in
    /// style 2 for a highlighted element) on a transparent ground, shrunk down to 6 points
    /// and then wrapped to fit `maximumWidth` pixels; rendered once per text, style and width.
    /// Throws wxutil::CWXError for any other style. Drawing it needs the effect contexts, so
    /// it is defined in app/paint and its callers link app_paint.
    wxBitmap* GetStyledText(const wxString& text, int style, int maximumWidth);
    /// `text` in `textColour` outlined in `background`, as GetStyledText renders and caches it.
    wxBitmap* RenderStyledText(const wxFont& font, const wxColour& background, const wxString& text,
                               const wxColour& textColour, int maximumWidth);
    /// "img[<name>]": drawn texts show the skin picture of that name in its place.
    static wxString ImageMarkup(const wxString& name);

    /// The "Normal" paragraph style with black text.
    wxRichTextAttr GetNormalTextStyle() const;
    /// A new buffer (owned by the caller): a copy of `source` when given, else empty; its
    /// basic style is the normal text style.
    wxRichTextBuffer* CreateRichTextBuffer(const wxRichTextBuffer* source = nullptr) const;
    /// The text styles of the text editors, filled when first asked for.
    wxRichTextStyleSheet* GetStyleSheet() const;
    /// One 16 x 16 image per item type, the index being the item type.
    wxImageList* GetItemTypeImageList() const { return m_itemTypeImages.get(); }

    const wxFileName& GetSkinDir() const { return m_skinDir; }

protected:
    explicit CSkinManager(const wxFileName& skinDir);
    ~CSkinManager() override;

private:
    void FillStyleSheet() const;
    void MakeKeyBitmap(const wxString& text, const wxString& cacheName);
    void ReadSkinFile();

    wxFileName m_skinDir;
    std::vector<std::unique_ptr<wxCursor>> m_cursors;
    // Filled on first use: finding the fonts of its styles is slow and the start shows none.
    mutable std::unique_ptr<wxRichTextStyleSheet> m_styleSheet;
    std::map<wxString, std::unique_ptr<wxBitmap>> m_bitmaps;
    std::unique_ptr<wxImageList> m_itemTypeImages;
    std::unique_ptr<wxIcon> m_mainIcon;
    wxColour m_colours[kColourCount];
    bool m_colourSet[kColourCount] = {};
};

} // namespace slx
