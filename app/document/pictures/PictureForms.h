// The forms of pictures the program reads, one row each in one table: how a file of the form
// starts, how its header gives its size and what decoding it takes, its own limits, its
// decode and how damage shows, and how the toolkit, the clipboard and a printed page know
// it. Each form's reader lives in a file of its own (PngPicture.cpp, JpegPicture.cpp,
// BmpPicture.cpp, GifPicture.cpp, TiffPicture.cpp); adding a form is adding a row and a file.
// The door (PictureDoor.h) is the one way in for callers.
#pragma once

#include <wx/image.h>
#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace slx {

/// A picture's size as its header gives it, before it is narrowed to the toolkit's int.
struct PictureSize
{
    /// No size could be read from the header.
    static constexpr long long kUnreadable = -1;

    long long width = kUnreadable;
    long long height = kUnreadable;
};

/// What a reader is asked to decode.
struct PictureRequest
{
    /// The encoded picture.
    std::string_view bytes;
    /// How messages name it (quoted).
    const wxString& name;
    /// Decoded at 1/`reduction` of its size (ReducedPictureSize): by a reader that reads
    /// reduced (`readsReduced`) as it reads, by the others after the whole picture.
    unsigned reduction = 1;
    /// The size its header gave and the memory its decoder may work in at this reduction, as
    /// the door checked them (`readSize`, `workingMemory`, `reducedWorkingMemory`): a reader
    /// whose own read of the bytes finds another size, or more to hold, decodes nothing (the
    /// bytes changed since, as a mapped file another program writes).
    wxSize size;
    uint64_t workingMemory = 0;

    /// Whether a header read of `width` x `height` pixels gives the size checked.
    bool IsCheckedSize(long long width, long long height) const
    {
        return width == size.x && height == size.y;
    }
};

struct PictureForm
{
    /// The toolkit bitmap type the form is known by.
    int type;
    /// How messages name the form ("PNG").
    const char* name;
    /// The extension of its files and archive entries.
    const char* extension;
    /// Its MIME type: how other programs offer it on the clipboard (but where
    /// `clipboardFormat` names a standard format) and how a printed page takes its bytes.
    const char* mimeType;
    /// The toolkit's standard clipboard format other programs offer it in (wxDF_BITMAP);
    /// wxDF_INVALID where they offer it by `mimeType`.
    wxDataFormatId clipboardFormat;
    /// The toolkit's own image handler of the form, made anew for the caller to own: the
    /// door's handler of the form (DoorImageHandlers.h) encodes through it and decodes
    /// through `decode`.
    wxImageHandler* (*toolkitHandler)();
    /// Whether a picture of the form is kept as its bytes once read: written back and printed
    /// as it came, never encoded anew (PNG and JPEG, the forms the program stores).
    bool keepsBytes;
    /// Whether designs show it where a project, a theme or the program's clipboard data
    /// stores it (under its extension); a stored picture of another form is kept unshown.
    bool inContainers;
    /// Whether `decode` honours a request's reduction, holding no picture of the full size.
    bool readsReduced;
    /// Whether `data` starts as a file of the form.
    bool (*startsAs)(std::string_view data);
    /// The size the form's decoder reads from the header and allocates (of a file of several
    /// pictures, the first); unreadable where that decoder refuses the header or would fail
    /// on it.
    PictureSize (*readSize)(const unsigned char* data, size_t size);
    /// The memory the decoder works in besides the pixels, as the header says; null where
    /// that is little.
    uint64_t (*workingMemory)(const unsigned char* data, size_t size);
    /// The memory the decoder works in besides the pixels when it reads reduced, where that
    /// is more than `workingMemory` (an interlaced picture's even rows, kept whole until its
    /// last pass brings the odd ones); null where it is not.
    uint64_t (*reducedWorkingMemory)(const unsigned char* data, size_t size);
    /// Whether the decoder may give the picture an alpha channel, as the header says: its
    /// pixels then take 4 bytes, 3 otherwise. Null where it may.
    bool (*mayGiveAlpha)(const unsigned char* data, size_t size);
    /// Throws wxutil::CWXError naming the picture when the header shows more work than the
    /// form's own limits allow (a JPEG's scans); null for none.
    void (*checkLimits)(const unsigned char* data, size_t size, const wxString& name);
    /// The picture decoded as the toolkit's decoder of the form decodes it (colours, alpha,
    /// palette, options), a row at a time under the watch (CDecodeWatch); invalid for damage.
    /// Throws past the form's limits and what the watch throws.
    wxImage (*decode)(const PictureRequest& request);
    /// Whether the picture decodes as `decode` finds, its data read to the end but no pixels
    /// kept; null where the form has no such reader (`decode` is run instead). Throws as
    /// `decode`.
    bool (*decodes)(const PictureRequest& request);
    /// Whether a printed page (PDF, PostScript) can carry the picture as its own bytes, of
    /// type `mimeType`, as they stand; null where no picture of the form can. Says nothing of
    /// whether it decodes.
    bool (*printsAsBytes)(const unsigned char* data, size_t size);
    /// Appends `image` to `bytes` encoded as the toolkit's encoder of the form encodes it
    /// (its settings and the image's options, byte for byte), a row at a time under the
    /// watch (CDecodeWatch); false where the encoder fails. Throws what the watch throws.
    /// Null for a form the program does not write.
    bool (*encode)(const wxImage& image, std::string& bytes);
};

/// Every form read, PNG first.
std::span<const PictureForm* const> PictureForms();
/// The form of the toolkit bitmap type `type`; null for a form not read.
const PictureForm* FindPictureForm(int type);
/// The form `data` starts as; null for none.
const PictureForm* PictureFormOfContent(std::string_view data);
/// The toolkit bitmap type of a container's picture entry named `name`, by its extension (in
/// any case) among the forms designs show there; 0 for another.
int ContainerPictureType(const wxString& name);

} // namespace slx
