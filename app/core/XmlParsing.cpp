#include "app/core/XmlParsing.h"

#include "app/core/CWXError.h"
#include "app/core/LocalText.h"
#include "app/core/PresentPages.h"
#include "app/core/TextPlaceholders.h"
#include "app/core/XmlTree.h"

#include <wx/xml/xml.h>

#include <expat.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <string_view>
#include <unordered_set>

namespace slx {

namespace {

/// Whether `name` holds a letter that expat takes in the names of a document in ISO-8859-1
/// or UTF-16 but not in those of one in UTF-8 (ª, µ and º): such a document would be written
/// as UTF-8 that no longer reads, so it is refused in every encoding.
bool hasNameLetterOnlyOtherEncodingsTake(const char* name)
{
    for (const char* c = std::strchr(name, '\xC2'); c; c = std::strchr(c + 1, '\xC2')) {
        if (c[1] == '\xAA' || c[1] == '\xB5' || c[1] == '\xBA')
            return true;
    }
    return false;
}

bool hasNameUtf8Refuses(const char* name, const char* const* attributes)
{
    if (hasNameLetterOnlyOtherEncodingsTake(name))
        return true;
    for (const char* const* a = attributes; *a; a += 2) {
        if (hasNameLetterOnlyOtherEncodingsTake(a[0]))
            return true;
    }
    return false;
}

struct DepthCount
{
    XML_Parser parser;
    int depth = 0;
    bool tooDeep = false;
};

void XMLCALL startElement(void* data, const XML_Char* name, const XML_Char** attributes)
{
    auto* count = static_cast<DepthCount*>(data);
    if (++count->depth > kMaxXmlDepth) {
        count->tooDeep = true;
        XML_StopParser(count->parser, XML_FALSE);
    } else if (hasNameUtf8Refuses(name, attributes)) {
        XML_StopParser(count->parser, XML_FALSE);
    }
}

void XMLCALL instruction(void* data, const XML_Char* target, const XML_Char*)
{
    if (hasNameLetterOnlyOtherEncodingsTake(target))
        XML_StopParser(static_cast<DepthCount*>(data)->parser, XML_FALSE);
}

void XMLCALL endElement(void* data, const XML_Char*)
{
    --static_cast<DepthCount*>(data)->depth;
}

using ParserPtr = std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)>;

/// A parser that reads documents in `encoding`; null for the encoding a document declares
/// (UTF-8 when it declares none).
ParserPtr newParser(const char* encoding)
{
    ParserPtr parser(XML_ParserCreate(encoding), &XML_ParserFree);
    if (!parser)
        throw std::bad_alloc();
    return parser;
}

/// Feeds the whole document to `parser`; stops early once `stop` is set. False when the
/// document is no well-formed XML.
bool parseAll(XML_Parser parser, const void* data, size_t size, const bool& stop)
{
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const size_t part = std::min<size_t>(size, INT_MAX);
        if (XML_Parse(parser, bytes, static_cast<int>(part), XML_FALSE) != XML_STATUS_OK)
            return stop;
        bytes += part;
        size -= part;
    }
    return XML_Parse(parser, bytes, 0, XML_TRUE) == XML_STATUS_OK || stop;
}

/// A document to parse: its bytes, or their size and what writes them into the parser's input.
struct Input
{
    const void* data = nullptr;
    size_t size = 0;
    const XmlFill* fill = nullptr;
};

/// Feeds the whole `input` to `parser` as parseAll does; bytes a fill writes go straight
/// into the parser's own input buffer, not copied there from another.
bool parseInput(XML_Parser parser, const Input& input, const bool& stop)
{
    if (!input.fill)
        return parseAll(parser, input.data, input.size, stop);
    if (input.size == 0) {
        char none = 0;
        (*input.fill)(&none);
        return parseAll(parser, &none, 0, stop);
    }
    const int size = static_cast<int>(input.size);
    void* buffer = XML_GetBuffer(parser, size);
    if (!buffer)
        throw std::bad_alloc();
    MakePagesPresent(buffer, input.size);
    (*input.fill)(static_cast<char*>(buffer));
    return XML_ParseBuffer(parser, size, XML_TRUE) == XML_STATUS_OK || stop;
}

