// Planted: the toolkit's picture object of a text made.
#include <wx/image.h>
#include <wx/bitmap.h>
#include <wx/wfstream.h>

#include <wx/richtext/richtextbuffer.h>
wxRichTextObject* Make(const wxRichTextImageBlock& block)
{
    return new wxRichTextImage(block);
}
