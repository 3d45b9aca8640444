// Themes applied to sample content and painted as they print: the thumbnails of the shipped
// themes and the pictures of every theme on every item kind that a designer looks at.
#pragma once

#include "app/document/CContent.h"
#include "app/document/CSheetItemFormat.h"
#include "app/document/CTheme.h"

#include "framework/core/P.h"

#include <wx/bitmap.h>
#include <wx/image.h>

namespace slx::themes {

/// An album: a title, a subtitle and twelve tracks with their durations.
tovu::P<CContent> SampleContent();

/// A new item of `format` given `theme`'s design for it and filled with `content`, painted
/// through its background shape at `pixelsPerMm` on white, its overlap included. With
/// `folds` the item's outline and fold lines are drawn over it. An invalid image when the
/// theme has no design for the format.
wxImage PaintThemedItem(const tovu::P<CTheme>& theme, const tovu::P<CSheetItemFormat>& format,
                        const CContent& content, double pixelsPerMm, bool folds);

/// The theme list's picture of `theme`: its jewel case front over its disc, with the sample
/// content.
wxBitmap PaintThumbnail(const tovu::P<CTheme>& theme);

} // namespace slx::themes
