/*
 * Builds, changes and writes an XML tree whose nodes, attributes and copied texts sit in malloc'd
 * blocks owned by the document. allocate carves new pieces from the current block; nothing is
 * released singly, only whole blocks in Clear, Reuse or the destructor. Changing a node goes
 * through GetDocument, which climbs the parents, so a node must be linked before AppendChild or
 * SetAttribute is called on it. Writing walks the tree recursively with CTreeWriter into a string
 * that may be drained on the way. A text that cannot become UTF-8 clears m_writable, and Write
 * then refuses the document.
 */
#include "app/core/XmlTree.h"

#include "app/core/XmlWriting.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include <strings.h>

namespace slx {

namespace {

// Shared blocks double in size, 2, 4, 8 KiB and so on up to 256 KiB, where they stay: a small
// document costs little and a large one few calls to malloc.
constexpr size_t kFirstBlock = size_t(2) << 10;
constexpr size_t kLargestBlock = size_t(256) << 10;
/// The most a document keeps of its blocks for being built again.
constexpr size_t kKeptBytes = size_t(16) << 20;

// Selects what text() escapes beyond the characters escaped everywhere: kAttribute adds the quote,
// the tab and the line feed.
enum class Escape { kNone, kText, kAttribute };

/// The size of the pieces a drained write hands on.
constexpr size_t kWrittenPiece = size_t(64) << 10;

/// Writes a CXmlDocument as the toolkit's wxXmlDocument::Save writes the same content.
class CTreeWriter
{
public:
    /// With `drain`, the text written so far is handed to it, and `out` emptied, whenever
    /// it has reached kWrittenPiece bytes after a node.
    CTreeWriter(std::string& out, int indentStep, const CXmlDocument::Drain* drain = nullptr)
        : m_out(out), m_indentStep(indentStep), m_drain(drain)
    {}

    // Writes one node and, through element(), what lies below it. `indent` is the node's own
    // column in spaces; the caller has already written the line break and the spaces before it. A
    // type without a case, such as the document node, appends nothing and gives false.
    bool node(const CXmlNode* node, int indent)
    {
        switch (node->GetType()) {
        case wxXML_TEXT_NODE:
            text(node->Content(), Escape::kText);
            return true;
        case wxXML_CDATA_SECTION_NODE:
            m_out += "<![CDATA[";
            m_out += node->Content();
            m_out += "]]>";
            return true;
        case wxXML_COMMENT_NODE:
            m_out += "<!--";
            m_out += node->Content();
            m_out += "-->";
            return true;
        case wxXML_PI_NODE:
            m_out += "<?";
            m_out += node->Name();
            m_out += ' ';
            m_out += node->Content();
            m_out += "?>";
            return true;
        case wxXML_ELEMENT_NODE:
            element(node, indent);
            return true;
        default:
            return false;
        }
    }

private:
    // With a step of 2, an element a holding an empty b becomes "<a>", a line feed, two spaces,
    // "<b/>", a line feed and "</a>". If a also holds the text "hi", all of it stays on one line.
    void element(const CXmlNode* node, int indent)
    {
        m_out += '<';
        m_out += node->Name();
        for (const CXmlAttribute* attribute = node->GetAttributes(); attribute;
             attribute = attribute->GetNext()) {
            m_out += ' ';
            m_out += attribute->Name();
            m_out += "=\"";
            text(attribute->Value(), Escape::kAttribute);
            m_out += '"';
        }
        const CXmlNode* child = node->GetChildren();
        // Past this test there is at least one child, so `last` is not null when the closing tag
        // is placed.
        if (!child) {
            m_out += "/>";
            return;
        }
        m_out += '>';
        // White space added beside a text would become part of it: inside an element that
        // holds text, nothing is indented, as libxml2 writes such content.
        const bool wasIndenting = m_indenting;
        // The switch holds for the whole subtree: an element further down is not indented either,
        // even if it holds no text of its own.
        if (m_indenting && holdsText(node))
            m_indenting = false;
        const CXmlNode* last = nullptr;
        for (; child; child = child->GetNext()) {
            if (m_indenting && child->GetType() != wxXML_TEXT_NODE)
                indentation(indent + m_indentStep);
            this->node(child, indent + m_indentStep);
            last = child;
            // Tested after each child at every depth. A single text is not split, so a piece can
            // be much longer than kWrittenPiece.
            if (m_drain && m_out.size() >= kWrittenPiece) {
                (*m_drain)(m_out);
                m_out.clear();
            }
        }
        // After a text of white space the closing tag gets no line of its own, since the added
        // space would join that text when read back.
        if (m_indenting && last->GetType() != wxXML_TEXT_NODE)
            indentation(indent);
        // The siblings of this element go on as they were before it.
        m_indenting = wasIndenting;
        m_out += "</";
        m_out += node->Name();
        m_out += '>';
    }

