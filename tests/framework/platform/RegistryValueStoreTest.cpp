/*
 * Tests a registry kept in text files, from the bottom up. First come the format's writer and
 * reader, which turn a tree of keys into text and back, then the value stores that a factory opens
 * on one key of such a file by URI, then the sharing of a file between processes. The store tests
 * work in a scratch folder and look at the files as well as at the answers, because much of what
 * is promised concerns the disk: nothing is created by reading, a damaged file is not replaced,
 * and no temporary remains. The tests across processes start this same program again and tell the
 * runs apart by an environment variable.
 */
#include "ScopedEnvironment.h"
#include "TestInChild.h"
#include "tests/support/ScratchFolder.h"

#include "framework/core/CErrors.h"
#include "framework/core/CException.h"
#include "framework/core/CMemoryBlock.h"
#include "framework/core/IEnum.h"
#include "framework/core/P.h"
#include "framework/core/String.h"
#include "framework/platform/CURI.h"
#include "framework/platform/CURIErrors.h"
#include "framework/platform/IValueStore.h"
#include "framework/platform/posix/CProcess.h"
#include "framework/platform/posix/CRegistryValueStoreFactory.h"
#include "framework/platform/posix/PathBytes.h"
#include "framework/platform/posix/PathConversion.h"
#include "framework/platform/posix/RegistryFile.h"
#include "framework/platform/posix/RegistryFileFormat.h"
#include "framework/platform/posix/RegistryKey.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace tovu::posix {
namespace {

namespace fs = std::filesystem;

String storeText(const char* utf8Text)
{
    return utf8String(utf8Text);
}

// Reads the enumeration to its end and keeps its order, which the tests compare with the order of
// creation.
std::vector<std::string> names(const P<IEnum>& elements)
{
    std::vector<std::string> result;
    while (elements->hasMoreElements())
        result.push_back(toUTF8Bytes(String(nextElementAs<IString>(*elements).get())));
    return result;
}

/// The files in `folder` and below it, relative to it, sorted.
std::vector<std::string> filesBelow(const std::string& folder)
{
    std::vector<std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        // Folders are left out, so an empty folder does not show up in the result.
        if (!entry.is_directory())
            files.push_back(fs::relative(entry.path(), folder).string());
    }
    // The order of a directory walk is unspecified; sorting makes the list comparable.
    std::sort(files.begin(), files.end());
    return files;
}

// A tree chosen for its edges: values on the base key itself, names and texts that need escaping,
// numbers at their limits, and empty forms of texts, lists, bytes and keys. Extend it when a value
// type is added, since the round trip test covers only what it contains.
RegistryKey makeSampleTree()
{
    RegistryKey root;
    root.setValue(u"", RegistryValue::makeString(u"default value of the base key"));
    RegistryKey& software = root.obtainSubKey(u"Software");
    RegistryKey& example = software.obtainSubKey(u"Example \"quoted\" \\ key");
    example.setValue(
        u"Text",
        RegistryValue::makeString(u"tab\there, newline\n, quote\", backslash\\, bell\a, del\x7F"));
    example.setValue(u"Unicode", RegistryValue::makeString(u"Größe \u20AC \U0001F600"));
    // 0xD800 is the first half of a surrogate pair without its second half. It has no valid UTF-8
    // form, so it survives a file only if the writer escapes it.
    example.setValue(u"Lone surrogate",
                     RegistryValue::makeString(std::u16string{u'a', char16_t(0xD800), u'b'}));
    // The length is given because a conversion from the bare literal would stop at the null.
    example.setValue(u"Null inside", RegistryValue::makeString(std::u16string(u"a\0b", 3)));
    example.setValue(u"Empty", RegistryValue::makeString(u""));
    example.setValue(u"Path", RegistryValue::makeString(u"%HOME%/x", RegistryType::ExpandString));
    // The empty string in the middle must not end the list, and a list without strings, as in the
    // next line, must differ from one holding an empty string.
    example.setValue(u"List", RegistryValue::makeMultiString({u"one", u"", u"three"}));
    example.setValue(u"No strings", RegistryValue::makeMultiString({}));
    // Only the highest bit is set, which reads as -2147483648 when taken as signed; the next value
    // is the largest positive one.
    example.setValue(u"Min32", RegistryValue::makeDWord(0x80000000u));
    example.setValue(u"Max32", RegistryValue::makeDWord(0x7FFFFFFFu));
    example.setValue(u"Min64", RegistryValue::makeQWord(uint64_t(1) << 63));
    example.setValue(u"Minus one 64", RegistryValue::makeQWord(~uint64_t(0)));
    // Covers both ends of the byte range and both sides of the sign bit, where a signed char would
    // go wrong.
    const unsigned char bytes[] = {0x00, 0x7F, 0x80, 0xFF};
    example.setValue(u"Bytes", RegistryValue::makeBinary(bytes, sizeof bytes));
    // A null pointer is allowed together with length 0.
    example.setValue(u"No bytes", RegistryValue::makeBinary(nullptr, 0));
    example.obtainSubKey(u"Empty key");
    software.obtainSubKey(u"Second").obtainSubKey(u"Third").setValue(u"n",
                                                                     RegistryValue::makeDWord(7));
    return root;
}

// The file format

TEST(RegistryFileFormatTest, RoundTripKeepsEveryValueAndByte)
{
    const RegistryKey tree = makeSampleTree();
    const std::string written = writeRegistryFile(tree);
    const RegistryKey read = readRegistryFile(written, storeText("sample.reg"));
    EXPECT_TRUE(read.sameAs(tree));
    // Comparing the bytes too shows that the writer is repeatable and that reading keeps the order
    // of keys and values.
    EXPECT_EQ(writeRegistryFile(read), written);
}

// Fixes the text byte for byte, since files written earlier have to stay readable. Values come
// directly after the line of their key, and those of the base key come before any key line.
TEST(RegistryFileFormatTest, WritesTheDocumentedForm)
{
    RegistryKey root;
    // Held as 32 unsigned bits, 4294967254, but expected in the file in its signed form, -42.
    root.setValue(u"Top", RegistryValue::makeDWord(uint32_t(-42)));
    RegistryKey& a = root.obtainSubKey(u"A");
    a.setValue(u"s", RegistryValue::makeString(u"\"q\" \\ \u00E9\x01"));
    a.setValue(u"e", RegistryValue::makeString(u"%X%", RegistryType::ExpandString));
    a.setValue(u"m", RegistryValue::makeMultiString({u"1", u"2"}));
    a.setValue(u"q", RegistryValue::makeQWord(uint64_t(-5)));
    const unsigned char bytes[] = {0xAB, 0x01};
    a.setValue(u"b", RegistryValue::makeBinary(bytes, 2));
    // Without bytes the record ends after the name, with no trailing blank.
    a.setValue(u"none", RegistryValue::makeBinary(nullptr, 0));
    a.obtainSubKey(u"B");
    root.obtainSubKey(u"C");
    // A key line gives the whole path from the base key, one quoted name per level, and the sub
    // keys of "A" come before its sibling "C".
    EXPECT_EQ(writeRegistryFile(root),
              "tovu-registry 1\n"
              "dword \"Top\" -42\n"
              "key \"A\"\n"
              "sz \"s\" \"\\\"q\\\" \\\\ \xC3\xA9\\u0001\"\n"
              "expand_sz \"e\" \"%X%\"\n"
              "multi_sz \"m\" \"1\" \"2\"\n"
              "qword \"q\" -5\n"
              "binary \"b\" ab01\n"
              "binary \"none\"\n"
              "key \"A\" \"B\"\n"
              "key \"C\"\n"
              "end\n");
}

