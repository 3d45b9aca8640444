#include "app/editor/clipboard/CClipboard.h"

#include "app/editor/clipboard/CDataObjectGraphicDocument.h"
#include "app/editor/clipboard/ClipboardOwnerWatch.h"

#include "app/document/CGraphicDocument.h"
#include "app/document/CGraphicImage.h"
#include "app/document/CGraphicText.h"
#include "app/document/GraphicType.h"
#include "app/document/pictures/KeptPicture.h"
#include "app/document/pictures/PictureForms.h"
#include "app/document/CZipCatalogue.h"

#include "app/core/CWXError.h"
#include "app/core/LocalText.h"

#include "framework/core/Cast.h"

#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/event.h>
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

/// Fills `data` from the clipboard; false when it cannot be opened or offers no such data.
bool Read(wxDataObject& data)
{
    const OpenClipboard open;
    wxLogNull quiet;
    return open && wxTheClipboard->GetData(data);
}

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

/// The clipboard format other programs offer a picture of the form in.
wxDataFormat pictureFormat(const PictureForm& form)
{
    return form.clipboardFormat != wxDF_INVALID ? wxDataFormat(form.clipboardFormat)
                                                : wxDataFormat(wxString::FromAscii(form.mimeType));
}

bool OffersPastable(const wxClipboardEvent& event)
{
    if (event.SupportsFormat(CDataObjectGraphicDocument::GetGraphicDocumentFormat())
        || event.SupportsFormat(wxDataFormat(wxDF_UNICODETEXT))
        || event.SupportsFormat(wxDataFormat(wxDF_TEXT)))
        return true;
    for (const PictureForm* form : PictureForms()) {
        if (event.SupportsFormat(pictureFormat(*form)))
            return true;
    }
    return false;
}

tovu::P<CClipboard> g_clipboard;

} // namespace

/// The remembered answer of CanPaste and the requests that refresh it: each time the
/// clipboard changes hands, and when the program turns active. The clipboard's owner answers
/// a request through the event loop, by wxEVT_CLIPBOARD_CHANGED.
class CClipboard::CWatcher : public wxEvtHandler
{
public:
    CWatcher()
    {
        Bind(wxEVT_CLIPBOARD_CHANGED, &CWatcher::OnAnswer, this);
        // The application object as the console's, as in a windowless library.
        if (wxAppConsole* app = wxAppConsole::GetInstance())
            app->Bind(wxEVT_ACTIVATE_APP, &CWatcher::OnActivateApp, this);
    }

    void Refresh()
    {
        // The answer on its way may describe an older clipboard: ask again when it comes.
        if (m_pending) {
            m_askAgain = true;
            return;
        }
        // Refused while an ignored answer is still on its way. Without an answer to come,
        // the next query asks directly.
        m_pending = wxTheClipboard->IsSupportedAsync(this);
        if (!m_pending)
            known = false;
    }

    /// A direct query is about to run. GTK holds back an answer on its way behind it, for
    /// seconds or until later requests: that answer is ignored and the next CanPaste asks
    /// directly.
    void DirectQuery()
    {
        if (!m_pending)
            return;
        m_pending = false;
        m_askAgain = false;
        m_ignoreAnswer = true;
        known = false;
    }

    /// This program has just put pastable data on the clipboard.
    void Claimed()
    {
        known = true;
        canPaste = true;
        // An answer on its way describes the clipboard before.
        m_askAgain = m_pending;
    }

    bool known = false;
    bool canPaste = false;

private:
    void OnAnswer(wxClipboardEvent& event)
    {
        if (m_ignoreAnswer) {
            m_ignoreAnswer = false;
            return;
        }
        m_pending = false;
        if (m_askAgain) {
            m_askAgain = false;
            Refresh();
            return;
        }
        known = true;
        canPaste = OffersPastable(event);
    }

    void OnActivateApp(wxActivateEvent& event)
    {
        event.Skip();
        if (event.GetActive())
            Refresh();
    }

    bool m_pending = false;
    bool m_askAgain = false;
    bool m_ignoreAnswer = false;
    /// Another program may put a picture on the clipboard while this one keeps the keyboard:
    /// Paste follows at once, not at the next activation. Made last, ended first.
    const std::unique_ptr<ClipboardOwnerWatch> m_owner =
        std::make_unique<ClipboardOwnerWatch>([this] { Refresh(); });
};

tovu::P<CClipboard> CClipboard::Create()
{
    return tovu::adopt(new CClipboard());
}

CClipboard::CClipboard() : m_watcher(std::make_unique<CWatcher>()) {}

CClipboard::~CClipboard() = default;

