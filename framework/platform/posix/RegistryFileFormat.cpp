/*
 * Turns a tree of registry keys into a line-based text and back. Writing walks the tree depth
 * first and gives each key a line with its full path, followed by its values, so a parent's line
 * comes before those of its children. Reading is a single forward pass that hangs each value on
 * the key listed last, and it stops with a located error at the first thing it doesn't expect.
 * Both directions share one table of type names and the same limits on names, depth and size, so a
 * change to the format has to be made on both sides.
 */
#include "framework/platform/posix/RegistryFileFormat.h"

#include "framework/platform/posix/Placeholders.h"

#include "framework/core/CErrors.h"
#include "framework/core/CException.h"
#include "framework/core/CUTF16CharEncoding.h"
#include "framework/core/CUTF8CharEncoding.h"
#include "framework/core/Localize.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace tovu::posix {

namespace {

// The line break is part of the header, so the reader's comparison covers the whole line: a header
// ending in "\r\n" is refused.
constexpr std::string_view kHeaderLine = "tovu-registry 1\n";
// The closing line shows that the text is complete; a file cut off at an earlier line break fails
// for lack of it. The reader compares the bare word "end" itself, so the two must change together.
constexpr std::string_view kEndLine = "end\n";
constexpr char kHexDigits[] = "0123456789abcdef";

String decimal(uint64_t number)
{
    return latin1String(std::to_string(number).c_str());
}

struct TypeName
{
    RegistryType type;
    std::string_view name;
};

// Used for writing and for reading. A name may hold only a-z and '_', because readWord stops at
// anything else, and must not be "end" or "key", which read() handles before it looks here.
constexpr TypeName kTypeNames[] = {
    {RegistryType::String, "sz"},
    {RegistryType::ExpandString, "expand_sz"},
    {RegistryType::MultiString, "multi_sz"},
    {RegistryType::DWord, "dword"},
    {RegistryType::QWord, "qword"},
    {RegistryType::Binary, "binary"},
};

// For limits broken while writing; the reader reports its own through fail() with a position. All
// four limits are offered to the text, which uses just those it names.
[[noreturn]] void raiseLimit(const char* key, const char* defaultText)
{
    throw CError(fillPlaceholders(localize(latin1Literal(key), latin1Literal(defaultText)),
                                  {{"%MAXKEYNAME%", decimal(kMaxRegistryKeyNameLength)},
                                   {"%MAXVALUENAME%", decimal(kMaxRegistryValueNameLength)},
                                   {"%MAXDEPTH%", decimal(kMaxRegistryKeyDepth)},
                                   {"%MAXSIZE%", decimal(kMaxRegistryFileSize)}}));
}

// Writing

void appendUTF8(std::string& out, CodePoint c)
{
    // `c` must have a UTF-8 form, since the size returned is used as a length as it is. appendText
    // keeps lone surrogates away from here.
    unsigned char bytes[4];
    const int size = utf8EncodeChar(c, bytes, sizeof bytes, 0);
    out.append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(size));
}

void appendUnitEscape(std::string& out, char16_t unit)
{
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += kHexDigits[(unit >> shift) & 0xF];
}

void appendText(std::string& out, const std::u16string& text)
{
    out += '"';
    for (size_t i = 0; i < text.size();) {
        // Taken before nextUTF16Char moves `i` past the character. For a surrogate pair `unit` is
        // just the first half, which matches none of the cases below, while `c` is the whole
        // character.
        const char16_t unit = text[i];
        const CodePoint c = nextUTF16Char(text.data(), text.size(), i);
        switch (unit) {
        case u'"':
            out += "\\\"";
            continue;
        case u'\\':
            out += "\\\\";
            continue;
        case u'\n':
            out += "\\n";
            continue;
        case u'\t':
            out += "\\t";
            continue;
        case u'\r':
            out += "\\r";
            continue;
        default:
            break;
        }
        // A lone surrogate has no UTF-8 form: it is escaped like a control character.
        if (c < 0x20 || c == 0x7F || (c >= 0xD800 && c < 0xE000))
            appendUnitEscape(out, unit);
        else
            appendUTF8(out, c);
    }
    out += '"';
}

