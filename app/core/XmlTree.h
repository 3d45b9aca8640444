// A compact XML tree for the program's own documents: nodes, attributes and their texts live
// in the document's blocks as UTF-8, and go with it at once.
#pragma once

#include <wx/string.h>
#include <wx/xml/xml.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace slx {

class CXmlDocument;

/// An attribute of an element: name and value in UTF-8, each ended by a NUL.
class CXmlAttribute
{
public:
    const char* Name() const { return m_name; }
    const char* Value() const { return m_value; }
    const CXmlAttribute* GetNext() const { return m_next; }
    wxString GetName() const { return wxString::FromUTF8(m_name); }
    wxString GetValue() const { return wxString::FromUTF8(m_value); }

private:
    friend class CXmlNode;
    friend class CXmlDocument;
    const char* m_name;
    const char* m_value;
    CXmlAttribute* m_next;
};

/// A node of a CXmlDocument, made and owned by it. Texts are UTF-8 ended by a NUL; the
/// wxString accessors convert on each call. A name given as `const char*` is kept as that
/// pointer and must outlive the document (a literal); a wxString is copied.
class CXmlNode
{
public:
    CXmlNode(const CXmlNode&) = delete;
    CXmlNode& operator=(const CXmlNode&) = delete;

    wxXmlNodeType GetType() const { return m_type; }
    bool IsElement() const { return m_type == wxXML_ELEMENT_NODE; }
    CXmlNode* GetParent() const { return m_parent; }
    CXmlNode* GetChildren() const { return m_children; }
    CXmlNode* GetLastChild() const { return m_lastChild; }
    CXmlNode* GetNext() const { return m_next; }
    /// The element's name or an instruction's target; "text", "cdata" and "comment" for the
    /// others, as the toolkit names them.
    const char* Name() const { return m_name; }
    wxString GetName() const { return wxString::FromUTF8(m_name); }
    /// The text of a text, CDATA, comment or instruction node; empty for the others.
    const char* Content() const;
    wxString GetContent() const { return wxString::FromUTF8(Content()); }
    /// The content of the first text or CDATA child; empty when there is none.
    wxString GetNodeContent() const;

    const CXmlAttribute* GetAttributes() const;
    /// The value of the attribute `name` (letter case counts); null when it is absent.
    const char* FindAttribute(const char* name) const;
    const char* FindAttribute(const wxString& name) const;
    bool HasAttribute(const char* name) const { return FindAttribute(name) != nullptr; }
    bool HasAttribute(const wxString& name) const { return FindAttribute(name) != nullptr; }
    wxString GetAttribute(const char* name, const wxString& absent = wxString()) const;
    wxString GetAttribute(const wxString& name, const wxString& absent = wxString()) const;
    /// False, `value` untouched, when the attribute is absent.
    bool GetAttribute(const char* name, wxString* value) const;
    bool GetAttribute(const wxString& name, wxString* value) const;

    /// A new empty element after the last child.
    CXmlNode* AppendChild(const char* name);
    CXmlNode* AppendChild(const wxString& name);
    /// A new text node after the last child.
    CXmlNode* AppendText(const wxString& text);
    /// Sets the attribute to `value` (UTF-8, copied). An attribute of that name goes to
    /// the end of the list, as the toolkit's delete-and-add leaves it.
    void SetAttribute(const char* name, std::string_view value);
    void SetAttribute(const wxString& name, std::string_view value);
    /// As above with a value to convert; a character UTF-8 cannot carry (a surrogate, a
    /// value past U+10FFFF) makes the document unwritable.
    void SetAttribute(const char* name, const wxString& value);
    void SetAttribute(const wxString& name, const wxString& value);
    void SetAttribute(const char* name, const char* value)
    {
        SetAttribute(name, std::string_view(value));
    }
    void SetAttribute(const wxString& name, const char* value)
    {
        SetAttribute(name, std::string_view(value));
    }
    /// Removes the attribute `name`; false when there is none.
    bool DeleteAttribute(const char* name);

    CXmlDocument& GetDocument() const;

private:
    friend class CXmlDocument;
    CXmlNode(wxXmlNodeType type, const char* name) : m_type(type), m_name(name) {}
    void append(CXmlNode* child);
    void setAttribute(const char* name, const char* value);

    CXmlNode* m_parent = nullptr;
    CXmlNode* m_children = nullptr;
    CXmlNode* m_lastChild = nullptr;
    CXmlNode* m_next = nullptr;
    wxXmlNodeType m_type;
    const char* m_name;
    /// What a node holds besides its name, by its type.
    union
    {
        const char* m_content = nullptr;
        CXmlAttribute* m_attributes;
        CXmlDocument* m_document;
    };
};

