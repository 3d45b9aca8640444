// Parsing the program's XML documents with a bound on how deeply their elements nest.
#pragma once

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <functional>

class wxXmlDocument;

namespace slx {

class CXmlDocument;

/// Deeper documents are refused before a tree is built: the toolkit's XML nodes free, copy
/// and save their children recursively, and so do the readers of the program's forms, the
/// deepest of which needs about a dozen levels.
constexpr int kMaxXmlDepth = 64;

/// Parses the UTF-8 document `data` into `document`. False when it is no well-formed XML
/// or has no root element (the toolkit's log stays quiet). Throws wxutil::CWXError when its
/// elements nest deeper than kMaxXmlDepth; the message names the document as `name`, which
/// is given quoted where quotes belong.
bool ParseXmlDocument(wxXmlDocument& document, const void* data, size_t size, const wxString& name);
/// As above into the program's own tree, whose former content is replaced only when the
/// result is true.
bool ParseXmlDocument(CXmlDocument& document, const void* data, size_t size, const wxString& name);
/// As above, counting the document's elements into `elements`. Once they pass `maxElements`
/// the parse stops there: the result is false and `elements` is above `maxElements`.
bool ParseXmlDocument(CXmlDocument& document, const void* data, size_t size, const wxString& name,
                      uint64_t maxElements, uint64_t& elements);

/// Writes a document's bytes, as many as the parse was given, into the parser's input.
using XmlFill = std::function<void(char* bytes)>;
/// As above, for a document of `size` bytes that `fill` writes straight into the parser's
/// input, so that they are not held apart as well. `fill` may be called again (a document
/// declaring an encoding the parser does not know is read again as UTF-8); what it throws
/// passes out. Throws std::bad_alloc for a document above INT_MAX bytes.
bool ParseXmlDocument(CXmlDocument& document, size_t size, const XmlFill& fill,
                      const wxString& name, uint64_t maxElements, uint64_t& elements);

/// True when the elements of the document nest deeper than kMaxXmlDepth, which
/// ParseXmlDocument refuses; builds nothing (a text kept to be parsed later).
bool NestsTooDeep(const void* data, size_t size);
/// At least as many elements named `name` (of any name when null) as ParseXmlDocument reads
/// from the document; builds nothing.
uint64_t CountXmlElements(const void* data, size_t size, const char* name = nullptr);
/// The message of ParseXmlDocument's error for a document `name` (quoted) nested too deep.
wxString TooDeepMessage(const wxString& name);

/// "'entry' in 'file'", or "'file'" for an empty entry: how errors name what they concern.
wxString QuoteEntryInFile(const wxString& entry, const wxString& file);
/// "'entry' on the clipboard": how errors name a part of what was copied.
wxString QuoteEntryOnClipboard(const wxString& entry);

} // namespace slx
