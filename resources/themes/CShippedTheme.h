// One theme the program ships: a name and a design for every item kind and fold, drawn
// face by face (front, back, spines, disc ring) over a picture painted for each item.
#pragma once

#include "app/document/CTheme.h"

#include "resources/themes/CThemeDesigner.h"

#include "framework/core/P.h"

#include <wx/image.h>
#include <wx/string.h>

namespace slx::themes {

class CShippedTheme
{
public:
    virtual ~CShippedTheme() = default;

    /// The theme file's name without its extension.
    virtual wxString GetName() const = 0;

    /// The theme with every item designed on the formats of the shipped paper formats (an
    /// unfolded booklet on its kind's default) and a thumbnail of its jewel case front and
    /// disc.
    tovu::P<CTheme> Build();

protected:
    /// The picture under the whole item.
    virtual wxImage PaintBackground(const CThemeDesigner& designer) = 0;
    /// Title and subtitle on the cover.
    virtual void DesignFront(CThemeDesigner& designer, const CFace& front) = 0;
    /// The track list; `withTitle` on faces that stand alone (a case wrap's back, the body of
    /// a jewel case back), which repeat the title.
    virtual void DesignBack(CThemeDesigner& designer, const CFace& back, bool withTitle) = 0;
    virtual void DesignSpine(CThemeDesigner& designer, const CFace& spine) = 0;
    virtual void DesignDisc(CThemeDesigner& designer) = 0;

    /// The title from the spine's start and the subtitle at its end, both along the spine
    /// within `band`.
    static void AddSpineTitles(CThemeDesigner& designer, const CFace& spine, const ttm::CRect& band,
                               const CTextStyle& title, const CTextStyle& subtitle);

private:
    void design(CThemeDesigner& designer);
};

} // namespace slx::themes