    /// Whether a child of `node` is a text with more than white space.
    static bool holdsText(const CXmlNode* node)
    {
        for (const CXmlNode* child = node->GetChildren(); child; child = child->GetNext()) {
            // strspn gives the index of the first character that is not white space: 3 for " \n
            // x". For a text of white space alone that index is its length, where the NUL stands.
            // CDATA children are not counted.
            if (child->GetType() == wxXML_TEXT_NODE
                && child->Content()[std::strspn(child->Content(), " \t\r\n")] != '\0')
                return true;
        }
        return false;
    }

    // Called only while m_indenting holds, which needs a step of zero or more, so `indent` is not
    // negative when it is cast.
    void indentation(int indent)
    {
        m_out += '\n';
        m_out.append(static_cast<size_t>(indent), ' ');
    }

    /// Appends `value` with the escapes of `escape`, runs that need none at once.
    void text(const char* value, Escape escape)
    {
        // `run` marks the start of what is not yet appended. For "a<b" the '<' flushes "a",
        // appends "&lt;" and moves `run` to "b", which the closing NUL then flushes.
        const char* run = value;
        for (const char* c = value;; ++c) {
            const char* entity = nullptr;
            switch (*c) {
            case '\0':
                m_out.append(run, static_cast<size_t>(c - run));
                return;
            case '<':
                entity = "&lt;";
                break;
            case '>':
                entity = "&gt;";
                break;
            case '&':
                entity = "&amp;";
                break;
            // An XML parser turns a bare carriage return into a line feed, so it is written as a
            // reference in texts and attributes alike.
            case '\r':
                entity = "&#xD;";
                break;
            case '"':
                entity = escape == Escape::kAttribute ? "&quot;" : nullptr;
                break;
            // In an attribute value a parser replaces a literal tab or line feed by a space; as
            // references they survive. In a text both are kept as they are and need no escape.
            case '\t':
                entity = escape == Escape::kAttribute ? "&#x9;" : nullptr;
                break;
            case '\n':
                entity = escape == Escape::kAttribute ? "&#xA;" : nullptr;
                break;
            default:
                break;
            }
            if (!entity)
                continue;
            m_out.append(run, static_cast<size_t>(c - run));
            m_out += entity;
            run = c + 1;
        }
    }

