// The preview a picture chooser shows of the file under its cursor: decoded through the door
// at the size it is shown, in the chooser's own thread, and given up once it costs more than
// a preview may.
#pragma once

#include <wx/image.h>
#include <wx/string.h>

#include <chrono>
#include <cstddef>

class wxFileDialog;

namespace slx {

/// The square a preview fits into, in pixels a side.
constexpr int kPreviewSide = 128;
/// How long a preview may hold the chooser, from the first byte read: the chooser takes no
/// input meanwhile, so a picture that takes longer shows no preview.
constexpr std::chrono::milliseconds kPreviewTime(250);
/// The memory a preview may take besides its pixels: the file's bytes and what its decoder
/// works in (PictureDemand::workingMemory).
constexpr size_t kMaxPreviewMemory = size_t(128) << 20;

/// The picture in the file `path` fitted into `side` x `side` pixels, its proportions kept (a
/// smaller picture enlarged): decoded through the door (ReadPictureFile, DecodePicture) at the
/// reduction that still covers that size, under a watch that stops it once `budget` has
/// passed. Invalid for a file that is no picture, cannot be read, is refused by the door or
/// damaged, would take more than kMaxPreviewMemory, or whose decode ran past `budget`; throws
/// none of these. Handles no events.
wxImage DecodePicturePreview(const wxString& path, int side = kPreviewSide,
                             std::chrono::milliseconds budget = kPreviewTime);

/// Gives the chooser of `dialog` (made without wxFD_PREVIEW, not shown yet) a preview beside
/// its list: the file under its cursor as DecodePicturePreview makes it, or no preview where
/// that makes none. Nothing else of the chooser changes.
void AddPicturePreview(wxFileDialog& dialog);

} // namespace slx
