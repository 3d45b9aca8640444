// The program's own clipboard format: a graphic document as the bytes of an in-memory zip,
// its attachments ("text<n>.xml", "image<n>.png") first and "graphic-document.xml" last.
#pragma once

#include <wx/dataobj.h>

#include <cstddef>

namespace slx {

class CGraphicContainer;

class CDataObjectGraphicDocument : public wxCustomDataObject
{
public:
    /// The identifier under which the format is registered with the system clipboard.
    static const char* const kFormatName;
    /// Larger data are refused when they arrive from the clipboard.
    static constexpr size_t kMaxSize = size_t(256) << 20;
    /// A zip of more entries is not read: each costs memory before anything is parsed.
    static constexpr size_t kMaxEntries = 100000;

    static wxDataFormat GetGraphicDocumentFormat();

    explicit CDataObjectGraphicDocument(const wxDataFormat& format = GetGraphicDocumentFormat());
    ~CDataObjectGraphicDocument() override;

    using wxCustomDataObject::SetData;
    /// Refuses (false, keeping what it held) data above `maxSize`: they may come from any
    /// program.
    bool SetData(size_t size, const void* data) override;

    size_t maxSize = kMaxSize;
    size_t maxEntries = kMaxEntries;
};

/// Writes the document as a graphic-document zip, every picture as PNG, and hands the bytes
/// to `data`: deflated, unless a paste would then refuse them for what they unpack to or
/// declare. Throws what the elements' XML writers throw.
void WriteGraphicDocumentZip(CDataObjectGraphicDocument& data, CGraphicContainer& document);
/// Replaces the document's elements with those of the zip in `data`. False, leaving the
/// document as it was, when the data are no zip, hold more than `maxEntries` entries, lack
/// "graphic-document.xml" or hold no XML there. Throws what the elements' XML readers throw (a damaged or oversized entry).
bool ReadGraphicDocumentZip(CDataObjectGraphicDocument& data, CGraphicContainer& document);

} // namespace slx