/// The shorter of the number's signed and unsigned decimal forms: the reader takes both,
/// and a file it took must not grow when it is written again.
template <class Unsigned, class Signed>
void appendNumber(std::string& out, Unsigned number)
{
    const std::string unsignedForm = std::to_string(number);
    const std::string signedForm = std::to_string(Signed(number));
    // For 32 bits, 4294967295 is written as "-1", but 2147483648 keeps its unsigned form because
    // "-2147483648" is one character longer. On a tie the signed form is taken.
    out += signedForm.size() <= unsignedForm.size() ? signedForm : unsignedForm;
}

/// The size of `text` as appendText writes it.
size_t textSize(const std::u16string& text)
{
    std::string written;
    appendText(written, text);
    return written.size();
}

std::string_view typeName(RegistryType type)
{
    for (const TypeName& entry : kTypeNames) {
        if (entry.type == type)
            return entry.name;
    }
    return {};
}

// Appends one line: type name, quoted value name, then the data in a form that depends on the
// type. An empty value name is accepted, unlike an empty key name.
void appendValue(std::string& out, const std::u16string& name, const RegistryValue& value)
{
    // The length counts UTF-16 units, as the reader's check does, so a character outside the BMP
    // counts as two.
    if (name.size() > kMaxRegistryValueNameLength)
        raiseLimit("tovu.posix.RegistryFile.LimitValueName",
                   "A registry value name is longer than %MAXVALUENAME% characters.");
    out += typeName(value.type);
    out += ' ';
    appendText(out, name);
    switch (value.type) {
    case RegistryType::String:
    case RegistryType::ExpandString:
        out += ' ';
        appendText(out, value.text);
        break;
    case RegistryType::MultiString:
        // Without entries nothing follows the name, while an empty entry is written as "" in
        // quotes, so the reader can tell no entries from one empty entry.
        for (const std::u16string& entry : value.texts) {
            out += ' ';
            appendText(out, entry);
        }
        break;
    case RegistryType::DWord:
        out += ' ';
        // Only the low 32 bits are written for this type.
        appendNumber<uint32_t, int32_t>(out, uint32_t(value.number));
        break;
    case RegistryType::QWord:
        out += ' ';
        appendNumber<uint64_t, int64_t>(out, value.number);
        break;
    case RegistryType::Binary:
        // Empty data is written without the blank, because the reader takes a blank here as a
        // promise of at least one byte.
        if (!value.bytes.empty()) {
            out += ' ';
            for (unsigned char byte : value.bytes) {
                out += kHexDigits[byte >> 4];
                out += kHexDigits[byte & 0xF];
            }
        }
        break;
    }
    out += '\n';
    // Checked after each value, so that a large tree stops soon after passing the limit instead of
    // being built up whole.
    if (out.size() > kMaxRegistryFileSize)
        raiseLimit("tovu.posix.RegistryFile.LimitSize",
                   "The registry data would exceed %MAXSIZE% bytes.");
}

void appendValues(std::string& out, const RegistryKey& key)
{
    for (const RegistryKey::NamedValue& value : key.getValues())
        appendValue(out, value.first, value.second);
}

/// Writes the sub-keys of `key` and everything below them; `path` holds the names down to
/// `key`.
void appendSubKeys(std::string& out, const RegistryKey& key,
                   std::vector<const std::u16string*>& path)
{
    // `path` has one name per level, so a key at the greatest depth may exist but have no
    // sub-keys. This matches the reader's limit and also bounds the recursion.
    if (!key.getSubKeys().empty() && path.size() >= kMaxRegistryKeyDepth)
        raiseLimit("tovu.posix.RegistryFile.LimitDepth",
                   "Registry keys are nested more than %MAXDEPTH% deep.");
    for (const std::unique_ptr<RegistryKey>& subKey : key.getSubKeys()) {
        const std::u16string& name = subKey->getName();
        if (name.empty() || name.size() > kMaxRegistryKeyNameLength)
            raiseLimit("tovu.posix.RegistryFile.LimitKeyName",
                       "A registry key name is empty or longer than %MAXKEYNAME% characters.");
        // The pointer stays on `path` only while this sub-key is written; the pop below restores
        // the path for the next sibling.
        path.push_back(&name);
        out += "key";
        // The whole path is repeated on each line: a key B inside A gives `key "A" "B"`.
        for (const std::u16string* segment : path) {
            out += ' ';
            appendText(out, *segment);
        }
        out += '\n';
        // Values must come before the sub-keys: after a sub-key's line the reader would attach
        // them to that sub-key.
        appendValues(out, *subKey);
        appendSubKeys(out, *subKey, path);
        path.pop_back();
    }
}

