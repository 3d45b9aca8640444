// Saves and loads rich-text buffers in the program's rich-text XML form (root "richtext",
// version "1.0.0.0"), the form stored in projects, themes and on the clipboard.
#pragma once

#include <wx/richtext/richtextbuffer.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace slx {

class CRichTextXMLHandler : public wxRichTextFileHandler
{
public:
    /// Handler name "XML", extension "xml", type wxRICHTEXT_TYPE_XML.
    CRichTextXMLHandler();

    bool CanLoad() const override { return true; }
    bool CanSave() const override { return true; }

    /// Empties the buffer and fills it from the document; false when the stream is not
    /// usable, the XML does not parse or the root is not "richtext" (the buffer then stays
    /// empty). Pictures in forms other than PNG, JPEG and BMP, with damaged data (no run of
    /// hexadecimal pairs), with a header that cannot be read or beyond the limits of
    /// CheckPictureSize are left out with a logged warning.
    bool DoLoadFile(wxRichTextBuffer* buffer, wxInputStream& stream) override;
    /// As DoLoadFile, from the bytes of a document. `leftOut` (when given) receives the
    /// warnings of the pictures left out, a line each; empty when none was. Throws
    /// wxutil::CWXError naming the document as `name` (quoted) when its elements nest deeper
    /// than kMaxXmlDepth.
    bool LoadDocument(wxRichTextBuffer* buffer, std::string_view text, const wxString& name,
                      wxString* leftOut = nullptr);
    /// The pixels in all of the pictures that loading the document would decode (those it
    /// does not leave out); 0 for a document that does not load. Throws as LoadDocument, the
    /// name made by `name` only then (most documents hold no picture and are not parsed).
    static uint64_t PicturePixels(std::string_view text, const std::function<wxString()>& name);
    /// The pixels in the pictures of the buffer that PicturePixels counts once the buffer is
    /// saved.
    static uint64_t BufferPicturePixels(const wxRichTextBuffer& buffer);
    /// False only when the stream is not usable or a write fails.
    bool DoSaveFile(wxRichTextBuffer* buffer, wxOutputStream& stream) override;

private:
    wxDECLARE_DYNAMIC_CLASS(CRichTextXMLHandler);
};

} // namespace slx
