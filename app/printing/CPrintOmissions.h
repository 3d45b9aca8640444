// What of a printout sheet will not print as it is designed: items left out, table rows and
// texts cut off by their frames, texts left empty and pictures left out because their stored
// form could not be read. The print page lists it in one message before a sheet is printed; the print itself
// stays as it is.
#pragma once

#include "app/printing/CPrintoutDocument.h"
#include "app/printing/CPrintoutSheet.h"

#include "framework/core/CObject.h"
#include "framework/core/P.h"

#include <wx/string.h>

#include <vector>

class wxDC;
class wxWindow;

namespace slx {

class CGraphicElement;

class CPrintOmissions : public tovu::CObject
{
public:
    /// Most lines the message lists; it counts the rest.
    static constexpr size_t kMaxListed = 15;

    /// Lays the designs of the sheet's items out as a print lays them out and notes what will
    /// not print as designed; with `printout`, also the items it left out of every sheet of
    /// the sheet's paper format, or of every sheet there is.
    static tovu::P<CPrintOmissions> Find(const CPrintoutSheet& sheet,
                                         const CPrintoutDocument* printout);

    /// One line each: the element and the item it is on, and what is missing ("Table of
    /// Contents on Jewel Case (Back): entries 10-12 of 12 do not fit"). Elements of one name on
    /// an item are named with where they lie.
    const std::vector<wxString>& GetLines() const { return m_lines; }
    bool IsEmpty() const { return m_lines.empty(); }
    /// The lines in one message, with the question whether to print anyway.
    wxString GetMessage() const;
    /// Asks with the message whether to print anyway or go back; true to print, at once when
    /// nothing is left off.
    bool Confirm(wxWindow* parent) const;

private:
    CPrintOmissions() = default;
    ~CPrintOmissions() override = default;

    /// What of the element's design will not print, on `measure` laid out; `name` names the
    /// element in the lines.
    void checkElement(CGraphicElement& element, const wxString& name, const wxString& item,
                      wxDC& measure);

    std::vector<wxString> m_lines;
};

} // namespace slx
