// Writes the themes the program ships into the folder given as the only argument, one
// "<name>.slxtheme" per theme, each with a design for every item kind and fold made with the
// program's own classes. Fonts and rich text need a display, so the build runs it on a
// virtual one.
#include "resources/themes/ShippedThemes.h"

#include "app/document/GraphicElements.h"

#include "framework/core/CException.h"

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>

#include <cstdio>

namespace {

class CThemesApp : public wxApp
{
public:
    bool OnInit() override
    {
        wxLog::SetActiveTarget(new wxLogStderr);
        wxInitAllImageHandlers();
        slx::RegisterGraphicElements();
        return true;
    }

    int OnRun() override
    {
        if (argc != 2) {
            std::fprintf(stderr, "usage: make_shipped_themes <themes folder>\n");
            return 2;
        }
        try {
            for (const auto& shipped : slx::themes::MakeShippedThemes()) {
                const tovu::P<slx::CTheme> theme = shipped->Build();
                theme->Save(wxFileName(argv[1], shipped->GetName() + ".slxtheme"));
            }
        } catch (const tovu::CException& error) {
            std::fprintf(stderr, "make_shipped_themes: %s\n", error.what());
            return 1;
        }
        return 0;
    }
};

} // namespace

wxIMPLEMENT_APP(CThemesApp);
