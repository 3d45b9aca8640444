// One memory manager for the modules of a process: the program publishes it, a plug-in library
// adopts it, and blocks pass between them.
#include "tests/tools/common/ITestPlugin.h"
#include "tests/tools/common/ToolTestSupport.h"
#include "tools/common/CQvString.h"
#include "tools/common/CSharedMemory.h"
#include "tools/common/PluginInterfaces.h"
#include "tests/windows/WinTest.h"

#include <cstring>

namespace {

using qv::CSharedMemory;

// Checks that the program and qvtestplugin.dll allocate through one manager. The manager is seen
// from two sides: as the record published through a registered window class, and through the
// counters that program and library each report. Tests that make blocks through the manager note
// the counters first and compare them at the end, so a block left over shows as a difference. They
// therefore rely on nothing else allocating from the manager meanwhile.
void* pluginCache = nullptr;

// The slot is shared by the tests, so the library is asked once and later calls get the same
// object. The library owns it; callers do not release it.
ITestPlugin& plugin()
{
    auto* loaded = static_cast<ITestPlugin*>(qv::getPluginInterface(
        pluginCache, ITestPlugin::kLibraryName, ITestPlugin::kGuidString, 0));
    WT_REQUIRE(loaded != nullptr);
    return *loaded;
}

const qv::SharedMemoryManager* publishedRecord()
{
    WNDCLASSW found{};
    if (!GetClassInfoW(GetModuleHandleW(nullptr), CSharedMemory::kClassName, &found))
        return nullptr;
    // The class's window procedure field carries the address of a data record, not of code, so no
    // window may ever be created from this class.
    return reinterpret_cast<const qv::SharedMemoryManager*>(found.lpfnWndProc);
}

WT_TEST(program_publishes_its_manager_in_a_global_class)
{
    WT_CHECK(CSharedMemory::registeredClass());
    WNDCLASSEXW found{};
    found.cbSize = sizeof(found);
    WT_REQUIRE(GetClassInfoExW(GetModuleHandleW(nullptr), CSharedMemory::kClassName, &found));
    // A global class can be found by every module of the process, which lets a library look up
    // what the program registered.
    WT_CHECK_EQ(found.style, static_cast<UINT>(CS_GLOBALCLASS));
    WT_CHECK(found.hInstance == GetModuleHandleW(nullptr));
    WT_CHECK(found.hCursor == nullptr && found.hIcon == nullptr && found.hbrBackground == nullptr
             && found.cbClsExtra == 0 && found.cbWndExtra == 0);

    const qv::SharedMemoryManager* record = publishedRecord();
    WT_REQUIRE(record != nullptr);
    const qv::SharedMemoryManager& own = CSharedMemory::manager();
    // Compares the functions rather than the records' addresses, so the check holds whether the
    // class points to manager() itself or to a copy.
    WT_CHECK(record->getMem == own.getMem && record->freeMem == own.freeMem
             && record->reallocMem == own.reallocMem && record->allocatedBytes == own.allocatedBytes
             && record->allocatedBlocks == own.allocatedBlocks);
}

WT_TEST(library_adopts_the_program_manager)
{
    ITestPlugin& library = plugin();
    // The class already exists when the library looks for it, so the library registers none and
    // uses the program's record, at the very same address.
    WT_CHECK(!library.RegisteredClass());
    WT_CHECK(library.Manager() == publishedRecord());
    WT_CHECK_EQ(library.AllocatedBlocks(), CSharedMemory::allocatedBlocks());
}

WT_TEST(string_made_in_library_is_freed_in_program)
{
    ITestPlugin& library = plugin();
    const size_t blocks = CSharedMemory::allocatedBlocks();
    const size_t bytes = CSharedMemory::allocatedBytes();
    {
        qv::CQvString text = library.MakeString(L"made in the library");
        WT_CHECK_EQ(text.view(), std::wstring_view(L"made in the library"));
        WT_CHECK_EQ(CSharedMemory::allocatedBlocks(), blocks + 1);
        WT_CHECK(CSharedMemory::allocatedBytes() > bytes);
        // The copy shares the block: two references, still one block. Emptying the first string
        // leaves one reference, so the block stays until the scope ends and the program's code
        // frees it.
        qv::CQvString copy = text;
        WT_CHECK_EQ(copy.referenceCount(), 2L);
        text = qv::CQvString();
        WT_CHECK_EQ(CSharedMemory::allocatedBlocks(), blocks + 1);
    }
    WT_CHECK_EQ(CSharedMemory::allocatedBlocks(), blocks);
    WT_CHECK_EQ(CSharedMemory::allocatedBytes(), bytes);
}

WT_TEST(block_of_no_manager_is_refused_and_left_alone)
{
    const size_t blocks = CSharedMemory::allocatedBlocks();
    auto* foreign = static_cast<char*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, 64));
    WT_REQUIRE(foreign != nullptr);
    std::memset(foreign, 0x5A, 64);
    // The pointer lies 16 bytes into the allocation, so the bytes just before it are readable and
    // hold the 0x5A pattern, not anything a manager wrote. A nonzero result means refused.
    WT_CHECK(CSharedMemory::manager().freeMem(foreign + 16) != 0);
    WT_CHECK(CSharedMemory::manager().reallocMem(foreign + 16, 8) == nullptr);
    CSharedMemory::freeMem(foreign + 16); // reported (silently here), not freed
    // Byte 20 is the fifth byte of the refused block; its pattern must have survived all three
    // calls.
    WT_CHECK_EQ(static_cast<unsigned char>(foreign[20]), 0x5Au);
    WT_CHECK_EQ(CSharedMemory::allocatedBlocks(), blocks);
    HeapFree(GetProcessHeap(), 0, foreign);
}

