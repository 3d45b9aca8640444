// The list view (and status bar) of another process, read and changed through a buffer in that
// process: the list's messages carry pointers that must be valid there.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace tooltest {

class CRemoteList
{
public:
    explicit CRemoteList(HWND list);
    ~CRemoteList();
    CRemoteList(const CRemoteList&) = delete;
    CRemoteList& operator=(const CRemoteList&) = delete;

    bool ready() const noexcept { return m_buffer != nullptr; }
    int count() const;
    std::wstring text(int item, int column = 0) const;
    /// The item's group as the list view reports it; none from a list view that keeps no groups.
    std::optional<int> group(int item) const;
    bool checked(int item) const;
    /// Whether the item shows a check box at all.
    bool hasCheckBox(int item) const;
    /// As a click on the item's check box.
    void setChecked(int item, bool checked) const;
    void select(int item) const;
    /// -1 when no item has that caption.
    int find(std::wstring_view caption) const;
    std::wstring statusText(HWND statusBar, int panel) const;

private:
    static constexpr size_t kBufferSize = 64 * 1024;
    static constexpr int kTextLength = 4096;

    LPARAM remoteItem() const;
    void put(const void* data, size_t size) const;
    void setState(int item, UINT state, UINT mask) const;
    std::wstring readText(size_t offset, size_t length) const;

    HWND m_list;
    HANDLE m_process = nullptr;
    BYTE* m_buffer = nullptr;
};

} // namespace tooltest