TEST(RegistryFileFormatTest, ReaderTakesUnsignedNumbersAndUpperCaseHex)
{
    // The reader accepts more than the writer produces. 4294967295 fills all 32 bits just as -1
    // would, hex digits may be upper case, and the escaped pair D83D DE00 joins to 0x10000 + (0x3D
    // << 10) + 0x200 = 0x1F600.
    const RegistryKey root = readRegistryFile("tovu-registry 1\n"
                                              "dword \"d\" 4294967295\n"
                                              "qword \"q\" 18446744073709551615\n"
                                              "binary \"b\" ABcd\n"
                                              "sz \"s\" \"\\uD83D\\uDE00\"\n"
                                              "end\n",
                                              storeText("x.reg"));
    // `number` holds the bits as unsigned, whichever form the file used.
    EXPECT_EQ(root.findValue(u"d")->number, 0xFFFFFFFFu);
    EXPECT_EQ(root.findValue(u"q")->number, ~uint64_t(0));
    EXPECT_EQ(root.findValue(u"b")->bytes, (std::vector<unsigned char>{0xAB, 0xCD}));
    EXPECT_EQ(root.findValue(u"s")->text, u"\U0001F600");
}

/// `records` with a string value "pad" added so that the file is exactly `size` bytes.
std::string fileOfSize(const std::string& records, size_t size)
{
    // The padding goes into a plain string value, whose letters take one byte each when read and
    // when written again, so it does not shift the size.
    const std::string head = "tovu-registry 1\n" + records + "sz \"pad\" \"";
    const std::string tail = "\"\nend\n";
    // `size` must be at least the length of head and tail together; the subtraction is unsigned
    // and would wrap to a huge count.
    return head + std::string(size - head.size() - tail.size(), 'p') + tail;
}

// A file the reader took must be savable again: the writer may not lengthen it.
TEST(RegistryFileFormatTest, AFileAtTheSizeLimitStaysSavable)
{
    // Numbers for which the choice of form matters. Always writing the signed one would turn the
    // ten characters of 2147483648 into the eleven of -2147483648 and push a full file one byte
    // over the limit. The last record names a parent in another case but at the same length.
    const char* const records[] = {
        "dword \"d\" 2147483648\n",          "dword \"d\" 3000000000\n",
        "dword \"d\" -2147483648\n",         "qword \"q\" 9223372036854775808\n",
        "qword \"q\" 9223372036854787654\n", "qword \"q\" -9223372036854775808\n",
        "key \"K\"\nkey \"k\" \"x\"\n",
    };
    for (const char* record : records) {
        SCOPED_TRACE(record);
        const std::string file = fileOfSize(record, kMaxRegistryFileSize);
        const RegistryKey root = readRegistryFile(file, storeText("x.reg"));
        // Declared outside the macro, because the statement inside ASSERT_NO_THROW runs in a block
        // of its own and the text is needed after it.
        std::string written;
        ASSERT_NO_THROW(written = writeRegistryFile(root));
        EXPECT_LE(written.size(), file.size());
        // Shorter output is welcome only if it still means the same tree.
        EXPECT_TRUE(readRegistryFile(written, storeText("x.reg")).sameAs(root));
    }

    // The writer spells a parent key as first listed: a parent listed as "\u0131" (dotless i)
    // and then named "I" grows by a byte, so that file is refused at the limit.
    const std::string spelling = "key \"\xC4\xB1\"\nkey \"I\" \"x\"\n";
    // At the limit the reader has to refuse the file itself. Had it accepted it, the first change
    // would fail on saving.
    EXPECT_THROW(readRegistryFile(fileOfSize(spelling, kMaxRegistryFileSize), storeText("x.reg")),
                 CParseError);
    const RegistryKey root =
        readRegistryFile(fileOfSize(spelling, kMaxRegistryFileSize - 1), storeText("x.reg"));
    EXPECT_EQ(writeRegistryFile(root).size(), kMaxRegistryFileSize);
}

struct DamagedCase
{
    // Describes the damage and also gives the test its name, so it must remain unique after the
    // replacement of characters below.
    const char* what;
    std::string content;
    int line;
    // Counted from 1 and pointing at the place the reader objects to, which may be the start of
    // the record, a name, a number or a single character.
    int column;
};

class DamagedRegistryFileTest : public ::testing::TestWithParam<DamagedCase>
{};

TEST_P(DamagedRegistryFileTest, NamesFileLineAndColumn)
{
    const DamagedCase& damaged = GetParam();
    try {
        // Nothing is read from this path; the text passed with the content only names the file in
        // messages.
        readRegistryFile(damaged.content, storeText("/some/where.reg"));
        FAIL() << "no error";
    } catch (const CParseError& error) {
        const std::string message = toUTF8Bytes(error.getDescription());
        EXPECT_NE(message.find("'/some/where.reg'"), std::string::npos) << message;
        // The comma and the colon are part of the search text, so that column 1 is not found
        // inside "column 11".
        const std::string position = "line " + std::to_string(damaged.line) + ", column "
            + std::to_string(damaged.column) + ":";
        EXPECT_NE(message.find(position), std::string::npos) << message;
    }
}

const std::string kHead = "tovu-registry 1\n";

