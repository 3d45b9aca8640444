/*
 * Reads and changes a list view or status bar of another process by sending it messages whose
 * pointers lead into one buffer allocated there. A call that needs an item writes an LVITEMW to
 * the start of the buffer, sends the message with that address and, where there is an answer,
 * copies it back; texts land right behind the structure. Calls share the buffer, so they must not
 * overlap. They also need ready() to be true, except those that pass plain numbers, such as
 * count(). The structure has this program's layout, so both processes must have the same bitness.
 */
#include "tests/tools/common/CRemoteList.h"

#include <commctrl.h>

#include <algorithm>

namespace tooltest {

CRemoteList::CRemoteList(HWND list) : m_list(list)
{
    DWORD process = 0;
    GetWindowThreadProcessId(list, &process);
    // VM_OPERATION is for allocating and freeing, the other two for copying. If opening or
    // allocating fails, m_buffer stays null and ready() is false.
    m_process =
        OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, process);
    if (m_process != nullptr)
        m_buffer = static_cast<BYTE*>(
            VirtualAllocEx(m_process, nullptr, kBufferSize, MEM_COMMIT, PAGE_READWRITE));
}

CRemoteList::~CRemoteList()
{
    // MEM_RELEASE requires a size of 0, and the process handle is still needed here, so it is
    // closed afterwards.
    if (m_buffer != nullptr)
        VirtualFreeEx(m_process, m_buffer, 0, MEM_RELEASE);
    if (m_process != nullptr)
        CloseHandle(m_process);
}

int CRemoteList::count() const
{
    return static_cast<int>(SendMessageW(m_list, LVM_GETITEMCOUNT, 0, 0));
}

std::wstring CRemoteList::text(int item, int column) const
{
    LVITEMW row{};
    row.iSubItem = column;
    // An address in the other process, which must not be dereferenced here.
    row.pszText = reinterpret_cast<wchar_t*>(m_buffer + sizeof(LVITEMW));
    row.cchTextMax = kTextLength;
    put(&row, sizeof(row));
    const auto length =
        SendMessageW(m_list, LVM_GETITEMTEXTW, static_cast<WPARAM>(item), remoteItem());
    return readText(sizeof(LVITEMW), static_cast<size_t>(std::max<LRESULT>(length, 0)));
}

std::optional<int> CRemoteList::group(int item) const
{
    // Put into the structure beforehand: if it comes back unchanged, the list view has not filled
    // in a group. It differs from the special group values -1 and -2.
    constexpr int kUnanswered = -99;
    LVITEMW row{};
    row.mask = LVIF_GROUPID;
    row.iItem = item;
    row.iGroupId = kUnanswered;
    put(&row, sizeof(row));
    SendMessageW(m_list, LVM_GETITEMW, 0, remoteItem());
    ReadProcessMemory(m_process, m_buffer, &row, sizeof(row), nullptr);
    if (row.iGroupId == kUnanswered)
        return std::nullopt;
    return row.iGroupId;
}

bool CRemoteList::checked(int item) const
{
    // Bits 12 to 15 hold the number of the state image: 1 is an empty check box, 2 a checked one,
    // 0 none. So 0x2000 >> 12 = 2 means checked.
    return (SendMessageW(m_list, LVM_GETITEMSTATE, static_cast<WPARAM>(item), LVIS_STATEIMAGEMASK)
            >> 12)
        == 2;
}

bool CRemoteList::hasCheckBox(int item) const
{
    return (SendMessageW(m_list, LVM_GETITEMSTATE, static_cast<WPARAM>(item), LVIS_STATEIMAGEMASK)
            >> 12)
        != 0;
}

void CRemoteList::setChecked(int item, bool checked) const
{
    setState(item, INDEXTOSTATEIMAGEMASK(checked ? 2 : 1), LVIS_STATEIMAGEMASK);
}

void CRemoteList::select(int item) const
{
    // Other items that are already selected stay so in a list with multiple selection.
    setState(item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

int CRemoteList::find(std::wstring_view caption) const
{
    for (int item = 0; item < count(); ++item) {
        if (text(item) == caption)
            return item;
    }
    return -1;
}

std::wstring CRemoteList::statusText(HWND statusBar, int panel) const
{
    // The low word is the length and the high word the drawing style, which has to be cut off.
    const auto length = LOWORD(SendMessageW(statusBar, SB_GETTEXTW, static_cast<WPARAM>(panel),
                                            reinterpret_cast<LPARAM>(m_buffer + sizeof(LVITEMW))));
    return readText(sizeof(LVITEMW), std::min<size_t>(length, kTextLength - 1));
}

LPARAM CRemoteList::remoteItem() const
{
    return reinterpret_cast<LPARAM>(m_buffer);
}

void CRemoteList::put(const void* data, size_t size) const
{
    WriteProcessMemory(m_process, m_buffer, data, size, nullptr);
}

// Bits outside the mask keep their value in the item.
void CRemoteList::setState(int item, UINT state, UINT mask) const
{
    LVITEMW row{};
    row.state = state;
    row.stateMask = mask;
    put(&row, sizeof(row));
    SendMessageW(m_list, LVM_SETITEMSTATE, static_cast<WPARAM>(item), remoteItem());
}

std::wstring CRemoteList::readText(size_t offset, size_t length) const
{
    std::wstring text(length, L'\0');
    if (length > 0)
        ReadProcessMemory(m_process, m_buffer + offset, text.data(), length * sizeof(wchar_t),
                          nullptr);
    return text;
}

} // namespace tooltest
