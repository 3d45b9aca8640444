// Growable array of elements (smart pointers, ints, raw pointers) with linear growth.
#pragma once

#include "framework/core/CObject.h"
#include "framework/core/P.h"

#include <cassert>
#include <cstdint>
#include <new>
#include <utility>

namespace tovu {

class CSimpleArrayTemplateBase : public CObject
{};

/// Slots 0..count-1 are the contents. Capacity grows by a fixed step (10), never doubling;
/// bulk operations reserve exactly what they need. Storing into a slot of a smart-pointer
/// type retains the new element and releases the old one.
template <class T>
class TSimpleArray : public CSimpleArrayTemplateBase
{
public:
    static constexpr int32_t kGrowthStep = 10;
    /// Capacities at or above this size are refused with std::bad_alloc.
    static constexpr int64_t kMaxCapacity = int64_t(1) << 30;

    TSimpleArray() = default;
    TSimpleArray(const TSimpleArray&) = delete;
    TSimpleArray& operator=(const TSimpleArray&) = delete;
    ~TSimpleArray() override { setCapacity(0); }

    int32_t getCount() const { return m_count; }
    int32_t getCapacity() const { return m_capacity; }

    T& operator[](int32_t index)
    {
        assert(index >= 0 && index < m_capacity);
        return m_items[index];
    }
    const T& operator[](int32_t index) const
    {
        assert(index >= 0 && index < m_capacity);
        return m_items[index];
    }

    /// Makes room for `needed` elements: capacity becomes max(capacity + step, needed).
    void ensureRoom(int32_t needed)
    {
        if (m_capacity < needed) {
            int64_t grown = int64_t(m_capacity) + kGrowthStep;
            setCapacity(static_cast<int32_t>(grown > needed ? grown : needed));
        }
    }

    /// Reallocates to exactly `capacity` slots; the count is cut to fit. On allocation
    /// failure the array keeps its buffer and count.
    void setCapacity(int32_t capacity)
    {
        if (capacity == m_capacity)
            return;
        if (capacity >= kMaxCapacity)
            throw std::bad_alloc();
        T* items = capacity > 0 ? new T[capacity] : nullptr;
        int32_t kept = m_count < capacity ? m_count : (capacity > 0 ? capacity : 0);
        for (int32_t i = 0; i < kept; ++i)
            items[i] = std::move(m_items[i]);
        delete[] m_items;
        m_items = items;
        m_capacity = capacity > 0 ? capacity : 0;
        m_count = kept;
    }

    void append(const T& element)
    {
        ensureRoom(m_count + 1);
        m_items[m_count] = element;
        ++m_count;
    }

    /// Opens `size` empty-able slots at `index` by moving the tail up; the caller fills them.
    void openGap(int32_t index, int32_t size = 1)
    {
        assert(index >= 0 && index <= m_count && size >= 0);
        ensureRoom(m_count + size);
        for (int32_t i = m_count - 1; i >= index; --i)
            m_items[i + size] = std::move(m_items[i]);
        m_count += size;
    }

    /// Moves `size` elements from `from` to `to`; overlapping ranges are safe.
    void moveRange(int32_t from, int32_t to, int32_t size)
    {
        ensureRoom(to + size);
        if (to < from) {
            for (int32_t i = 0; i < size; ++i)
                m_items[to + i] = std::move(m_items[from + i]);
        } else {
            for (int32_t i = size - 1; i >= 0; --i)
                m_items[to + i] = std::move(m_items[from + i]);
        }
    }

    /// Sets the count within the capacity (ensuring room); slots given up keep what they
    /// hold (the cleaning array empties them).
    void setCountRaw(int32_t count)
    {
        ensureRoom(count);
        m_count = count;
    }

private:
    T* m_items = nullptr;
    int32_t m_capacity = 0;
    int32_t m_count = 0;
};

class CCleaningSimpleArrayTemplateBase : public CObject
{};

/// TSimpleArray whose slots beyond the count never hold an element: removed elements are
/// released at once.
template <class T>
class TCleaningSimpleArray : public CCleaningSimpleArrayTemplateBase
{
public:
    static P<TCleaningSimpleArray> create() { return adopt(new TCleaningSimpleArray()); }