    std::string& m_out;
    const int m_indentStep;
    /// False inside an element that holds text.
    bool m_indenting = m_indentStep >= 0;
    const CXmlDocument::Drain* m_drain;
};

} // namespace

// Header in front of the usable bytes, which begin at block + 1. It holds a pointer and a size_t,
// so the alignment malloc gives carries over to the nodes and attributes behind it.
struct CXmlDocument::Block
{
    Block* next;
    /// Bytes after the header.
    size_t size;
};

const char* CXmlNode::Content() const
{
    // m_content shares its storage with the attribute list and the document pointer. Only these
    // four types hold a text there; reading it for an element or the document node would take
    // another pointer for a string.
    switch (m_type) {
    case wxXML_TEXT_NODE:
    case wxXML_CDATA_SECTION_NODE:
    case wxXML_COMMENT_NODE:
    case wxXML_PI_NODE:
        return m_content ? m_content : "";
    default:
        return "";
    }
}

wxString CXmlNode::GetNodeContent() const
{
    for (const CXmlNode* child = m_children; child; child = child->m_next) {
        if (child->m_type == wxXML_TEXT_NODE || child->m_type == wxXML_CDATA_SECTION_NODE)
            return child->GetContent();
    }
    return wxString();
}

const CXmlAttribute* CXmlNode::GetAttributes() const
{
    // The same storage holds a text for other node types, hence the test. With the null result the
    // attribute lookups work on every node and simply find nothing.
    return m_type == wxXML_ELEMENT_NODE ? m_attributes : nullptr;
}

const char* CXmlNode::FindAttribute(const char* name) const
{
    for (const CXmlAttribute* a = GetAttributes(); a; a = a->m_next) {
        if (std::strcmp(a->m_name, name) == 0)
            return a->m_value;
    }
    return nullptr;
}

const char* CXmlNode::FindAttribute(const wxString& name) const
{
    // An element without attributes spares the conversion. The result points into the document,
    // not into the temporary UTF-8 buffer, so it stays valid after the buffer is gone.
    return GetAttributes() ? FindAttribute(name.utf8_str().data()) : nullptr;
}

wxString CXmlNode::GetAttribute(const char* name, const wxString& absent) const
{
    const char* value = FindAttribute(name);
    return value ? wxString::FromUTF8(value) : absent;
}

wxString CXmlNode::GetAttribute(const wxString& name, const wxString& absent) const
{
    const char* value = FindAttribute(name);
    return value ? wxString::FromUTF8(value) : absent;
}

bool CXmlNode::GetAttribute(const char* name, wxString* value) const
{
    const char* found = FindAttribute(name);
    if (!found)
        return false;
    *value = wxString::FromUTF8(found);
    return true;
}

bool CXmlNode::GetAttribute(const wxString& name, wxString* value) const
{
    const char* found = FindAttribute(name);
    if (!found)
        return false;
    *value = wxString::FromUTF8(found);
    return true;
}

CXmlDocument& CXmlNode::GetDocument() const
{
    // The cost grows with the depth of the node. m_document may be read only from the document
    // node; the climb from an unlinked node ends at another type, which the assertion is there to
    // catch.
    const CXmlNode* top = this;
    while (top->m_parent)
        top = top->m_parent;
    wxASSERT(top->m_type == wxXML_DOCUMENT_NODE);
    return *top->m_document;
}

void CXmlNode::append(CXmlNode* child)
{
    // m_lastChild spares a walk over the children for each append. The child must not be linked
    // yet: its m_next has to be null, or the list would run on into its old siblings.
    child->m_parent = this;
    if (m_lastChild)
        m_lastChild->m_next = child;
    else
        m_children = child;
    m_lastChild = child;
}

CXmlNode* CXmlNode::AppendChild(const char* name)
{
    CXmlNode* child = GetDocument().NewNode(wxXML_ELEMENT_NODE, name);
    append(child);
    return child;
}

CXmlNode* CXmlNode::AppendChild(const wxString& name)
{
    CXmlDocument& document = GetDocument();
    CXmlNode* child = document.NewNode(wxXML_ELEMENT_NODE, document.Copy(name));
    append(child);
    return child;
}

CXmlNode* CXmlNode::AppendText(const wxString& text)
{
    CXmlDocument& document = GetDocument();
    CXmlNode* child = document.NewNode(wxXML_TEXT_NODE, "text");
    child->m_content = document.Copy(text);
    append(child);
    return child;
}

void CXmlNode::setAttribute(const char* name, const char* value)
{
    wxASSERT(m_type == wxXML_ELEMENT_NODE);
    // An attribute of that name is moved to the end with its new value.
    CXmlAttribute** link = &m_attributes;
    CXmlAttribute* found = nullptr;
    // `link` is the address of the pointer that leads to the current attribute, so the head of the
    // list needs no case of its own. The loop runs on after a match and leaves `link` at the final
    // null, where the attribute is put back: setting b in a, b, c gives a, c, b.
    while (CXmlAttribute* a = *link) {
        if (!found && std::strcmp(a->m_name, name) == 0) {
            found = a;
            *link = a->m_next;
            continue;
        }
        link = &a->m_next;
    }
    CXmlDocument& document = GetDocument();
    if (found) {
        // The bytes of the old value stay in the blocks until those are freed, so setting one
        // attribute many times makes the document grow.
        found->m_value = value;
        found->m_next = nullptr;
    } else {
        found = document.newAttribute(name, value);
    }
    *link = found;
    // AddAttribute links behind m_lastAttribute without looking. If it still named an attribute
    // that is no longer the end, those after it would be lost from the list.
    if (document.m_lastAttributeOwner == this)
        document.m_lastAttribute = found;
}

bool CXmlNode::DeleteAttribute(const char* name)
{
    if (m_type != wxXML_ELEMENT_NODE)
        return false;
    for (CXmlAttribute** link = &m_attributes; *link; link = &(*link)->m_next) {
        if (std::strcmp((*link)->m_name, name) == 0) {
            CXmlDocument& document = GetDocument();
            // The removed attribute may be the remembered last one; without an owner the next
            // AddAttribute walks the list instead of linking behind it.
            if (document.m_lastAttributeOwner == this)
                document.m_lastAttributeOwner = nullptr;
            *link = (*link)->m_next;
            return true;
        }
    }
    return false;
}

void CXmlNode::SetAttribute(const char* name, std::string_view value)
{
    setAttribute(name, GetDocument().Copy(value));
}

void CXmlNode::SetAttribute(const wxString& name, std::string_view value)
{
    CXmlDocument& document = GetDocument();
    setAttribute(document.Copy(name), document.Copy(value));
}

void CXmlNode::SetAttribute(const char* name, const wxString& value)
{
    setAttribute(name, GetDocument().Copy(value));
}

void CXmlNode::SetAttribute(const wxString& name, const wxString& value)
{
    CXmlDocument& document = GetDocument();
    setAttribute(document.Copy(name), document.Copy(value));
}

CXmlDocument::CXmlDocument() : m_nextBlock(kFirstBlock), m_top(wxXML_DOCUMENT_NODE, "")
{
    // This is where GetDocument ends its climb. m_top is a member and the document cannot be
    // copied, so the pointer stays right for its whole life.
    m_top.m_document = this;
}

CXmlDocument::~CXmlDocument()
{
    Clear();
}

void CXmlDocument::freeBlocks(Block*& blocks)
{
    // No destructors run here: nodes and attributes hold plain pointers only, and a member owning
    // memory of its own would leak. As the list head is passed by reference, it is null on return.
    while (blocks) {
        Block* next = blocks->next;
        std::free(blocks);
        blocks = next;
    }
}

void CXmlDocument::Clear()
{
    freeBlocks(m_blocks);
    freeBlocks(m_spare);
    forget();
}

void CXmlDocument::Reuse()
{
    // Oldest first, as a document built again asks for them.
    size_t kept = 0;
    // newBlock puts each block at the front, so this list runs newest first; pushing its blocks
    // one by one onto m_spare turns the order round.
    while (m_blocks) {
        Block* block = m_blocks;
        m_blocks = block->next;
        if (kept + block->size <= kKeptBytes) {
            kept += block->size;
            block->next = m_spare;
            m_spare = block;
        } else {
            std::free(block);
        }
    }
    forget();
}

void CXmlDocument::forget()
{
    // With both pointers null the next allocate has to take a block. Pointers to nodes and texts
    // handed out earlier must not be used any more.
    m_free = m_end = nullptr;
    m_nextBlock = kFirstBlock;
    m_allocated = 0;
    m_top.m_children = m_top.m_lastChild = nullptr;
    m_lastAttributeOwner = nullptr;
    m_lastAttribute = nullptr;
    m_version = "1.0";
    m_encoding = "UTF-8";
    m_writable = true;
}

void CXmlDocument::Swap(CXmlDocument& other)
{
    std::swap(m_blocks, other.m_blocks);
    std::swap(m_free, other.m_free);
    std::swap(m_end, other.m_end);
    std::swap(m_nextBlock, other.m_nextBlock);
    std::swap(m_allocated, other.m_allocated);
    std::swap(m_top.m_children, other.m_top.m_children);
    std::swap(m_top.m_lastChild, other.m_top.m_lastChild);
    // Each m_top stays in its own document while the children change sides, so the top-level nodes
    // need their new parent; otherwise GetDocument would lead to the wrong document. Deeper nodes
    // keep theirs. Spare blocks hold no content and are not exchanged.
    for (CXmlNode* node = m_top.m_children; node; node = node->m_next)
        node->m_parent = &m_top;
    for (CXmlNode* node = other.m_top.m_children; node; node = node->m_next)
        node->m_parent = &other.m_top;
    // The remembered attribute belongs to a tree that has just moved; dropping it costs
    // AddAttribute one walk at most.
    m_lastAttributeOwner = other.m_lastAttributeOwner = nullptr;
    m_version.swap(other.m_version);
    m_encoding.swap(other.m_encoding);
    std::swap(m_writable, other.m_writable);
}

CXmlNode* CXmlDocument::GetRoot() const
{
    for (CXmlNode* node = m_top.m_children; node; node = node->m_next) {
        if (node->m_type == wxXML_ELEMENT_NODE)
            return node;
    }
    return nullptr;
}

CXmlNode* CXmlDocument::SetRoot(const char* name)
{
    // GetRoot sees only the first element, so a second one would be written but not found.
    wxASSERT(!GetRoot());
    CXmlNode* root = NewNode(wxXML_ELEMENT_NODE, name);
    m_top.append(root);
    return root;
}

CXmlNode* CXmlDocument::SetRoot(const wxString& name)
{
    return SetRoot(Copy(name));
}

void* CXmlDocument::newBlock(size_t size)
{
    // Each spare block is tried once: one too small for this request is freed, not put back. The
    // block taken may be larger than asked for.
    while (m_spare) {
        Block* block = m_spare;
        m_spare = block->next;
        if (block->size >= size) {
            block->next = m_blocks;
            m_blocks = block;
            m_allocated += sizeof(Block) + block->size;
            return block + 1;
        }
        std::free(block);
    }
    const size_t bytes = sizeof(Block) + size;
    auto* block = static_cast<Block*>(std::malloc(bytes));
    if (!block)
        throw std::bad_alloc();
    block->size = size;
    block->next = m_blocks;
    m_blocks = block;
    m_allocated += bytes;
    return block + 1;
}

void* CXmlDocument::allocate(size_t size, size_t align)
{
    auto at = reinterpret_cast<uintptr_t>(m_free);
    // Rounds up to the next multiple of `align`, which must be a power of two: 13 with an
    // alignment of 8 gives 20 & ~7 = 16.
    at = (at + align - 1) & ~(uintptr_t(align) - 1);
    if (m_free && at + size <= reinterpret_cast<uintptr_t>(m_end)) {
        m_free = reinterpret_cast<char*>(at + size);
        return reinterpret_cast<void*>(at);
    }
    // A large piece gets a block of its own; the current block stays in use.
    if (size > m_nextBlock / 4)
        return newBlock(size);
    // At the start the limit above is 2048 / 4 = 512 bytes: a text of 600 gets its own block,
    // while a node opens a shared one. What was left of the former shared block is given up.
    auto* data = static_cast<char*>(newBlock(m_nextBlock));
    // Set before m_nextBlock doubles, since the end must match the size just asked for.
    m_end = data + m_nextBlock;
    m_nextBlock = std::min(m_nextBlock * 2, kLargestBlock);
    m_free = data + size;
    return data;
}

CXmlNode* CXmlDocument::NewNode(wxXmlNodeType type, const char* name)
{
    return new (allocate(sizeof(CXmlNode), alignof(CXmlNode))) CXmlNode(type, name);
}

CXmlAttribute* CXmlDocument::newAttribute(const char* name, const char* value)
{
    auto* attribute = new (allocate(sizeof(CXmlAttribute), alignof(CXmlAttribute))) CXmlAttribute;
    attribute->m_name = name;
    attribute->m_value = value;
    attribute->m_next = nullptr;
    return attribute;
}

void CXmlDocument::AddAttribute(CXmlNode* element, const char* name, const char* value)
{
    CXmlAttribute* attribute = newAttribute(name, value);
    // Adding attributes to one element in a row finds the end at once; switching to another
    // element costs one walk along its list.
    CXmlAttribute* last = m_lastAttributeOwner == element ? m_lastAttribute : nullptr;
    if (!last) {
        last = element->m_attributes;
        while (last && last->m_next)
            last = last->m_next;
    }
    if (last)
        last->m_next = attribute;
    else
        element->m_attributes = attribute;
    m_lastAttributeOwner = element;
    m_lastAttribute = attribute;
}

const char* CXmlDocument::Copy(std::string_view text)
{
    // The literal needs no room in the blocks, and outlives the document.
    if (text.empty())
        return "";
    auto* copy = static_cast<char*>(allocate(text.size() + 1, 1));
    std::memcpy(copy, text.data(), text.size());
    copy[text.size()] = '\0';
    return copy;
}

const char* CXmlDocument::Copy(const wxString& text)
{
    if (text.empty())
        return "";
    // The buffer keeps its memory between calls and is overwritten by the next one on this thread,
    // so the caller gets the second copy, made in the document's blocks.
    thread_local std::string utf8;
    utf8.clear();
    if (!AppendUtf8(text, utf8))
        m_writable = false;
    return Copy(std::string_view(utf8));
}

bool WriteXmlNode(const CXmlNode& node, int indentStep, std::string& out)
{
    return CTreeWriter(out, indentStep).node(&node, 0);
}

bool CXmlDocument::Write(int indentStep, std::string& out) const
{
    return write(indentStep, out, nullptr);
}

bool CXmlDocument::Write(int indentStep, const Drain& drain) const
{
    std::string out;
    // Text is drained only once it has passed the limit, so the spare room saves growing the
    // string in usual documents.
    out.reserve(2 * kWrittenPiece);
    if (!write(indentStep, out, &drain))
        return false;
    // Hands on what is left below the limit; after a successful write that is at least the last
    // line feed.
    drain(out);
    return true;
}

bool CXmlDocument::write(int indentStep, std::string& out, const Drain* drain) const
{
    // Tested before anything is appended, so `out` is unchanged when this refuses.
    if (!m_writable || !GetRoot())
        return false;
    out += "<?xml version=\"";
    out += m_version;
    out += "\" encoding=\"";
    // The text is always written as UTF-8: a document read in another encoding (ISO-8859-1,
    // UTF-16) must not declare that one, or its letters would be misread when read again.
    const bool utf8 =
        strcasecmp(m_encoding.c_str(), "UTF-8") == 0 || strcasecmp(m_encoding.c_str(), "UTF8") == 0;
    // A declared "utf-8" keeps its spelling; "ISO-8859-1" becomes "UTF-8".
    out += utf8 ? m_encoding : std::string("UTF-8");
    out += "\"?>\n";
    CTreeWriter writer(out, indentStep, drain);
    for (const CXmlNode* node = m_top.m_children; node; node = node->m_next) {
        if (!writer.node(node, 0))
            return false;
        out += '\n';
    }
    return true;
}

} // namespace slx
