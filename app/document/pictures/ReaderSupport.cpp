#include "app/document/pictures/ReaderSupport.h"

#include "app/document/pictures/PictureLimits.h"

#include "app/core/CWXError.h"
#include "app/core/LocalText.h"
#include "app/core/TextPlaceholders.h"

#include <wx/image.h>

namespace slx {

wxSize OptionsResolution(const wxImage& image)
{
    if (image.HasOption(wxIMAGE_OPTION_RESOLUTIONX) && image.HasOption(wxIMAGE_OPTION_RESOLUTIONY))
        return wxSize(image.GetOptionInt(wxIMAGE_OPTION_RESOLUTIONX),
                      image.GetOptionInt(wxIMAGE_OPTION_RESOLUTIONY));
    const int both = image.GetOptionInt(wxIMAGE_OPTION_RESOLUTION);
    return wxSize(both, both);
}

void ThrowDecoderMemoryRefusal(const wxString& name)
{
    throw wxutil::CWXError(FormatPlaceholders(
        LocalText("slx.Picture.TooMuchMemory",
                  "The picture %NAME% is refused: decoding it would take more than %LIMIT% "
                  "of memory."),
        {{"NAME", name},
         {"LIMIT",
          wxString::Format("%llu MiB",
                           static_cast<unsigned long long>(kMaxDecoderMemory >> 20))}}));
}

} // namespace slx
