// Package extraction: archives made by zip, extracted whole or refused with the target folder unchanged.
#include "tools/common/CAtomicFile.h"
#include "tools/renovo/CZipArchive.h"
#include "tools/renovo/RenovoErrors.h"
#include "tests/tools/renovo/TestSupport.h"

#include <functional>

using renovo::CZipArchive;
using renovotest::CScratchFolder;
using renovotest::dataPath;
using renovotest::listTree;
using renovotest::readFile;
using renovotest::writeFile;

namespace {

std::wstring source(std::wstring_view name)
{
    return dataPath(L"src\\" + std::wstring(name));
}

WT_TEST(ZipExtractsStoredDeflatedAndNestedEntries)
{
    struct Case
    {
        const wchar_t* archive;
        std::vector<std::wstring> files;
        std::vector<std::wstring> tree;
    };
    const Case cases[] = {
        {L"stored.zip", {L"readme.txt", L"data.bin"}, {L"data.bin", L"readme.txt"}},
        {L"deflated.zip",
         {L"readme.txt", L"big.txt", L"random.bin"},
         {L"big.txt", L"random.bin", L"readme.txt"}},
        {L"nested.zip",
         {L"sub\\other.txt", L"sub\\deeper\\leaf.txt", L"readme.txt"},
         {L"readme.txt", L"sub\\", L"sub\\deeper\\", L"sub\\deeper\\leaf.txt", L"sub\\other.txt"}},
    };
    for (const Case& c : cases) {
        WT_TRACE(wintest::utf8(c.archive));
        CScratchFolder target;
        const std::vector<std::wstring> written =
            CZipArchive(dataPath(L"zip\\") + c.archive).extractAll(target.path());
        WT_CHECK(written == c.files);
        WT_CHECK(listTree(target.path()) == c.tree);
        for (const std::wstring& file : c.files) {
            WT_TRACE(wintest::utf8(file));
            WT_CHECK(readFile(target / file) == readFile(source(file)));
        }
    }
}

WT_TEST(ZipReplacesExistingFilesWhole)
{
    CScratchFolder target;
    writeFile(target / L"readme.txt", "old text that is longer than the new one");
    CZipArchive(dataPath(L"zip\\stored.zip")).extractAll(target.path());
    WT_CHECK(readFile(target / L"readme.txt") == readFile(source(L"readme.txt")));
    WT_CHECK(listTree(target.path()) == std::vector<std::wstring>({L"data.bin", L"readme.txt"}));
}

WT_TEST(ZipRefusesBadArchivesAndLeavesTheFolderAlone)
{
    using Check = std::function<void(const std::wstring&)>;
    const auto refusedAs = [](auto tag) {
        using Error = typename decltype(tag)::type;
        return Check([](const std::wstring& archive) {
            CScratchFolder target;
            writeFile(target / L"good.txt", "installed");
            writeFile(target / L"readme.txt", "installed");
            EXPECT_THROW_AS(Error, CZipArchive(archive).extractAll(target.path()));
            WT_CHECK(listTree(target.path())
                     == std::vector<std::wstring>({L"good.txt", L"readme.txt"}));
            WT_CHECK_EQ(readFile(target / L"good.txt"), std::string("installed"));
            WT_CHECK_EQ(readFile(target / L"readme.txt"), std::string("installed"));
        });
    };
    struct Case
    {
        const wchar_t* archive;
        Check check;
    };
    const Case cases[] = {
        {L"dotdot.zip", refusedAs(std::type_identity<renovo::CUnsafePathError>())},
        {L"backslash.zip", refusedAs(std::type_identity<renovo::CUnsafePathError>())},
        {L"drive.zip", refusedAs(std::type_identity<renovo::CUnsafePathError>())},
        {L"absolute.zip", refusedAs(std::type_identity<renovo::CUnsafePathError>())},
        {L"badcrc.zip", refusedAs(std::type_identity<renovo::CChecksumError>())},
        {L"shortdata.zip", refusedAs(std::type_identity<renovo::CFormatError>())},
        {L"truncated.zip", refusedAs(std::type_identity<renovo::CFormatError>())},
        {L"notzip.zip", refusedAs(std::type_identity<renovo::CFormatError>())},
    };
    for (const Case& c : cases) {
        WT_TRACE(wintest::utf8(c.archive));
        c.check(dataPath(L"zip\\") + c.archive);
    }
    // Nothing escaped into the folder around the targets or a drive's root.
    wchar_t temp[MAX_PATH + 1];
    const std::wstring around(temp, GetTempPathW(MAX_PATH + 1, temp));
    for (const std::wstring& path : {around + L"evil.txt", std::wstring(L"C:\\evil.txt"),
                                     std::wstring(L"\\abs.txt"), std::wstring(L"C:\\abs.txt")}) {
        WT_TRACE(wintest::utf8(path));
        WT_CHECK(!renovotest::exists(path));
    }
}

WT_TEST(ZipReportsWhatItIsGivenWithoutExtracting)
{
    const CZipArchive archive(dataPath(L"zip\\nested.zip"));
    WT_REQUIRE(archive.entries().size() == 5);
    WT_CHECK_EQ(archive.entries()[0].name, std::wstring(L"sub/"));
    WT_CHECK(archive.entries()[0].isFolder);
    WT_CHECK_EQ(archive.entries()[3].name, std::wstring(L"sub/deeper/leaf.txt"));
    WT_CHECK(!archive.entries()[3].isFolder);
    WT_CHECK_EQ(archive.entries()[3].size, 4u);

    WT_CHECK(CZipArchive::isZipFile(dataPath(L"zip\\stored.zip")));
    WT_CHECK(CZipArchive::isZipFile(dataPath(L"zip\\notzip.zip")));
    WT_CHECK(!CZipArchive::isZipFile(dataPath(L"index\\renovo.ini")));
    WT_CHECK(!CZipArchive::isZipFile(dataPath(L"sums\\empty.bin")));
    WT_CHECK(!CZipArchive::isZipFile(dataPath(L"zip\\missing.zip")));
    EXPECT_THROW_AS(qv::CWin32Error, CZipArchive(dataPath(L"zip\\missing.zip")));
}

WT_TEST(AtomicFileReplacesOnlyOnCommit)
{
    CScratchFolder folder;
    writeFile(folder / L"target.txt", "old");
    {
        qv::CAtomicFile file(folder / L"target.txt");
        file.write("new", 3);
        file.finish();
        WT_CHECK_EQ(readFile(folder / L"target.txt"), std::string("old"));
        WT_CHECK(renovotest::exists(file.temporaryPath()));
    }
    WT_CHECK(listTree(folder.path()) == std::vector<std::wstring>({L"target.txt"}));
    WT_CHECK_EQ(readFile(folder / L"target.txt"), std::string("old"));
    {
        qv::CAtomicFile file(folder / L"target.txt");
        file.write("new", 3);
        file.commit();
    }
    WT_CHECK(listTree(folder.path()) == std::vector<std::wstring>({L"target.txt"}));
    WT_CHECK_EQ(readFile(folder / L"target.txt"), std::string("new"));

    // A target held open without delete sharing (as a running program is) cannot be replaced:
    // the commit fails and the old file stays.
    HANDLE holder = CreateFileW((folder / L"target.txt").c_str(), GENERIC_READ, FILE_SHARE_READ,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    WT_REQUIRE(holder != INVALID_HANDLE_VALUE);
    {
        qv::CAtomicFile file(folder / L"target.txt");
        file.write("newer", 5);
        EXPECT_THROW_AS(qv::CWin32Error, file.commit());
    }
    CloseHandle(holder);
    WT_CHECK(listTree(folder.path()) == std::vector<std::wstring>({L"target.txt"}));
    WT_CHECK_EQ(readFile(folder / L"target.txt"), std::string("new"));
}

} // namespace
