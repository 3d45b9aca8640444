// A canvas button of the print page: it shows a small document as grey outlines, with a
// caption on top, and is hit where one of the document's elements is.
#pragma once

#include "app/document/CGraphicContainer.h"
#include "app/document/CGraphicControl.h"

#include "framework/core/P.h"

#include <wx/string.h>

namespace slx {

class CSkinManager;

class CGraphicButtonDocument : public CGraphicControl
{
public:
    static tovu::P<CGraphicButtonDocument> Create();

    /// Draws the document at its own scale, its bounding box centred on the button, outlined
    /// in the skin's button colour, and the caption as a styled-text hint of the button's
    /// width centred over it. Nothing without a document.
    void Paint(CPaintInfo& info) override;
    /// wxCURSOR_HAND.
    int GetCursor() const override;
    /// Whether an element of the document, asked directly whatever its edit flags, is hit
    /// at the device point; false without a document.
    bool HitTest(int x, int y, CPaintInfo& info) const override;

    /// Shares the container (null clears it); the button takes the size of its bounds.
    void SetDocument(const tovu::P<CGraphicContainer>& document);
    tovu::P<CGraphicContainer> GetDocument() const { return m_document; }
    void SetCaption(const wxString& caption) { m_caption = caption; }
    wxString GetCaption() const { return m_caption; }
    /// The skin whose colours the button draws with; the program's when none is set. Not
    /// owned; it must outlive the button.
    void SetSkin(CSkinManager* skin) { m_skin = skin; }

protected:
    CGraphicButtonDocument();
    ~CGraphicButtonDocument() override;

private:
    /// Device from the document's own coordinates: the view matrix after centring the
    /// document's bounding box on the button.
    ttm::CMatrix GetButtonMatrix(const ttm::CMatrix& viewMatrix) const;

    wxString m_caption;
    tovu::P<CGraphicContainer> m_document;
    CSkinManager* m_skin = nullptr;
};

} // namespace slx
