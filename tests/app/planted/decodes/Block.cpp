// Planted: a text's picture block decoded.
#include <wx/image.h>
#include <wx/bitmap.h>
#include <wx/wfstream.h>

#include <wx/richtext/richtextbuffer.h>
bool Load(wxRichTextImageBlock& block, wxImage& image)
{
    return block.Load(image);
}
