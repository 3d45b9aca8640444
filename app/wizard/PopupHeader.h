// The picture band at the top of the main menu's dialogs.
#pragma once

#include "app/core/CSkinManager.h"
#include "app/core/SkinSubtitle.h"

#include <wx/statbmp.h>

#include <algorithm>

namespace slx {

/// Shows the left `width` pixels of the skin's "PopupTitle.png" (wider than any dialog) with
/// the translated subtitle in `band`, which never widens its dialog; without the picture the
/// band stays empty.
inline void ShowPopupHeader(wxStaticBitmap& band, CSkinManager& skin, int width)
{
    const wxBitmap* picture = skin.GetBitmap("PopupTitle.png");
    if (!picture || !picture->IsOk())
        return;
    band.SetBitmap(
        WithSkinSubtitle(picture->GetSubBitmap(wxRect(0, 0, std::min(width, picture->GetWidth()),
                                                      picture->GetHeight())),
                         "PopupTitle.png"));
    band.SetMinSize(wxSize(1, picture->GetHeight()));
}

} // namespace slx
