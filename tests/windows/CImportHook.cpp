#include "tests/windows/CImportHook.h"

#include <stdexcept>
#include <string>

namespace wintest {

namespace {

bool writeSlot(void** slot, void* value)
{
    DWORD protection = 0;
    if (!VirtualProtect(slot, sizeof(*slot), PAGE_READWRITE, &protection))
        return false;
    *slot = value;
    VirtualProtect(slot, sizeof(*slot), protection, &protection);
    return true;
}

/// The import-address-table slot of `function` from `dll` in `module`, or null.
void** findSlot(HMODULE module, const char* dll, const char* function)
{
    auto* base = reinterpret_cast<BYTE*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.VirtualAddress == 0)
        return nullptr;

    for (auto* descriptor =
             reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
         descriptor->Name != 0; ++descriptor) {
        if (_stricmp(reinterpret_cast<const char*>(base + descriptor->Name), dll) != 0)
            continue;
        // Names come from the lookup table; the loader wrote the addresses into the address table.
        const DWORD lookupRva = descriptor->OriginalFirstThunk != 0 ? descriptor->OriginalFirstThunk
                                                                    : descriptor->FirstThunk;
        auto* lookup = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + lookupRva);
        auto* addresses = reinterpret_cast<IMAGE_THUNK_DATA*>(base + descriptor->FirstThunk);
        for (; lookup->u1.AddressOfData != 0; ++lookup, ++addresses) {
            if (IMAGE_SNAP_BY_ORDINAL(lookup->u1.Ordinal))
                continue;
            const auto* byName =
                reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + lookup->u1.AddressOfData);
            if (_stricmp(reinterpret_cast<const char*>(byName->Name), function) == 0)
                return reinterpret_cast<void**>(&addresses->u1.Function);
        }
    }
    return nullptr;
}

} // namespace

CImportHook::CImportHook(HMODULE module, const char* dll, const char* function, void* replacement)
    : m_slot(findSlot(module, dll, function)), m_original(nullptr)
{
    if (m_slot == nullptr)
        throw std::runtime_error(std::string("module does not import ") + dll + "!" + function);
    m_original = *m_slot;
    if (!writeSlot(m_slot, replacement))
        throw std::runtime_error("cannot write the import of " + std::string(function) + ": error "
                                 + std::to_string(GetLastError()));
}

CImportHook::~CImportHook()
{
    writeSlot(m_slot, m_original);
}

} // namespace wintest