/// Runs `attempt(encoding)`, a whole parse that is true when the document is well-formed,
/// in the encoding the document declares: expat reads UTF-8, UTF-16, ISO-8859-1 and US-ASCII
/// itself. A document declaring another encoding is read as UTF-8 instead, as all documents
/// were before declarations were heeded.
template <class Attempt>
bool parseDeclared(Attempt attempt)
{
    XML_Error error = XML_ERROR_NONE;
    if (attempt(nullptr, error))
        return true;
    return error == XML_ERROR_UNKNOWN_ENCODING && attempt("UTF-8", error);
}

/// Small documents, the thousands of texts of a project among them, share a parser a thread
/// that is reset for each: making one allocates its tables and asks the system for a random
/// hash salt, drawn here once a thread instead. A larger document (a project's own, say) gets
/// a parser of its own, so that its input buffer, which the parser sizes to the document,
/// and what it leaves in the parser's pools are freed with it instead of staying with the
/// thread; so does a document read while the shared parser is at work.
constexpr size_t kSharedParserLimit = size_t(64) << 10;

/// The parser of one document, with no handlers set.
class CParserLease
{
public:
    /// `encoding` as for newParser.
    CParserLease(size_t size, const char* encoding)
    {
        thread_local ParserPtr shared(nullptr, &XML_ParserFree);
        thread_local bool sharedBusy = false;
        thread_local const unsigned long salt = [] {
            std::random_device random;
            return static_cast<unsigned long>(random()) << 16 ^ random();
        }();
        if (size > kSharedParserLimit || sharedBusy) {
            m_own = newParser(encoding);
            m_parser = m_own.get();
            return;
        }
        if (!shared)
            shared = newParser(encoding);
        else if (!XML_ParserReset(shared.get(), encoding))
            throw std::bad_alloc();
        XML_SetHashSalt(shared.get(), salt);
        m_parser = shared.get();
        m_busy = &sharedBusy;
        sharedBusy = true;
    }
    ~CParserLease()
    {
        if (m_busy)
            *m_busy = false;
    }
    CParserLease(const CParserLease&) = delete;
    CParserLease& operator=(const CParserLease&) = delete;

    XML_Parser get() const { return m_parser; }

private:
    ParserPtr m_own{nullptr, &XML_ParserFree};
    XML_Parser m_parser = nullptr;
    bool* m_busy = nullptr;
};

/// What both trees' builders share: the handlers, the depth bound, and the texts, which are
/// joined once they end (the toolkit appends each piece the parser hands over to the whole
/// text so far, which takes time quadratic in a long text's length). `Tree` makes, links and
/// fills the nodes of type `Node`.
template <class Tree, class Node>
class CBuilder
{
public:
    CBuilder(XML_Parser parser, Tree& tree, Node* top) : m_parser(parser), m_tree(tree), m_node(top)
    {
        XML_SetUserData(parser, this);
        XML_SetElementHandler(parser, startElement, endElement);
        XML_SetCharacterDataHandler(parser, text);
        XML_SetCdataSectionHandler(parser, startCdata, endCdata);
        XML_SetCommentHandler(parser, comment);
        XML_SetProcessingInstructionHandler(parser, instruction);
        XML_SetDoctypeDeclHandler(parser, startDoctype, nullptr);
        XML_SetXmlDeclHandler(parser, declaration);
        // A default handler keeps the parser from expanding internal entities.
        XML_SetDefaultHandler(parser, [](void*, const XML_Char*, int) {});
    }

    bool tooDeep = false;
    /// The elements read so far; past `maxElements` the parse stops.
    uint64_t elements = 0;
    uint64_t maxElements = UINT64_MAX;

    /// Call once the parse ended well.
    void Finish() { flushText(); }

private:
    static CBuilder& self(void* data) { return *static_cast<CBuilder*>(data); }

    /// The line of the node being read, for a tree that keeps it (the parser counts lines
    /// from where it last did, a cost paid for each node); 0 otherwise.
    int line() const
    {
        if constexpr (Tree::kKeepsLines)
            return static_cast<int>(XML_GetCurrentLineNumber(m_parser));
        return 0;
    }

    void append(Node* node)
    {
        flushText();
        m_tree.Append(m_node, node);
    }
    void flushText()
    {
        if (m_text)
            m_tree.SetText(m_text, m_pending);
        m_text = nullptr;
        m_pending.clear();
    }

