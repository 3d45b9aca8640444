// A stored design for every item kind and fold, kept in a theme file ("*.slxtheme"): a zip
// container with the thumbnail and design attachments first and "theme.xml" last.
#pragma once

#include "app/document/CPictureTally.h"
#include "app/document/CSheetItemFormat.h"
#include "app/document/CThemeItem.h"

#include "framework/core/CObject.h"
#include "framework/core/P.h"

#include <wx/bitmap.h>
#include <wx/filename.h>
#include <wx/string.h>

#include <functional>
#include <memory>
#include <vector>

namespace slx {

class CXmlNode;
class CZipCatalogue;

class CTheme : public tovu::CObject
{
public:
    /// Ten items with empty designs, each with its kind's default format: DVD case, booklet,
    /// folded booklet, slim case, folded slim case, jewel case front, folded jewel case
    /// front, jewel case back, disc, Blu-ray case. A folded format is twice as wide, folded
    /// in the middle.
    static tovu::P<CTheme> Create();

    /// Reads the file into `theme`: its thumbnail and, unless `thumbnailsOnly`, its designs,
    /// each replacing the theme's item of the same kind and fold (designs of other kinds and
    /// folds are dropped). With a `filter` only the first design of the filter's kind and
    /// fold is read. Every design the file does not replace is emptied. False, with the
    /// theme unchanged, when the file is no theme file or cannot be read.
    static bool Load(const wxFileName& file, CTheme& theme, const CSheetItemFormat* filter,
                     bool thumbnailsOnly);
    /// Writes the thumbnail and every item with a non-empty design and then takes the file's
    /// name. Throws tovu::CFileError or wxutil::CWXError when the file cannot be written;
    /// it is then unchanged and so is the theme's file name.
    void Save(const wxFileName& file);
    /// Asks the user, with a title and a question, whether to save anyway; true to save.
    using SaveAnywayQuestion = std::function<bool(const wxString& title, const wxString& question)>;
    /// True when every design stays within its content box (half a millimetre of tolerance);
    /// otherwise the answer to `ask`, which names the designs that are not exact.
    bool ConfirmSave(const SaveAnywayQuestion& ask) const;
    /// One line per item whose design reaches beyond its content box; empty when none.
    wxString FindInexactItems() const;

    /// The first item whose format has the kind and the folded flag of `format`; null when
    /// none.
    tovu::P<CThemeItem> FindItem(const CSheetItemFormat& format) const;
    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    /// `index` lies in 0 .. count-1.
    tovu::P<CThemeItem> GetItem(int index) const;

    /// The file's name without folder and extension.
    wxString GetName() const { return m_fileName.GetName(); }
    /// The name translated when the dictionary has it as a word.
    wxString GetDisplayName() const;
    wxFileName GetFileName() const { return m_fileName; }

    /// Null when the theme has none.
    const wxBitmap* GetThumbnail() const { return m_thumbnail.get(); }
    /// The pictures its file holds (the thumbnail and those of every design), but for the
    /// design `besides` (CGraphicElement::TallyPictures).
    CPictureTally TallyPictures(const CGraphicContainer* besides = nullptr) const;
    /// Keeps a copy that shares the picture's data; an invalid bitmap removes the thumbnail.
    void SetThumbnail(const wxBitmap& thumbnail);

    /// Changed since it was created, loaded or saved; Load and Save clear it.
    bool IsModified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }

    /// The theme was last read with its thumbnail only.
    bool thumbnailsOnly = false;

protected:
    CTheme() = default;
    ~CTheme() override = default;

private:
    /// Reads the root into this theme; throws when an attachment cannot be read, leaving the
    /// theme as it was.
    void readRoot(const CXmlNode* root, CZipCatalogue& catalogue, const CSheetItemFormat* filter,
                  bool onlyThumbnail);

    std::vector<tovu::P<CThemeItem>> m_items;
    wxFileName m_fileName;
    std::unique_ptr<wxBitmap> m_thumbnail;
    bool m_modified = false;
};

} // namespace slx
