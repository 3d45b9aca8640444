/*
 * Runs hidden message windows on GLib main loops. A window joins the queue source of the context
 * that is the thread default when it registers, and each of its timers is a further source on that
 * context. postMessage appends to the queue and wakes the context; the dispatch functions look the
 * handle up again and call the window through deliver. The window table and the queues sit in one
 * LoopState, whose mutex is not recursive, so it is let go before a handler runs. Unregistering
 * the last window of a context destroys its queue source.
 */
#include "framework/platform/posix/MessageLoop.h"

#include "framework/platform/posix/CMessageWindow.h"

#include "framework/platform/CaughtException.h"
#include "framework/platform/Clock.h"

#include "framework/core/P.h"
#include "framework/core/String.h"

#include <glib.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace tovu::posix {

namespace {

/// The shortest timer interval; it also keeps a timer of 0 ms from spinning the loop.
constexpr int64_t kMinimumTimerInterval = 10;

// Names its window by handle, not by pointer, so dispatchQueue can find out at delivery whether
// the window still exists.
struct PostedMessage
{
    WindowHandle window;
    uint32_t message;
    WParam wParam;
    LParam lParam;
};

/// The posted messages of one main context. GSource memory is zeroed C memory, so the
/// C++ parts hang off pointers made in createQueue and freed in finalizeQueue.
struct QueueSource
{
    // Must stay the first member: GLib allocates the whole struct but hands out a GSource*, which
    // is cast back to QueueSource*.
    GSource source;
    std::deque<PostedMessage>* messages;
    GMainContext* context; // one reference, released with the source
    // Windows registered on this context; at 0 the queue leaves the table and its source is
    // destroyed.
    int windowCount;
};

// Holds plain values only, so GLib can free it without a finalizer. As in QueueSource, the GSource
// has to come first.
struct TimerSource
{
    GSource source;
    WindowHandle window;
    uint32_t id;
    int64_t interval;
    int64_t due; // monotonic milliseconds
};

struct WindowRecord
{
    // Does not keep the window alive, so a window must be unregistered before it is destroyed.
    CMessageWindow* window;
    QueueSource* queue;
    // Holds one reference to each timer source, given up through destroySource once the entry is
    // removed or replaced.
    std::map<uint32_t, TimerSource*> timers;
};

/// The window table and the message queues. `mutex` guards both and every queue's
/// messages; timers change only on their window's thread.
struct LoopState
{
    std::mutex mutex;
    WindowHandle lastHandle = 0;
    std::unordered_map<WindowHandle, WindowRecord> windows;
    std::unordered_map<GMainContext*, QueueSource*> queues;
};

LoopState& getState()
{
    // Never destroyed: windows held by process-wide objects may outlive static destruction.
    static LoopState* state = new LoopState();
    return *state;
}

// The caller must hold the mutex and must not use this to lock it: a second lock on the same
// thread is not allowed for std::mutex.
CMessageWindow* findWindow(WindowHandle handle)
{
    LoopState& state = getState();
    auto found = state.windows.find(handle);
    return found == state.windows.end() ? nullptr : found->second.window;
}

String describeMessage(uint32_t message)
{
    // The longest text needs 26 bytes: 17 for the prefix with "0x", 8 hex digits and the final
    // zero.
    char text[48];
    std::snprintf(text, sizeof text, "window message 0x%X", message);
    return latin1String(text);
}

/// The boundary between the loop and the framework: nothing thrown gets past it.
void deliver(CMessageWindow* window, uint32_t message, WParam wParam, LParam lParam) noexcept
{
    try {
        // A handler may drop the last other reference to its window.
        P<CMessageWindow> keep(window);
        window->handleMessage(message, wParam, lParam);
    } catch (...) {
        logCaughtException(describeMessage(message));
    }
}

bool queueHasMessages(GSource* source)
{
    std::lock_guard lock(getState().mutex);
    return !reinterpret_cast<QueueSource*>(source)->messages->empty();
}

// A timeout of -1 sets no limit on the poll; a message posted meanwhile ends it through
// g_main_context_wakeup.
gboolean prepareQueue(GSource* source, gint* timeout)
{
    *timeout = -1;
    return queueHasMessages(source);
}

// Asked again after the poll, because another thread may have posted since prepareQueue looked.
gboolean checkQueue(GSource* source)
{
    return queueHasMessages(source);
}

gboolean dispatchQueue(GSource* source, GSourceFunc, gpointer)
{
    auto* queue = reinterpret_cast<QueueSource*>(source);
    size_t pending = 0;
    {
        std::lock_guard lock(getState().mutex);
        pending = queue->messages->size();
    }
    // Only the messages queued when the pass began: a handler that keeps posting cannot
    // starve the other sources. The last window of the context may go in a handler.
    for (; pending > 0 && !g_source_is_destroyed(source); --pending) {
        PostedMessage posted{};
        CMessageWindow* window = nullptr;
        {
            std::lock_guard lock(getState().mutex);
            // A nested loop in a handler can take messages counted in `pending`. With 3 pending,
            // the first handler's loop may deliver the other 2, and the outer pass then stops
            // here.
            if (queue->messages->empty())
                break;
            // Taken off the queue before delivery, so that a nested loop does not deliver the same
            // message again.
            posted = queue->messages->front();
            queue->messages->pop_front();
            window = findWindow(posted.window);
        }
        if (window)
            deliver(window, posted.message, posted.wParam, posted.lParam);
    }
    return G_SOURCE_CONTINUE;
}

// Runs when the last reference goes. If a handler unregisters the last window, GLib's own
// reference delays this until the dispatch is over, so dispatchQueue can still test its source.
void finalizeQueue(GSource* source)
{
    auto* queue = reinterpret_cast<QueueSource*>(source);
    delete queue->messages;
    queue->messages = nullptr;
    g_main_context_unref(queue->context);
}

GSourceFuncs g_queueFunctions = {prepareQueue,  checkQueue, dispatchQueue,
                                 finalizeQueue, nullptr,    nullptr};

/// Moves the due time past `now` on the timer's grid: expiries missed meanwhile collapse.
void skipDueExpiries(TimerSource& timer, int64_t now)
{
    // With due 1000, interval 100 and now 1250, this adds (250 / 100 + 1) * 100 = 300, giving
    // 1300. At now == due it adds one interval, so the result is always later than `now`.
    if (now >= timer.due)
        timer.due += ((now - timer.due) / timer.interval + 1) * timer.interval;
}

gboolean prepareTimer(GSource* source, gint* timeout)
{
    auto* timer = reinterpret_cast<TimerSource*>(source);
    const int64_t now = getMonotonicMilliseconds();
    if (now >= timer->due) {
        *timeout = 0;
        return TRUE;
    }
    *timeout = static_cast<gint>(std::min<int64_t>(timer->due - now, INT_MAX));
    // A wait cut to INT_MAX only wakes the loop early; the rest is worked out anew on the next
    // pass.
    return FALSE;
}

gboolean checkTimer(GSource* source)
{
    return getMonotonicMilliseconds() >= reinterpret_cast<TimerSource*>(source)->due;
}

gboolean dispatchTimer(GSource* source, GSourceFunc, gpointer)
{
    auto* timer = reinterpret_cast<TimerSource*>(source);
    // Past the due time before the handler runs: an expiry during a long handler leaves
    // one tick ready, never a pile of them.
    skipDueExpiries(*timer, getMonotonicMilliseconds());
    CMessageWindow* window = nullptr;
    {
        std::lock_guard lock(getState().mutex);
        window = findWindow(timer->window);
    }
    // The handler may kill or replace this very timer. GLib holds a reference during the dispatch,
    // and the timer is not read after the call.
    if (window)
        deliver(window, kMessageTimer, timer->id, 0);
    return G_SOURCE_CONTINUE;
}

GSourceFuncs g_timerFunctions = {prepareTimer, checkTimer, dispatchTimer,
                                 nullptr,      nullptr,    nullptr};

// Takes over the caller's reference to `context`, which finalizeQueue releases. Called with the
// mutex held.
QueueSource* createQueue(GMainContext* context)
{
    GSource* source = g_source_new(&g_queueFunctions, sizeof(QueueSource));
    auto* queue = reinterpret_cast<QueueSource*>(source);
    queue->messages = new std::deque<PostedMessage>();
    queue->context = context;
    queue->windowCount = 0;
    g_source_set_name(source, "tovu message queue");
    // Handlers may run nested loops (modal dialogs) that must see further messages.
    g_source_set_can_recurse(source, TRUE);
    g_source_attach(source, context);
    return queue;
}

// Destroying detaches the source from its context, which drops the context's reference; the unref
// gives up the one from g_source_new. Without the first the source would go on firing, without the
// second it would leak.
void destroySource(GSource* source)
{
    g_source_destroy(source);
    g_source_unref(source);
}

// The caller holds the mutex. Messages of other windows on the same queue stay, in their order.
void removeMessages(QueueSource& queue, WindowHandle window, bool timerMessagesOnly)
{
    std::erase_if(*queue.messages, [&](const PostedMessage& posted) {
        return posted.window == window && (!timerMessagesOnly || posted.message == kMessageTimer);
    });
}

} // namespace