/// Appends `node` (an element with its children, or another node) to `out` as
/// CXmlDocument::Write writes it at the top level. False for a document node.
bool WriteXmlNode(const CXmlNode& node, int indentStep, std::string& out);

/// An XML document: a document node whose children are the root element and what comes
/// before or after it. Everything is freed with the document.
class CXmlDocument
{
public:
    CXmlDocument();
    ~CXmlDocument();
    CXmlDocument(const CXmlDocument&) = delete;
    CXmlDocument& operator=(const CXmlDocument&) = delete;

    /// Frees every node and text: the document is as new.
    void Clear();
    /// As Clear, but keeps up to 16 MiB of the memory for what is added next, so that a
    /// document built again and again does not take it anew from the system each time.
    void Reuse();
    /// Exchanges the whole content with `other`.
    void Swap(CXmlDocument& other);

    /// The first element child of the document node; null when there is none.
    CXmlNode* GetRoot() const;
    bool IsOk() const { return GetRoot() != nullptr; }
    CXmlNode* GetDocumentNode() { return &m_top; }
    const CXmlNode* GetDocumentNode() const { return &m_top; }
    /// A new root element, appended to the document node.
    CXmlNode* SetRoot(const char* name);
    CXmlNode* SetRoot(const wxString& name);

    /// Of the declaration: "1.0" and "UTF-8" unless set or read.
    const std::string& GetVersion() const { return m_version; }
    const std::string& GetFileEncoding() const { return m_encoding; }
    void SetVersion(std::string version) { m_version = std::move(version); }
    void SetFileEncoding(std::string encoding) { m_encoding = std::move(encoding); }

    /// False once a text was set that UTF-8 cannot carry.
    bool IsWritable() const { return m_writable; }

    /// Appends the document to `out` as UTF-8, byte for byte as the toolkit's
    /// wxXmlDocument::Save writes the same content with the file encoding "utf-8", but
    /// without a conversion and a stream call per name and text: the declaration, then the
    /// document node's children a line each, elements indented by `indentStep` spaces a
    /// level (none and no line breaks when negative). Unlike the toolkit's writer, nothing
    /// is indented inside an element that holds text with more than white space, so that
    /// such text reads back unchanged. False when there is no root or the document is not
    /// writable; `out` then holds a part.
    bool Write(int indentStep, std::string& out) const;
    /// Takes the written text a piece at a time.
    using Drain = std::function<void(const std::string& piece)>;
    /// As Write, handing the text to `drain` in pieces of about 64 KiB as it is written, so
    /// that it is never whole in memory. False as Write; `drain` may then have had a part.
    bool Write(int indentStep, const Drain& drain) const;

    /// Bytes taken from the system for the document's blocks.
    size_t AllocatedBytes() const { return m_allocated; }

    /// A node of the document not linked yet; `name` is kept as it is.
    CXmlNode* NewNode(wxXmlNodeType type, const char* name);
    /// Appends a node made by NewNode to `parent`.
    static void Append(CXmlNode* parent, CXmlNode* child) { parent->append(child); }
    /// Adds an attribute at the end of the element's list, without looking for one of the
    /// same name; both texts are kept as they are.
    void AddAttribute(CXmlNode* element, const char* name, const char* value);
    /// Sets the content of a text, CDATA, comment or instruction node, kept as it is.
    static void SetContent(CXmlNode* node, const char* content) { node->m_content = content; }

    /// A copy of `text` in the document's blocks, with a NUL after it.
    const char* Copy(std::string_view text);
    /// The same for a wxString in UTF-8; a character UTF-8 cannot carry makes the document
    /// unwritable and ends the copy.
    const char* Copy(const wxString& text);

private:
    friend class CXmlNode;
    bool write(int indentStep, std::string& out, const Drain* drain) const;
    /// Empties the document without freeing blocks.
    void forget();
    void* allocate(size_t size, size_t align);
    CXmlAttribute* newAttribute(const char* name, const char* value);
    void* newBlock(size_t size);

    struct Block;
    static void freeBlocks(Block*& blocks);
    Block* m_blocks = nullptr;
    /// Blocks kept by Reuse, oldest first.
    Block* m_spare = nullptr;
    char* m_free = nullptr;
    char* m_end = nullptr;
    size_t m_nextBlock;
    size_t m_allocated = 0;
    CXmlNode m_top;
    CXmlNode* m_lastAttributeOwner = nullptr;
    CXmlAttribute* m_lastAttribute = nullptr;
    std::string m_version = "1.0";
    std::string m_encoding = "UTF-8";
    bool m_writable = true;
};

} // namespace slx