// A position can be checked by counting: in `dword "a" 4294967296` the name starts at column 7 and
// the number at 11, so a number out of range is reported at 11. In `binary "a" abc` the digits
// start at 12 and the one without a partner is at 14. Duplicates are reported on the second entry,
// a wrong name or number at its first character.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedRegistryFileTest,
    ::testing::Values(
        DamagedCase{"empty", "", 1, 1},
        DamagedCase{"other version", "tovu-registry 2\nend\n", 1, 1},
        DamagedCase{"cut before the end line", kHead + "dword \"a\" 1\n", 3, 1},
        DamagedCase{"data after the end", kHead + "end\nx", 3, 1},
        DamagedCase{"unknown record", kHead + "float \"a\" 1\nend\n", 2, 1},
        DamagedCase{"missing blank", kHead + "dword\"a\" 1\nend\n", 2, 6},
        DamagedCase{"unquoted name", kHead + "dword a 1\nend\n", 2, 7},
        DamagedCase{"line break in a text", kHead + "sz \"a\nb\" \"\"\nend\n", 2, 6},
        DamagedCase{"unknown escape", kHead + "sz \"a\" \"x\\q\"\nend\n", 2, 10},
        DamagedCase{"short unit escape", kHead + "sz \"a\" \"\\u12\"\nend\n", 2, 9},
        DamagedCase{"overlong UTF-8", kHead + "sz \"a\" \"\xC0\x80\"\nend\n", 2, 9},
        DamagedCase{"UTF-8 surrogate", kHead + "sz \"a\" \"\xED\xA0\x80\"\nend\n", 2, 9},
        DamagedCase{"cut UTF-8", kHead + "sz \"a\" \"\xE2\x82", 2, 9},
        DamagedCase{"dword too large", kHead + "dword \"a\" 4294967296\nend\n", 2, 11},
        DamagedCase{"dword too small", kHead + "dword \"a\" -2147483649\nend\n", 2, 11},
        DamagedCase{"qword overflow", kHead + "qword \"a\" 18446744073709551616\nend\n", 2, 11},
        DamagedCase{"number missing", kHead + "qword \"a\" -\nend\n", 2, 11},
        DamagedCase{"odd hex digits", kHead + "binary \"a\" abc\nend\n", 2, 14},
        DamagedCase{"not hex", kHead + "binary \"a\" zz\nend\n", 2, 12},
        DamagedCase{"carriage return", kHead + "dword \"a\" 1\r\nend\n", 2, 12},
        DamagedCase{"parent not listed", kHead + "key \"a\" \"b\"\nend\n", 2, 1},
        DamagedCase{"key twice, other case", kHead + "key \"Ab\"\nkey \"aB\"\nend\n", 3, 1},
        DamagedCase{"value twice, other case",
                    kHead + "key \"k\"\ndword \"N\" 1\ndword \"n\" 2\nend\n", 4, 7},
        DamagedCase{"empty key name", kHead + "key \"\"\nend\n", 2, 5},
        DamagedCase{"key name too long", kHead + "key \"" + std::string(256, 'k') + "\"\nend\n", 2,
                    5}),
    [](const ::testing::TestParamInfo<DamagedCase>& info) {
        std::string name;
        // GoogleTest accepts only letters, digits and underscores here, so "cut UTF-8" becomes
        // "cut_UTF_8". The cast matters because isalnum() is undefined for negative values.
        for (const char* c = info.param.what; *c; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

// The store

class RegistryValueStoreTest : public ::testing::Test
{
protected:
    // Gives null when the factory does not serve the URI's scheme, so a test that uses the result
    // at once needs a registry URI.
    P<IValueStore> open(const char* uriText, int mode)
    {
        return factory->openValueStore(CURI::create(storeText(uriText)), mode);
    }

    // The file appears with the first opening for writing; until then the path names nothing.
    std::string userFile() const { return scratch / "user/HKEY_CURRENT_USER.reg"; }

    // Must stand before the factory, whose initialiser takes its folders from it. Being in the
    // scratch folder, the tests do not touch the registry files of the user who runs them.
    ScratchFolder scratch;
    P<CRegistryValueStoreFactory> factory =
        CRegistryValueStoreFactory::create(scratch / "user", scratch / "system");
};

// The writing store is gone at the end of the inner block, and the values are read through a
// second one opened for reading only.
TEST_F(RegistryValueStoreTest, ValuesOfEveryTypeReadBackThroughANewStore)
{
    {
        P<IValueStore> store =
            open("registry:HKEY_CURRENT_USER/Software/Example", IValueStore::kReadWrite);
        store->setString(storeText("String"), storeText("Grüße \"aus\" C:\\Temp"));
        store->setString(storeText("Empty"), emptyString());
        store->setInt(storeText("Int"), -7);
        store->setInt64(storeText("Int64"), INT64_MIN);
        store->setBool(storeText("Bool"), true);
        // A power of two, so the number is exact in binary and can be compared with EXPECT_EQ.
        store->setDouble(storeText("Double"), -0.125);
        const unsigned char bytes[] = {1, 0, 255};
        store->setBinary(storeText("Binary"), bytes, 3);
        // A block of size 0 has to be stored as an existing value without bytes, not be dropped.
        P<CMemoryBlock> block = CMemoryBlock::create(0);
        store->setBinary(storeText("Block"), block.get());
    }
    P<IValueStore> store = open("registry:HKEY_CURRENT_USER/Software/Example", IValueStore::kRead);
    bool found = false;
    EXPECT_EQ(toUTF8Bytes(store->getString(storeText("String"), nullString(), &found)),
              "Grüße \"aus\" C:\\Temp");
    EXPECT_TRUE(found);
    const String emptyText = store->getString(storeText("Empty"), nullString(), &found);
    // The default passed in is null, so a result that is not null shows that an empty text was
    // really stored and not taken for a missing one.
    EXPECT_FALSE(emptyText.isNull());
    EXPECT_EQ(toUTF8Bytes(emptyText), "");
    EXPECT_TRUE(found);
    EXPECT_EQ(store->getInt(storeText("Int"), 0, &found), -7);
    EXPECT_TRUE(found);
    EXPECT_EQ(store->getInt64(storeText("Int64"), 0, &found), INT64_MIN);
    EXPECT_TRUE(found);
    EXPECT_TRUE(store->getBool(storeText("Bool"), false, &found));
    EXPECT_TRUE(found);
    EXPECT_EQ(store->getDouble(storeText("Double"), 0, &found), -0.125);
    EXPECT_TRUE(found);
    P<IMemoryBlock> binary = store->getBinary(storeText("Binary"), nullptr, &found);
    // An ASSERT because the pointer is used right after it.
    ASSERT_TRUE(binary);
    EXPECT_EQ(std::vector<unsigned char>(binary->getData(), binary->getData() + binary->getSize()),
              (std::vector<unsigned char>{1, 0, 255}));
    P<IMemoryBlock> empty = store->getBinary(storeText("Block"), nullptr, &found);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->getSize(), 0);
    // Names come in the order in which the values were first set, not sorted.
    EXPECT_EQ(names(store->enumValueNames()),
              (std::vector<std::string>{"String", "Empty", "Int", "Int64", "Bool", "Double",
                                        "Binary", "Block"}));
}

/// What a getter answers for a value written by a setter of another or the same type.
struct TypeCase
{
    const char* what;
    // A plain function pointer, so the lambdas in the table may not capture anything and receive
    // the store as an argument.
    void (*write)(IValueStore&);
    /// The getter's result as text, then whether it found the value.
    std::string (*read)(IValueStore&, bool*);
    // The result as text, so that getters of different types fit into one table.
    std::string expected;
    bool found;
};

// Adds the parameter through WithParamInterface, because the fixture already derives from
// ::testing::Test and TestWithParam would bring in a second copy of it.
class RegistryTypeTest : public RegistryValueStoreTest,
                         public ::testing::WithParamInterface<TypeCase>
{};

// Writes one value with one setter, reads it with one getter, and compares the answer and the
// flag. A value of the wrong type counts as not found and yields the caller's default.
TEST_P(RegistryTypeTest, GetterFindsOnlyItsOwnType)
{
    P<IValueStore> store = open("registry:HKEY_CURRENT_USER/Types", IValueStore::kReadWrite);
    GetParam().write(*store);
    // Starts as the opposite of what is expected, so a getter that leaves the flag untouched fails
    // the test.
    bool found = !GetParam().found;
    EXPECT_EQ(GetParam().read(*store, &found), GetParam().expected);
    EXPECT_EQ(found, GetParam().found);
}

// One name shared by the writing and the reading half of a case; every case gets its own scratch
// folder, so they do not meet.
String valueName()
{
    return latin1Literal("v");
}

// The table shows which types share a form. A bool is a 32-bit number, so true reads as 1 and -1
// reads as true, but 32-bit and 64-bit numbers are not converted into each other. A double is
// stored as 8 bytes, so it reads as a binary value of size 8, while 4 bytes are no double.
// Defaults such as 99 differ from the stored value, so an answer shows where it came from.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegistryTypeTest,
    ::testing::Values(
        TypeCase{
            "IntOfString", [](IValueStore& s) { s.setString(valueName(), latin1Literal("5")); },
            [](IValueStore& s, bool* f) { return std::to_string(s.getInt(valueName(), 99, f)); },
            "99", false},
        TypeCase{
            "IntOfInt64", [](IValueStore& s) { s.setInt64(valueName(), 5); },
            [](IValueStore& s, bool* f) { return std::to_string(s.getInt(valueName(), 99, f)); },
            "99", false},
        TypeCase{
            "Int64OfInt", [](IValueStore& s) { s.setInt(valueName(), 5); },
            [](IValueStore& s, bool* f) { return std::to_string(s.getInt64(valueName(), 99, f)); },
            "99", false},
        TypeCase{
            "IntOfBoolTrue", [](IValueStore& s) { s.setBool(valueName(), true); },
            [](IValueStore& s, bool* f) { return std::to_string(s.getInt(valueName(), 99, f)); },
            "1", true},
        TypeCase{
            "BoolOfIntZero", [](IValueStore& s) { s.setInt(valueName(), 0); },
            [](IValueStore& s, bool* f) { return std::to_string(s.getBool(valueName(), true, f)); },
            "0", true},
        TypeCase{"BoolOfIntMinusOne", [](IValueStore& s) { s.setInt(valueName(), -1); },
                 [](IValueStore& s, bool* f) {
                     return std::to_string(s.getBool(valueName(), false, f));
                 },
                 "1", true},
        TypeCase{"StringOfInt", [](IValueStore& s) { s.setInt(valueName(), 5); },
                 [](IValueStore& s, bool* f) {
                     return toUTF8Bytes(s.getString(valueName(), latin1Literal("dflt"), f));
                 },
                 "dflt", false},
        TypeCase{"DoubleOfFourBytes", [](IValueStore& s) { s.setBinary(valueName(), "abcd", 4); },
                 [](IValueStore& s, bool* f) {
                     // std::to_string prints six decimals, hence "2.500000" for the default 2.5.
                     return std::to_string(s.getDouble(valueName(), 2.5, f));
                 },
                 "2.500000", false},
        TypeCase{"BinaryOfDouble", [](IValueStore& s) { s.setDouble(valueName(), 1.0); },
                 [](IValueStore& s, bool* f) {
                     P<IMemoryBlock> block = s.getBinary(valueName(), nullptr, f);
                     return block ? std::to_string(block->getSize()) : "none";
                 },
                 "8", true},
        TypeCase{"BinaryOfString",
                 [](IValueStore& s) { s.setString(valueName(), latin1Literal("x")); },
                 [](IValueStore& s, bool* f) {
                     P<IMemoryBlock> block = s.getBinary(valueName(), nullptr, f);
                     return block ? std::to_string(block->getSize()) : "none";
                 },
                 "none", false},
        TypeCase{
            "IntOfMissingValue", [](IValueStore&) {},
            [](IValueStore& s, bool* f) { return std::to_string(s.getInt(valueName(), 99, f)); },
            "99", false},
        TypeCase{
            "StringReplacedByInt",
            [](IValueStore& s) {
                // The second setter replaces value and type under the same name, so nothing of the
                // string remains to hide the number.
                s.setString(valueName(), latin1Literal("x"));
                s.setInt(valueName(), 4);
            },
            [](IValueStore& s, bool* f) { return std::to_string(s.getInt(valueName(), 99, f)); },
            "4", true}),
    [](const ::testing::TestParamInfo<TypeCase>& info) { return std::string(info.param.what); });