WindowHandle registerWindow(CMessageWindow* window, WindowHandle parent)
{
    GMainContext* context = g_main_context_ref_thread_default();
    LoopState& state = getState();
    std::lock_guard lock(state.mutex);
    if (parent != 0 && !state.windows.contains(parent)) {
        g_main_context_unref(context);
        return 0;
    }
    // A new entry starts as null and is filled through this reference. For an existing queue the
    // extra context reference is given back, as the queue already holds one.
    QueueSource*& queue = state.queues[context];
    if (queue)
        g_main_context_unref(context);
    else
        queue = createQueue(context);
    ++queue->windowCount;
    // Counting up before use makes the first handle 1, which leaves 0 free to mean "no window".
    const WindowHandle handle = ++state.lastHandle;
    state.windows.emplace(handle, WindowRecord{window, queue, {}});
    return handle;
}

// Everything is unlinked from the tables under the mutex first, so that postMessage on another
// thread can no longer reach the queue when its source is destroyed afterwards.
bool unregisterWindow(WindowHandle window)
{
    std::vector<TimerSource*> timers;
    QueueSource* emptiedQueue = nullptr;
    {
        LoopState& state = getState();
        std::lock_guard lock(state.mutex);
        auto found = state.windows.find(window);
        if (found == state.windows.end())
            return false;
        for (const auto& [id, timer] : found->second.timers)
            timers.push_back(timer);
        QueueSource* queue = found->second.queue;
        removeMessages(*queue, window, false);
        if (--queue->windowCount == 0) {
            state.queues.erase(queue->context);
            emptiedQueue = queue;
        }
        state.windows.erase(found);
    }
    for (TimerSource* timer : timers)
        destroySource(&timer->source);
    if (emptiedQueue)
        destroySource(&emptiedQueue->source);
    return true;
}

