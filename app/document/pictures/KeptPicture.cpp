#include "app/document/pictures/KeptPicture.h"

#include "app/document/pictures/CDecodeWatch.h"
#include "app/document/pictures/PictureDoor.h"
#include "app/document/pictures/PictureForms.h"
#include "app/document/pictures/RememberedPictures.h"
#include "app/document/pictures/ScaledPicture.h"

#include "app/core/CWXError.h"
#include "app/core/LocalText.h"
#include "app/core/TextPlaceholders.h"

#include <wx/log.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <optional>
#include <string_view>

namespace slx {
namespace {

/// Thrown by the watch of a decode inside a paint that ran past its time.
struct PaintTimeSpent
{};

/// Starts in `watch` a watch that throws PaintTimeSpent once the paint's time for a decode
/// has passed.
void WatchPaintTime(std::optional<CDecodeWatch>& watch)
{
    const auto start = std::chrono::steady_clock::now();
    watch.emplace([start] {
        if (std::chrono::steady_clock::now() - start >= CDecodeWatch::paintDecodeTime)
            throw PaintTimeSpent();
    });
}

/// The reduction a picture kept with its bytes is checked at as it comes in: the JPEG
/// decoder's own smallest scale, where a decode costs what a check of its every block costs.
/// What it gives is kept as the picture shown, so that a first paint that needs no more
/// pixels does not decode it again.
constexpr unsigned kCheckReduction = 8;

} // namespace

KeptPicture::KeptPicture(Made, int type, const wxString& name) : m_type(type), m_name(name) {}

std::shared_ptr<const KeptPicture> KeptPicture::Decoded(std::string data, int type,
                                                        const wxString& name)
{
    auto picture = std::make_shared<KeptPicture>(Made(), type, name);
    const PictureForm* form = FindPictureForm(type);
    if (form && form->keepsBytes) {
        const wxImage shown = DecodePicture(data, type, name, kCheckReduction);
        if (!shown.IsOk())
            return nullptr;
        picture->keepBytes(std::make_shared<const std::string>(std::move(data)));
        picture->keepShown(shown, kCheckReduction);
        return picture;
    }
    // Reduced while its longer side still covers what a design keeps, and further where its
    // pixels would not fit beside what its decoder holds.
    const PictureDemand demand = CheckPictureDemand(data.data(), data.size(), type, name);
    const wxSize size = demand.size;
    const wxSize kept =
        size.x >= size.y ? wxSize(kMaxKeptPictureSide, 1) : wxSize(1, kMaxKeptPictureSide);
    wxImage image = DecodePicture(data, type, name,
                                  PictureReductionWithin(demand, PictureReductionFor(size, kept)));
    if (!image.IsOk() || image.GetWidth() <= 0 || image.GetHeight() <= 0)
        return nullptr;
    picture->m_shown = StoredPictureBitmap(image, type, nullptr);
    picture->m_decodes = true;
    return picture;
}

std::shared_ptr<const KeptPicture> KeptPicture::DecodedFile(const wxString& path)
{
    int type = wxBITMAP_TYPE_INVALID;
    std::string data = ReadPictureFile(path, type);
    return Decoded(std::move(data), type, "'" + path + "'");
}

std::shared_ptr<const KeptPicture> KeptPicture::Stored(std::shared_ptr<const std::string> bytes,
                                                       const wxString& entry, const wxString& name)
{
    const int type = ContainerPictureType(entry);
    auto picture = std::make_shared<KeptPicture>(Made(), type, name);
    picture->m_bytes = std::move(bytes);
    const std::string& data = *picture->m_bytes;
    // A picture that is not shown is kept as it is stored, named with the reason, to be saved
    // back unchanged: one in a form designs do not show (by its extension), one whose header
    // cannot be read, and one beyond a limit.
    if (type == 0) {
        picture->m_storedExtension =
            entry.Find('.') == wxNOT_FOUND ? wxString() : entry.AfterLast('.');
        picture->fail(FormatPlaceholder(
            LocalText("slx.Picture.FormNotShown",
                      "The picture %NAME% is not shown: designs show PNG, JPEG and BMP pictures "
                      "only."),
            "NAME", name));
    } else if (ReadPictureHeader(data.data(), data.size(), type) == wxDefaultSize) {
        picture->fail(UnreadablePictureMessage(name));
    } else {
        // Only the header is read: the picture is decoded where it is first needed.
        try {
            picture->m_storedCost = CheckPictureDemand(data.data(), data.size(), type, name).Cost();
        } catch (const wxutil::CWXError& error) {
            picture->fail(error.GetMessage());
        }
    }
    return picture;
}

std::shared_ptr<const KeptPicture> KeptPicture::InText(std::string bytes, int type,
                                                       const wxString& name)
{
    CheckPictureSize(bytes.data(), bytes.size(), type, name);
    // Damage is found here, not where the text is laid out: there the picture would show
    // nothing and no one would say why. A text is read where it is first drawn, though, and
    // inside a paint no window can be shown: a check that runs past a moment there is left to
    // the picture's first decode, which the paint puts off to after it with its window, and
    // which says why a damaged picture shows nothing.
    wxImage shown;
    bool checked = true;
    try {
        std::optional<CDecodeWatch> inPaint;
        if (CanPutOffDecode())
            WatchPaintTime(inPaint);
        if (!RunDecodeWatched(name,
                              [&] { shown = DecodePicture(bytes, type, name, kCheckReduction); }))
            throw wxutil::CWXError(CancelledPictureMessage(name));
    } catch (const PaintTimeSpent&) {
        checked = false;
    }
    if (checked && !shown.IsOk())
        throw wxutil::CWXError(UnreadablePictureMessage(name));
    auto picture = std::make_shared<KeptPicture>(Made(), type, name);
    picture->keepBytes(std::make_shared<const std::string>(std::move(bytes)));
    if (checked)
        picture->keepShown(shown, kCheckReduction);
    return picture;
}

std::shared_ptr<const KeptPicture> KeptPicture::Encoded(const wxImage& image, const wxString& name)
{
    std::string bytes;
    const int type = EncodePictureAnew(image, false, bytes);
    if (type == wxBITMAP_TYPE_INVALID)
        return nullptr;
    // The encoder grew the bytes as it went; kept, they take only their size.
    bytes.shrink_to_fit();
    auto picture = std::make_shared<KeptPicture>(Made(), type, name);
    picture->keepBytes(std::make_shared<const std::string>(std::move(bytes)));
    // Made from pixels by the encoder: they decode.
    picture->m_decodes = true;
    return picture;
}

void KeptPicture::keepBytes(std::shared_ptr<const std::string> bytes)
{
    m_bytes = std::move(bytes);
    m_storedCost = StoredPictureCost(m_bytes->data(), m_bytes->size(), m_type);
}

void KeptPicture::keepShown(const wxImage& image, unsigned reduction)
{
    m_decodes = true;
    m_shown = MakePictureBitmap(image);
    m_shownReduction = reduction;
}

void KeptPicture::fail(const wxString& why) const
{
    m_failure = why;
    wxLogError("%s", m_failure);
}

wxString KeptPicture::GetExtension() const
{
    if (const PictureForm* form = FindPictureForm(m_type))
        return form->extension;
    return m_storedExtension.empty() ? wxString("bin") : m_storedExtension;
}

size_t KeptPicture::GetBytesHash() const
{
    if (m_bytes && m_bytesHash == 0)
        m_bytesHash = std::hash<std::string_view>()(*m_bytes) | 1;
    return m_bytesHash;
}

wxSize KeptPicture::GetSize() const
{
    if (!m_bytes)
        return m_shown.IsOk() ? m_shown.GetSize() : wxDefaultSize;
    if (m_size == wxSize(0, 0))
        m_size = ReadPictureHeader(m_bytes->data(), m_bytes->size(), m_type);
    return m_size;
}

bool KeptPicture::Decodes() const
{
    if (IsChecked() || !m_bytes || IsUnwatchedDecodeRunning())
        return !IsUnreadable() && (m_decodes || !m_bytes);
    try {
        bool decodes = false;
        if (!RunDecodeWatched(ShownPictureName(m_name),
                              [&] { decodes = PictureDecodes(*m_bytes, m_type, m_name); }))
            fail(CancelledPictureMessage(m_name));
        else if (!decodes)
            fail(UnreadablePictureMessage(m_name));
        m_decodes = decodes;
    } catch (const wxutil::CWXError& error) {
        fail(error.GetMessage());
    }
    return m_decodes && !IsUnreadable();
}

bool KeptPicture::PrintsAsBytes() const
{
    const PictureForm* form = FindPictureForm(m_type);
    return m_bytes && form && form->printsAsBytes
        && form->printsAsBytes(reinterpret_cast<const unsigned char*>(m_bytes->data()),
                               m_bytes->size());
}

const char* KeptPicture::GetPrintedType() const
{
    return PrintsAsBytes() && Decodes() ? FindPictureForm(m_type)->mimeType : nullptr;
}

wxImage KeptPicture::Decode(unsigned reduction) const
{
    return decode(reduction, nullptr);
}

wxImage KeptPicture::DecodeToCover(const wxSize& place) const
{
    return decodeFor(place, true);
}

wxImage KeptPicture::DecodeToFill(const wxSize& place) const
{
    return decodeFor(place, false);
}

wxImage KeptPicture::decodeFor(const wxSize& place, bool keepShape) const
{
    const wxSize size = GetSize();
    if (size == wxDefaultSize)
        return Decode();
    const unsigned reduction = PictureReductionWithin({size, m_storedCost.decoderMemory},
                                                      PictureReductionFor(size, place));
    return decode(reduction, [&](wxImage& image) {
        wxSize target = place;
        if (keepShape) {
            // One factor for both sides: the larger of the place's shares of the picture's
            // sides.
            const double factor =
                std::max(double(place.x) / double(size.x), double(place.y) / double(size.y));
            target = wxSize(std::max(1L, std::lround(size.x * factor)),
                            std::max(1L, std::lround(size.y * factor)));
        }
        const wxSize scaled(std::min(target.x, image.GetWidth()),
                            std::min(target.y, image.GetHeight()));
        if (scaled == image.GetSize())
            return;
        // Without memory for fewer pixels, those decoded do.
        if (wxImage fewer = ScalePictureDown(image, scaled); fewer.IsOk())
            image = std::move(fewer);
    });
}

wxImage KeptPicture::decode(unsigned reduction, const std::function<void(wxImage&)>& then) const
{
    if (!m_bytes || IsUnreadable() || IsUnwatchedDecodeRunning())
        return wxImage();
    wxImage image;
    wxString failure;
    try {
        if (!RunDecodeWatched(ShownPictureName(m_name), [&] {
                image = DecodePicture(*m_bytes, m_type, m_name, reduction);
                if (then && image.IsOk())
                    then(image);
            })) {
            failure = CancelledPictureMessage(m_name);
            image = wxImage();
        } else if (!image.IsOk()) {
            failure = UnreadablePictureMessage(m_name);
        }
    } catch (const wxutil::CWXError& error) {
        failure = error.GetMessage();
    }
    if (!failure.empty())
        fail(failure);
    else
        m_decodes = true;
    return image;
}

wxBitmap KeptPicture::Show(const wxSize& drawn) const
{
    if (!m_bytes || IsUnreadable())
        return m_shown;
    const wxSize size = GetSize();
    if (size == wxDefaultSize)
        return wxBitmap();
    const unsigned reduction = PictureReductionWithin({size, m_storedCost.decoderMemory},
                                                      PictureReductionFor(size, drawn));
    if (m_shown.IsOk() && m_shownReduction <= reduction)
        return m_shown;
    // Inside a paint no events may be dispatched, so a long decode could be neither watched
    // nor cancelled there: one that runs past a moment is stopped and runs again after the
    // paint, with its window; the paint shows what was decoded before, if anything.
    const bool putOff = CanPutOffDecode();
    if (putOff && m_decodePutOff)
        return m_shown;
    const std::weak_ptr<const KeptPicture> kept = weak_from_this();
    try {
        std::optional<CDecodeWatch> inPaint;
        if (putOff && !kept.expired())
            WatchPaintTime(inPaint);
        const wxImage image = Decode(reduction);
        if (image.IsOk()) {
            m_shown = MakePictureBitmap(image);
            m_shownReduction = reduction;
        } else if (IsUnreadable()) {
            m_shown = wxBitmap();
        }
    } catch (const PaintTimeSpent&) {
        m_decodePutOff = true;
        PutOffDecode([kept, drawn] {
            if (const std::shared_ptr<const KeptPicture> later = kept.lock()) {
                later->m_decodePutOff = false;
                later->Show(drawn);
            }
        });
    }
    return m_shown;
}

wxBitmap KeptPicture::Whole() const
{
    if (!m_bytes)
        return m_shown;
    wxImage image = Decode();
    return image.IsOk() ? StoredPictureBitmap(image, m_type, m_bytes) : wxBitmap();
}

int EncodePictureAnew(const wxImage& image, bool pngOnly, std::string& bytes)
{
    bytes.clear();
    if (!image.IsOk())
        return wxBITMAP_TYPE_INVALID;
    const wxBitmapType type =
        pngOnly || image.HasMask() || image.HasAlpha() ? wxBITMAP_TYPE_PNG : wxBITMAP_TYPE_JPEG;
    bool encoded = false;
    try {
        encoded = FindPictureForm(type)->encode(image, bytes);
    } catch (...) {
        // Stopped by the watch: no part of a picture is left behind.
        bytes.clear();
        throw;
    }
    if (!encoded)
        bytes.clear();
    return encoded ? type : wxBITMAP_TYPE_INVALID;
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

} // namespace slx
