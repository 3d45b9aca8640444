// Pictures as they are stored in containers: the size cap checked from the file header
// before decoding, and the encoded bytes of read pictures, so that an unchanged picture is
// written back byte for byte instead of being encoded again.
#pragma once

#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/string.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace slx {

/// Pictures beyond these limits are refused before they are decoded, wherever they come
/// from (a file, an archive, a rich text): a 12000 x 9000 photograph passes.
constexpr long long kMaxPicturePixels = 120'000'000;
constexpr int kMaxPictureSide = 30000;
/// And so are JPEG pictures of more scans than this, each a pass over all of the picture's
/// coefficients (a photograph has ten or so), and pictures whose decoder would take more
/// memory than this besides their pixels (a progressive JPEG keeps all its coefficients).
constexpr int kMaxPictureScans = 100;
constexpr uint64_t kMaxDecoderMemory = uint64_t(512) << 20;

/// What decoding a picture takes, as its header says.
struct PictureDemand
{
    wxSize size;
    /// The memory its decoder works in besides the pixels; 0 where that is little.
    uint64_t workingMemory = 0;
};

/// The size that the decoder of the toolkit bitmap type `type` (PNG, JPEG, BMP, GIF or TIFF)
/// takes from the header of `data`; wxDefaultSize when the header cannot be read or the
/// type is another. Of a GIF only the first picture is read and counts. A BMP header is
/// read as the toolkit's decoder reads it, and cannot be read where that decoder refuses
/// it or would fail on it.
wxSize ReadPictureHeader(const void* data, size_t size, int type);

/// The size that the decoder of the toolkit bitmap type `type` takes from the header of
/// `data` and allocates, and the memory it works in besides. PNG, JPEG, BMP, GIF and TIFF
/// are known. Throws wxutil::CWXError naming the picture as `name` (quoted) when the type
/// is another, the header cannot be read, the size is beyond kMaxPicturePixels or
/// kMaxPictureSide, or a JPEG has more than kMaxPictureScans scans or would take more than
/// kMaxDecoderMemory to decode.
PictureDemand CheckPictureDemand(const void* data, size_t size, int type, const wxString& name);
/// The memory the decoder of `data` works in besides its pixels, as CheckPictureDemand
/// finds it; 0 when the header cannot be read.
uint64_t PictureDecoderMemory(const void* data, size_t size, int type);
/// The size of CheckPictureDemand, which throws as said there.
wxSize CheckPictureSize(const void* data, size_t size, int type, const wxString& name);

/// Throws wxutil::CWXError naming the picture as `name` (quoted) when `size` is beyond
/// kMaxPicturePixels or kMaxPictureSide: for pictures that arrive decoded (the clipboard).
void CheckPictureDimensions(const wxSize& size, const wxString& name);

/// Decodes `data` as the toolkit bitmap type `type` after CheckPictureDemand, which throws
/// as said there; an invalid image when it does not decode. A JPEG whose decoder reads
/// more scans or takes more memory than the limits throws the same. Image handlers are
/// registered on first use. A GIF gives its first picture, decoded by giflib, with an alpha channel when
/// it has a transparent colour. A BMP of fewer than 16 bits a pixel whose pixel data would
/// lead the toolkit's decoder past its row, the picture or the palette does not decode; a
/// run-length BMP gives the toolkit's image, decoded here a row at a time so that a watch
/// (CDecodeWatch) can stop it.
wxImage DecodePicture(const std::string& data, int type, const wxString& name);

/// Whether `data` decodes as DecodePicture decodes it, after CheckPictureSize, which throws
/// as said there. JPEG and PNG pictures are run through their decoders a row at a time and
/// keep no pixels (a JPEG at an eighth of its size); other types are decoded whole.
bool PictureDecodes(const std::string& data, int type, const wxString& name);

/// The picture in the file `path`: PNG, JPEG, BMP, GIF or TIFF, told by its content. Throws
/// wxutil::CWXError naming the file when it cannot be read (a FIFO, no regular file, too
/// large), is in none of those forms, or as DecodePicture; an invalid image when it does
/// not decode.
wxImage LoadPictureFile(const wxString& path);

/// While one lives, a picture that decodes for long (in any of the forms read) calls `check`
/// every few hundredths of a second of its work (an open's progress, which lets Cancel be
/// pressed): what `check` throws stops the decode, which lets go of all it took, and passes
/// out of the function that decoded. The innermost of nested watches is called, and not
/// again while its check runs. One thread only.
class CDecodeWatch
{
public:
    explicit CDecodeWatch(std::function<void()> check);
    ~CDecodeWatch();
    CDecodeWatch(const CDecodeWatch&) = delete;
    CDecodeWatch& operator=(const CDecodeWatch&) = delete;

