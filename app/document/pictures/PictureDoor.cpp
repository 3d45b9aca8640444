#include "app/document/pictures/PictureDoor.h"

#include "app/document/pictures/CDecodeWatch.h"
#include "app/document/pictures/CRowReducer.h"
#include "app/document/pictures/PictureForms.h"
#include "app/document/pictures/ReaderSupport.h"

#include "app/core/CWXError.h"
#include "app/core/LocalFiles.h"
#include "app/core/LocalText.h"
#include "app/core/TextPlaceholders.h"
#include "app/core/ToolkitText.h"

#include "framework/core/CException.h"
#include "framework/platform/FileStamp.h"
#include "framework/platform/LocalFile.h"

#include <wx/filename.h>
#include <wx/rawbmp.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>
#include <thread>
#include <type_traits>

namespace slx {

namespace {

/// The size the form's decoder reads from the header; unreadable for a form not read.
PictureSize headerSize(const void* data, size_t size, int type)
{
    const PictureForm* form = FindPictureForm(type);
    return form ? form->readSize(static_cast<const unsigned char*>(data), size) : PictureSize{};
}

/// The pictures this thread decoded (PicturesDecodedOnThisThread).
thread_local uint64_t t_decoded = 0;

/// Throws when `width` x `height` pixels are beyond the limits.
void tooLarge(long long width, long long height, const wxString& name)
{
    if (width > kMaxPictureSide || height > kMaxPictureSide || width * height > kMaxPicturePixels) {
        ThrowPictureRefusal([&] {
            return FormatPlaceholders(
                LocalText("slx.Picture.TooLarge",
                          "The picture %NAME% is too large: %SIZE% pixels (at most %LIMIT%)."),
                {{"NAME", name},
                 {"SIZE", wxString::Format("%lld x %lld", width, height)},
                 {"LIMIT",
                  wxString::Format("%d pixels a side and %lld in all", kMaxPictureSide,
                                   kMaxPicturePixels)}});
        });
    }
}

} // namespace

wxSize ReadPictureHeader(const void* data, size_t size, int type)
{
    const PictureSize found = headerSize(data, size, type);
    if (found.width <= 0 || found.height <= 0 || found.width > INT_MAX || found.height > INT_MAX)
        return wxDefaultSize;
    return wxSize(static_cast<int>(found.width), static_cast<int>(found.height));
}

PictureDemand CheckPictureDemand(const void* data, size_t size, int type, const wxString& name)
{
    const PictureForm* form = FindPictureForm(type);
    if (!form)
        ThrowPictureRefusal([&] {
            return FormatPlaceholder(LocalText("slx.Picture.UnknownForm",
                                               "The picture %NAME% is in no form that is read."),
                                     "NAME", name);
        });
    const auto* bytes = static_cast<const unsigned char*>(data);
    const PictureSize found = form->readSize(bytes, size);
    if (found.width <= 0 || found.height <= 0)
        ThrowPictureRefusal([&] {
            return FormatPlaceholder(LocalText("slx.Picture.NoHeader",
                                               "The header of the picture %NAME% cannot be read."),
                                     "NAME", name);
        });
    tooLarge(found.width, found.height, name);
    PictureDemand demand;
    demand.size = wxSize(static_cast<int>(found.width), static_cast<int>(found.height));
    if (form->checkLimits)
        form->checkLimits(bytes, size, name);
    demand.workingMemory = form->workingMemory ? form->workingMemory(bytes, size) : 0;
    demand.reducedWorkingMemory =
        form->reducedWorkingMemory ? form->reducedWorkingMemory(bytes, size) : 0;
    if (demand.workingMemory > kMaxDecoderMemory)
        ThrowDecoderMemoryRefusal(name);
    demand.pixelBytes = !form->mayGiveAlpha || form->mayGiveAlpha(bytes, size) ? 4 : 3;
    return demand;
}

uint64_t PictureDemand::MemoryAt(unsigned reduction) const
{
    const wxSize given = ReducedPictureSize(size, std::max(1u, reduction));
    return WorkingMemoryAt(reduction) + uint64_t(given.x) * uint64_t(given.y) * pixelBytes;
}

wxSize CheckPictureSize(const void* data, size_t size, int type, const wxString& name)
{
    return CheckPictureDemand(data, size, type, name).size;
}

void CheckPictureDimensions(const wxSize& size, const wxString& name)
{
    tooLarge(size.x, size.y, name);
}

wxSize ReducedPictureSize(const wxSize& size, unsigned reduction)
{
    const auto reduce = [reduction](int side) {
        return static_cast<int>((int64_t(side) + reduction - 1) / reduction);
    };
    return reduction <= 1 ? size : wxSize(reduce(size.x), reduce(size.y));
}

unsigned PictureReductionFor(const wxSize& size, const wxSize& drawn)
{
    unsigned reduction = 1;
    while (reduction < kMaxPictureReduction) {
        const wxSize next = ReducedPictureSize(size, reduction * 2);
        if (next.x < drawn.x || next.y < drawn.y)
            break;
        reduction *= 2;
    }
    return reduction;
}

unsigned PictureReductionWithin(const PictureDemand& demand, unsigned reduction)
{
    reduction = std::max(1u, reduction);
    while (reduction < kMaxPictureReduction && demand.MemoryAt(reduction) > kMaxDecoderMemory)
        reduction *= 2;
    return reduction;
}

wxImage DecodePicture(std::string_view data, int type, const wxString& name, unsigned reduction)
{
    // Cancel pressed meanwhile is answered before the header is read.
    CDecodeWatch::Check();
    reduction = std::max(1u, reduction);
    const PictureDemand demand = CheckPictureDemand(data.data(), data.size(), type, name);
    if (demand.MemoryAt(reduction) > kMaxDecoderMemory)
        ThrowDecoderMemoryRefusal(name);
    const wxSize size = demand.size;
    const PictureForm* form = FindPictureForm(type);
    const unsigned read = form->readsReduced ? reduction : 1;
    ++t_decoded;
    wxImage image = form->decode({.bytes = data,
                                  .name = name,
                                  .reduction = read,
                                  .size = size,
                                  .workingMemory = demand.WorkingMemoryAt(read)});
    if (!form->readsReduced && image.IsOk() && image.GetSize() == size)
        image = ReduceImage(image, reduction);
    if (!image.IsOk() || image.GetSize() != ReducedPictureSize(size, reduction))
        return wxImage();
    return image;
}

uint64_t PicturesDecodedOnThisThread()
{
    return t_decoded;
}

bool PictureDecodes(const std::string& data, int type, const wxString& name)
{
    const PictureDemand demand = CheckPictureDemand(data.data(), data.size(), type, name);
    const PictureForm* form = FindPictureForm(type);
    if (form->decodes) {
        ++t_decoded;
        return form->decodes({.bytes = data,
                              .name = name,
                              .size = demand.size,
                              .workingMemory = demand.workingMemory});
    }
    // Read to its end as a whole decode reads it, into the fewest pixels.
    return DecodePicture(data, type, name, form->readsReduced ? kMaxPictureReduction : 1).IsOk();
}

namespace {

/// Calls `each(pixel, withAlpha)` for every pixel of `bitmap`, row after row from the top, its
/// alpha reached where `alpha` (withAlpha is std::true_type then); checks the watch between
/// bands of some 65 000 pixels. False when its pixels cannot be reached.
template <class Each>
bool ForEachPixel(wxBitmap& bitmap, bool alpha, Each&& each)
{
    const int width = bitmap.GetWidth();
    const int height = bitmap.GetHeight();
    const int band = std::max(1, (1 << 16) / width);
    const auto walk = [&](auto& data, auto withAlpha) {
        auto row = data.GetPixels();
        for (int y = 0; y < height; ++y) {
            if (y % band == 0)
                CDecodeWatch::Check();
            auto pixel = row;
            for (int x = 0; x < width; ++x, ++pixel)
                each(pixel, withAlpha);
            row.OffsetY(data, 1);
        }
    };
    if (alpha) {
        wxAlphaPixelData data(bitmap);
        if (!data)
            return false;
        walk(data, std::true_type());
    } else {
        wxNativePixelData data(bitmap);
        if (!data)
            return false;
        walk(data, std::false_type());
    }
    return true;
}

} // namespace

wxBitmap MakePictureBitmap(const wxImage& image)
{
    if (!image.IsOk() || image.HasMask())
        return image.IsOk() ? wxBitmap(image) : wxBitmap();
    const bool hasAlpha = image.HasAlpha();
    wxBitmap bitmap(image.GetWidth(), image.GetHeight(), hasAlpha ? 32 : 24);
    const unsigned char* rgb = image.GetData();
    const unsigned char* alpha = image.GetAlpha();
    if (!ForEachPixel(bitmap, hasAlpha, [&](auto& pixel, auto withAlpha) {
            pixel.Red() = rgb[0];
            pixel.Green() = rgb[1];
            pixel.Blue() = rgb[2];
            rgb += 3;
            if constexpr (decltype(withAlpha)::value)
                pixel.Alpha() = *alpha++;
        }))
        return wxBitmap(image);
    return bitmap;
}

wxImage PictureImage(const wxBitmap& bitmap)
{
    if (!bitmap.IsOk() || bitmap.GetMask())
        return bitmap.IsOk() ? bitmap.ConvertToImage() : wxImage();
    const bool hasAlpha = bitmap.HasAlpha();
    wxImage image(bitmap.GetWidth(), bitmap.GetHeight(), false);
    if (!image.IsOk())
        return wxImage();
    if (hasAlpha)
        image.SetAlpha();
    unsigned char* rgb = image.GetData();
    unsigned char* alpha = image.GetAlpha();
    // Raw access takes a bitmap it could change; through this handle it only reads.
    wxBitmap source = bitmap;
    if (!ForEachPixel(source, hasAlpha, [&](auto& pixel, auto withAlpha) {
            rgb[0] = pixel.Red();
            rgb[1] = pixel.Green();
            rgb[2] = pixel.Blue();
            rgb += 3;
            if constexpr (decltype(withAlpha)::value)
                *alpha++ = pixel.Alpha();
        }))
        return bitmap.ConvertToImage();
    return image;
}

namespace {

/// Bytes of a picture file read between two checks of the watch: a millisecond or so of
/// reading and of writing memory (on a virtual machine a fresh page takes some 25 us on its
/// first write, and at three times the cores' load several times that).
constexpr size_t kFileReadStep = size_t(256) << 10;

/// Reads the file of `reader` a step at a time under the watch, whose check may throw: into
/// `bytes`, or (`compare`) held against what `bytes` holds already, a step's memory at a time.
/// False when the file ended before its size at opening or, compared, holds other bytes: it
/// changed. Throws as tovu::CLocalFileReader where it did not change.
bool readSteps(const tovu::CLocalFileReader& reader, std::string& bytes, bool compare)
{
    const auto size = static_cast<size_t>(reader.size());
    std::string compared;
    if (!compare) {
        bytes.clear();
        bytes.reserve(size);
    }
    for (size_t at = 0; at < size; at += kFileReadStep) {
        CDecodeWatch::Check();
        const size_t step = std::min(size - at, kFileReadStep);
        char* into = nullptr;
        if (compare) {
            compared.resize(step);
            into = compared.data();
        } else {
            bytes.resize(at + step);
            into = bytes.data() + at;
        }
        try {
            reader.read(at, step, into);
        } catch (const tovu::CException&) {
            if (reader.changed())
                return false;
            throw;
        }
        if (compare && std::memcmp(into, bytes.data() + at, step) != 0)
            return false;
    }
    return true;
}

/// Waits `pause` under the watch, whose check may throw.
void pauseWatched(std::chrono::nanoseconds pause)
{
    const auto end = std::chrono::steady_clock::now() + pause;
    for (auto now = std::chrono::steady_clock::now(); now < end;
         now = std::chrono::steady_clock::now()) {
        CDecodeWatch::Check();
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(end - now, std::chrono::milliseconds(5)));
    }
}

/// The bytes of the regular file `file` of at most `maxSize` bytes as one version of it holds
/// them, read a step at a time under the watch: once the file has gone unchanged for
/// kPictureFileQuietTime and, changed lately, is held open for writing by no program (one that
/// saves a file a part at a time leaves a mix of both versions between its writes, however
/// long it waits between them), and unchanged from its opening to the end of the read (read
/// twice, the same bytes both times, where its times could miss a write:
/// CLocalFileReader::changed). A file that does not, as another program saves over it, is
/// waited for and read again, and refused after kPictureFileChangeWait. Throws as
/// tovu::CLocalFileReader, and what the watch's check throws.
std::string readWatched(const wxFileName& file, size_t maxSize)
{
    const tovu::P<tovu::IURI> uri = LocalFileURI(file);
    const auto refuseAt = std::chrono::steady_clock::now() + kPictureFileChangeWait;
    std::string bytes;
    for (;;) {
        std::chrono::nanoseconds wait = kPictureFileQuietTime;
        {
            const tovu::CLocalFileReader reader(uri.get(), maxSize);
            // A change time ahead of the clock tells not how long ago it changed: the file is
            // read as one that changed lately, without waiting.
            const std::chrono::nanoseconds unchanged(reader.unchangedFor());
            const bool known = unchanged.count() >= 0;
            const bool lately =
                !known || unchanged < std::chrono::nanoseconds(tovu::kUnclearChangeNanoseconds);
            if (known && unchanged < kPictureFileQuietTime)
                wait = kPictureFileQuietTime - unchanged;
            else if (!(lately && reader.openForWriting()) && readSteps(reader, bytes, false)
                     && (!lately || readSteps(reader, bytes, true)) && !reader.changed())
                return bytes;
        }
        if (std::chrono::steady_clock::now() + wait > refuseAt)
            break;
        pauseWatched(wait);
    }
    throw wxutil::CWXError(
        FormatPlaceholder(LocalText("slx.Picture.FileKeptChanging",
                                    "The picture %NAME% is refused: its file changed each time it "
                                    "was read (another program writes it)."),
                          "NAME", "'" + file.GetFullPath() + "'"));
}

} // namespace

std::string ReadPictureFile(const wxString& path, int& type, size_t maxSize)
{
    std::string data;
    try {
        data = readWatched(wxFileName(path), std::min(maxSize, kMaxPictureFileSize));
    } catch (const wxutil::CWXError&) {
        throw;
    } catch (const tovu::CException& error) {
        throw wxutil::CWXError(wxutil::ToWx(error.getDescription()));
    }
    const PictureForm* form = PictureFormOfContent(data);
    type = form ? form->type : wxBITMAP_TYPE_INVALID;
    return data;
}

wxImage LoadPictureFile(const wxString& path)
{
    int type = wxBITMAP_TYPE_INVALID;
    const std::string data = ReadPictureFile(path, type);
    return DecodePicture(data, type, "'" + path + "'");
}

} // namespace slx
