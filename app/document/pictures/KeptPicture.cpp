#include "app/document/pictures/KeptPicture.h"

#include "app/document/pictures/CDecodeWatch.h"
#include "app/document/pictures/PictureDoor.h"
#include "app/document/pictures/PictureForms.h"
#include "app/document/pictures/RememberedPictures.h"

#include "app/core/CWXError.h"
#include "app/core/LocalText.h"
#include "app/core/TextPlaceholders.h"

#include <wx/log.h>

#include <chrono>
#include <optional>

namespace slx {
namespace {

/// Thrown by the watch of a decode inside a paint that ran past its time.
struct PaintTimeSpent
{};

} // namespace

std::shared_ptr<const KeptPicture> KeepPicture(std::string data, int type, const wxString& name)
{
    auto picture = std::make_shared<KeptPicture>();
    picture->type = type;
    const PictureForm* form = FindPictureForm(type);
    if (form && form->keepsBytes) {
        if (!PictureDecodes(data, type, name))
            return nullptr;
        picture->bytes = std::make_shared<const std::string>(std::move(data));
        return picture;
    }
    wxImage image = DecodePicture(data, type, name);
    if (!image.IsOk() || image.GetWidth() <= 0 || image.GetHeight() <= 0)
        return nullptr;
    picture->shown = StoredPictureBitmap(image, type, nullptr);
    return picture;
}

std::shared_ptr<const KeptPicture> KeepPictureFile(const wxString& path)
{
    int type = wxBITMAP_TYPE_INVALID;
    std::string data = ReadPictureFile(path, type);
    return KeepPicture(std::move(data), type, "'" + path + "'");
}

wxString ShownPictureName(const wxString& name)
{
    return name.empty() ? LocalText("slx.Picture.Unnamed", "'picture'") : name;
}

wxString UnreadablePictureMessage(const wxString& name)
{
    return FormatPlaceholder(
        LocalText("slx.Picture.Unreadable", "The picture %NAME% cannot be read: it is damaged."),
        "NAME", ShownPictureName(name));
}

wxString CancelledPictureMessage(const wxString& name)
{
    return FormatPlaceholder(
        LocalText("slx.Picture.Cancelled",
                  "The picture %NAME% is not shown: reading it was cancelled."),
        "NAME", ShownPictureName(name));
}

wxSize KeptPictureSize(const KeptPicture& picture)
{
    if (!picture.bytes)
        return picture.shown.IsOk() ? picture.shown.GetSize() : wxDefaultSize;
    if (picture.size == wxSize(0, 0))
        picture.size =
            ReadPictureHeader(picture.bytes->data(), picture.bytes->size(), picture.type);
    return picture.size;
}

wxImage DecodeKeptPicture(const KeptPicture& picture, unsigned reduction)
{
    if (!picture.bytes || picture.IsUnreadable() || IsUnwatchedDecodeRunning())
        return wxImage();
    wxImage image;
    try {
        if (!RunDecodeWatched(ShownPictureName(picture.name), [&] {
                image = DecodePicture(*picture.bytes, picture.type, picture.name, reduction);
            })) {
            picture.failure = CancelledPictureMessage(picture.name);
            image = wxImage();
        }
        if (!image.IsOk() && !picture.IsUnreadable())
            picture.failure = UnreadablePictureMessage(picture.name);
    } catch (const wxutil::CWXError& error) {
        picture.failure = error.GetMessage();
    }
    if (picture.IsUnreadable())
        wxLogError("%s", picture.failure);
    return image;
}

wxBitmap ShownKeptPicture(const KeptPicture& picture, const wxSize& drawn)
{
    if (!picture.bytes || picture.IsUnreadable())
        return picture.shown;
    const wxSize size = KeptPictureSize(picture);
    if (size == wxDefaultSize)
        return wxBitmap();
    const unsigned reduction = PictureReductionFor(size, drawn);
    if (picture.shown.IsOk() && picture.shownReduction <= reduction)
        return picture.shown;
    // Inside a paint no events may be dispatched, so a long decode could be neither watched
    // nor cancelled there: one that runs past a moment is stopped and runs again after the
    // paint, with its window; the paint shows what was decoded before, if anything.
    const bool putOff = CanPutOffDecode();
    if (putOff && picture.decodePutOff)
        return picture.shown;
    const std::weak_ptr<const KeptPicture> kept = picture.weak_from_this();
    try {
        std::optional<CDecodeWatch> inPaint;
        if (putOff && !kept.expired()) {
            const auto start = std::chrono::steady_clock::now();
            inPaint.emplace([start] {
                if (std::chrono::steady_clock::now() - start >= CDecodeWatch::paintDecodeTime)
                    throw PaintTimeSpent();
            });
        }
        const wxImage image = DecodeKeptPicture(picture, reduction);
        if (image.IsOk()) {
            picture.shown = MakePictureBitmap(image);
            picture.shownReduction = reduction;
        } else if (picture.IsUnreadable()) {
            picture.shown = wxBitmap();
        }
    } catch (const PaintTimeSpent&) {
        picture.decodePutOff = true;
        PutOffDecode([kept, drawn] {
            if (const std::shared_ptr<const KeptPicture> later = kept.lock()) {
                later->decodePutOff = false;
                ShownKeptPicture(*later, drawn);
            }
        });
    }
    return picture.shown;
}

wxBitmap WholeKeptPicture(const KeptPicture& picture)
{
    if (!picture.bytes)
        return picture.shown;
    wxImage image = DecodeKeptPicture(picture);
    return image.IsOk() ? StoredPictureBitmap(image, picture.type, picture.bytes) : wxBitmap();
}

} // namespace slx
