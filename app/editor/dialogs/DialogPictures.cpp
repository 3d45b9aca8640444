/*
 * Fetches skin bitmaps by name and builds a blank one for when the lookup gives null.
 */
#include "app/editor/dialogs/DialogPictures.h"

#include "app/core/CSkinManager.h"

#include <wx/image.h>

namespace slx {

const wxBitmap* SkinPicture(const char* name)
{
    if (!name)
        return nullptr;
    const wxBitmap* picture = CSkinManager::GetInstance()->GetBitmap(name);
    // An invalid bitmap counts as missing, so callers test only for null.
    return picture && picture->IsOk() ? picture : nullptr;
}

wxBitmap EmptyToolPicture()
{
    wxImage image(16, 16);
    // InitAlpha starts this image fully opaque, hence the loop zeroing each pixel.
    image.InitAlpha();
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            image.SetAlpha(x, y, 0);
    return wxBitmap(image);
}

} // namespace slx