    /// Calls the innermost watch's check when `interval` has passed since its last call (or
    /// its making); throws as it does.
    static void Check();

    static std::chrono::milliseconds interval;

private:
    std::function<void()> m_check;
    CDecodeWatch* m_outer;
    std::chrono::steady_clock::time_point m_checked;
    bool m_checking = false;
};

struct EncodedPicture
{
    std::shared_ptr<const std::string> bytes;
    /// "png" or "jpg".
    wxString extension;
};

/// A picture kept as the bytes it came in (read from a container, inserted from a file,
/// pasted), decoded when it is first used: a project's pictures take the memory of their
/// pixels only once shown, and are written back and printed as they came. Every element
/// that shows the same kept bytes shares one.
struct CheckedPicture
{
    std::shared_ptr<const std::string> bytes;
    /// The toolkit bitmap type it decodes as.
    int type = 0;
    /// The bitmap once decoded (DecodeCheckedPicture): the elements showing the picture
    /// share its pixels.
    mutable wxBitmap decoded;
    /// How messages name it ("'image1.png' in 'cover.slxprj'"); empty for "the picture".
    wxString name;
    /// Why it cannot be shown, once a decode found so: its bytes are kept all the same, to be
    /// written back unchanged. Empty otherwise.
    mutable wxString failure;

    bool IsUnreadable() const { return !failure.empty(); }
};

/// The picture `data` of the toolkit bitmap type `type`, decoded (DecodePicture, which
/// throws as said there) and, for PNG and JPEG, kept with its bytes; null when it does not
/// decode. Pictures of other forms keep only their pixels, `bytes` null.
std::shared_ptr<const CheckedPicture> KeepPicture(std::string data, int type, const wxString& name);

/// The picture in the file `path` as KeepPicture keeps it; its form is told by its content.
/// Throws as LoadPictureFile.
std::shared_ptr<const CheckedPicture> KeepPictureFile(const wxString& path);

/// The bitmap of `image`, decoded from `bytes` of the toolkit bitmap type `type`; for PNG and
/// JPEG the bytes are remembered (RememberEncodedPicture).
wxBitmap StoredPictureBitmap(const wxImage& image, int type,
                             std::shared_ptr<const std::string> bytes);

/// "The picture 'name' cannot be read: it is damaged.": why a picture that does not decode
/// is not shown.
wxString UnreadablePictureMessage(const wxString& name);

/// "The picture 'name' is not shown: reading it was cancelled.": why a picture whose decode
/// the user cancelled is not shown.
wxString CancelledPictureMessage(const wxString& name);

/// Runs `decode`, a kept picture's decode that no watch watches (where the picture is first
/// drawn), under a watch of its own; `name` names the picture as messages do. Returns
/// false when the user cancelled it, the exception of its check caught. What else `decode`
/// throws passes out.
using UnwatchedDecodeRunner =
    std::function<bool(const wxString& name, const std::function<void()>& decode)>;

/// Runs `decode` under the innermost watch when one lives, else under the unwatched decode
/// runner where one is installed (a status window with Cancel), else unwatched; `name` names
/// the picture as messages do. False when the user cancelled it, the exception of its check
/// caught; what else `decode` throws passes out.
bool RunDecodeWatched(const wxString& name, const std::function<void()>& decode);

/// Installs the runner of the decodes DecodeKeptPicture starts while no watch lives; while
/// none is installed (a headless program, a test) they run unwatched.
void SetUnwatchedDecodeRunner(UnwatchedDecodeRunner runner);

/// The pixels of a kept picture, decoded anew and not kept; invalid when there are no bytes
/// or they do not decode, the picture is refused (beyond the limits) or its decode is
/// cancelled (SetUnwatchedDecodeRunner): `failure` then says why, and is logged once. Asked
/// for while such a runner's decode is under way (events handled meanwhile draw or ask
/// again), it decodes nothing and leaves `failure` empty: the picture is decoded when asked
/// for after that.
wxImage DecodeKeptPicture(const CheckedPicture& picture);

/// The bitmap of a kept picture, decoded (StoredPictureBitmap) when it is first asked for
/// and shared from then on; invalid as DecodeKeptPicture.
wxBitmap DecodeCheckedPicture(const CheckedPicture& picture);

/// Remembers the bytes `bitmap` was decoded from (as `image`). The memory lives as long as
/// some copy of the bitmap shares its data; changing a copy unshares it.
void RememberEncodedPicture(const wxBitmap& bitmap, const wxImage& image, EncodedPicture encoded);
/// The bytes `bitmap` was decoded from when it still shares that data and `image`, its
/// conversion, holds the same pixels; null otherwise.
const EncodedPicture* FindEncodedPicture(const wxBitmap& bitmap, const wxImage& image);

} // namespace slx