bool isWindow(WindowHandle window)
{
    LoopState& state = getState();
    std::lock_guard lock(state.mutex);
    return state.windows.contains(window);
}

bool postMessage(WindowHandle window, uint32_t message, WParam wParam, LParam lParam)
{
    LoopState& state = getState();
    std::lock_guard lock(state.mutex);
    auto found = state.windows.find(window);
    if (found == state.windows.end())
        return false;
    QueueSource* queue = found->second.queue;
    queue->messages->push_back(PostedMessage{window, message, wParam, lParam});
    // Done under the mutex: unregisterWindow needs it to unlink the window, so the queue and its
    // context still exist here.
    g_main_context_wakeup(queue->context);
    return true;
}

uint32_t setTimer(WindowHandle window, uint32_t id, int32_t milliseconds)
{
    if (id == 0)
        return 0;
    // Zero and negative values also become 10 ms.
    const int64_t interval = std::max<int64_t>(milliseconds, kMinimumTimerInterval);
    TimerSource* replaced = nullptr;
    TimerSource* timer = nullptr;
    GMainContext* context = nullptr;
    {
        LoopState& state = getState();
        std::lock_guard lock(state.mutex);
        auto found = state.windows.find(window);
        if (found == state.windows.end())
            return 0;
        GSource* source = g_source_new(&g_timerFunctions, sizeof(TimerSource));
        timer = reinterpret_cast<TimerSource*>(source);
        timer->window = window;
        timer->id = id;
        timer->interval = interval;
        timer->due = getMonotonicMilliseconds() + interval;
        g_source_set_name(source, "tovu window timer");
        g_source_set_can_recurse(source, TRUE);
        // Null for a new id, else the timer to replace. The table points to the new timer before
        // the old source is destroyed.
        TimerSource*& slot = found->second.timers[id];
        replaced = slot;
        slot = timer;
        context = found->second.queue->context;
    }
    if (replaced)
        destroySource(&replaced->source);
    g_source_attach(&timer->source, context);
    return id;
}

// Stops the source only; a kMessageTimer already posted to the queue stays there until delivered
// or removed by drainTimerMessages.
bool killTimer(WindowHandle window, uint32_t id)
{
    TimerSource* timer = nullptr;
    {
        LoopState& state = getState();
        std::lock_guard lock(state.mutex);
        auto found = state.windows.find(window);
        if (found == state.windows.end())
            return false;
        auto slot = found->second.timers.find(id);
        if (slot == found->second.timers.end())
            return false;
        timer = slot->second;
        found->second.timers.erase(slot);
    }
    destroySource(&timer->source);
    return true;
}

// Due ticks exist in two forms: a timer past its due time, which is moved on along its grid, and a
// posted kMessageTimer, which is removed. The timers themselves keep running.
void drainTimerMessages(WindowHandle window)
{
    const int64_t now = getMonotonicMilliseconds();
    LoopState& state = getState();
    std::lock_guard lock(state.mutex);
    auto found = state.windows.find(window);
    if (found == state.windows.end())
        return;
    for (const auto& [id, timer] : found->second.timers)
        skipDueExpiries(*timer, now);
    removeMessages(*found->second.queue, window, true);
}

bool iterateMessageLoop(bool mayBlock)
{
    // The getter gives null when the thread has no context of its own, and GLib takes null as the
    // global default context.
    return g_main_context_iteration(g_main_context_get_thread_default(), mayBlock) != FALSE;
}

} // namespace tovu::posix
