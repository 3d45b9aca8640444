/*
 * Maps a regular file read-only and keeps the process alive if the file shrinks meanwhile. Each
 * non-empty mapping takes a slot in a global table, where the SIGBUS handler looks up the faulting
 * address. The handler puts zero pages over the lost part and marks the slot, which changed()
 * reads. The descriptor stays open beside the mapping, for comparing stamps and for copy().
 */
#include "framework/platform/CFileMapping.h"

#include "framework/platform/LocalFile.h"
#include "framework/platform/posix/UniqueDescriptor.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <mutex>
#include <sys/mman.h>
#include <unistd.h>

namespace tovu {

namespace {

/// A mapped file's address range, read by the handler of SIGBUS: lock-free atomics only.
struct MappedRange
{
    // Claims the slot for one CFileMapping. It is apart from `begin` because a slot is claimed
    // before its range is known and given back after the range is gone.
    std::atomic<bool> taken{false};
    /// 0 while no mapping is recorded.
    std::atomic<uintptr_t> begin{0};
    std::atomic<uintptr_t> end{0};
    std::atomic<bool> shrank{false};
};

// A fixed array, because a signal handler may neither allocate nor take a lock.
MappedRange g_ranges[CFileMapping::kMaxMappings];
struct sigaction g_previousBusAction = {};
uintptr_t g_pageSize = 4096;

/// A read of a mapped file past the end it shrank to: the pages from there to the mapping's
/// end become zeros and the read goes on. Any other SIGBUS is handled as before.
void onBusError(int number, siginfo_t* info, void* context)
{
    const int savedErrno = errno;
    const auto address = reinterpret_cast<uintptr_t>(info->si_addr);
    for (MappedRange& range : g_ranges) {
        const uintptr_t begin = range.begin.load(std::memory_order_acquire);
        const uintptr_t end = range.end.load(std::memory_order_relaxed);
        if (begin == 0 || address < begin || address >= end)
            continue;
        // Rounds down to the page start: with 4096-byte pages 0x12345 becomes 0x12000. As mappings
        // start on a page boundary, this cannot fall below `begin`. MAP_FIXED then replaces the
        // pages in place, and the interrupted read is repeated on return.
        const uintptr_t page = address & ~(g_pageSize - 1);
        if (::mmap(reinterpret_cast<void*>(page), end - page, PROT_READ,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0)
            != MAP_FAILED) {
            range.shrank.store(true, std::memory_order_relaxed);
            errno = savedErrno;
            return;
        }
        break;
    }
    const struct sigaction& previous = g_previousBusAction;
    if (previous.sa_handler == SIG_DFL || previous.sa_handler == SIG_IGN) {
        // The default action: the process ends as it would have without this handler.
        struct sigaction fallback = {};
        // SIGBUS is blocked while its handler runs, so the raised signal takes effect when this
        // one returns.
        fallback.sa_handler = SIG_DFL;
        ::sigaction(SIGBUS, &fallback, nullptr);
        ::raise(SIGBUS);
    } else if (previous.sa_flags & SA_SIGINFO) {
        previous.sa_sigaction(number, info, context);
    } else {
        previous.sa_handler(number);
    }
    errno = savedErrno;
}

void installBusHandler()
{
    static std::once_flag installed;
    std::call_once(installed, [] {
        // Set before the handler is installed, which needs it for rounding.
        g_pageSize = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
        struct sigaction action = {};
        action.sa_sigaction = onBusError;
        // SA_SIGINFO supplies the faulting address; SA_ONSTACK uses the thread's alternate stack
        // if it has one.
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGBUS, &action, &g_previousBusAction);
    });
}

} // namespace

CFileMapping::CFileMapping(const std::string& path, uint64_t maxSize)
{
    posix::UniqueDescriptor file(openRegularFileForReading(path));
    if (!file.isOpen() || !stampFile(file.get(), m_stamp)) {
        m_error = errno;
        return;
    }
    if (m_stamp.size > maxSize || m_stamp.size > SIZE_MAX) {
        m_error = EFBIG;
        return;
    }
    m_size = static_cast<size_t>(m_stamp.size);
    // mmap refuses a length of 0, so an empty file takes no slot and is still no error. Its
    // descriptor is kept all the same.
    if (m_size > 0) {
        installBusHandler();
        for (int slot = 0; slot < kMaxMappings && m_slot < 0; ++slot) {
            bool free = false;
            // The exchange lets only one thread win a free slot. On failure it overwrites `free`,
            // which is why that is set anew for each slot.
            if (g_ranges[slot].taken.compare_exchange_strong(free, true))
                m_slot = slot;
        }
        if (m_slot < 0) {
            m_size = 0;
            m_error = EMFILE;
            return;
        }
        void* data = ::mmap(nullptr, m_size, PROT_READ, MAP_PRIVATE, file.get(), 0);
        if (data == MAP_FAILED) {
            m_error = errno;
            m_size = 0;
            g_ranges[m_slot].taken.store(false);
            m_slot = -1;
            return;
        }
        m_data = static_cast<const char*>(data);
        MappedRange& range = g_ranges[m_slot];
        // The slot may still carry the mark of an earlier mapping. `begin` is stored last, with
        // release, so that a handler that sees it also sees this `end` and the cleared mark.
        range.shrank.store(false, std::memory_order_relaxed);
        range.end.store(reinterpret_cast<uintptr_t>(data) + m_size, std::memory_order_relaxed);
        range.begin.store(reinterpret_cast<uintptr_t>(data), std::memory_order_release);
    }
    m_descriptor = file.release();
}

CFileMapping::~CFileMapping()
{
    if (m_slot >= 0) {
        // The range is withdrawn before munmap, since the system may give the addresses to
        // something else that the handler must not overwrite. Only then is the slot free for
        // others.
        g_ranges[m_slot].begin.store(0, std::memory_order_release);
        ::munmap(const_cast<char*>(m_data), m_size);
        g_ranges[m_slot].taken.store(false);
    }
    posix::UniqueDescriptor close(m_descriptor);
}

bool CFileMapping::changed() const
{
    // The mark outlasts a file that shrank and then grew back.
    if (m_slot >= 0 && g_ranges[m_slot].shrank.load(std::memory_order_relaxed))
        return true;
    if (m_descriptor < 0)
        return false;
    FileStamp now;
    return !stampFile(m_descriptor, now) || now != m_stamp;
}

bool CFileMapping::copy(uint64_t offset, size_t size, char* into) const
{
    while (size > 0 && m_descriptor >= 0) {
        // pread leaves the descriptor's own position alone. A short read goes on behind what
        // arrived: after 4096 of 10000 bytes, 5904 remain. When it returns false, `into` may be
        // partly filled.
        const ssize_t read = ::pread(m_descriptor, into, size, static_cast<off_t>(offset));
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0)
            return false;
        into += read;
        offset += static_cast<uint64_t>(read);
        size -= static_cast<size_t>(read);
    }
    return size == 0;
}

} // namespace tovu
