#include "app/editor/dialogs/PicturePreview.h"

#include "app/document/pictures/CDecodeWatch.h"
#include "app/document/pictures/PictureDoor.h"
#include "app/document/pictures/PictureForms.h"

#include "app/core/PresentPages.h"

#include "framework/core/CException.h"
#include "framework/platform/CFileMapping.h"

#include <wx/image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string_view>

namespace slx {

namespace {

/// Thrown by the watch of a preview's decode once it is no longer wanted.
struct PreviewStopped
{};

/// The largest file whose bytes a preview's thread copies into memory it keeps: a
/// photograph's. A larger one is decoded from its mapping.
constexpr size_t kMaxKeptFileBytes = size_t(32) << 20;
/// Bytes copied between two checks of the watch: a millisecond or so.
constexpr size_t kCopyStep = size_t(1) << 20;

/// The memory a preview's thread keeps from one preview to the next for the bytes of the files
/// it decodes: a chooser's cursor going from photograph to photograph finds it present, where
/// the mapping of each file faulted its pages in anew (33 faults for 2 MB, each costly on a
/// busy virtual machine). It is made at the second file it would hold, so that a thread that
/// previews one file maps it and keeps nothing.
struct KeptFileBytes
{
    std::unique_ptr<char[]> bytes;
    size_t size = 0;
    /// The largest file of at most kMaxKeptFileBytes that was mapped.
    size_t mapped = 0;
};

thread_local KeptFileBytes t_kept;

/// The bytes of `file` to decode: copied into the memory the thread keeps where it holds them,
/// or where a file as large was mapped before (the memory then made for the largest, present a
/// band at a time as it is filled); else the mapping's. Copied a step at a time, the watch
/// checked between, whose check may throw; empty where the file no longer holds them all.
std::string_view bytesToDecode(const tovu::CFileMapping& file)
{
    const std::string_view mapped = file.bytes();
    const size_t size = mapped.size();
    if (size > kMaxKeptFileBytes || (size > t_kept.size && size > t_kept.mapped)) {
        if (size <= kMaxKeptFileBytes)
            t_kept.mapped = size;
        return mapped;
    }
    if (size > t_kept.size) {
        t_kept = {nullptr, 0, t_kept.mapped};
        t_kept.bytes = std::make_unique_for_overwrite<char[]>(t_kept.mapped);
        t_kept.size = t_kept.mapped;
    }
    char* const bytes = t_kept.bytes.get();
    CPagesPresentAhead present(reinterpret_cast<unsigned char*>(bytes), size);
    for (size_t at = 0; at < size; at += kCopyStep) {
        if (at > 0)
            CDecodeWatch::Check();
        const size_t step = std::min(kCopyStep, size - at);
        present.Reach(at + step);
        if (!file.copy(at, step, bytes + at))
            return {};
    }
    return {bytes, size};
}

/// `size` fitted into `side` x `side`, its proportions kept; at least a pixel each way.
wxSize FitIntoSquare(const wxSize& size, int side)
{
    const double scale = std::min(double(side) / size.x, double(side) / size.y);
    return wxSize(std::max(1, int(std::lround(size.x * scale))),
                  std::max(1, int(std::lround(size.y * scale))));
}

/// The pixels of `image` as plain data.
PreviewPixels PixelsOf(const wxImage& image)
{
    PreviewPixels pixels;
    pixels.width = image.GetWidth();
    pixels.height = image.GetHeight();
    pixels.alpha = image.HasAlpha();
    const size_t count = size_t(pixels.width) * size_t(pixels.height);
    if (!pixels.alpha) {
        pixels.bytes.assign(image.GetData(), image.GetData() + count * 3);
        return pixels;
    }
    pixels.bytes.resize(count * 4);
    const unsigned char* rgb = image.GetData();
    const unsigned char* alpha = image.GetAlpha();
    for (size_t i = 0; i < count; ++i) {
        std::memcpy(&pixels.bytes[i * 4], rgb + i * 3, 3);
        pixels.bytes[i * 4 + 3] = alpha[i];
    }
    return pixels;
}

} // namespace

PreviewPixels DecodePicturePreview(const std::string& path, const std::function<bool()>& stop,
                                   int side)
{
    try {
        // Mapped, the file's bytes come from the system's cache as the decoder reads them and
        // take no memory of their own.
        const tovu::CFileMapping file(path, kMaxPictureFileSize);
        // Another program that writes the file meanwhile stops the decode at the next check.
        const CDecodeWatch watch([&] {
            if ((stop && stop()) || file.changed())
                throw PreviewStopped();
        });
        if (file.error() != 0)
            return {};
        const std::string_view data = bytesToDecode(file);
        const PictureForm* form = PictureFormOfContent(data);
        if (!form)
            return {};
        const wxString name = "'" + wxString::FromUTF8(path) + "'";
        const PictureDemand demand = CheckPictureDemand(data.data(), data.size(), form->type, name);
        const wxSize shown = FitIntoSquare(demand.size, side);
        const unsigned reduction = PictureReductionFor(demand.size, shown);
        if (t_kept.size + demand.MemoryAt(reduction) > kMaxPreviewMemory)
            return {};
        const wxImage image = DecodePicture(data, form->type, name, reduction);
        if (!image.IsOk() || file.changed())
            return {};
        return PixelsOf(image.Scale(shown.x, shown.y, wxIMAGE_QUALITY_HIGH));
    } catch (const PreviewStopped&) {
        // No longer wanted: the cursor moved on, the chooser closed or the file changed.
    } catch (const PictureRefused&) {
        // Refused: no preview, and nothing to say while the user looks around.
    } catch (const tovu::CException&) {
        // The same, where the main thread asked.
    } catch (const std::exception&) {
        // Out of memory.
    }
    return {};
}

} // namespace slx
