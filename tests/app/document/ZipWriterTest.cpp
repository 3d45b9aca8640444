#include "app/document/CZipCatalogue.h"
#include "app/document/CZipWriter.h"

#include "app/core/CStringOutputStream.h"
#include "app/core/CWXError.h"
#include "tests/app/document/DocumentTestSupport.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <wx/zipstrm.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace slx {
namespace {

using testing_support::FullStream;
using testing_support::RunCommand;
using testing_support::WriteArchive;
using Entries = std::vector<std::pair<wxString, std::string>>;

std::string randomBytes(size_t size)
{
    std::mt19937 random(7);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random() & 0xff);
    return bytes;
}

std::string repeated(const std::string& text, size_t count)
{
    std::string out;
    for (size_t i = 0; i < count; ++i)
        out += text;
    return out;
}

/// Every kind of entry the writer tells apart: stored because tiny or because deflating
/// does not pay, deflated, larger than 64 KiB, and a name beyond ASCII.
Entries sampleEntries()
{
    return {
        {"empty.xml", ""},
        {"tiny.txt", "abcdef"},
        {"small.xml", repeated("<paragraph>Track</paragraph>", 20)},
        {"noise.bin", randomBytes(300)},
        {"border.xml", repeated("x", 4095)},
        {"streamed.xml", repeated("y", 4096)},
        {"large.xml", repeated("<cell margin=\"1.5\">Titel</cell>\n", 4000)},
        {"image7.jpg", randomBytes(70000)},
        {wxString::FromUTF8("Grüße/中文 ß.xml"), "<a>é</a>"},
    };
}

void addAll(CZipWriter& zip, const Entries& entries)
{
    for (const auto& [name, bytes] : entries)
        zip.AddEntry(name, bytes);
}

/// A stream that cannot seek, as the file a save replaces.
class ForwardStream : public wxOutputStream
{
public:
    explicit ForwardStream(std::string& bytes) : m_bytes(bytes) {}

protected:
    size_t OnSysWrite(const void* buffer, size_t size) override
    {
        m_bytes.append(static_cast<const char*>(buffer), size);
        return size;
    }
    wxFileOffset OnSysTell() const override { return static_cast<wxFileOffset>(m_bytes.size()); }

private:
    std::string& m_bytes;
};

/// The same entries through the toolkit's zip writer, which wrote the program's archives
/// before.
std::string toolkitArchive(const Entries& entries)
{
    std::string bytes;
    ForwardStream out(bytes);
    {
        wxZipOutputStream zip(out, -1, wxConvUTF8);
        for (const auto& [name, data] : entries) {
            EXPECT_TRUE(zip.PutNextEntry(name));
            zip.Write(data.data(), data.size());
        }
        EXPECT_TRUE(zip.Close());
    }
    return bytes;
}

uint32_t little(const std::string& bytes, size_t at, int size)
{
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes.at(at + static_cast<size_t>(i)));
    return value;
}

/// The archive with the date of every local header and directory record set to zero: two
/// archives written a second apart differ there only.
std::string undated(std::string bytes)
{
    size_t at = bytes.find("PK\x01\x02");
    while (at != std::string::npos && little(bytes, at, 4) == 0x02014b50) {
        const size_t local = little(bytes, at + 42, 4);
        std::fill_n(bytes.begin() + static_cast<long>(at + 12), 4, '\0');
        if (local != 0xffffffff)
            std::fill_n(bytes.begin() + static_cast<long>(local + 10), 4, '\0');
        at +=
            46 + little(bytes, at + 28, 2) + little(bytes, at + 30, 2) + little(bytes, at + 32, 2);
    }
    return bytes;
}

TEST(ZipWriterTest, WritesTheRecordsTheToolkitsWriterWrote)
{
    // Names, order, methods, flags, versions and compressed bytes alike for entries below
    // 4 KiB: stored files and their readers see no change. (The toolkit deflates larger
    // ones whether that pays or not.)
    Entries entries = sampleEntries();
    std::erase_if(entries, [](const auto& entry) { return entry.second.size() >= 4096; });
    const std::string ours = WriteArchive([&](CZipWriter& zip) { addAll(zip, entries); });
    EXPECT_EQ(undated(ours), undated(toolkitArchive(entries)));

    // Past 65535 entries the directory's end goes into the Zip64 records.
    const Entries many(70000, {"text.xml", "<a/>"});
    const std::string large = WriteArchive([&](CZipWriter& zip) { addAll(zip, many); });
    EXPECT_EQ(undated(large), undated(toolkitArchive(many)));
}

/// Checks that the archive holds the entries, read with our reader (in place and through the
/// toolkit's stream), unzip and Python's reader.
void expectReadBack(const std::string& bytes, const Entries& entries)
{
    for (const bool inPlace : {true, false}) {
        SCOPED_TRACE(inPlace ? "in place" : "through the toolkit's stream");
        wxMemoryInputStream memory(bytes.data(), bytes.size());
        wxZipInputStream zip(memory, wxConvUTF8);
        const tovu::P<CZipCatalogue> catalogue =
            inPlace ? CZipCatalogue::Create(bytes) : CZipCatalogue::Create(zip);
        for (const auto& [name, data] : entries) {
            SCOPED_TRACE(name.utf8_string());
            wxZipEntry* entry = catalogue->FindEntry(name);
            ASSERT_NE(entry, nullptr);
            std::string read;
            ASSERT_TRUE(catalogue->ReadEntry(*entry, read));
            EXPECT_EQ(read, data);
        }
    }

    ScratchFolder folder;
    const std::string path = folder / "written.zip";
    std::ofstream(path, std::ios::binary) << bytes;
    RunCommand("unzip -tq '" + path + "' >/dev/null");
    // Python's reader decodes a name as UTF-8 only when the entry says so.
    std::string expected;
    for (const auto& [name, data] : entries)
        expected += name.utf8_string() + " " + std::to_string(data.size()) + "\n";
    EXPECT_EQ(RunCommand("python3 -c 'import sys, zipfile\n"
                         "for i in zipfile.ZipFile(sys.argv[1]).infolist():\n"
                         "    print(i.filename, len(zipfile.ZipFile(sys.argv[1]).read(i)))'"
                         " '"
                         + path + "'"),
              expected);
}