TEST_F(RegistryValueStoreTest, MissingKeyOpenedForReadingReadsNothingAndRefusesChanges)
{
    P<IValueStore> store =
        open("registry:HKEY_CURRENT_USER/Software/NoSuchKey", IValueStore::kRead);
    // A missing key is no error for reading: the store exists and behaves as if it were empty.
    ASSERT_TRUE(store);
    EXPECT_FALSE(store->hasValue(storeText("x")));
    EXPECT_TRUE(names(store->enumValueNames()).empty());
    EXPECT_TRUE(names(store->enumSubStoreNames()).empty());
    // Set to true beforehand, so the check below proves that the getter cleared it.
    bool found = true;
    EXPECT_EQ(store->getInt(storeText("x"), 5, &found), 5);
    EXPECT_FALSE(found);
    try {
        // A store opened for reading refuses the change with a message that names the key with
        // backslashes, although the URI used slashes.
        store->setInt(storeText("x"), 1);
        FAIL() << "no error";
    } catch (const CError& error) {
        EXPECT_EQ(toUTF8Bytes(error.getDescription()),
                  "Access to the registry key 'HKEY_CURRENT_USER\\Software\\NoSuchKey' is denied.");
    }
    // Unlike setting, deleting on a missing key is reported as something not found, not as denied
    // access.
    EXPECT_THROW(store->deleteValue(storeText("x")), CFileNotFoundError);
    EXPECT_THROW(store->deleteSubStore(storeText("x")), CFileNotFoundError);
    // Neither opening for reading nor the refused changes may create the file.
    EXPECT_FALSE(fs::exists(userFile()));

    // A key made later is not seen by the store opened before.
    open("registry:HKEY_CURRENT_USER/Software/NoSuchKey", IValueStore::kReadWrite)
        ->setInt(storeText("x"), 1);
    EXPECT_FALSE(store->hasValue(storeText("x")));
}

TEST_F(RegistryValueStoreTest, OpeningForWritingMakesTheKeyAndItsParents)
{
    // The store is dropped at once: opening for writing alone makes the key and its parents,
    // without any value being set.
    open("registry:HKEY_CURRENT_USER/Software/Maker/Product", IValueStore::kReadWrite);
    P<IValueStore> root = open("registry:HKEY_CURRENT_USER", IValueStore::kRead);
    // Lists direct children only, so "Maker" and "Product" do not appear at this level.
    EXPECT_EQ(names(root->enumSubStoreNames()), std::vector<std::string>{"Software"});
    // A sub store name may be a path, with backslashes between its keys.
    EXPECT_TRUE(root->hasSubStore(storeText("Software\\Maker\\Product")));
    P<IValueStore> maker = root->openSubStore(storeText("Software\\Maker"), IValueStore::kRead);
    EXPECT_EQ(names(maker->enumSubStoreNames()), std::vector<std::string>{"Product"});
    EXPECT_TRUE(
        names(maker->openSubStore(storeText("Product"), IValueStore::kRead)->enumSubStoreNames())
            .empty());
}