    int32_t getCount() const { return m_array.getCount(); }
    int32_t getCapacity() const { return m_array.getCapacity(); }
    T& operator[](int32_t index) { return m_array[index]; }
    const T& operator[](int32_t index) const { return m_array[index]; }

    void ensureRoom(int32_t needed) { m_array.ensureRoom(needed); }
    void setCapacity(int32_t capacity) { m_array.setCapacity(capacity); }
    void append(const T& element) { m_array.append(element); }
    void openGap(int32_t index, int32_t size = 1) { m_array.openGap(index, size); }
    void moveRange(int32_t from, int32_t to, int32_t size) { m_array.moveRange(from, to, size); }

    /// Inserts at `index` (0..count).
    void insert(int32_t index, const T& element)
    {
        m_array.openGap(index);
        m_array[index] = element;
    }

    /// Removes the element at `index`, moving the later ones down.
    void removeAt(int32_t index)
    {
        int32_t count = m_array.getCount();
        assert(index >= 0 && index < count);
        m_array.moveRange(index + 1, index, count - index - 1);
        setCount(count - 1);
    }

    /// Sets the count; slots given up are emptied, new slots hold no element.
    void setCount(int32_t count)
    {
        int32_t old = m_array.getCount();
        m_array.setCountRaw(count);
        for (int32_t i = count; i < old; ++i)
            m_array[i] = T();
    }

    void clear() { setCount(0); }
    void compact()
    {
        if (m_array.getCount() < m_array.getCapacity())
            m_array.setCapacity(m_array.getCount());
    }

    /// Moves `size` elements out of `items` into a gap at `index` (0..count), growing the
    /// storage and moving the tail once. Too many elements raise std::bad_alloc before
    /// anything changes.
    template <class U>
    void insertAll(int32_t index, U* items, int32_t size)
    {
        assert(index >= 0 && index <= m_array.getCount() && size >= 0);
        if (int64_t(m_array.getCount()) + size >= TSimpleArray<T>::kMaxCapacity)
            throw std::bad_alloc();
        m_array.openGap(index, size);
        for (int32_t i = 0; i < size; ++i)
            m_array[index + i] = std::move(items[i]);
    }

    /// Moves the element at `from` (0..count-1) into a gap opened at `to` (0..count) and
    /// closes its old slot: with from < to it ends at to - 1.
    void move(int32_t to, int32_t from)
    {
        [[maybe_unused]] int32_t count = m_array.getCount();
        assert(from >= 0 && from < count && to >= 0 && to <= count);
        m_array.openGap(to);
        int32_t source = from >= to ? from + 1 : from;
        m_array[to] = std::move(m_array[source]);
        removeAt(source);
    }

    /// In-place heap sort (not stable) into ascending order of `compare` (a, b) -> int.
    /// Elements are only swapped, so an exception from `compare` leaves every element in
    /// the array, partly sorted.
    template <class Compare>
    void sort(Compare&& compare)
    {
        int32_t count = m_array.getCount();
        for (int32_t start = count / 2 - 1; start >= 0; --start)
            siftDown(start, count, compare);
        for (int32_t end = count - 1; end > 0; --end) {
            std::swap(m_array[0], m_array[end]);
            siftDown(0, end, compare);
        }
    }

private:
    TCleaningSimpleArray() = default;

    template <class Compare>
    void siftDown(int32_t root, int32_t end, Compare& compare)
    {
        for (;;) {
            int32_t child = 2 * root + 1;
            if (child >= end)
                return;
            if (child + 1 < end && compare(m_array[child], m_array[child + 1]) < 0)
                ++child;
            if (compare(m_array[root], m_array[child]) >= 0)
                return;
            std::swap(m_array[root], m_array[child]);
            root = child;
        }
    }

    TSimpleArray<T> m_array;
};

} // namespace tovu
