#include "app/document/pictures/ReaderSupport.h"

#include "app/document/pictures/PictureLimits.h"

#include "app/core/CWXError.h"
#include "app/core/LocalText.h"
#include "app/core/TextPlaceholders.h"

namespace slx {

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