// Covers the three modes: reading alone, writing alone, and both.
TEST_F(RegistryValueStoreTest, AccessFollowsTheMode)
{
    open("registry:HKEY_CURRENT_USER/K", IValueStore::kReadWrite)->setInt(storeText("n"), 1);
    P<IValueStore> reader = open("registry:HKEY_CURRENT_USER/K", IValueStore::kRead);
    EXPECT_EQ(reader->getInt(storeText("n"), 0, nullptr), 1);
    EXPECT_THROW(reader->setInt(storeText("n"), 2), CError);
    EXPECT_THROW(reader->deleteValue(storeText("n")), CError);

    P<IValueStore> writer = open("registry:HKEY_CURRENT_USER/K", IValueStore::kWrite);
    writer->setInt(storeText("n"), 3);
    // A store opened with kWrite alone may change values but neither read nor list them.
    EXPECT_THROW(writer->getInt(storeText("n"), 0, nullptr), CError);
    EXPECT_THROW(writer->enumValueNames(), CError);
    // The reader was opened before the change and still sees 3, so a store does not work on a
    // snapshot taken at opening.
    EXPECT_EQ(reader->getInt(storeText("n"), 0, nullptr), 3);
}

TEST_F(RegistryValueStoreTest, NamesDifferingOnlyInCaseAreOneName)
{
    P<IValueStore> store =
        open("registry:HKEY_CURRENT_USER/Software/Example", IValueStore::kReadWrite);
    store->setInt(storeText("Count"), 1);
    P<IValueStore> other =
        open("registry:HKEY_CURRENT_USER/SOFTWARE/example", IValueStore::kReadWrite);
    // Keys and values are both found here by a spelling that differs from the one they were made
    // with.
    EXPECT_EQ(other->getInt(storeText("COUNT"), 0, nullptr), 1);
    other->setInt(storeText("count"), 2);
    store->openSubStore(storeText("Sub"), IValueStore::kReadWrite);
    // Opens the key "Sub" made through the other store and must not add a second one.
    other->openSubStore(storeText("SUB"), IValueStore::kReadWrite);

    EXPECT_EQ(store->getInt(storeText("Count"), 0, nullptr), 2);
    // The first spelling is kept: writing through "count" changed the value but not the name that
    // is listed.
    EXPECT_EQ(names(store->enumValueNames()), std::vector<std::string>{"Count"});
    EXPECT_EQ(names(store->enumSubStoreNames()), std::vector<std::string>{"Sub"});
    EXPECT_EQ(names(open("registry:HKEY_CURRENT_USER", IValueStore::kRead)->enumSubStoreNames()),
              std::vector<std::string>{"Software"});
    // Beyond ASCII as well.
    store->setInt(storeText("Größe"), 3);
    EXPECT_EQ(other->getInt(storeText("GRÖSSE"), 0, nullptr), 0); // "ß" has no one-letter capital
    // Here the capital differs from the stored name by "Ö" alone, which has a one-letter
    // counterpart, so the name matches.
    EXPECT_EQ(other->getInt(storeText("GRÖßE"), 0, nullptr), 3);
}

TEST_F(RegistryValueStoreTest, KeyNamesStayInsideTheStoreFile)
{
    // Key names are data inside the file. None of them may act as a path, so whatever they look
    // like, the folder ends up with the same two files.
    P<IValueStore> root = open("registry:HKEY_CURRENT_USER", IValueStore::kReadWrite);
    // The last one is three keys deep: "..", "..", "y". Its first level is the key that the second
    // name already made, so it adds nothing to the list of the base key.
    const char* const keyNames[] = {"../x", "..", ".", "a/b", "/etc/passwd", "..\\..\\y"};
    for (const char* name : keyNames)
        root->openSubStore(storeText(name), IValueStore::kReadWrite)->setInt(storeText("n"), 1);
    // Escaped "\" in a URI separates keys as well.
    open("registry:HKEY_CURRENT_USER/a%5C..%5C..%5Cz", IValueStore::kReadWrite)
        ->setInt(storeText("n"), 1);

    // One store file and its lock, and nothing above, beside or below them.
    EXPECT_EQ(filesBelow(scratch.path()),
              (std::vector<std::string>{"user/HKEY_CURRENT_USER.reg",
                                        "user/HKEY_CURRENT_USER.reg.lock"}));
    // "\" separates keys, "/" is part of a name.
    EXPECT_EQ(names(root->enumSubStoreNames()),
              (std::vector<std::string>{"../x", "..", ".", "a/b", "/etc/passwd", "a"}));
    // "%5C" is decoded to a backslash before the path is split, so the URI named the keys "a",
    // "..", ".." and "z". The dots are ordinary names and do not lead upwards, which is why "a" is
    // listed and the value is found by the same path.
    EXPECT_EQ(root->openSubStore(storeText("a\\..\\..\\z"), IValueStore::kRead)
                  ->getInt(storeText("n"), 0, nullptr),
              1);
    EXPECT_EQ(root->openSubStore(storeText("..\\..\\y"), IValueStore::kRead)
                  ->getInt(storeText("n"), 0, nullptr),
              1);
    EXPECT_EQ(root->openSubStore(storeText("../x"), IValueStore::kRead)
                  ->getInt(storeText("n"), 0, nullptr),
              1);
}

// Deletion takes the whole branch, including keys for which a store is still open.
TEST_F(RegistryValueStoreTest, DeletingASubStoreRemovesEverythingBelowIt)
{
    P<IValueStore> root = open("registry:HKEY_CURRENT_USER/Software", IValueStore::kReadWrite);
    P<IValueStore> deep =
        root->openSubStore(storeText("Gone\\Deeper\\Deepest"), IValueStore::kReadWrite);
    deep->setInt(storeText("n"), 1);
    root->openSubStore(storeText("Kept"), IValueStore::kReadWrite)->setInt(storeText("n"), 2);

    // Deletion matches names without regard to case, as opening does.
    root->deleteSubStore(storeText("GONE"));
    EXPECT_EQ(names(root->enumSubStoreNames()), std::vector<std::string>{"Kept"});
    EXPECT_FALSE(root->hasSubStore(storeText("Gone\\Deeper")));
    // A store of a deleted key reads nothing and cannot change it.
    EXPECT_FALSE(deep->hasValue(storeText("n")));
    // Setting must fail and not bring the deleted key back, which the check after it confirms.
    EXPECT_THROW(deep->setInt(storeText("n"), 3), CError);
    EXPECT_FALSE(root->hasSubStore(storeText("Gone")));

    // A second deletion finds nothing and says so, instead of passing silently.
    EXPECT_THROW(root->deleteSubStore(storeText("Gone")), CFileNotFoundError);
    EXPECT_THROW(root->deleteValue(storeText("nothing")), CFileNotFoundError);
    // An empty path names no key below this one, so it is an error in the argument and not a
    // missing key.
    EXPECT_THROW(root->deleteSubStore(emptyString()), CInvalidArgError);
    P<IValueStore> kept = root->openSubStore(storeText("Kept"), IValueStore::kReadWrite);
    kept->deleteValue(storeText("N"));
    EXPECT_FALSE(kept->hasValue(storeText("n")));
}