// Reading

class Reader
{
public:
    Reader(std::string_view bytes, const String& source) : m_bytes(bytes), m_source(source) {}

    // Returns only at a correct closing line; any error throws, so a partly read tree does not get
    // out.
    RegistryKey read()
    {
        if (m_bytes.size() > kMaxRegistryFileSize)
            fail("TooLarge", "the file is larger than the limit of %MAXSIZE% bytes");
        // On input shorter than the header substr gives what there is, which then simply compares
        // unequal.
        if (m_bytes.substr(0, kHeaderLine.size()) != kHeaderLine)
            fail("BadHeader", "this is not a registry file of a known version");
        advance(kHeaderLine.size());
        RegistryKey root;
        // The key that values are added to: the root until the first key line. Keys are held by
        // unique_ptr, so the pointer stays good while others are added to the tree.
        RegistryKey* current = &root;
        for (;;) {
            markToken();
            const std::string_view word = readWord();
            if (word == "end") {
                expectLineEnd();
                markToken();
                if (m_pos != m_bytes.size())
                    fail("DataAfterEnd", "there is data after the closing line");
                // m_growth only adds up what gets longer and takes nothing off for what gets
                // shorter, so the sum is an upper bound for the saved size. Refusing here keeps a
                // file from loading and then being too large to save unchanged.
                if (m_bytes.size() + m_growth > kMaxRegistryFileSize)
                    fail("TooLargeToSave",
                         "the file would grow beyond the limit of %MAXSIZE% bytes when saved");
                return root;
            }
            if (word == "key") {
                current = &readKey(root);
                continue;
            }
            readValue(*current, word);
        }
    }

private:
    // Reports the last marked token, not m_pos, so callers must have marked the right place first.
    [[noreturn]] void fail(const char* reasonKey, const char* reasonDefault) const
    {
        // The reason is filled on its own and then inserted as a value, so its limits are replaced
        // here and its text is not searched again.
        String reason =
            fillPlaceholders(localize(latin1Literal("tovu.posix.RegistryFile.") + reasonKey,
                                      latin1Literal(reasonDefault)),
                             {{"%MAXKEYNAME%", decimal(kMaxRegistryKeyNameLength)},
                              {"%MAXVALUENAME%", decimal(kMaxRegistryValueNameLength)},
                              {"%MAXDEPTH%", decimal(kMaxRegistryKeyDepth)},
                              {"%MAXSIZE%", decimal(kMaxRegistryFileSize)}});
        throw CParseError(fillPlaceholders(
            localize(latin1Literal("tovu.posix.RegistryFile.Damaged"),
                     latin1Literal("The registry file '%FILE%' is damaged at line %LINE%, "
                                   "column %COLUMN%: %REASON%.")),
            {{"%FILE%", m_source},
             {"%LINE%", decimal(m_tokenLine)},
             {"%COLUMN%", decimal(m_tokenPos - m_tokenLineStart + 1)},
             {"%REASON%", reason}}));
    }

    bool atEnd() const { return m_pos >= m_bytes.size(); }
    // Gives 0 at the end, which no syntax check accepts. A zero byte in the data looks the same,
    // so code that must tell them apart asks atEnd().
    unsigned char peek() const { return atEnd() ? 0 : static_cast<unsigned char>(m_bytes[m_pos]); }

    // The one place that counts lines. Code that moves m_pos directly does so only over bytes it
    // knows are not a line break.
    void advance(size_t count)
    {
        for (size_t i = 0; i < count && !atEnd(); ++i) {
            if (m_bytes[m_pos++] == '\n') {
                ++m_line;
                m_lineStart = m_pos;
            }
        }
    }

