#include "app/editor/dialogs/PicturePreview.h"

#include "app/document/pictures/CDecodeWatch.h"
#include "app/document/pictures/PictureDoor.h"
#include "app/document/pictures/PictureForms.h"

#include "framework/core/CException.h"
#include "framework/platform/CFileMapping.h"

#include <wx/image.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace slx {

namespace {

/// Thrown by the watch of a preview's decode once it is no longer wanted.
struct PreviewStopped
{};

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
        // The file's bytes come from the system's cache as the decoder reads them and take no
        // memory of their own: a copy of a photograph took a fresh page for every 4 KiB of it.
        const tovu::CFileMapping file(path, kMaxPictureFileSize);
        // Another program that writes the file meanwhile stops the decode at the next check.
        const CDecodeWatch watch([&] {
            if ((stop && stop()) || file.changed())
                throw PreviewStopped();
        });
        const std::string_view data = file.bytes();
        const PictureForm* form = file.error() == 0 ? PictureFormOfContent(data) : nullptr;
        if (!form)
            return {};
        const wxString name = "'" + wxString::FromUTF8(path) + "'";
        const PictureDemand demand = CheckPictureDemand(data.data(), data.size(), form->type, name);
        const wxSize shown = FitIntoSquare(demand.size, side);
        const unsigned reduction = PictureReductionFor(demand.size, shown);
        if (demand.MemoryAt(reduction) > kMaxPreviewMemory)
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