    static void XMLCALL startElement(void* data, const XML_Char* name, const XML_Char** attributes)
    {
        CBuilder& b = self(data);
        if (++b.m_depth > kMaxXmlDepth) {
            b.tooDeep = true;
            XML_StopParser(b.m_parser, XML_FALSE);
            return;
        }
        if (hasNameUtf8Refuses(name, attributes) || ++b.elements > b.maxElements) {
            XML_StopParser(b.m_parser, XML_FALSE);
            return;
        }
        Node* node = b.m_tree.Element(name, attributes, b.line());
        b.append(node);
        b.m_tree.Open(node);
        b.m_node = node;
    }
    static void XMLCALL endElement(void* data, const XML_Char*)
    {
        CBuilder& b = self(data);
        b.flushText();
        --b.m_depth;
        b.m_tree.Close(b.m_node);
        b.m_node = b.m_node->GetParent();
    }
    static void XMLCALL text(void* data, const XML_Char* s, int length)
    {
        CBuilder& b = self(data);
        b.m_pending.append(s, static_cast<size_t>(length));
        if (b.m_text)
            return;
        // The parser hands over white space before a line break or a reference as a piece
        // of its own: it waits for the rest of the text. A text of white space alone is
        // left out, as the toolkit does.
        if (std::all_of(s, s + length,
                        [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }))
            return;
        Node* node = b.m_tree.NewNode(wxXML_TEXT_NODE, "text", nullptr, b.line());
        b.m_tree.Append(b.m_node, node);
        b.m_text = node;
    }
    static void XMLCALL startCdata(void* data)
    {
        CBuilder& b = self(data);
        Node* node = b.m_tree.NewNode(wxXML_CDATA_SECTION_NODE, "cdata", nullptr, b.line());
        b.append(node);
        b.m_text = node;
    }
    static void XMLCALL endCdata(void* data) { self(data).flushText(); }
    static void XMLCALL comment(void* data, const XML_Char* s)
    {
        CBuilder& b = self(data);
        b.append(b.m_tree.NewNode(wxXML_COMMENT_NODE, "comment", s, b.line()));
    }
    static void XMLCALL instruction(void* data, const XML_Char* target, const XML_Char* s)
    {
        CBuilder& b = self(data);
        if (hasNameLetterOnlyOtherEncodingsTake(target)) {
            XML_StopParser(b.m_parser, XML_FALSE);
            return;
        }
        b.append(b.m_tree.NewNode(wxXML_PI_NODE, target, s, b.line()));
    }
    static void XMLCALL startDoctype(void* data, const XML_Char* name, const XML_Char* systemId,
                                     const XML_Char* publicId, int)
    {
        self(data).m_tree.Doctype(name, systemId, publicId);
    }
    static void XMLCALL declaration(void* data, const XML_Char* version, const XML_Char* encoding,
                                    int)
    {
        self(data).m_tree.Declaration(version, encoding);
    }

    XML_Parser m_parser;
    Tree& m_tree;
    Node* m_node;
    /// The text or CDATA node being read and what it has not taken yet; without one, the
    /// white space read since the last node.
    Node* m_text = nullptr;
    std::string m_pending;
    int m_depth = 0;
};

/// The toolkit's tree as its own reader builds it (text that is only white space left out,
/// internal entities not expanded).
class CToolkitTree
{
public:
    static constexpr bool kKeepsLines = true;

    CToolkitTree() : root(std::make_unique<wxXmlNode>(wxXML_DOCUMENT_NODE, wxString())) {}

    std::unique_ptr<wxXmlNode> root;
    wxString version;
    wxString encoding = "UTF-8";
    wxXmlDoctype doctype;

