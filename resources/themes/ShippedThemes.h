// The themes the program ships, each with a character of its own.
#pragma once

#include "resources/themes/CShippedTheme.h"

#include <memory>
#include <vector>

namespace slx::themes {

/// Light brushed metal with dark blue type.
std::unique_ptr<CShippedTheme> MakeSilverTheme();
/// A dark film poster.
std::unique_ptr<CShippedTheme> MakeMovieTheme();
/// Minimal: white paper and light type.
std::unique_ptr<CShippedTheme> MakeNeutralTheme();
/// A sunset over the sea painted like a photograph.
std::unique_ptr<CShippedTheme> MakeSummerTheme();
/// Classical: cream paper, gold frames, serif type.
std::unique_ptr<CShippedTheme> MakeGoldTheme();
/// Seventies retro stripes and a script title.
std::unique_ptr<CShippedTheme> MakeRedStripesTheme();
/// Festive: confetti and streamers on a violet night.
std::unique_ptr<CShippedTheme> MakeBirthdayTheme();
/// Bold flat blocks of primary colours.
std::unique_ptr<CShippedTheme> MakeColourBlocksTheme();
/// An iridescent pastel foil.
std::unique_ptr<CShippedTheme> MakeHolographicTheme();

/// Every shipped theme, in no particular order.
std::vector<std::unique_ptr<CShippedTheme>> MakeShippedThemes();

} // namespace slx::themes