    /// Errors point at the token that starts here.
    void markToken()
    {
        m_tokenLine = m_line;
        m_tokenLineStart = m_lineStart;
        m_tokenPos = m_pos;
    }

    std::string_view readWord()
    {
        const size_t start = m_pos;
        while (!atEnd() && ((peek() >= 'a' && peek() <= 'z') || peek() == '_'))
            ++m_pos;
        // An empty word covers blank lines, capitals and digits at the start of a record. The end
        // of the data is told apart because it means the closing line is absent.
        if (start == m_pos) {
            if (atEnd())
                fail("MissingEnd", "the file ends before its closing line");
            fail("ExpectedRecord", "a key or a value was expected");
        }
        return m_bytes.substr(start, m_pos - start);
    }

    /// Consumes a blank when one follows; false otherwise.
    bool readBlank()
    {
        if (peek() != ' ')
            return false;
        // The mark moves past the blank, so a later complaint, such as too many names in a key,
        // points at what follows it.
        ++m_pos;
        markToken();
        return true;
    }

    void expectBlank()
    {
        markToken();
        if (!readBlank())
            fail("ExpectedBlank", "a blank was expected");
    }

    void expectLineEnd()
    {
        markToken();
        if (peek() != '\n')
            fail("ExpectedLineEnd", "the line should end here");
        advance(1);
    }