    wxXmlNode* Element(const char* name, const char** attributes, int line)
    {
        auto* node = new wxXmlNode(wxXML_ELEMENT_NODE, text(name), wxString(), line);
        for (const char** a = attributes; *a; a += 2)
            node->AddAttribute(text(a[0]), text(a[1]));
        return node;
    }
    wxXmlNode* NewNode(wxXmlNodeType type, const char* name, const char* content, int line)
    {
        return new wxXmlNode(type, text(name), content ? text(content) : wxString(), line);
    }
    void Append(wxXmlNode* parent, wxXmlNode* node)
    {
        parent->InsertChildAfter(node, m_lastChild);
        m_lastChild = node;
    }
    /// The element whose children come next, and the one that ended.
    void Open(wxXmlNode*) { m_lastChild = nullptr; }
    void Close(wxXmlNode* node) { m_lastChild = node; }
    static void SetText(wxXmlNode* node, const std::string& text)
    {
        node->SetContent(wxString::FromUTF8(text));
    }
    void Doctype(const char* name, const char* systemId, const char* publicId)
    {
        doctype = wxXmlDoctype(text(name), systemId ? text(systemId) : wxString(),
                               publicId ? text(publicId) : wxString());
    }
    void Declaration(const char* readVersion, const char* readEncoding)
    {
        if (readVersion)
            version = text(readVersion);
        if (readEncoding)
            encoding = text(readEncoding);
    }

private:
    static wxString text(const char* s) { return wxString::FromUTF8(s); }

    /// The last child of the element being read, null before its first.
    wxXmlNode* m_lastChild = nullptr;
};

/// A CXmlDocument. Names are stored once a document: a project repeats a few dozen of them.
class CCompactTree
{
public:
    static constexpr bool kKeepsLines = false;

    explicit CCompactTree(CXmlDocument& document) : m_document(document) {}

    CXmlNode* Element(const char* name, const char** attributes, int)
    {
        CXmlNode* node = m_document.NewNode(wxXML_ELEMENT_NODE, storedName(name));
        for (const char** a = attributes; *a; a += 2)
            m_document.AddAttribute(node, storedName(a[0]),
                                    m_document.Copy(std::string_view(a[1])));
        return node;
    }
    CXmlNode* NewNode(wxXmlNodeType type, const char* name, const char* content, int)
    {
        // The names of text, CDATA and comment nodes are literals.
        CXmlNode* node = m_document.NewNode(
            type, type == wxXML_PI_NODE ? m_document.Copy(std::string_view(name)) : name);
        if (content)
            CXmlDocument::SetContent(node, m_document.Copy(std::string_view(content)));
        return node;
    }
    static void Append(CXmlNode* parent, CXmlNode* node) { CXmlDocument::Append(parent, node); }
    static void Open(CXmlNode*) {}
    static void Close(CXmlNode*) {}
    void SetText(CXmlNode* node, const std::string& text)
    {
        CXmlDocument::SetContent(node, m_document.Copy(std::string_view(text)));
    }
    static void Doctype(const char*, const char*, const char*) {}
    void Declaration(const char* version, const char* encoding)
    {
        if (version)
            m_document.SetVersion(version);
        if (encoding)
            m_document.SetFileEncoding(encoding);
    }

private:
    /// The document's copy of `name`, made at its first use. The parser hands over each
    /// attribute name from a table of its own, the same pointer every time: names recently
    /// given at a pointer are compared there before any is hashed.
    const char* storedName(const char* name)
    {
        SeenName& seen =
            m_seenNames[(reinterpret_cast<uintptr_t>(name) >> 3) % std::size(m_seenNames)];
        if (seen.given == name && std::strcmp(seen.copy, name) == 0)
            return seen.copy;
        const std::string_view key(name);
        const auto found = m_names.find(key);
        const char* copy = found != m_names.end() ? found->data() : nullptr;
        if (!copy) {
            copy = m_document.Copy(key);
            m_names.emplace(copy, key.size());
        }
        seen = {name, copy};
        return copy;
    }

    struct SeenName
    {
        const char* given = nullptr;
        const char* copy = nullptr;
    };

    CXmlDocument& m_document;
    /// The names stored so far, viewing their copies in the document.
    std::unordered_set<std::string_view> m_names;
    SeenName m_seenNames[64];
};

/// One pass of the parser that builds nothing; true when an element nests too deep.
bool checkDepth(const void* data, size_t size)
{
    bool tooDeep = false;
    parseDeclared([&](const char* encoding, XML_Error& error) {
        const CParserLease parser(size, encoding);
        DepthCount count{parser.get()};
        XML_SetUserData(parser.get(), &count);
        XML_SetElementHandler(parser.get(), startElement, endElement);
        XML_SetProcessingInstructionHandler(parser.get(), instruction);
        // As the builders, internal entities are not expanded: an entity whose text is no
        // XML where it is used would stop this pass before the depth that stops a build.
        XML_SetDefaultHandler(parser.get(), [](void*, const XML_Char*, int) {});
        const bool parsed = parseAll(parser.get(), data, size, count.tooDeep);
        error = XML_GetErrorCode(parser.get());
        tooDeep = count.tooDeep;
        return parsed;
    });
    return tooDeep;
}