TEST_F(RegistryValueStoreTest, FactoryMapsURIsToBaseKeyFiles)
{
    // Another scheme gives null, so that the manager asking can try the next factory.
    EXPECT_FALSE(open("file:///tmp/x", IValueStore::kReadWrite));
    // The scheme may be written in any case, while the name of the base key has to match exactly,
    // as the end of this test shows.
    open("REGISTRY:HKEY_CURRENT_USER/a", IValueStore::kReadWrite);
    open("registry:HKEY_CLASSES_ROOT/a", IValueStore::kReadWrite);
    open("registry:HKEY_LOCAL_MACHINE/a", IValueStore::kReadWrite);
    open("registry:HKEY_USERS/a", IValueStore::kReadWrite);
    // A URI without a path opens the base key itself, which can hold values like any other.
    open("registry:HKEY_USERS", IValueStore::kReadWrite)->setInt(storeText("on the base key"), 1);
    // Every base key has a file and a lock of its own. Classes and the current user go to the user
    // folder, the local machine and the users to the system folder.
    EXPECT_EQ(filesBelow(scratch.path()),
              (std::vector<std::string>{
                  "system/HKEY_LOCAL_MACHINE.reg", "system/HKEY_LOCAL_MACHINE.reg.lock",
                  "system/HKEY_USERS.reg", "system/HKEY_USERS.reg.lock",
                  "user/HKEY_CLASSES_ROOT.reg", "user/HKEY_CLASSES_ROOT.reg.lock",
                  "user/HKEY_CURRENT_USER.reg", "user/HKEY_CURRENT_USER.reg.lock"}));
    // Folder and file are open to their owner only, since settings may be private.
    EXPECT_EQ(fs::status(scratch / "user").permissions(), fs::perms::owner_all);
    EXPECT_EQ(fs::status(userFile()).permissions(), fs::perms::owner_read | fs::perms::owner_write);

    try {
        // Even opening for reading fails for an unknown base key. An empty store here would turn a
        // misspelt name into settings that seem to be missing.
        open("registry:hkey_current_user/Software", IValueStore::kRead);
        FAIL() << "no error";
    } catch (const CError& error) {
        EXPECT_EQ(toUTF8Bytes(error.getDescription()),
                  "Unknown registry base key: hkey_current_user");
    }
}

// Checks the search by XDG variables, then the fallbacks when they are unset. Only paths are asked
// for, so no file is made.
TEST_F(RegistryValueStoreTest, FoldersComeFromTheEnvironment)
{
    const ScopedEnvironment configHome("XDG_CONFIG_HOME", scratch / "config");
    // Relative entries are passed over, and the first absolute one is taken.
    const ScopedEnvironment configDirs("XDG_CONFIG_DIRS",
                                       "relative/ignored:" + (scratch / "etc") + ":/etc/xdg");
    // One factory serves both halves of the test, so it must look at the environment on each
    // request and not once at creation.
    P<CRegistryValueStoreFactory> fromEnvironment = CRegistryValueStoreFactory::create();
    EXPECT_EQ(fromEnvironment->getBaseKeyFile(storeText("HKEY_CURRENT_USER")).getPath(),
              scratch / "config/tovu/registry/HKEY_CURRENT_USER.reg");
    EXPECT_EQ(fromEnvironment->getBaseKeyFile(storeText("HKEY_LOCAL_MACHINE")).getPath(),
              scratch / "etc/tovu/registry/HKEY_LOCAL_MACHINE.reg");

    // A null value unsets the variable. These objects end in reverse order, so the second change
    // to a variable is undone before the first.
    const ScopedEnvironment noConfigHome("XDG_CONFIG_HOME", nullptr);
    const ScopedEnvironment home("HOME", scratch / "home");
    const ScopedEnvironment noConfigDirs("XDG_CONFIG_DIRS", nullptr);
    // Without XDG_CONFIG_HOME the user folder is found below `.config` in the home folder.
    EXPECT_EQ(fromEnvironment->getBaseKeyFile(storeText("HKEY_CLASSES_ROOT")).getPath(),
              scratch / "home/.config/tovu/registry/HKEY_CLASSES_ROOT.reg");
    // Without XDG_CONFIG_DIRS the system folder is `/etc/xdg`, the default of the XDG
    // specification.
    EXPECT_EQ(fromEnvironment->getBaseKeyFile(storeText("HKEY_USERS")).getPath(),
              "/etc/xdg/tovu/registry/HKEY_USERS.reg");
}

// A save writes the whole file anew. If a file that cannot be read were taken for an empty one,
// the first change would destroy all that a person could still repair by hand.
TEST_F(RegistryValueStoreTest, ADamagedFileIsReportedAndNeverOverwritten)
{
    P<IValueStore> store = open("registry:HKEY_CURRENT_USER/Software", IValueStore::kReadWrite);
    // Sound up to the third line, where a letter stands in place of a number.
    const std::string damaged = "tovu-registry 1\nkey \"Software\"\ndword \"n\" x\nend\n";
    // Written after the store was opened, so the damage meets both an open store and the later
    // openings.
    ScratchFolder::write(userFile(), damaged);

    EXPECT_THROW(store->getInt(storeText("n"), 0, nullptr), CParseError);
    EXPECT_THROW(store->setInt(storeText("n"), 1), CParseError);
    EXPECT_THROW(store->deleteSubStore(storeText("x")), CParseError);
    EXPECT_THROW(open("registry:HKEY_CURRENT_USER/Software", IValueStore::kRead), CParseError);
    EXPECT_THROW(open("registry:HKEY_CURRENT_USER/New", IValueStore::kReadWrite), CParseError);
    // The damaged bytes must still be there after all five attempts.
    EXPECT_EQ(ScratchFolder::read(userFile()), damaged);
    // The failed changes may not leave a temporary file either.
    EXPECT_EQ(filesBelow(scratch / "user"),
              (std::vector<std::string>{"HKEY_CURRENT_USER.reg", "HKEY_CURRENT_USER.reg.lock"}));
}

// Each limit is tried from both sides: one step beyond it is refused and leaves the file as it
// was, and the value at the limit is accepted further down.
TEST_F(RegistryValueStoreTest, LimitsAreRefusedBeforeAnythingIsSaved)
{
    P<IValueStore> store = open("registry:HKEY_CURRENT_USER/Software", IValueStore::kReadWrite);
    store->setInt(storeText("n"), 1);
    // Taken after a successful change, so the comparison below has real content to protect.
    const std::string before = ScratchFolder::read(userFile());

    EXPECT_THROW(
        store->openSubStore(storeText(std::string(256, 'k').c_str()), IValueStore::kReadWrite),
        CError);
    // Value names may have 16383 characters, key names 255.
    EXPECT_THROW(store->setInt(storeText(std::string(16384, 'v').c_str()), 1), CError);
    std::string deep;
    // 512 levels below "Software" are one too many. Dropping the first two characters, one "d"
    // with its backslash, leaves 511, which is accepted at the end of the test.
    for (int i = 0; i < 512; ++i)
        deep += "d\\";
    EXPECT_THROW(store->openSubStore(storeText(deep.c_str()), IValueStore::kReadWrite), CError);
    // Each byte becomes two hex digits in the file, so half the limit in bytes fills the limit
    // with digits alone, and the header and the name put it over.
    const std::vector<unsigned char> huge(kMaxRegistryFileSize / 2, 0x5A);
    EXPECT_THROW(store->setBinary(storeText("huge"), huge.data(), int32_t(huge.size())), CError);
    // A null pointer with a positive length and a negative length are both wrong arguments,
    // refused before the file matters.
    EXPECT_THROW(store->setBinary(storeText("b"), nullptr, 1), CInvalidArgError);
    EXPECT_THROW(store->setBinary(storeText("b"), "x", -1), CInvalidArgError);

    EXPECT_EQ(ScratchFolder::read(userFile()), before);
    EXPECT_EQ(filesBelow(scratch / "user"),
              (std::vector<std::string>{"HKEY_CURRENT_USER.reg", "HKEY_CURRENT_USER.reg.lock"}));
    // The longest names and the deepest path are kept.
    store->openSubStore(storeText(std::string(255, 'k').c_str()), IValueStore::kReadWrite);
    store->setInt(storeText(std::string(16383, 'v').c_str()), 1);
    store->openSubStore(storeText(deep.substr(2).c_str()), IValueStore::kReadWrite)
        ->setInt(storeText("n"), 5);
    // Opened again for reading, to show that the deepest path was saved and can be found, not
    // merely accepted.
    EXPECT_EQ(store->openSubStore(storeText(deep.substr(2).c_str()), IValueStore::kRead)
                  ->getInt(storeText("n"), 0, nullptr),
              5);
}

