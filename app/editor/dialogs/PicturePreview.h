// The preview a picture chooser shows of the file under its cursor: decoded through the door
// at the size it is shown, on a thread of its own (CPreviewThread), so that the chooser
// answers every key and click while a picture decodes, and shown once it is ready.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class wxFileDialog;

namespace slx {

/// The square a preview fits into, in pixels a side.
constexpr int kPreviewSide = 128;
/// The memory a preview may take: what its decode holds at the preview's reduction (what its
/// decoder works in and the pixels it gives, PictureDemand::MemoryAt), whatever was previewed
/// before: what the thread keeps between previews (at most this in all) gives way to the decode.
/// A file decoded from its mapping counts for nothing: its bytes are the system's cache of the
/// file, so that a large file whose reduced decode holds little shows.
constexpr size_t kMaxPreviewMemory = size_t(128) << 20;
/// What of that a chooser's preview kept is kept for the next chooser's once it closed (as the
/// heap keeps its free top for a thread that ends): a chooser's first progressive photograph
/// finds its coefficients present, and ten choosers in a row keep no more than one.
constexpr size_t kMaxKeptBetweenChoosers = size_t(64) << 20;

/// A preview's pixels: plain data, which the preview's thread hands to the window's.
struct PreviewPixels
{
    int width = 0;
    int height = 0;
    /// Whether each pixel's red, green and blue bytes are followed by its alpha.
    bool alpha = false;
    /// The rows from the top, one after the other.
    std::vector<unsigned char> bytes;

    bool IsOk() const { return width > 0 && height > 0; }
};

/// The picture in the file `path` (its name as the file system's bytes) fitted into `side` x
/// `side` pixels, its proportions kept (a smaller picture enlarged): the file mapped
/// (tovu::CFileMapping), its bytes copied into memory the calling thread keeps for the next
/// preview where they are a photograph's (up to 32 MiB) and the thread mapped a file as large
/// before, and decoded through the door (DecodePicture) at the reduction that still covers
/// that size, under a watch that stops it once `stop` answers true or the file changes; a
/// progressive JPEG's coefficients lie in memory the thread keeps as well. What the thread
/// keeps lies outside the heap and goes when the thread ends. None
/// for a file that is no picture, cannot be read, is larger than the door reads
/// (kMaxPictureFileSize), is refused by the door or damaged, would take more than
/// kMaxPreviewMemory, changed while it was read or whose decode was stopped. Throws nothing,
/// makes no framework objects and handles no events: the preview's thread runs it.
PreviewPixels DecodePicturePreview(const std::string& path, const std::function<bool()>& stop = {},
                                   int side = kPreviewSide);

/// Gives the chooser of `dialog` (made without wxFD_PREVIEW, not shown yet) a preview beside
/// its list: the file under its cursor as DecodePicturePreview makes it on the preview's
/// thread, shown once it is ready, or none where that makes none. The preview of the file
/// before goes as soon as the cursor moves. Nothing else of the chooser changes. When the
/// chooser goes, the log says how many pictures the preview's thread decoded, and how many
/// the chooser's own thread decoded while it was open.
void AddPicturePreview(wxFileDialog& dialog);

} // namespace slx
