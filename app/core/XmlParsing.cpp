#include "app/core/XmlParsing.h"

#include "app/core/CWXError.h"
#include "app/core/LocalText.h"
#include "app/core/XmlConversion.h"
#include "app/core/XmlTree.h"

#include <wx/xml/xml.h>

#include <expat.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace slx {

namespace {

struct DepthCount
{
    XML_Parser parser;
    int depth = 0;
    bool tooDeep = false;
};

void XMLCALL startElement(void* data, const XML_Char*, const XML_Char**)
{
    auto* count = static_cast<DepthCount*>(data);
    if (++count->depth > kMaxXmlDepth) {
        count->tooDeep = true;
        XML_StopParser(count->parser, XML_FALSE);
    }
}

void XMLCALL endElement(void* data, const XML_Char*)
{
    --static_cast<DepthCount*>(data)->depth;
}

using ParserPtr = std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)>;

/// A parser that reads every document as UTF-8, whatever it declares.
ParserPtr newParser()
{
    ParserPtr parser(XML_ParserCreate("UTF-8"), &XML_ParserFree);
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
    explicit CParserLease(size_t size)
    {
        thread_local ParserPtr shared(nullptr, &XML_ParserFree);
        thread_local bool sharedBusy = false;
        thread_local const unsigned long salt = [] {
            std::random_device random;
            return static_cast<unsigned long>(random()) << 16 ^ random();
        }();
        if (size > kSharedParserLimit || sharedBusy) {
            m_own = newParser();
            m_parser = m_own.get();
            return;
        }
        if (!shared)
            shared = newParser();
        else if (!XML_ParserReset(shared.get(), "UTF-8"))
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

/// Builds the toolkit's tree in the same pass that bounds the depth, as the toolkit's own
/// reader builds it (text that is only white space left out, internal entities not
/// expanded), except that a text is joined once when it ends: the toolkit appends each
/// piece the parser hands over to the whole text so far, which takes time quadratic in a
/// long text's length.
class CTreeBuilder
{
public:
    explicit CTreeBuilder(XML_Parser parser) : m_parser(parser)
    {
        m_root = std::make_unique<wxXmlNode>(wxXML_DOCUMENT_NODE, wxString());
        m_node = m_root.get();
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
    wxString version;
    wxString encoding = "UTF-8";
    wxXmlDoctype doctype;

    /// The document node with the tree; call once the parse ended well.
    std::unique_ptr<wxXmlNode> Finish()
    {
        flushText();
        return std::move(m_root);
    }

private:
    static CTreeBuilder& self(void* data) { return *static_cast<CTreeBuilder*>(data); }
    static wxString text(const XML_Char* s) { return wxString::FromUTF8(s); }

    int line() const { return static_cast<int>(XML_GetCurrentLineNumber(m_parser)); }

    void append(wxXmlNode* node)
    {
        flushText();
        m_node->InsertChildAfter(node, m_lastChild);
        m_lastChild = node;
    }
    void flushText()
    {
        if (m_text)
            m_text->SetContent(wxString::FromUTF8(m_pending));
        m_text = nullptr;
        m_pending.clear();
    }

    static void XMLCALL startElement(void* data, const XML_Char* name, const XML_Char** attributes)
    {
        CTreeBuilder& b = self(data);
        if (++b.m_depth > kMaxXmlDepth) {
            b.tooDeep = true;
            XML_StopParser(b.m_parser, XML_FALSE);
            return;
        }
        auto* node = new wxXmlNode(wxXML_ELEMENT_NODE, text(name), wxString(), b.line());
        for (const XML_Char** a = attributes; *a; a += 2)
            node->AddAttribute(text(a[0]), text(a[1]));
        b.append(node);
        b.m_node = node;
        b.m_lastChild = nullptr;
    }
    static void XMLCALL endElement(void* data, const XML_Char*)
    {
        CTreeBuilder& b = self(data);
        b.flushText();
        --b.m_depth;
        b.m_lastChild = b.m_node;
        b.m_node = b.m_node->GetParent();
    }
    static void XMLCALL text(void* data, const XML_Char* s, int length)
    {
        CTreeBuilder& b = self(data);
        if (b.m_text) {
            b.m_pending.append(s, static_cast<size_t>(length));
            return;
        }
        // As the toolkit does, white space that starts a text is left out piece by piece.
        if (std::all_of(s, s + length, [](char c) { return std::strchr(" \t\r\n", c); }))
            return;
        auto* node = new wxXmlNode(wxXML_TEXT_NODE, "text", wxString(), b.line());
        b.append(node);
        b.m_text = node;
        b.m_pending.assign(s, static_cast<size_t>(length));
    }
    static void XMLCALL startCdata(void* data)
    {
        CTreeBuilder& b = self(data);
        auto* node = new wxXmlNode(wxXML_CDATA_SECTION_NODE, "cdata", wxString(), b.line());
        b.append(node);
        b.m_text = node;
    }
    static void XMLCALL endCdata(void* data) { self(data).flushText(); }
    static void XMLCALL comment(void* data, const XML_Char* s)
    {
        CTreeBuilder& b = self(data);
        b.append(new wxXmlNode(wxXML_COMMENT_NODE, "comment", text(s), b.line()));
    }
    static void XMLCALL instruction(void* data, const XML_Char* target, const XML_Char* s)
    {
        CTreeBuilder& b = self(data);
        b.append(new wxXmlNode(wxXML_PI_NODE, text(target), text(s), b.line()));
    }
    static void XMLCALL startDoctype(void* data, const XML_Char* name, const XML_Char* systemId,
                                     const XML_Char* publicId, int)
    {
        self(data).doctype = wxXmlDoctype(text(name), systemId ? text(systemId) : wxString(),
                                          publicId ? text(publicId) : wxString());
    }
    static void XMLCALL declaration(void* data, const XML_Char* version, const XML_Char* encoding,
                                    int)
    {
        CTreeBuilder& b = self(data);
        if (version)
            b.version = text(version);
        if (encoding)
            b.encoding = text(encoding);
    }

    XML_Parser m_parser;
    std::unique_ptr<wxXmlNode> m_root;
    wxXmlNode* m_node = nullptr;
    wxXmlNode* m_lastChild = nullptr;
    /// The text or CDATA node being read and what it has not taken yet.
    wxXmlNode* m_text = nullptr;
    std::string m_pending;
    int m_depth = 0;
};

/// Builds a CXmlDocument in the same pass that bounds the depth, keeping what CTreeBuilder
/// keeps. Names are stored once a document: a project repeats a few dozen of them.
class CCompactBuilder
{
public:
    CCompactBuilder(XML_Parser parser, CXmlDocument& document)
        : m_parser(parser), m_document(document), m_names(64, nullptr)
    {
        m_node = document.GetDocumentNode();
        XML_SetUserData(parser, this);
        XML_SetElementHandler(parser, startElement, endElement);
        XML_SetCharacterDataHandler(parser, text);
        XML_SetCdataSectionHandler(parser, startCdata, endCdata);
        XML_SetCommentHandler(parser, comment);
        XML_SetProcessingInstructionHandler(parser, instruction);
        XML_SetXmlDeclHandler(parser, declaration);
        XML_SetDefaultHandler(parser, [](void*, const XML_Char*, int) {});
    }

    bool tooDeep = false;

    void Finish() { flushText(); }

private:
    static CCompactBuilder& self(void* data) { return *static_cast<CCompactBuilder*>(data); }

    /// The document's copy of `name`, made at its first use.
    const char* name(const char* name)
    {
        size_t hash = 14695981039346656037u;
        size_t length = 0;
        for (; name[length]; ++length)
            hash = (hash ^ static_cast<unsigned char>(name[length])) * 1099511628211u;
        const size_t mask = m_names.size() - 1;
        for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
            const char*& stored = m_names[slot];
            if (!stored) {
                const char* copy = m_document.Copy(std::string_view(name, length));
                stored = copy;
                if (++m_nameCount * 2 > m_names.size())
                    grow();
                return copy;
            }
            if (std::strcmp(stored, name) == 0)
                return stored;
        }
    }
    void grow()
    {
        std::vector<const char*> names(m_names.size() * 2, nullptr);
        const size_t mask = names.size() - 1;
        for (const char* stored : m_names) {
            if (!stored)
                continue;
            size_t hash = 14695981039346656037u;
            for (const char* c = stored; *c; ++c)
                hash = (hash ^ static_cast<unsigned char>(*c)) * 1099511628211u;
            size_t slot = hash & mask;
            while (names[slot])
                slot = (slot + 1) & mask;
            names[slot] = stored;
        }
        m_names.swap(names);
    }

    void append(CXmlNode* node)
    {
        flushText();
        CXmlDocument::Append(m_node, node);
    }
    void flushText()
    {
        if (m_text)
            CXmlDocument::SetContent(m_text, m_document.Copy(std::string_view(m_pending)));
        m_text = nullptr;
        m_pending.clear();
    }

    static void XMLCALL startElement(void* data, const XML_Char* name, const XML_Char** attributes)
    {
        CCompactBuilder& b = self(data);
        if (++b.m_depth > kMaxXmlDepth) {
            b.tooDeep = true;
            XML_StopParser(b.m_parser, XML_FALSE);
            return;
        }
        CXmlNode* node = b.m_document.NewNode(wxXML_ELEMENT_NODE, b.name(name));
        for (const XML_Char** a = attributes; *a; a += 2)
            b.m_document.AddAttribute(node, b.name(a[0]),
                                      b.m_document.Copy(std::string_view(a[1])));
        b.append(node);
        b.m_node = node;
    }
    static void XMLCALL endElement(void* data, const XML_Char*)
    {
        CCompactBuilder& b = self(data);
        b.flushText();
        --b.m_depth;
        b.m_node = b.m_node->GetParent();
    }
    static void XMLCALL text(void* data, const XML_Char* s, int length)
    {
        CCompactBuilder& b = self(data);
        if (b.m_text) {
            b.m_pending.append(s, static_cast<size_t>(length));
            return;
        }
        if (std::all_of(s, s + length, [](char c) { return std::strchr(" \t\r\n", c); }))
            return;
        CXmlNode* node = b.m_document.NewNode(wxXML_TEXT_NODE, "text");
        b.append(node);
        b.m_text = node;
        b.m_pending.assign(s, static_cast<size_t>(length));
    }
    static void XMLCALL startCdata(void* data)
    {
        CCompactBuilder& b = self(data);
        CXmlNode* node = b.m_document.NewNode(wxXML_CDATA_SECTION_NODE, "cdata");
        b.append(node);
        b.m_text = node;
    }
    static void XMLCALL endCdata(void* data) { self(data).flushText(); }
    static void XMLCALL comment(void* data, const XML_Char* s)
    {
        CCompactBuilder& b = self(data);
        CXmlNode* node = b.m_document.NewNode(wxXML_COMMENT_NODE, "comment");
        CXmlDocument::SetContent(node, b.m_document.Copy(std::string_view(s)));
        b.append(node);
    }
    static void XMLCALL instruction(void* data, const XML_Char* target, const XML_Char* s)
    {
        CCompactBuilder& b = self(data);
        CXmlNode* node =
            b.m_document.NewNode(wxXML_PI_NODE, b.m_document.Copy(std::string_view(target)));
        CXmlDocument::SetContent(node, b.m_document.Copy(std::string_view(s)));
        b.append(node);
    }
    static void XMLCALL declaration(void* data, const XML_Char* version, const XML_Char* encoding,
                                    int)
    {
        CCompactBuilder& b = self(data);
        if (version)
            b.m_document.SetVersion(version);
        if (encoding)
            b.m_document.SetFileEncoding(encoding);
    }

    XML_Parser m_parser;
    CXmlDocument& m_document;
    CXmlNode* m_node;
    /// The text or CDATA node being read and what it has not taken yet.
    CXmlNode* m_text = nullptr;
    std::string m_pending;
    int m_depth = 0;
    /// The names stored so far, open addressing by their FNV-1a hash.
    std::vector<const char*> m_names;
    size_t m_nameCount = 0;
};

/// One pass of the parser that builds nothing; true when an element nests too deep.
bool checkDepth(const void* data, size_t size)
{
    const CParserLease parser(size);
    DepthCount count{parser.get()};
    XML_SetUserData(parser.get(), &count);
    XML_SetElementHandler(parser.get(), startElement, endElement);
    parseAll(parser.get(), data, size, count.tooDeep);
    return count.tooDeep;
}

wxutil::CWXError tooDeep(const wxString& name)
{
    return wxutil::CWXError(TooDeepMessage(name));
}

} // namespace

bool NestsTooDeep(const void* data, size_t size)
{
    return checkDepth(data, size);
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
    const CParserLease parser(size);
    CTreeBuilder builder(parser.get());
    if (!parseAll(parser.get(), data, size, builder.tooDeep))
        return false;
    if (builder.tooDeep)
        throw tooDeep(name);
    std::unique_ptr<wxXmlNode> root = builder.Finish();
    const wxXmlNode* element = root->GetChildren();
    while (element && element->GetType() != wxXML_ELEMENT_NODE)
        element = element->GetNext();
    if (!element)
        return false;
    if (!builder.version.empty())
        document.SetVersion(builder.version);
    document.SetFileEncoding(builder.encoding);
    document.SetDoctype(builder.doctype);
    document.SetDocumentNode(root.release());
    return true;
}

bool ParseXmlDocument(CXmlDocument& document, const void* data, size_t size, const wxString& name)
{
    CXmlDocument read;
    {
        const CParserLease parser(size);
        CCompactBuilder builder(parser.get(), read);
        if (!parseAll(parser.get(), data, size, builder.tooDeep))
            return false;
        if (builder.tooDeep)
            throw tooDeep(name);
        builder.Finish();
    }
    if (!read.GetRoot())
        return false;
    document.Swap(read);
    return true;
}

wxString QuoteEntryInFile(const wxString& entry, const wxString& file)
{
    if (entry.empty())
        return "'" + file + "'";
    return FormatPlaceholders(LocalText("slx.Xml.EntryInFile", "'%ENTRY%' in '%FILE%'"), "ENTRY",
                              entry, "FILE", file);
}

} // namespace slx
