// Installing one entry's package: the signed index's package replaces the file; every failed check leaves it.
#include "tools/renovo/CPackageInstaller.h"
#include "tools/renovo/CSignatureVerifier.h"
#include "tools/renovo/CUpdateIndex.h"
#include "tools/renovo/RenovoErrors.h"
#include "tests/tools/renovo/TestSupport.h"

#include <functional>

using renovo::CPackageInstaller;
using renovo::CUpdateIndex;
using renovotest::CScratchFolder;
using renovotest::dataPath;
using renovotest::listTree;
using renovotest::readFile;
using renovotest::writeFile;

namespace {

/// A program folder with bin\tool.dll installed and an update folder holding the downloaded package.
struct Installation
{
    // Declared first because the two paths and the installer are initialised from it in this
    // order; for the same reason it is destroyed last.
    CScratchFolder root;
    std::wstring program = root / L"program";
    std::wstring update = root / L"program\\Update";
    // Built from the paths before the constructor body has created the folders behind them.
    CPackageInstaller installer{program, update};
    // INVALID_HANDLE_VALUE means nothing is held; it is also what CreateFileW returns on failure,
    // so the destructor needs one check for both.
    HANDLE holder = INVALID_HANDLE_VALUE;

    Installation()
    {
        // CreateDirectoryW makes just the last folder of a path, so program has to exist before
        // bin and Update.
        CreateDirectoryW(program.c_str(), nullptr);
        CreateDirectoryW((program + L"\\bin").c_str(), nullptr);
        CreateDirectoryW(update.c_str(), nullptr);
        writeFile(program + L"\\bin\\tool.dll", "MZ old version");
        writeFile(update + L"\\tool.zip", readFile(dataPath(L"zip\\tool.zip")));
    }
    // The body runs before the members are destroyed, so a held file is closed before root goes.
    ~Installation()
    {
        if (holder != INVALID_HANDLE_VALUE)
            CloseHandle(holder);
    }
    Installation(const Installation&) = delete;
    Installation& operator=(const Installation&) = delete;

