// A paper format: a named, identified list of sheets with their item slots.
#pragma once

#include "app/document/CSheetFormat.h"
#include "app/document/CSheetItemFormat.h"

#include "framework/core/CObject.h"
#include "framework/core/P.h"

#include <wx/string.h>

#include <vector>

namespace slx {

class CXmlNode;
class CGraphicContainer;

class CDocumentFormat : public tovu::CObject
{
public:
    /// Empty texts, no flags, paper media and one default sheet.
    static tovu::P<CDocumentFormat> Create();

    wxString GetId() const { return id; }
    wxString GetName() const { return name; }
    wxString GetVendor() const { return vendor; }
    wxString GetPrinterName() const { return printerName; }

    int GetSheetCount() const { return static_cast<int>(m_sheets.size()); }
    /// `index` lies in 0 .. count-1.
    tovu::P<CSheetFormat> GetSheet(int index) const;
    /// Appends default sheets or removes sheets from the end.
    void SetSheetCount(int count);

    /// Copies texts, media type and copies of the sheets; the four flags stay.
    void Assign(const CDocumentFormat& source);

    /// Vendor, translated name, " (Temporary) " and "(Print direct on CD)" as they apply.
    wxString GetDisplayName() const;
    /// The first sheet's width and height in the display unit; empty without sheets.
    wxString GetSizeText() const;

    /// The first item of the ItemType, sheets and items in order; null when none.
    tovu::P<CSheetItemFormat> FindItemFormat(int type) const;
    tovu::P<CSheetItemFormat> FindItemFormat(int type, bool isFolded) const;
    /// Whether an item of some sheet serves the TargetType.
    bool HasTargetType(int target) const;
    /// Whether an item of each type with the folded flag at the same position exists.
    bool HasItems(const std::vector<int>& types, const std::vector<bool>& foldedFlags) const;

    /// Adds the picture of every sheet, one under the other with 10 mm between them: its
    /// paper and, on it, each item drawn with the skin's region pictures or else its preview
    /// shapes. The flag goes to CSheetFormat::CreatePaper.
    bool CreatePreviewDocument(CGraphicContainer& target, bool flag) const;

    /// Empties the sheets first and reads every child element as a sheet, whatever its
    /// name; absent attributes keep their values. Neither reads nor writes the temporary
    /// and built-in flags.
    void ReadXml(const CXmlNode* node);
    void WriteXml(CXmlNode* node) const;

    wxString id;
    /// May hold words marked with "%", translated when shown.
    wxString name;
    wxString vendor;
    /// The printer that prints directly on discs.
    wxString printerName;
    bool isStandard = false;
    bool isDefault = false;
    /// Came with a project and belongs to no formats file.
    bool isTemporary = false;
    /// Came from the program's own formats file, which is never written.
    bool isBuiltIn = false;
    /// A MediaType value.
    int mediaType = 0;

private:
    CDocumentFormat();
    ~CDocumentFormat() override = default;

    std::vector<tovu::P<CSheetFormat>> m_sheets;
};

} // namespace slx
