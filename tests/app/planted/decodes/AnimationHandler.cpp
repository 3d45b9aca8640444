// Planted: the toolkit's GIF decoder found by the animation, and its virtual Load.
#include <wx/animate.h>
#include <wx/animdecod.h>
bool Decoded(wxInputStream& stream)
{
    const wxAnimationDecoder* handler = wxAnimation::FindHandler(wxANIMATION_TYPE_GIF);
    wxAnimationDecoder* decoder = handler ? handler->Clone() : nullptr;
    return decoder && decoder->Load(stream);
}