/// What a scan of the tags finds in a document in an encoding of single bytes or UTF-8
/// without a document type: the deepest nesting of elements, and the elements named `name`
/// (all when it is null).
struct TagScan
{
    const char* name = nullptr;
    int deepest = 0;
    uint64_t elements = 0;
};

/// Whether the tag whose name starts `tag` is named `name`.
bool tagNamed(std::string_view tag, std::string_view name)
{
    return tag.starts_with(name)
        && (tag.size() == name.size() || std::strchr(" \t\r\n/>", tag[name.size()]) != nullptr);
}

/// Scans the tags of `text`; false for any other document or a construct left open, which
/// the parser must judge. Over a well-formed start of the document the scan counts as the
/// parser does, and the parser stops at the first fault, so a depth within the limit means
/// the parser finds no deeper nesting either, and the parser reads no more elements than
/// the scan counts; a depth above it may come from a fault the parser stops at first. Texts
/// of a few hundred bytes are scanned in a fraction of what starting the parser on them
/// costs.
bool scanTags(const char* text, size_t size, TagScan& scan)
{
    const std::string_view all(text, size);
    if (all.find('\0') != std::string_view::npos)
        return false;
    int depth = 0;
    for (size_t at = all.find('<'); at != std::string_view::npos; at = all.find('<', at)) {
        const std::string_view rest = all.substr(at + 1);
        size_t end = std::string_view::npos;
        if (rest.starts_with('/')) {
            --depth;
            end = rest.find('>');
        } else if (rest.starts_with('?')) {
            end = rest.find("?>");
        } else if (rest.starts_with("!--")) {
            end = rest.find("-->", 3);
        } else if (rest.starts_with("![CDATA[")) {
            end = rest.find("]]>", 8);
        } else if (rest.starts_with('!')) {
            return false;
        } else {
            scan.deepest = std::max(scan.deepest, ++depth);
            if (!scan.name || tagNamed(rest, scan.name))
                ++scan.elements;
            // Quoted attribute values may hold '>' and '/'.
            char quote = 0;
            for (size_t i = 0; i < rest.size() && end == std::string_view::npos; ++i) {
                const char c = rest[i];
                if (quote)
                    quote = c == quote ? 0 : quote;
                else if (c == '"' || c == '\'')
                    quote = c;
                else if (c == '>')
                    end = i;
            }
            if (end != std::string_view::npos && end > 0 && rest[end - 1] == '/')
                --depth;
        }
        if (end == std::string_view::npos)
            return false;
        at += 1 + end + 1;
    }
    return true;
}

wxutil::CWXError tooDeep(const wxString& name)
{
    return wxutil::CWXError(TooDeepMessage(name));
}

/// One attempt of parseDeclared: the document in `encoding` into `tree` below `top`, its
/// elements counted into `elements` up to one past `maxElements`. Throws tooDeep naming the
/// document as `name`.
template <class Tree, class Node>
bool buildTree(Tree& tree, Node* top, const Input& input, const wxString& name,
               const char* encoding, XML_Error& error, uint64_t maxElements = UINT64_MAX,
               uint64_t* elements = nullptr)
{
    const CParserLease parser(input.size, encoding);
    CBuilder<Tree, Node> builder(parser.get(), tree, top);
    builder.maxElements = maxElements;
    const bool parsed = parseInput(parser.get(), input, builder.tooDeep);
    if (elements)
        *elements = builder.elements;
    if (!parsed) {
        error = XML_GetErrorCode(parser.get());
        return false;
    }
    if (builder.tooDeep)
        throw tooDeep(name);
    builder.Finish();
    return true;
}

} // namespace

bool NestsTooDeep(const void* data, size_t size)
{
    TagScan scan;
    const bool scanned = scanTags(static_cast<const char*>(data), size, scan);
    return (!scanned || scan.deepest > kMaxXmlDepth) && checkDepth(data, size);
}

