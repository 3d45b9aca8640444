/*
 * Reads an image's resolution from its options and throws the refusals of pictures, the memory
 * refusal going through the general one, which picks the exception by the calling thread.
 */
#include "app/document/pictures/ReaderSupport.h"

#include "app/document/pictures/PictureDoor.h"
#include "app/document/pictures/PictureLimits.h"

#include "app/core/CWXError.h"
#include "app/core/LocalText.h"
#include "app/core/TextPlaceholders.h"

#include <wx/image.h>

#include <thread>

namespace slx {

wxSize OptionsResolution(const wxImage& image)
{
    // One side alone does not count: with only X set, the single option below decides.
    if (image.HasOption(wxIMAGE_OPTION_RESOLUTIONX) && image.HasOption(wxIMAGE_OPTION_RESOLUTIONY))
        return wxSize(image.GetOptionInt(wxIMAGE_OPTION_RESOLUTIONX),
                      image.GetOptionInt(wxIMAGE_OPTION_RESOLUTIONY));
    // An unset option reads as 0, which gives the 0 by 0 for none.
    const int both = image.GetOptionInt(wxIMAGE_OPTION_RESOLUTION);
    return wxSize(both, both);
}

namespace {

/// The program's main thread: the one that starts the program's statics.
const std::thread::id g_mainThread = std::this_thread::get_id();

} // namespace

void ThrowPictureRefusal(const std::function<wxString()>& message)
{
    // Must come before `message` is called, so that off the main thread its text is never made.
    if (std::this_thread::get_id() != g_mainThread)
        throw PictureRefused();
    throw wxutil::CWXError(message());
}

void ThrowDecoderMemoryRefusal(const wxString& name)
{
    ThrowPictureRefusal([&] {
        // The limit follows the constant: 512 << 20 bytes shifted back by 20 reads "512 MiB".
        return FormatPlaceholders(
            LocalText("slx.Picture.TooMuchMemory",
                      "The picture %NAME% is refused: decoding it would take more than %LIMIT% "
                      "of memory."),
            {{"NAME", name},
             {"LIMIT",
              wxString::Format("%llu MiB",
                               static_cast<unsigned long long>(kMaxDecoderMemory >> 20))}});
    });
}

} // namespace slx
