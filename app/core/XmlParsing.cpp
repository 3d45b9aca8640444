#include "app/core/XmlParsing.h"

#include "app/core/CWXError.h"
#include "app/core/LocalText.h"
#include "app/core/XmlConversion.h"

#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include <expat.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <new>
#include <random>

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

enum class Shape { kWellFormed, kMalformed, kTooDeep };

using ParserHandle = std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)>;

ParserHandle newParser()
{
    ParserHandle parser(XML_ParserCreate("UTF-8"), &XML_ParserFree);
    if (!parser)
        throw std::bad_alloc();
    return parser;
}

/// Small documents, the thousands of texts of a project among them, share a parser a thread
/// that is reset for each: making one allocates its tables and asks the system for a random
/// hash salt, drawn here once a thread instead. A larger document gets a parser of its own,
/// so that what it leaves in the parser's pools is freed with it.
constexpr size_t kSharedParserLimit = size_t(1) << 20;

/// One pass of the parser that builds nothing and stops at the first element too deep.
Shape checkShape(const void* data, size_t size)
{
    ParserHandle own(nullptr, &XML_ParserFree);
    XML_Parser parser = nullptr;
    if (size <= kSharedParserLimit) {
        thread_local ParserHandle shared(nullptr, &XML_ParserFree);
        thread_local const unsigned long salt = [] {
            std::random_device random;
            return static_cast<unsigned long>(random()) << 16 ^ random();
        }();
        if (!shared)
            shared = newParser();
        else if (!XML_ParserReset(shared.get(), "UTF-8"))
            throw std::bad_alloc();
        parser = shared.get();
        XML_SetHashSalt(parser, salt);
    } else {
        own = newParser();
        parser = own.get();
    }
    DepthCount count{parser};
    XML_SetUserData(parser, &count);
    XML_SetElementHandler(parser, startElement, endElement);
    const char* bytes = static_cast<const char*>(data);
    bool parsed = true;
    while (parsed && size > 0 && !count.tooDeep) {
        const size_t part = std::min<size_t>(size, INT_MAX);
        parsed = XML_Parse(parser, bytes, static_cast<int>(part), XML_FALSE) == XML_STATUS_OK;
        bytes += part;
        size -= part;
    }
    if (count.tooDeep)
        return Shape::kTooDeep;
    if (!parsed || XML_Parse(parser, bytes, 0, XML_TRUE) != XML_STATUS_OK)
        return Shape::kMalformed;
    return Shape::kWellFormed;
}

} // namespace

bool NestsTooDeep(const void* data, size_t size)
{
    return checkShape(data, size) == Shape::kTooDeep;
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
    switch (checkShape(data, size)) {
    case Shape::kTooDeep:
        throw wxutil::CWXError(TooDeepMessage(name));
    case Shape::kMalformed:
        return false;
    case Shape::kWellFormed:
        break;
    }
    wxMemoryInputStream in(data, size);
    const wxLogNull quiet;
    return document.Load(in, "UTF-8") && document.GetRoot();
}

wxString QuoteEntryInFile(const wxString& entry, const wxString& file)
{
    if (entry.empty())
        return "'" + file + "'";
    return FormatPlaceholders(LocalText("slx.Xml.EntryInFile", "'%ENTRY%' in '%FILE%'"), "ENTRY",
                              entry, "FILE", file);
}

} // namespace slx
