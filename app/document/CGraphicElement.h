// Base of every design element: type code, colour and modified flags, content binding,
// hint, hit and overlap tests and the common XML form.
#pragma once

#include "app/document/CGraphicBase.h"

#include "framework/core/P.h"

#include <wx/string.h>

#include <cstdint>

namespace slx {

class CPictureTally;
class CXmlNode;
class CZipCatalogue;
class CZipResources;

class CGraphicElement : public CGraphicBase
{
public:
    /// The stored name, else the type's display name.
    wxString GetName() const override;
    /// The own hint, else a prompt to edit when the element is empty and edits on double
    /// click, else empty.
    wxString GetHint() const override;

    /// Whole document millimetres, tested half-open against GetBounds.
    virtual bool HitTest(int x, int y) const;
    virtual bool IsTransparentAt(int x, int y, CPaintInfo& info) const;
    /// Copies geometry, flags, name, content id and tags of another element (not its hint);
    /// a source that is no element is ignored.
    virtual void Assign(const CGraphicBase& source);
    /// Appends the common children and attributes to the element's own node; the zip
    /// stream and attachments are those of the file written, for subclasses that store files.
    virtual void WriteXml(CXmlNode* node, CZipResources* attachments) const;
    /// Reads what WriteXml writes straight into the fields: nobody is notified. Absent
    /// values keep the constructor's, a number that is no number reads as 0.
    virtual void ReadXml(const CXmlNode* node, CZipCatalogue* attachments);
    virtual int GetType() const = 0;
    /// Changes nobody is told of.
    virtual void SetColoured(bool coloured);
    virtual bool IsColoured() const;
    virtual void SetHint(const wxString& hint);
    /// Drops the element's content; the base has none.
    virtual void Clear();
    /// Defined for circles and rectangles; false for any other pair.
    virtual bool Overlaps(const CGraphicElement& other) const;
    /// Whether a text the element holds as read from a file (its own, or a table cell's)
    /// could not be read in full: the element shows what could be read, and saves the text
    /// back as it was stored until the user gives it a new one. Reads the texts not read
    /// yet. False for elements without texts.
    virtual bool HasUnreadableText() const;
    /// Why, a line a text; empty when HasUnreadableText is false.
    virtual wxString GetUnreadableTextReason() const;
    /// Whether a picture the element keeps as it came cannot be decoded: it is kept and
    /// saved back unchanged until the user replaces it. False for elements without pictures.
    virtual bool HasUnreadablePicture() const;
    /// Why; empty when HasUnreadablePicture is false.
    virtual wxString GetUnreadablePictureReason() const;
    /// Counts the pictures it holds (its own, those in its texts) into `tally`, as reading
    /// them back from a file counts them (CPictureTally); nothing is decoded or made for it.
    virtual void TallyPictures(CPictureTally& tally) const { (void)tally; }

    wxString GetContentId() const { return m_contentId; }
    void SetContentId(const wxString& contentId) { m_contentId = contentId; }
    bool IsModified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }

protected:
    CGraphicElement();
    ~CGraphicElement() override;

    bool m_coloured = true;
    bool m_modified = false;
    wxString m_contentId;
    wxString m_hint;
};

using GraphicElementFactory = tovu::P<CGraphicElement> (*)();

/// Makes a default element of a type code. Throws wxutil::CWXError for codes 0 and 9,
/// codes outside the table and codes whose class has not registered its factory.
tovu::P<CGraphicElement> CreateGraphicElement(int code);
/// Registers the factory of an element class; null removes it. Codes 0 and 9 and codes
/// outside the table are refused with wxutil::CWXError.
void SetGraphicElementFactory(int code, GraphicElementFactory factory);

} // namespace slx