uint64_t CountXmlElements(const void* data, size_t size, const char* name)
{
    TagScan scan{name};
    if (scanTags(static_cast<const char*>(data), size, scan))
        return scan.elements;
    struct Count
    {
        const char* name;
        uint64_t elements = 0;
    } count{name};
    uint64_t& elements = count.elements;
    parseDeclared([&](const char* encoding, XML_Error& error) {
        const CParserLease parser(size, encoding);
        XML_SetUserData(parser.get(), &count);
        XML_SetStartElementHandler(parser.get(),
                                   [](void* data, const XML_Char* element, const XML_Char**) {
                                       auto* count = static_cast<Count*>(data);
                                       if (!count->name || std::strcmp(count->name, element) == 0)
                                           ++count->elements;
                                   });
        // Internal entities stay unexpanded, as the builders leave them.
        XML_SetDefaultHandler(parser.get(), [](void*, const XML_Char*, int) {});
        elements = 0;
        const bool parsed = parseAll(parser.get(), data, size, false);
        error = XML_GetErrorCode(parser.get());
        return parsed;
    });
    return elements;
}

wxString TooDeepMessage(const wxString& name)
{
    return FormatPlaceholders(
        LocalText("slx.Xml.TooDeep",
                  "The XML document %NAME% nests its elements deeper than %DEPTH% levels."),
        "DEPTH", wxString::Format("%d", kMaxXmlDepth), "NAME", name);
}

bool ParseXmlDocument(wxXmlDocument& document, const void* data, size_t size, const wxString& name)
{
    CToolkitTree tree;
    const bool parsed = parseDeclared([&](const char* encoding, XML_Error& error) {
        tree = CToolkitTree();
        return buildTree(tree, tree.root.get(), Input{data, size}, name, encoding, error);
    });
    if (!parsed)
        return false;
    const wxXmlNode* element = tree.root->GetChildren();
    while (element && element->GetType() != wxXML_ELEMENT_NODE)
        element = element->GetNext();
    if (!element)
        return false;
    if (!tree.version.empty())
        document.SetVersion(tree.version);
    document.SetFileEncoding(tree.encoding);
    document.SetDoctype(tree.doctype);
    document.SetDocumentNode(tree.root.release());
    return true;
}

bool ParseXmlDocument(CXmlDocument& document, const void* data, size_t size, const wxString& name)
{
    uint64_t elements = 0;
    return ParseXmlDocument(document, data, size, name, UINT64_MAX, elements);
}

namespace {

bool parseCompact(CXmlDocument& document, const Input& input, const wxString& name,
                  uint64_t maxElements, uint64_t& elements)
{
    CXmlDocument read;
    const bool parsed = parseDeclared([&](const char* encoding, XML_Error& error) {
        read.Clear();
        CCompactTree tree(read);
        return buildTree(tree, read.GetDocumentNode(), input, name, encoding, error, maxElements,
                         &elements);
    });
    if (!parsed || !read.GetRoot())
        return false;
    document.Swap(read);
    return true;
}

} // namespace

bool ParseXmlDocument(CXmlDocument& document, const void* data, size_t size, const wxString& name,
                      uint64_t maxElements, uint64_t& elements)
{
    return parseCompact(document, Input{data, size}, name, maxElements, elements);
}

bool ParseXmlDocument(CXmlDocument& document, size_t size, const XmlFill& fill,
                      const wxString& name, uint64_t maxElements, uint64_t& elements)
{
    if (size > INT_MAX)
        throw std::bad_alloc();
    return parseCompact(document, Input{nullptr, size, &fill}, name, maxElements, elements);
}

wxString QuoteEntryInFile(const wxString& entry, const wxString& file)
{
    if (entry.empty())
        return "'" + file + "'";
    return FormatPlaceholders(LocalText("slx.Xml.EntryInFile", "'%ENTRY%' in '%FILE%'"), "ENTRY",
                              entry, "FILE", file);
}

wxString QuoteEntryOnClipboard(const wxString& entry)
{
    return FormatPlaceholder(LocalText("slx.Xml.EntryOnClipboard", "'%ENTRY%' on the clipboard"),
                             "ENTRY", entry);
}

} // namespace slx