WT_TEST(blocks_grow_and_shrink_in_place_of_the_statistics)
{
    const size_t bytes = CSharedMemory::allocatedBytes();
    void* block = CSharedMemory::getMem(100);
    // The statistics count the bytes asked for, without any overhead: 100, then 5000, then 10
    // above the starting value.
    WT_CHECK_EQ(CSharedMemory::allocatedBytes(), bytes + 100);
    std::memset(block, 7, 100);
    block = CSharedMemory::reallocMem(block, 5000);
    WT_CHECK_EQ(CSharedMemory::allocatedBytes(), bytes + 5000);
    // Byte 99 is the last one written before the block grew, so this covers the end of the copied
    // content.
    WT_CHECK_EQ(static_cast<unsigned char*>(block)[99], 7u);
    block = CSharedMemory::reallocMem(block, 10);
    WT_CHECK_EQ(CSharedMemory::allocatedBytes(), bytes + 10);
    CSharedMemory::freeMem(block);
    WT_CHECK_EQ(CSharedMemory::allocatedBytes(), bytes);
    bool refused = false;
    try {
        // So close to the limit that adding a header could wrap round: 16 more bytes would give a
        // size of 7. The request has to throw instead of returning a tiny block.
        CSharedMemory::getMem(SIZE_MAX - 8);
    } catch (const std::bad_alloc&) {
        refused = true;
    }
    WT_CHECK(refused);
}

WT_TEST(library_loaded_again_adopts_again_and_its_strings_outlive_it)
{
    // A copy under a name of its own, so that this test alone loads and unloads it.
    tooltest::CTempFolder folder;
    const std::wstring copy = folder.path() + L"qvtestplugin-copy.dll";
    WT_REQUIRE(
        CopyFileW((tooltest::buildFolder() + L"qvtestplugin.dll").c_str(), copy.c_str(), FALSE));
    const size_t blocks = CSharedMemory::allocatedBlocks();
    qv::CQvString kept;
    for (int round = 1; round <= 2; ++round) {
        WT_TRACE("load " + std::to_string(round));
        const HMODULE module = LoadLibraryW(copy.c_str());
        WT_REQUIRE(module != nullptr);
        // Asked directly and not through the loader, whose list keeps its libraries loaded,
        // whereas this one has to be unloaded in each round.
        const auto getInstance = reinterpret_cast<qv::GetInstanceFunction>(
            reinterpret_cast<void (*)()>(GetProcAddress(module, "GetInstance")));
        WT_REQUIRE(getInstance != nullptr);
        auto* library = static_cast<ITestPlugin*>(getInstance(ITestPlugin::kGuidString, 0));
        WT_REQUIRE(library != nullptr);
        WT_CHECK(!library->RegisteredClass());
        WT_CHECK(library->Manager() == publishedRecord());
        // In the second round this assignment also frees the first round's string, whose library
        // has been unloaded since.
        kept = library->MakeString(L"outlives the library");
        WT_CHECK(FreeLibrary(module));
        // A null handle proves that the library is really gone; from here on, the library pointer
        // must not be used.
        WT_CHECK(GetModuleHandleW(copy.c_str()) == nullptr);
        // The program's class stays registered, and the string lives on in its manager.
        WT_CHECK(publishedRecord() != nullptr);
        WT_CHECK_EQ(kept.view(), std::wstring_view(L"outlives the library"));
    }
    // The last string has to go before the blocks are compared, or the count would be one too
    // high.
    kept = qv::CQvString();
    WT_CHECK_EQ(CSharedMemory::allocatedBlocks(), blocks);
}

} // namespace
