// Replaces the rich text of a text element, the first element of the operation.
#pragma once

#include "app/editor/operations/COperation.h"

#include "app/document/CZipCatalogue.h"

#include <memory>

class wxRichTextBuffer;

namespace slx {

class COperationSetRichTextBuffer : public COperation
{
public:
    static tovu::P<COperationSetRichTextBuffer> Create(const tovu::P<CGraphicDocument>& document);

    /// The operation owns the buffer.
    void SetNewBuffer(std::unique_ptr<wxRichTextBuffer> buffer);

    /// False, changing nothing, without a new buffer or without elements. Throws
    /// tovu::CCastError when the first element is no text element. The text it replaces is
    /// kept from the first run; a redo keeps it.
    bool Do() override;
    /// Puts the kept text back, or empties the element when it had none; a stored text that
    /// could not be read in full is kept as stored again.
    void Undo() override;
    /// The pictures of the new text less those of the text it replaces.
    PictureChange GetPictureChange() const override;

protected:
    using COperation::COperation;
    ~COperationSetRichTextBuffer() override;

private:
    std::unique_ptr<wxRichTextBuffer> m_newBuffer;
    std::unique_ptr<wxRichTextBuffer> m_oldBuffer;
    StoredRichText m_oldUnreadable;
    /// Do ran: the replaced text is the kept one.
    bool m_ran = false;
};

} // namespace slx