TEST(ZipWriterTest, EntriesReadBackWithOurReaderAndOutsideTools)
{
    const Entries entries = sampleEntries();
    expectReadBack(WriteArchive([&](CZipWriter& zip) { addAll(zip, entries); }), entries);
}

TEST(ZipWriterTest, Zip64FieldsGiveTheSizeBeforeTheStoredSize)
{
    // Every size, offset and count in Zip64 fields, as entries beyond 4 GiB have them: a
    // reader that takes the fields in the format's order finds each entry whole. (unzip
    // warns of a name beyond ASCII in such a record that its local header spells alike.)
    Entries entries = sampleEntries();
    std::erase_if(entries, [](const auto& entry) { return !entry.first.IsAscii(); });
    const std::string bytes =
        WriteArchive([&](CZipWriter& zip) { addAll(zip, entries); }, /*zip64From=*/0);
    expectReadBack(bytes, entries);
    ScratchFolder folder;
    const std::string path = folder / "zip64.zip";
    std::ofstream(path, std::ios::binary) << bytes;
    EXPECT_EQ(RunCommand("python3 -c 'import sys, struct, zipfile\n"
                         "for i in zipfile.ZipFile(sys.argv[1]).infolist():\n"
                         "    tag, length = struct.unpack(\"<HH\", i.extra[:4])\n"
                         "    print(tag, length)' '"
                         + path + "' | sort -u"),
              "1 24\n");
}

TEST(ZipWriterTest, EntriesThatDoNotShrinkAreStoredAsTheyAre)
{
    // As unzip reports each entry's method: pictures by their kind and noise because
    // deflating it gains nothing are stored; texts are deflated, whole or in pieces.
    const std::string jpeg = randomBytes(300000);
    const std::string xml = repeated("<row height=\"4.5\"/>\n", 20000);
    const std::string bytes = WriteArchive([&](CZipWriter& zip) {
        zip.AddEntry("image0.jpg", jpeg, CZipWriter::Packing::Store);
        zip.AddEntry("image1.png", xml, CZipWriter::Packing::Store);
        zip.AddEntry("noise.bin", randomBytes(70000));
        zip.AddEntry("text2.xml", xml);
        zip.BeginEntry("project.xml");
        zip.WriteEntry(xml.data(), xml.size());
        zip.EndEntry();
    });
    expectReadBack(bytes,
                   {{"image0.jpg", jpeg},
                    {"image1.png", xml},
                    {"noise.bin", randomBytes(70000)},
                    {"text2.xml", xml},
                    {"project.xml", xml}});
    ScratchFolder folder;
    const std::string path = folder / "methods.zip";
    std::ofstream(path, std::ios::binary) << bytes;
    EXPECT_EQ(RunCommand("unzip -v '" + path + "' | awk 'NR > 3 && NF == 8 { print $2, $8 }'"),
              "Stored image0.jpg\nStored image1.png\nStored noise.bin\nDefl:N text2.xml\n"
              "Defl:N project.xml\n");
}

TEST(ZipWriterTest, AnEntryGivenInPiecesReadsBackAsGiven)
{
    // Pieces of every size, an empty one among them.
    const auto inPieces = [](CZipWriter& zip, const wxString& name, const std::string& bytes) {
        zip.BeginEntry(name);
        size_t at = 0;
        for (size_t piece = 0; at < bytes.size(); piece = (piece * 7 + 1) % 90000) {
            const size_t size = std::min(piece, bytes.size() - at);
            zip.WriteEntry(bytes.data() + at, size);
            at += size;
        }
        zip.EndEntry();
    };
    Entries entries = sampleEntries();
    entries.push_back({"project.xml", repeated("<row height=\"4.5\"/>\n", 20000)});
    expectReadBack(WriteArchive([&](CZipWriter& zip) {
                       for (const auto& [name, data] : entries)
                           inPieces(zip, name, data);
                   }),
                   entries);
}

TEST(ZipWriterTest, AStreamThatFailsIsAnErrorOfTheEntryOrDirectoryItCouldNotTake)
{
    const struct
    {
        size_t room;
        const char* error;
    } cases[] = {
        {0, "'first.xml' cannot be written"},
        {20, "'first.xml' cannot be written"},
        {60, "'second.xml' cannot be written"},
        {100, "directory cannot be written"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.room);
        FullStream full(c.room);
        CZipWriter zip(full);
        std::string error = "no error";
        try {
            zip.AddEntry("first.xml", "<a/>");
            zip.AddEntry("second.xml", "<b/>");
            zip.Close();
        } catch (const wxutil::CWXError& raised) {
            error = raised.GetMessage().utf8_string();
        }
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

} // namespace
} // namespace slx
