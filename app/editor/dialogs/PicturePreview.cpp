#include "app/editor/dialogs/PicturePreview.h"

#include "app/document/pictures/CDecodeWatch.h"
#include "app/document/pictures/PictureDoor.h"

#include "framework/core/CException.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace slx {

namespace {

/// Thrown by the watch of a preview's decode once its time has passed.
struct PreviewTimeSpent
{};

/// `size` fitted into `side` x `side`, its proportions kept; at least a pixel each way.
wxSize FitIntoSquare(const wxSize& size, int side)
{
    const double scale = std::min(double(side) / size.x, double(side) / size.y);
    return wxSize(std::max(1, int(std::lround(size.x * scale))),
                  std::max(1, int(std::lround(size.y * scale))));
}

} // namespace

wxImage DecodePicturePreview(const wxString& path, int side, std::chrono::milliseconds budget)
{
    const auto start = std::chrono::steady_clock::now();
    try {
        // No events are handled inside: the chooser waits for the preview, as it did for
        // the toolkit's own.
        const CDecodeWatch watch([start, budget] {
            if (std::chrono::steady_clock::now() - start >= budget)
                throw PreviewTimeSpent();
        });
        int type = wxBITMAP_TYPE_INVALID;
        const std::string data = ReadPictureFile(path, type, kMaxPreviewMemory);
        if (type == wxBITMAP_TYPE_INVALID)
            return wxImage();
        const wxString name = "'" + path + "'";
        const PictureDemand demand = CheckPictureDemand(data.data(), data.size(), type, name);
        if (data.size() + demand.workingMemory > kMaxPreviewMemory)
            return wxImage();
        const wxSize shown = FitIntoSquare(demand.size, side);
        const wxImage image =
            DecodePicture(data, type, name, PictureReductionFor(demand.size, shown));
        if (!image.IsOk())
            return wxImage();
        return image.Scale(shown.x, shown.y, wxIMAGE_QUALITY_HIGH);
    } catch (const PreviewTimeSpent&) {
        // More than a preview may cost.
    } catch (const tovu::CException&) {
        // Refused or unreadable: no preview, and nothing to say while the user looks around.
    }
    return wxImage();
}

} // namespace slx
