// A stored design for every item kind and fold, kept in a theme file.
#pragma once

#include "framework/core/CObject.h"
#include "framework/core/P.h"

#include <wx/filename.h>
#include <wx/string.h>

namespace slx {

class CTheme : public tovu::CObject
{
public:
    static tovu::P<CTheme> Create();

    /// The file's name without folder and extension.
    wxString GetName() const { return m_fileName.GetName(); }
    wxFileName GetFileName() const { return m_fileName; }

protected:
    CTheme() = default;
    ~CTheme() override = default;

    wxFileName m_fileName;
};

} // namespace slx
