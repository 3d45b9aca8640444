#include "app/editor/dialogs/PicturePreview.h"

#include "app/document/pictures/CDecodeWatch.h"
#include "app/document/pictures/PictureDoor.h"
#include "app/document/pictures/PictureForms.h"

#include "app/core/CKeptMemory.h"
#include "app/core/PresentPages.h"

#include "framework/core/CException.h"
#include "framework/platform/CFileMapping.h"

#include <wx/image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string_view>
#include <utility>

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

/// The memory a preview's thread keeps from one preview to the next, in mappings of its own
/// outside the heap, at most kMaxPreviewMemory in all.
struct PreviewMemory
{
    /// The bytes of the files it decodes: a chooser's cursor going from photograph to
    /// photograph finds them present, where the mapping of each file faulted its pages in anew
    /// (33 faults for 2 MB, each costly on a busy virtual machine). Made at the second file it
    /// would hold, so that a thread that previews one file maps it and keeps nothing.
    CKeptMemory fileBytes;
    /// The largest file of at most kMaxKeptFileBytes that was mapped.
    size_t mapped = 0;
    /// The coefficients of progressive JPEGs, lent to the decoder: a phone's photograph of full
    /// colour resolution holds 70 MiB, made present in every decode where the heap gave them
    /// back.
    CKeptMemory coefficients;

    size_t Size() const { return fileBytes.Size() + coefficients.Size(); }
    void Swap(PreviewMemory& other) noexcept
    {
        fileBytes.Swap(other.fileBytes);
        std::swap(mapped, other.mapped);
        coefficients.Swap(other.coefficients);
    }
};

/// What the last chooser's preview kept once its thread ended, for the next chooser's to take
/// over: at most kMaxKeptBetweenChoosers. Never destroyed: threads leave theirs here up to the
/// process's end.
struct ParkedMemory
{
    std::mutex lock;
    PreviewMemory memory;
};

ParkedMemory& Parked()
{
    static auto* const parked = new ParkedMemory;
    return *parked;
}

/// The memory of the calling thread's previews: what the last chooser left (Parked) taken
/// over at its first preview, left there in turn as the thread ends, given back past
/// kMaxKeptBetweenChoosers: the coefficients' end first (the files' bytes serve every form).
struct ThreadPreviewMemory : PreviewMemory
{
    bool tookParked = false;

    void TakeParked()
    {
        if (std::exchange(tookParked, true))
            return;
        ParkedMemory& parked = Parked();
        const std::lock_guard<std::mutex> guard(parked.lock);
        if (parked.memory.Size() > Size())
            Swap(parked.memory);
    }
    ~ThreadPreviewMemory()
    {
        if (fileBytes.Size() > kMaxKeptBetweenChoosers) {
            fileBytes.Release();
            mapped = 0;
        }
        coefficients.Shrink(kMaxKeptBetweenChoosers - fileBytes.Size());
        ParkedMemory& parked = Parked();
        const std::lock_guard<std::mutex> guard(parked.lock);
        if (Size() > parked.memory.Size())
            Swap(parked.memory);
    }
};

thread_local ThreadPreviewMemory t_memory;

/// The bytes of `file` to decode: copied into the memory the thread keeps where it holds them,
/// or where a file as large was mapped before (the memory then made for the largest, present a
/// band at a time as it is filled, the end of the coefficients kept given back where both
/// would pass the preview's memory); else the mapping's. Copied a step at a time, the watch
/// checked between, whose check may throw; empty where the file no longer holds them all.
std::string_view bytesToDecode(const tovu::CFileMapping& file)
{
    const std::string_view mapped = file.bytes();
    const size_t size = mapped.size();
    CKeptMemory& kept = t_memory.fileBytes;
    if (size > kMaxKeptFileBytes || (size > kept.Size() && size > t_memory.mapped)) {
        if (size <= kMaxKeptFileBytes)
            t_memory.mapped = size;
        return mapped;
    }
    if (size > kept.Size()) {
        if (!kept.Reserve(t_memory.mapped))
            return mapped;
        t_memory.coefficients.Shrink(kMaxPreviewMemory - kept.Size());
    }
    char* const bytes = reinterpret_cast<char*>(kept.Bytes());
    CPagesPresentAhead present(kept.Bytes(), size);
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
        t_memory.TakeParked();
        std::string_view data = bytesToDecode(file);
        const PictureForm* form = PictureFormOfContent(data);
        if (!form)
            return {};
        const wxString name = "'" + wxString::FromUTF8(path) + "'";
        const PictureDemand demand = CheckPictureDemand(data.data(), data.size(), form->type, name);
        const wxSize shown = FitIntoSquare(demand.size, side);
        const unsigned reduction = PictureReductionFor(demand.size, shown);
        const uint64_t memory = demand.MemoryAt(reduction);
        if (memory > kMaxPreviewMemory)
            return {};
        // What the thread keeps for speed gives way to the decode: the file bytes first, the
        // decode then reading the mapping; what of them leaves room stays present.
        CKeptMemory& fileBytes = t_memory.fileBytes;
        if (fileBytes.Size() + memory > kMaxPreviewMemory) {
            if (data.data() == reinterpret_cast<const char*>(fileBytes.Bytes()))
                data = file.bytes();
            fileBytes.Shrink(kMaxPreviewMemory - memory);
        }
        t_memory.coefficients.SetLimit(kMaxPreviewMemory - fileBytes.Size());
        const CKeptMemory::CLent lent(t_memory.coefficients);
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