    CUpdateIndex::Entry entry() const
    {
        // The same bytes are verified and then parsed, so the entry comes from exactly the text
        // the signature covers.
        const std::string bytes = readFile(dataPath(L"index\\renovo.ini"));
        renovo::CSignatureVerifier::fromPem(readFile(dataPath(L"keys\\index.pub")))
            .verify(bytes, readFile(dataPath(L"index\\renovo.ini.sig")));
        // Returns a copy: the parsed index is a temporary that ends with this statement.
        return *CUpdateIndex::parse(bytes).item(0);
    }
};

WT_TEST(InstallerPutsTheVerifiedPackageInPlace)
{
    Installation setup;
    const CUpdateIndex::Entry entry = setup.entry();
    WT_CHECK_EQ(entry.crc, renovotest::expected("crc", "tool.dll"));
    WT_CHECK_EQ(setup.installer.installedPath(entry), setup.program + L"\\bin\\tool.dll");
    WT_CHECK_EQ(setup.installer.packagePath(entry), setup.update + L"\\tool.zip");
    WT_CHECK(setup.installer.needsUpdate(entry));

    setup.installer.install(entry);
    WT_CHECK(readFile(setup.program + L"\\bin\\tool.dll") == readFile(dataPath(L"src\\tool.dll")));
    WT_CHECK(!setup.installer.needsUpdate(entry));
    // The package and the file unpacked from it stay in Update after an install, and bin gains no
    // extra file. The expected order is by character code, with "U" before "b".
    WT_CHECK(listTree(setup.program)
             == std::vector<std::wstring>({L"Update\\", L"Update\\tool.dll", L"Update\\tool.zip",
                                           L"bin\\", L"bin\\tool.dll"}));

    // A file missing from the program folder is listed unless its CRC is that of no file.
    CUpdateIndex::Entry absent = entry;
    absent.file = L"absent.dll";
    WT_CHECK(setup.installer.needsUpdate(absent));
    // Eight zeros are the CRC-32 of no bytes. The "0" below has the same numeric value but still
    // counts as an update, so the CRC is matched as text.
    absent.crc = L"00000000";
    WT_CHECK(!setup.installer.needsUpdate(absent));
    absent.crc = L"0";
    WT_CHECK(setup.installer.needsUpdate(absent));
}

WT_TEST(InstallerRefusesAndKeepsTheInstalledFile)
{
    using Change = std::function<void(Installation&, CUpdateIndex::Entry&)>;
    // One refusal: change spoils the installation or the entry, then install expects the matching
    // error.
    struct Case
    {
        const char* what;
        Change change;
        // Type-erased because refused returns a different lambda type for each error class.
        std::function<void(const Installation&, const CUpdateIndex::Entry&)> install;
    };
    // The error class travels as the type of an empty tag value, so a plain call can choose it;
    // the result runs install and expects that class.
    const auto refused = [](auto tag) {
        using Error = typename decltype(tag)::type;
        return [](const Installation& setup, const CUpdateIndex::Entry& entry) {
            EXPECT_THROW_AS(Error, setup.installer.install(entry));
        };
    };
    const auto unsafe = refused(std::type_identity<renovo::CUnsafePathError>());
    const auto checksum = refused(std::type_identity<renovo::CChecksumError>());
    const auto format = refused(std::type_identity<renovo::CFormatError>());
    const auto file = refused(std::type_identity<qv::CWin32Error>());
    const std::string damaged = [] {
        std::string bytes = readFile(dataPath(L"zip\\tool.zip"));
        // Flipping one bit is sure to change the byte and keeps the package's length, so the size
        // cannot give the damage away.
        bytes[40] = static_cast<char>(bytes[40] ^ 1);
        return bytes;
    }();

    const Case cases[] = {
        {"SHA-256 differs",
         [](Installation&, CUpdateIndex::Entry& e) {
             // Swaps the first digit for a different one: "0" becomes "1", anything else becomes
             // "0". Length and hex form stay valid.
             e.sha256[0] = e.sha256[0] == L'0' ? L'1' : L'0';
         },
         checksum},
        {"no SHA-256", [](Installation&, CUpdateIndex::Entry& e) { e.sha256.clear(); }, checksum},
        {"SHA-256 cut", [](Installation&, CUpdateIndex::Entry& e) { e.sha256.pop_back(); },
         checksum},
        {"CRC differs", [](Installation&, CUpdateIndex::Entry& e) { e.crc = L"DEADBEEF"; },
         checksum},
        {"CRC in lower case",
         [](Installation&, CUpdateIndex::Entry& e) {
             // This differs from the signed value just when the CRC contains a letter; the
             // expected refusal shows that the comparison minds case.
             for (wchar_t& c : e.crc)
                 c = static_cast<wchar_t>(towlower(c));
         },
         checksum},
        {"CRC default", [](Installation&, CUpdateIndex::Entry& e) { e.crc = L"0"; }, checksum},
        {"package changed after signing",
         [damaged](Installation& s, CUpdateIndex::Entry&) {
             writeFile(s.update + L"\\tool.zip", damaged);
         },
         checksum},
        {"package no zip",
         [](Installation& s, CUpdateIndex::Entry&) {
             // The entry's checksums are left as they were, yet a format error is expected, so an
             // unreadable package has to be reported ahead of any mismatch.
             writeFile(s.update + L"\\tool.zip", "<html>not found</html>");
         },
         format},
        {"package missing",
         [](Installation& s, CUpdateIndex::Entry&) {
             // A missing package is expected as a format error too, not as a Win32 error.
             DeleteFileW((s.update + L"\\tool.zip").c_str());
         },
         format},
        {"File leaves the folder",
         [](Installation&, CUpdateIndex::Entry& e) { e.file = L"..\\bin\\tool.dll"; }, unsafe},
        {"File leaves with slashes",
         [](Installation&, CUpdateIndex::Entry& e) { e.file = L"bin/../../tool.dll"; }, unsafe},
        {"File with a drive",
         [](Installation&, CUpdateIndex::Entry& e) { e.file = L"C:\\bin\\tool.dll"; }, unsafe},
        {"File absolute",
         [](Installation&, CUpdateIndex::Entry& e) { e.file = L"\\bin\\tool.dll"; }, unsafe},
        {"File empty", [](Installation&, CUpdateIndex::Entry& e) { e.file.clear(); }, unsafe},
        {"package lacks the file",
         [](Installation& s, CUpdateIndex::Entry& e) {
             // The package name follows the file name, so bin\other.dll is looked for in
             // Update\other.zip. Without the copy made below, the case would end as a missing
             // package with a format error.
             e.file = L"bin\\other.dll";
             writeFile(s.update + L"\\other.zip", readFile(dataPath(L"zip\\tool.zip")));
         },
         file},
        {"installed file in use",
         [](Installation& s, CUpdateIndex::Entry&) {
             // Held open without delete sharing until the case ends, as a running program holds its file.
             s.holder = CreateFileW((s.program + L"\\bin\\tool.dll").c_str(), GENERIC_READ,
                                    FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
         },
         file},
    };
    for (const Case& c : cases) {
        WT_TRACE(c.what);
        // A fresh installation for each case, so no change carries over; its destructor also
        // closes the file held by the last case.
        Installation setup;
        CUpdateIndex::Entry entry = setup.entry();
        c.change(setup, entry);
        // Taken after the change, so that a difference can come from install alone. Update is left
        // out, since unpacking may add files there.
        const std::vector<std::wstring> before = listTree(setup.program + L"\\bin");
        c.install(setup, entry);
        WT_CHECK_EQ(readFile(setup.program + L"\\bin\\tool.dll"), std::string("MZ old version"));
        WT_CHECK(listTree(setup.program + L"\\bin") == before);
        // Where the escaping names would land, seen from program: bin/../../tool.dll leads to
        // tool.dll in root, and ..\bin\tool.dll to bin\tool.dll in root.
        WT_CHECK(!renovotest::exists(setup.root / L"tool.dll"));
        WT_CHECK(!renovotest::exists(setup.root / L"bin\\tool.dll"));
    }
}

} // namespace
