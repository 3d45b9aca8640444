// The process-wide clipboard of the editor: puts graphic documents on the system clipboard
// and reads documents, text and bitmaps back. Every operation leaves the clipboard closed.
#pragma once

#include "framework/core/CObject.h"
#include "framework/core/P.h"

#include <wx/bitmap.h>
#include <wx/string.h>

#include <memory>

namespace slx {

class CGraphicDocument;
class KeptPicture;

class CClipboard : public tovu::CObject
{
public:
    /// Created on the first call and kept until the process ends; callers need no
    /// reference of their own.
    static CClipboard* Get();

    /// A picture in a form read (GetPicture). False as well when the clipboard cannot be
    /// opened.
    bool HasBitmap();
    /// Plain or Unicode text.
    bool HasText();
    bool HasGraphicDocument();

    /// The caller has opened the clipboard; this closes it, also when writing the
    /// document throws (the clipboard then keeps what it held). A single non-empty image or text element is offered first as a
    /// bitmap or plain text, then in the program's own format.
    void PutGraphicDocument(CGraphicDocument& document);
    /// Null when the clipboard cannot be opened or holds no readable document of the
    /// program's format: that data may come from any program, so damage does not throw.
    /// Data that would take more than their size allows throw CBudgetError, which says so.
    tovu::P<CGraphicDocument> GetGraphicDocument();
    /// Empty when there is none.
    wxString GetText();
    /// The picture offered in the first form read (PictureForms: PNG, the form the toolkit
    /// offers and reads bitmaps in, then JPEG, BMP, GIF, TIFF by their types), decoded and
    /// kept (KeptPicture::Decoded: PNG and JPEG with their bytes); null when there is none. Throws
    /// wxutil::CWXError saying why for a picture beyond the picture limits (refused before it
    /// is decoded) or one that does not decode.
    std::shared_ptr<const KeptPicture> GetPicture();

    /// Whether the clipboard offers a graphic document, a bitmap or text, without asking
    /// the clipboard's owner each time (for enabling a paste command): the answer is
    /// learnt once, then refreshed in the background whenever the clipboard changes hands
    /// (another program put something on it, with this one active or not) or the program
    /// becomes active, and after PutGraphicDocument. Data that vanished since are read as
    /// nothing to paste.
    bool CanPaste();

protected:
    static tovu::P<CClipboard> Create();
    CClipboard();
    ~CClipboard() override;

private:
    class CWatcher;

    std::unique_ptr<CWatcher> m_watcher;
};

} // namespace slx