    static int hexValue(unsigned char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    /// One UTF-8 character starting at m_pos, which holds a byte of 0x80 or more. Encoded
    /// surrogates are refused: they have no place in well-formed UTF-8.
    CodePoint readUTF8()
    {
        const auto* bytes = reinterpret_cast<const unsigned char*>(m_bytes.data()) + m_pos;
        // Four bytes are the longest UTF-8 form; near the end fewer are offered, so a sequence cut
        // off there is not read beyond the data.
        const int available = static_cast<int>(std::min<size_t>(m_bytes.size() - m_pos, 4));
        CodePoint c = 0;
        const int length = utf8DecodeChar(bytes, available, c, 0);
        if (length < 0 || (c >= 0xD800 && c < 0xE000))
            fail("BadUTF8", "the text is not valid UTF-8");
        m_pos += size_t(length);
        return c;
    }

    // Reads a quoted text into UTF-16 and leaves m_pos after the closing quote. A raw line break
    // counts as a control character and is refused, so a text stays on one line.
    std::u16string readText()
    {
        markToken();
        if (peek() != '"')
            fail("ExpectedText", "a text in double quotes was expected");
        ++m_pos;
        std::u16string out;
        for (;;) {
            // Marked anew for each character, so an error points at the bad character, or at the
            // backslash of a bad escape.
            markToken();
            if (atEnd())
                fail("UnterminatedText", "the text has no closing quote");
            const unsigned char c = peek();
            if (c == '"') {
                ++m_pos;
                return out;
            }
            if (c == '\\') {
                ++m_pos;
                switch (peek()) {
                case '"':
                    out += u'"';
                    break;
                case '\\':
                    out += u'\\';
                    break;
                case 'n':
                    out += u'\n';
                    break;
                case 't':
                    out += u'\t';
                    break;
                case 'r':
                    out += u'\r';
                    break;
                case 'u': {
                    // m_pos is on the 'u', so five bytes are needed: the 'u' and four digits.
                    if (m_bytes.size() - m_pos < 5)
                        fail("BadEscape", "the escape sequence is not known");
                    uint32_t unit = 0;
                    for (size_t i = 1; i <= 4; ++i) {
                        const int digit = hexValue(static_cast<unsigned char>(m_bytes[m_pos + i]));
                        if (digit < 0)
                            fail("BadEscape", "the escape sequence is not known");
                        unit = (unit << 4) | uint32_t(digit);
                    }
                    out += char16_t(unit);
                    // Skips the digits only; the step after the switch skips the 'u', as it does
                    // the letter of the other escapes.
                    m_pos += 4;
                    break;
                }
                default:
                    fail("BadEscape", "the escape sequence is not known");
                }
                ++m_pos;
            } else if (c < 0x20 || c == 0x7F) {
                fail("ControlCharacter", "a control character in a text must be escaped");
            } else if (c >= 0x80) {
                appendUTF16(out, readUTF8());
            } else {
                out += char16_t(c);
                ++m_pos;
            }
        }
    }

    std::u16string readKeyName()
    {
        const size_t start = m_pos;
        std::u16string name = readText();
        if (name.empty() || name.size() > kMaxRegistryKeyNameLength) {
            // readText left the mark at the closing quote; it goes back to the opening one. The
            // line marks still fit because a text cannot span lines.
            m_tokenPos = start;
            fail("BadKeyName", "a key name is empty or longer than %MAXKEYNAME% characters");
        }
        return name;
    }

    // Reads the rest of a "key" line, finds the parents from the root down and adds the last name
    // below them.
    RegistryKey& readKey(RegistryKey& root)
    {
        // read() marked the start of the record before it took the word "key".
        const size_t lineStart = m_tokenPos;
        std::vector<std::u16string> path;
        do {
            expectBlank();
            // Checked before the next name is read, so exactly kMaxRegistryKeyDepth names pass and
            // one more fails.
            if (path.size() == kMaxRegistryKeyDepth)
                fail("TooDeep", "the key is nested more than %MAXDEPTH% deep");
            path.push_back(readKeyName());
        } while (peek() == ' ');
        expectLineEnd();
        // expectLineEnd has already moved to the next line, hence the minus one. The errors below
        // concern the whole record and point at its column 1.
        m_tokenLine = m_line - 1;
        m_tokenLineStart = lineStart;
        m_tokenPos = lineStart;
        std::u16string name = std::move(path.back());
        path.pop_back();
        // The writer spells each parent as it was first listed; a longer spelling grows the
        // file when it is saved.
        RegistryKey* parent = &root;
        for (const std::u16string& segment : path) {
            parent = parent->findSubKey(segment);
            if (!parent)
                fail("MissingParent", "the key is listed before its parent");
            // The lookup can return a key whose spelling differs from `segment`. If the first
            // spelling takes 10 bytes when written and this one 8, this line grows by 2, and so
            // does each later line that uses the short one.
            if (parent->getName() != segment) {
                const size_t written = textSize(parent->getName());
                const size_t read = textSize(segment);
                if (written > read)
                    m_growth += written - read;
            }
        }
        // A key gets one line only, so its values cannot be spread over two places in the file.
        if (parent->findSubKey(name))
            fail("DuplicateKey", "the key is listed twice");
        return parent->obtainSubKey(name);
    }

    /// A signed or unsigned decimal number in [minimum, maximum].
    uint64_t readNumber(int64_t minimum, uint64_t maximum)
    {
        // The only mark in here, so each error points at the start of the number, including its
        // sign.
        markToken();
        const bool negative = peek() == '-';
        if (negative)
            ++m_pos;
        uint64_t magnitude = 0;
        size_t digits = 0;
        while (peek() >= '0' && peek() <= '9') {
            const uint64_t digit = peek() - '0';
            // Tests before multiplying, so that the product cannot wrap. With 1844674407370955161
            // read so far, a 5 still fits and gives the largest 64-bit number, while a 6 is
            // refused.
            if (magnitude > (std::numeric_limits<uint64_t>::max() - digit) / 10)
                fail("BadNumber", "the number is out of range");
            magnitude = magnitude * 10 + digit;
            ++m_pos;
            ++digits;
        }
        if (digits == 0)
            fail("NumberExpected", "a decimal number was expected");
        if (negative) {
            // Negating the smallest int64_t directly would overflow, so 1 is added before and
            // after. For -2147483648 this gives 2147483647 + 1, and a magnitude of 2147483648 is
            // the largest allowed.
            if (magnitude > uint64_t(-(minimum + 1)) + 1)
                fail("BadNumber", "the number is out of range");
            // Gives the two's complement in 64 bits: "-1" becomes 2^64 - 1, which readValue cuts
            // to 4294967295 for a dword.
            return uint64_t(0) - magnitude;
        }
        if (magnitude > maximum)
            fail("BadNumber", "the number is out of range");
        return magnitude;
    }

    std::vector<unsigned char> readHex()
    {
        markToken();
        std::vector<unsigned char> bytes;
        while (!atEnd() && peek() != '\n') {
            const int high = hexValue(peek());
            // An odd digit at the end of a line pairs with the line break, and one at the end of
            // the data with nothing; both give -1 and fail.
            const int low = m_pos + 1 < m_bytes.size()
                ? hexValue(static_cast<unsigned char>(m_bytes[m_pos + 1]))
                : -1;
            if (high < 0 || low < 0)
                fail("BadHex", "two hex digits were expected for each byte");
            bytes.push_back(static_cast<unsigned char>(high << 4 | low));
            m_pos += 2;
            markToken();
        }
        // Reached without a byte when a blank follows the name but no digits do.
        if (bytes.empty())
            fail("BadHex", "two hex digits were expected for each byte");
        return bytes;
    }

    void readValue(RegistryKey& key, std::string_view word)
    {
        const TypeName* type = nullptr;
        for (const TypeName& entry : kTypeNames) {
            if (entry.name == word)
                type = &entry;
        }
        // A word that is not in the table is an error rather than skipped, since saving the tree
        // would otherwise drop that record.
        if (!type)
            fail("UnknownRecord", "the record type is not known");
        expectBlank();
        const size_t nameStart = m_pos;
        std::u16string name = readText();
        if (name.size() > kMaxRegistryValueNameLength) {
            // Points back at the opening quote of the name, as readText moved the mark to its end.
            m_tokenPos = nameStart;
            fail("ValueNameTooLong", "the value name is longer than %MAXVALUENAME% characters");
        }
        if (key.findValue(name)) {
            m_tokenPos = nameStart;
            fail("DuplicateValue", "the value is listed twice in its key");
        }
        RegistryValue value;
        value.type = type->type;
        switch (type->type) {
        case RegistryType::String:
        case RegistryType::ExpandString:
            expectBlank();
            value.text = readText();
            break;
        case RegistryType::MultiString:
            // Each blank announces one more text, so a blank at the end of the line is an error.
            while (readBlank())
                value.texts.push_back(readText());
            break;
        case RegistryType::DWord:
            expectBlank();
            value.number = uint32_t(readNumber(std::numeric_limits<int32_t>::min(),
                                               std::numeric_limits<uint32_t>::max()));
            break;
        case RegistryType::QWord:
            expectBlank();
            value.number = readNumber(std::numeric_limits<int64_t>::min(),
                                      std::numeric_limits<uint64_t>::max());
            break;
        case RegistryType::Binary:
            if (readBlank())
                value.bytes = readHex();
            break;
        }
        expectLineEnd();
        key.setValue(name, std::move(value));
    }

    // A view of the caller's bytes, as are the words readWord returns, so the bytes must outlive
    // the reader.
    std::string_view m_bytes;
    String m_source;
    size_t m_pos = 0;
    // m_line and m_lineStart follow m_pos; the token fields below are a copy taken by markToken
    // for error messages.
    size_t m_line = 1;
    size_t m_lineStart = 0;
    size_t m_tokenLine = 1;
    size_t m_tokenLineStart = 0;
    size_t m_tokenPos = 0;
    /// How much longer the writer's form of what was read is.
    size_t m_growth = 0;
};

} // namespace

std::string writeRegistryFile(const RegistryKey& root)
{
    std::string out(kHeaderLine);
    // The root has no line of its own: its values stand between the header and the first key line,
    // where the reader's current key is still the root.
    appendValues(out, root);
    std::vector<const std::u16string*> path;
    appendSubKeys(out, root, path);
    out += kEndLine;
    // Catches what the check after each value misses: key lines without values and the closing
    // line.
    if (out.size() > kMaxRegistryFileSize)
        raiseLimit("tovu.posix.RegistryFile.LimitSize",
                   "The registry data would exceed %MAXSIZE% bytes.");
    return out;
}

// `source` serves only to name the file in error messages.
RegistryKey readRegistryFile(std::string_view bytes, const String& source)
{
    return Reader(bytes, source).read();
}

} // namespace tovu::posix
