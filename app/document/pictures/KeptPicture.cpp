#include "app/document/pictures/KeptPicture.h"

#include "app/document/pictures/CDecodeWatch.h"
#include "app/document/pictures/PictureDoor.h"
#include "app/document/pictures/PictureForms.h"
#include "app/document/pictures/RememberedPictures.h"

#include "app/core/CWXError.h"
#include "app/core/LocalText.h"
#include "app/core/TextPlaceholders.h"

#include <wx/log.h>

namespace slx {

std::shared_ptr<const KeptPicture> KeepPicture(std::string data, int type, const wxString& name)
{
    wxImage image = DecodePicture(data, type, name);
    if (!image.IsOk() || image.GetWidth() <= 0 || image.GetHeight() <= 0)
        return nullptr;
    auto picture = std::make_shared<KeptPicture>();
    picture->type = type;
    const PictureForm* form = FindPictureForm(type);
    if (form && form->keepsBytes)
        picture->bytes = std::make_shared<const std::string>(std::move(data));
    picture->decoded = StoredPictureBitmap(image, type, picture->bytes);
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

wxImage DecodeKeptPicture(const KeptPicture& picture)
{
    if (!picture.bytes || picture.IsUnreadable() || IsUnwatchedDecodeRunning())
        return wxImage();
    wxImage image;
    try {
        if (!RunDecodeWatched(ShownPictureName(picture.name), [&] {
                image = DecodePicture(*picture.bytes, picture.type, picture.name);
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

wxBitmap KeptPictureBitmap(const KeptPicture& picture)
{
    if (picture.decoded.IsOk())
        return picture.decoded;
    wxImage image = DecodeKeptPicture(picture);
    if (image.IsOk())
        picture.decoded = StoredPictureBitmap(image, picture.type, picture.bytes);
    return picture.decoded;
}

} // namespace slx
