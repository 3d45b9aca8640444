#include "app/editor/clipboard/CClipboard.h"

#include "app/editor/clipboard/CDataObjectGraphicDocument.h"

#include "app/document/CGraphicDocument.h"
#include "app/document/CGraphicImage.h"
#include "app/document/CGraphicText.h"
#include "app/document/GraphicType.h"

#include "framework/core/Cast.h"

#include <wx/clipbrd.h>
#include <wx/log.h>
#include <wx/richtext/richtextbuffer.h>

#include <exception>
#include <memory>

namespace slx {

namespace {

/// Opens the clipboard, or takes over one the caller opened, and closes it when it goes.
class OpenClipboard
{
public:
    OpenClipboard() : m_open(wxTheClipboard->Open()) {}
    struct Adopt
    {};
    explicit OpenClipboard(Adopt) : m_open(wxTheClipboard->IsOpened()) {}
    ~OpenClipboard()
    {
        if (m_open)
            wxTheClipboard->Close();
    }
    OpenClipboard(const OpenClipboard&) = delete;
    OpenClipboard& operator=(const OpenClipboard&) = delete;

    explicit operator bool() const { return m_open; }

private:
    bool m_open;
};

bool Offers(const wxDataFormat& format)
{
    const OpenClipboard open;
    return open && wxTheClipboard->IsSupported(format);
}

/// The one element of the document when it is of `type` and not empty.
tovu::P<CGraphicElement> SingleElement(CGraphicDocument& document, int type)
{
    if (document.GetCount() != 1)
        return nullptr;
    tovu::P<CGraphicElement> element = document.GetElement(0);
    if (element->GetType() != type || element->IsEmpty())
        return nullptr;
    return element;
}

tovu::P<CClipboard> g_clipboard;

} // namespace

tovu::P<CClipboard> CClipboard::Create()
{
    return tovu::adopt(new CClipboard());
}

CClipboard* CClipboard::Get()
{
    if (!g_clipboard)
        g_clipboard = Create();
    return g_clipboard.get();
}

bool CClipboard::HasBitmap()
{
    return Offers(wxDataFormat(wxDF_BITMAP));
}

bool CClipboard::HasText()
{
    const OpenClipboard open;
    return open
        && (wxTheClipboard->IsSupported(wxDataFormat(wxDF_UNICODETEXT))
            || wxTheClipboard->IsSupported(wxDataFormat(wxDF_TEXT)));
}

bool CClipboard::HasGraphicDocument()
{
    const CDataObjectGraphicDocument data;
    return Offers(data.GetFormat());
}

void CClipboard::PutGraphicDocument(CGraphicDocument& document)
{
    const OpenClipboard open{OpenClipboard::Adopt()};
    if (!open)
        return;
    wxTheClipboard->Clear();
    auto composite = std::make_unique<wxDataObjectComposite>();
    // The first member added is the one offered first.
    if (const tovu::P<CGraphicElement> image = SingleElement(document, GraphicType::Image)) {
        const auto& bitmap = tovu::castOrThrow<CGraphicImage>(image.get())->GetBitmap();
        composite->Add(new wxBitmapDataObject(bitmap));
    }
    if (const tovu::P<CGraphicElement> text = SingleElement(document, GraphicType::Text)) {
        wxRichTextBuffer* buffer = tovu::castOrThrow<CGraphicText>(text.get())->GetRichTextBuffer();
        composite->Add(new wxTextDataObject(buffer->GetTextForRange(buffer->GetOwnRange())));
    }
    auto own = std::make_unique<CDataObjectGraphicDocument>();
    WriteGraphicDocumentZip(*own, document);
    composite->Add(own.release());
    // The clipboard owns the data from here on, whether it could take them or not.
    if (wxTheClipboard->SetData(composite.release()))
        wxTheClipboard->Flush();
}

tovu::P<CGraphicDocument> CClipboard::GetGraphicDocument()
{
    const OpenClipboard open;
    if (!open)
        return nullptr;
    CDataObjectGraphicDocument data;
    {
        wxLogNull quiet;
        if (!wxTheClipboard->GetData(data))
            return nullptr;
    }
    tovu::P<CGraphicDocument> document = CGraphicDocument::Create();
    try {
        if (!ReadGraphicDocumentZip(data, *document))
            return nullptr;
    } catch (const std::exception& error) {
        wxLogDebug("Clipboard data of the own format cannot be read: %s", error.what());
        return nullptr;
    }
    return document;
}

wxString CClipboard::GetText()
{
    const OpenClipboard open;
    wxTextDataObject data;
    wxLogNull quiet;
    if (!open || !wxTheClipboard->GetData(data))
        return wxString();
    return data.GetText();
}

wxBitmap CClipboard::GetBitmap()
{
    const OpenClipboard open;
    wxBitmapDataObject data;
    wxLogNull quiet;
    if (!open || !wxTheClipboard->GetData(data))
        return wxNullBitmap;
    return data.GetBitmap();
}

} // namespace slx
