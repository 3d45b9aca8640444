// A colour as the item data of a combo box.
#pragma once

#include <wx/clntdata.h>
#include <wx/colour.h>

namespace slx {

class CColorClientData : public wxClientData
{
public:
    explicit CColorClientData(const wxColour& colour) : m_colour(colour) {}

    wxColour GetColour() const { return m_colour; }

private:
    wxColour m_colour;
};

} // namespace slx
