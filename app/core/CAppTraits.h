// The application traits through which the toolkit finds the program's standard paths.
#pragma once

#include "app/core/CStandardPaths.h"

#include <wx/apptrait.h>

namespace wxutil {

/// Created by the application's CreateTraits; the toolkit owns and deletes it.
class CAppTraits : public wxGUIAppTraits
{
public:
    wxStandardPaths& GetStandardPaths() override;

private:
    CStandardPaths m_paths;
};

} // namespace wxutil