// A save writes a temporary file and renames it over the old one, so a process killed in between
// leaves the temporary behind. A later save tidies up, but only what belongs to its own file.
TEST_F(RegistryValueStoreTest, ASaveRemovesOnlyItsOwnStaleTemporaries)
{
    P<IValueStore> store = open("registry:HKEY_CURRENT_USER/Software", IValueStore::kReadWrite);
    // Left an hour ago by saves killed before their rename: this store's, another store's,
    // and a file of another kind.
    const std::vector<std::string> left = {"HKEY_CURRENT_USER.reg.0a1b2c3d.tmp",
                                           "HKEY_CLASSES_ROOT.reg.0a1b2c3d.tmp",
                                           "HKEY_CURRENT_USER.reg.bak"};
    for (const std::string& name : left) {
        ScratchFolder::write(scratch / ("user/" + name), "tovu-registry 1\n");
        // The two entries are the access and the modification time. An hour of age sets the files
        // apart from the temporary of a save that is still going on.
        const timespec hourAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
        // The path is absolute, so AT_FDCWD plays no part; the ASSERT makes sure that the age was
        // really set.
        ASSERT_EQ(::utimensat(AT_FDCWD, (scratch / ("user/" + name)).c_str(), hourAgo, 0), 0);
    }

    store->setInt(storeText("n"), 1);
    // Of the three files only the first is gone. The temporary of the other store may be in use by
    // a process that holds the lock of that store, and the backup does not match the pattern.
    EXPECT_EQ(
        filesBelow(scratch / "user"),
        (std::vector<std::string>{"HKEY_CLASSES_ROOT.reg.0a1b2c3d.tmp", "HKEY_CURRENT_USER.reg",
                                  "HKEY_CURRENT_USER.reg.bak", "HKEY_CURRENT_USER.reg.lock"}));
    EXPECT_EQ(store->getInt(storeText("n"), 0, nullptr), 1);
}

TEST_F(RegistryValueStoreTest, OnlyARegularFileIsRead)
{
    fs::create_directories(scratch / "user");
    // Opening a FIFO for reading normally blocks until a writer comes, so the store has to notice
    // the kind of file without waiting on it. If it did not, this test would hang.
    ASSERT_EQ(::mkfifo(userFile().c_str(), 0600), 0);
    const std::string message = "The registry file '" + userFile() + "' is not a regular file.";
    try {
        open("registry:HKEY_CURRENT_USER/Software", IValueStore::kRead);
        FAIL() << "no error";
    } catch (const CError& error) {
        EXPECT_EQ(toUTF8Bytes(error.getDescription()), message);
    }
    EXPECT_THROW(open("registry:HKEY_CURRENT_USER/Software", IValueStore::kReadWrite), CError);
    // The refused opening for writing must not have put a regular file in its place by renaming.
    EXPECT_TRUE(fs::is_fifo(userFile()));

    fs::remove(userFile());
    // A folder under the name of the file is refused in the same way and left where it is.
    fs::create_directory(userFile());
    EXPECT_THROW(open("registry:HKEY_CURRENT_USER/Software", IValueStore::kRead), CError);
    EXPECT_TRUE(fs::is_directory(userFile()));
}

// Parsed trees are shared as long as the file is unchanged. The test compares addresses: the same
// pointer means that the file was not parsed again.
TEST_F(RegistryValueStoreTest, TheParsedFileIsKeptWhileTheFileIsUnchanged)
{
    fs::create_directories(scratch / "user");
    ScratchFolder::write(userFile(), "tovu-registry 1\ndword \"n\" 1\nend\n");
    const RegistryFile file(userFile());
    // Held until the end of the test, so the address of this tree cannot be given to a later one
    // and the comparisons stay meaningful.
    const std::shared_ptr<const RegistryKey> first = file.load();
    EXPECT_EQ(first->findValue(u"n")->number, 1u);
    EXPECT_EQ(file.load().get(), first.get());
    // Another object for the same path gets the same tree, so the kept trees are shared between
    // RegistryFile objects and not stored in each.
    EXPECT_EQ(RegistryFile(userFile()).load().get(), first.get());

    // Replaced by a file of the same size, and changed in place to another size.
    ScratchFolder::write(scratch / "next", "tovu-registry 1\ndword \"n\" 2\nend\n");
    // Only the digit differs, so the size says nothing; the change has to be noticed by something
    // else about the file.
    fs::rename(scratch / "next", userFile());
    EXPECT_EQ(file.load()->findValue(u"n")->number, 2u);
    // Written in place and one byte longer, "30" instead of "2".
    ScratchFolder::write(userFile(), "tovu-registry 1\ndword \"n\" 30\nend\n");
    EXPECT_EQ(file.load()->findValue(u"n")->number, 30u);

    // A save keeps what it wrote; readers see it without reading the file.
    P<IValueStore> store = open("registry:HKEY_CURRENT_USER", IValueStore::kReadWrite);
    store->setInt(storeText("n"), 4);
    // Comes after a save through a store, which must make its own result visible here instead of
    // leaving the older tree in use.
    const std::shared_ptr<const RegistryKey> saved = file.load();
    EXPECT_EQ(saved->findValue(u"n")->number, 4u);
    EXPECT_EQ(file.load().get(), saved.get());
    EXPECT_EQ(store->getInt(storeText("n"), 0, nullptr), 4);

    // Only a few files are kept.
    for (int i = 0; i < 20; ++i) {
        const std::string other = scratch / ("other" + std::to_string(i) + ".reg");
        ScratchFolder::write(other, "tovu-registry 1\nend\n");
        // Loading twenty other files pushes out the tree of this one, which bounds the memory that
        // the kept trees take.
        RegistryFile(other).load();
    }
    // `saved` still holds the old tree, so a different address proves that the file was parsed
    // anew; the next line shows that the content is equal.
    EXPECT_NE(file.load().get(), saved.get());
    EXPECT_TRUE(file.load()->sameAs(*saved));
}