CClipboard* CClipboard::Get()
{
    if (!g_clipboard)
        g_clipboard = Create();
    return g_clipboard.get();
}

bool CClipboard::HasBitmap()
{
    m_watcher->DirectQuery();
    const OpenClipboard open;
    if (!open)
        return false;
    for (const PictureForm* form : PictureForms()) {
        if (wxTheClipboard->IsSupported(pictureFormat(*form)))
            return true;
    }
    return false;
}

bool CClipboard::HasText()
{
    m_watcher->DirectQuery();
    const OpenClipboard open;
    return open
        && (wxTheClipboard->IsSupported(wxDataFormat(wxDF_UNICODETEXT))
            || wxTheClipboard->IsSupported(wxDataFormat(wxDF_TEXT)));
}

bool CClipboard::HasGraphicDocument()
{
    m_watcher->DirectQuery();
    const CDataObjectGraphicDocument data;
    return Offers(data.GetFormat());
}

void CClipboard::PutGraphicDocument(CGraphicDocument& document)
{
    const OpenClipboard open{OpenClipboard::Adopt()};
    if (!open)
        return;
    auto composite = std::make_unique<wxDataObjectComposite>();
    // The first member added is the one offered first.
    if (const tovu::P<CGraphicElement> image = SingleElement(document, GraphicType::Image)) {
        // A picture that does not decode goes only in the program's own format.
        const auto& bitmap = tovu::castOrThrow<CGraphicImage>(image.get())->GetBitmap();
        if (bitmap.IsOk())
            composite->Add(new wxBitmapDataObject(bitmap));
    }
    if (const tovu::P<CGraphicElement> text = SingleElement(document, GraphicType::Text)) {
        wxRichTextBuffer* buffer = tovu::castOrThrow<CGraphicText>(text.get())->GetRichTextBuffer();
        composite->Add(new wxTextDataObject(buffer->GetTextForRange(buffer->GetOwnRange())));
    }
    auto own = std::make_unique<CDataObjectGraphicDocument>();
    WriteGraphicDocumentZip(*own, document);
    composite->Add(own.release());
    // Only now that writing succeeded is the old content dropped.
    wxTheClipboard->Clear();
    // The clipboard owns the data from here on, whether it could take them or not.
    if (wxTheClipboard->SetData(composite.release())) {
        wxTheClipboard->Flush();
        m_watcher->Claimed();
    }
}

tovu::P<CGraphicDocument> CClipboard::GetGraphicDocument()
{
    m_watcher->DirectQuery();
    // The data object holds a copy: the clipboard is closed before it is parsed.
    CDataObjectGraphicDocument data;
    if (!Read(data))
        return nullptr;
    tovu::P<CGraphicDocument> document = CGraphicDocument::Create();
    try {
        if (!ReadGraphicDocumentZip(data, *document))
            return nullptr;
    } catch (const CBudgetError&) {
        // Data refused for what they would take: the user is told why nothing is pasted.
        throw;
    } catch (const std::exception& error) {
        wxLogDebug("Clipboard data of the own format cannot be read: %s", error.what());
        return nullptr;
    }
    return document;
}

wxString CClipboard::GetText()
{
    m_watcher->DirectQuery();
    wxTextDataObject data;
    return Read(data) ? data.GetText() : wxString();
}

std::shared_ptr<const KeptPicture> CClipboard::GetPicture()
{
    m_watcher->DirectQuery();
    // The first form offered of those read, PNG first; the bytes themselves: the toolkit's
    // bitmap object would decode them without the picture limits, and the picture would
    // lose its own bytes.
    for (const PictureForm* form : PictureForms()) {
        wxCustomDataObject data{pictureFormat(*form)};
        if (!Offers(data.GetFormat()) || !Read(data) || data.GetSize() == 0)
            continue;
        std::string bytes(static_cast<const char*>(data.GetData()), data.GetSize());
        // Said after "the picture": the clipboard is no file to be named.
        const wxString name = LocalText("slx.CClipboard.PictureOn", "on the clipboard");
        // A picture beyond the limits would save into a project that no longer opens; one
        // that does not decode has nothing to show. Either is refused with its reason.
        if (auto picture = KeptPicture::Decoded(std::move(bytes), form->type, name))
            return picture;
        throw wxutil::CWXError(UnreadablePictureMessage(name));
    }
    return nullptr;
}

bool CClipboard::CanPaste()
{
    if (!m_watcher->known) {
        m_watcher->canPaste = HasGraphicDocument() || HasBitmap() || HasText();
        m_watcher->known = true;
    }
    return m_watcher->canPaste;
}

} // namespace slx
