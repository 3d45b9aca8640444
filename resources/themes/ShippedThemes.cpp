/*
 * Builds the list of shipped themes: each maker function hands over a new object, which moves into
 * the vector the caller then owns. A new theme needs its line here to be in that list.
 */
#include "resources/themes/ShippedThemes.h"

namespace slx::themes {

std::vector<std::unique_ptr<CShippedTheme>> MakeShippedThemes()
{
    std::vector<std::unique_ptr<CShippedTheme>> themes;
    themes.push_back(MakeSilverTheme());
    themes.push_back(MakeMovieTheme());
    themes.push_back(MakeNeutralTheme());
    themes.push_back(MakeSummerTheme());
    themes.push_back(MakeGoldTheme());
    themes.push_back(MakeRedStripesTheme());
    themes.push_back(MakeBirthdayTheme());
    themes.push_back(MakeColourBlocksTheme());
    themes.push_back(MakeHolographicTheme());
    return themes;
}

} // namespace slx::themes