TEST_F(RegistryValueStoreTest, AFolderThatCannotBeWrittenGivesAReadOnlyBaseKey)
{
    // A regular file where the folder would be: no user, root included, can make it.
    ScratchFolder::write(scratch / "blocked", "");
    P<CRegistryValueStoreFactory> blocked =
        CRegistryValueStoreFactory::create(scratch / "user", scratch / "blocked/registry");
    // Opening for reading does not need the folder: a base key without a file reads as empty.
    P<IValueStore> store = blocked->openValueStore(
        CURI::create(storeText("registry:HKEY_LOCAL_MACHINE/Software")), IValueStore::kRead);
    EXPECT_FALSE(store->hasValue(storeText("n")));
    try {
        // Opening for writing has to make the folder and the key, so the failure shows here and
        // not at the first change.
        blocked->openValueStore(CURI::create(storeText("registry:HKEY_LOCAL_MACHINE/Software")),
                                IValueStore::kReadWrite);
        FAIL() << "no error";
    } catch (const CError& error) {
        // The path runs through a regular file, for which the system's text is "Not a directory".
        EXPECT_EQ(toUTF8Bytes(error.getDescription()),
                  "Error writing the registry file '" + scratch.path()
                      + "/blocked/registry/HKEY_LOCAL_MACHINE.reg' (Not a directory).");
    }
}

// Other processes

constexpr const char* kChildVariable = "TOVU_TEST_REGISTRY_CHILD";

// Runs in two processes. The first writes the values and starts this test again with the variable
// set to its folder; the second finds the variable and only reads. Nothing kept in memory can help
// the second run, so its answers come from the file.
TEST(RegistryAcrossProcessesTest, ValuesOfEveryTypeSurviveARestart)
{
    const char* childFolder = std::getenv(kChildVariable);
    if (childFolder) {
        // The second run: a new process reads what the first one wrote.
        P<CRegistryValueStoreFactory> factory = CRegistryValueStoreFactory::create(
            std::string(childFolder) + "/user", std::string(childFolder) + "/system");
        P<IValueStore> store = factory->openValueStore(
            CURI::create(storeText("registry:HKEY_CURRENT_USER/Software/Restart")),
            IValueStore::kRead);
        bool found = false;
        EXPECT_EQ(toUTF8Bytes(store->getString(storeText("s"), nullString(), &found)), "text ü");
        EXPECT_TRUE(found);
        EXPECT_EQ(store->getInt(storeText("i"), 0, &found), INT32_MIN);
        EXPECT_TRUE(found);
        EXPECT_EQ(store->getInt64(storeText("l"), 0, &found), INT64_MAX);
        EXPECT_TRUE(found);
        EXPECT_TRUE(store->getBool(storeText("b"), false, &found));
        EXPECT_TRUE(found);
        EXPECT_EQ(store->getDouble(storeText("d"), 0, &found), 1e300);
        EXPECT_TRUE(found);
        P<IMemoryBlock> block = store->getBinary(storeText("x"), nullptr, &found);
        ASSERT_TRUE(block);
        // The length is passed on both sides because the data begins with a null byte, at which a
        // C string would end.
        EXPECT_EQ(
            std::string(reinterpret_cast<const char*>(block->getData()), size_t(block->getSize())),
            std::string("\0\1\2", 3));
        // The child must leave here; going on, it would start a child of its own.
        return;
    }
    // Belongs to the first run and has to exist until the child has finished reading.
    ScratchFolder scratch;
    {
        // The block releases the store and its factory before the child starts, so nothing remains
        // to be written later.
        P<CRegistryValueStoreFactory> factory =
            CRegistryValueStoreFactory::create(scratch / "user", scratch / "system");
        P<IValueStore> store = factory->openValueStore(
            CURI::create(storeText("registry:HKEY_CURRENT_USER/Software/Restart")),
            IValueStore::kReadWrite);
        store->setString(storeText("s"), storeText("text ü"));
        store->setInt(storeText("i"), INT32_MIN);
        store->setInt64(storeText("l"), INT64_MAX);
        store->setBool(storeText("b"), true);
        store->setDouble(storeText("d"), 1e300);
        store->setBinary(storeText("x"), "\0\1\2", 3);
    }
    // A failed check in the child makes its test program exit with a code other than 0, which is
    // how it reaches this process.
    EXPECT_EQ(runThisTestInChild(kChildVariable, scratch.path()), 0);
}

constexpr const char* kWriterVariable = "TOVU_TEST_REGISTRY_WRITER";
// Three processes with 25 values each should leave 75 values under one key.
constexpr int kWriters = 3;
constexpr int kWritesEach = 25;

// All writers change the same key of the same file. A save replaces the whole file, so reading,
// changing and writing have to happen under one lock; otherwise a writer could save a tree that
// lacks what another has just added, and the count at the end would fall short.
TEST(RegistryAcrossProcessesTest, ConcurrentWritersLoseNoChange)
{
    if (const char* job = std::getenv(kWriterVariable)) {
        // One writer: "<folder>|<number>".
        const std::string value = job;
        // Searched from the end, so a "|" in the folder's path would do no harm.
        const size_t bar = value.rfind('|');
        const std::string folder = value.substr(0, bar);
        P<CRegistryValueStoreFactory> factory = CRegistryValueStoreFactory::create(folder, folder);
        P<IValueStore> store = factory->openValueStore(
            CURI::create(storeText("registry:HKEY_CURRENT_USER/Shared")), IValueStore::kReadWrite);
        // The names, such as "w0-0" or "w2-24", differ between writers and between rounds, so no
        // value replaces another and each lost change lowers the count.
        for (int i = 0; i < kWritesEach; ++i)
            store->setInt(
                latin1String(("w" + value.substr(bar + 1) + "-" + std::to_string(i)).c_str()), i);
        return;
    }
    ScratchFolder scratch;
    std::vector<P<CProcess>> children;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // Limits each child to this one test, so that it does not run the whole program again.
    const std::string filter =
        std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
    // The link leads to the executable of the running test program, wherever it was started from.
    const P<IURI> self = pathToURI(fromPathBytes(fs::read_symlink("/proc/self/exe").string()));
    for (int w = 0; w < kWriters; ++w) {
        // Set only while one child is started: the next gets its own number, and this process
        // never takes itself for a writer. The child has its own copy of the environment, so the
        // end of this scope does not affect it.
        const ScopedEnvironment job(kWriterVariable, scratch.path() + "|" + std::to_string(w));
        children.push_back(CProcess::create(self, latin1String(filter.c_str()), nullptr));
    }
    // One deadline for all children together, not 120 seconds for each.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    for (const P<CProcess>& child : children) {
        while (!child->hasExited() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // A child still running at the deadline gives -1 and so counts as a failure.
        EXPECT_EQ(child->getExitCode(), 0);
    }
    P<CRegistryValueStoreFactory> factory =
        CRegistryValueStoreFactory::create(scratch.path(), scratch.path());
    P<IValueStore> store = factory->openValueStore(
        CURI::create(storeText("registry:HKEY_CURRENT_USER/Shared")), IValueStore::kRead);
    // Counts names only. 3 * 25 = 75 different ones can be there only if no save dropped another's
    // value.
    EXPECT_EQ(names(store->enumValueNames()).size(), size_t(kWriters * kWritesEach));
}

} // namespace
} // namespace tovu::posix
