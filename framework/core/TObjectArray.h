// The shared body of the framework's object arrays: storage, checks and algorithms.
#pragma once

#include "framework/core/CErrors.h"
#include "framework/core/CObject.h"
#include "framework/core/Cast.h"
#include "framework/core/IBase.h"
#include "framework/core/IComparable.h"
#include "framework/core/P.h"
#include "framework/core/String.h"
#include "framework/core/TSimpleArray.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

namespace tovu {

/// Implements what Interface (IArray or IConstArray) shares for elements held as
/// P<Object> (Object is IBase or const IBase) and bulk input from an Enum (IEnum or
/// IConstEnum). Grows linearly by 10 slots; bulk operations grow once. A bad index raises
/// CInvalidArgError naming this array, the method and the argument, and changes nothing.
/// The array overloads and the enumerators are left to the class that derives from it.
template <class Interface, class Object, class Enum>
class TObjectArray : public CObject, public Interface
{
public:
    using Store = TCleaningSimpleArray<P<Object>>;
    using CompareFunction = typename Interface::CompareFunction;

    int getCapacity() const { return m_store->getCapacity(); }

    void add(Object* element) override { m_store->append(P<Object>(element)); }

    void addAll(Enum& elements) override
    {
        Elements items = collectEnum(elements);
        insertItems(m_store->getCount(), items);
    }

    bool remove(const IBase* element) override
    {
        int index = find(0, element);
        if (index < 0)
            return false;
        m_store->removeAt(index);
        return true;
    }

    void removeAll(Enum& elements) override
    {
        for (const P<Object>& element : collectEnum(elements))
            remove(element.get());
    }

    void clear() override { m_store->clear(); }
    int getCount() const override { return m_store->getCount(); }
    bool contains(const IBase* element) const override { return find(0, element) >= 0; }
    bool isEmpty() const override { return m_store->getCount() == 0; }
    void clearAll() override { m_store->clear(); }
    void compact() override { m_store->compact(); }

    void insert(int index, Object* element) override
    {
        int at = checkedInsertIndex(index, "insert");
        m_store->insert(at, P<Object>(element));
    }

    void insert(int index, Enum& elements) override
    {
        checkedInsertIndex(index, "insert");
        Elements items = collectEnum(elements);
        // Checked again: the enumeration may have changed the array.
        int at = checkedInsertIndex(index, "insert");
        insertItems(at, items);
    }

    void insertBefore(const IBase* before, Object* element) override
    {
        insert(indexOf(before), element);
    }

    void insertBefore(const IBase* before, Enum& elements) override
    {
        Elements items = collectEnum(elements);
        int at = find(0, before);
        if (at < 0)
            at = m_store->getCount();
        insertItems(at, items);
    }

    void removeAt(int index) override
    {
        checkIndex(index, m_store->getCount(), "removeAt", "index");
        m_store->removeAt(index);
    }

    void moveOrInsert(int index, Object* element) override
    {
        int at = checkedInsertIndex(index, "moveOrInsert");
        int found = find(0, element);
        if (found >= 0)
            m_store->move(at, found);
        else
            m_store->insert(at, P<Object>(element));
    }

    void move(int to, int from) override
    {
        int count = m_store->getCount();
        checkIndex(from, count, "move", "from");
        checkIndex(to, count + 1, "move", "to");
        m_store->move(to, from);
    }

    int indexOf(const IBase* element) const override { return find(0, element); }

    int indexOf(int start, const IBase* element) const override
    {
        if (start < 0)
            throw CInvalidArgError(this, latin1Literal("indexOf"), latin1Literal("start"));
        return find(start, element);
    }

    void setCount(int count) override
    {
        if (count < 0)
            throw CInvalidArgError(this, latin1Literal("setCount"), latin1Literal("count"));
        m_store->setCount(count);
    }

    const IBase* get(int index) const override
    {
        checkIndex(index, m_store->getCount(), "get", "index");
        return (*m_store)[index].get();
    }

    void set(int index, Object* element) override
    {
        checkIndex(index, m_store->getCount(), "set", "index");
        (*m_store)[index] = P<Object>(element);
    }

    void sort(CompareFunction compare, void* userData) override
    {
        if (!compare)
            throw CInvalidArgError(this, latin1Literal("sort"), latin1Literal("compare"));
        m_store->sort([&](const P<Object>& a, const P<Object>& b) {
            return compare(a.get(), b.get(), userData);
        });
    }

    void sort(bool ascending) override
    {
        int direction = ascending ? 1 : -1;
        m_store->sort([direction](const P<Object>& a, const P<Object>& b) {
            return direction * compareNatural(a.get(), b.get());
        });
    }

protected:
    using Elements = std::vector<P<Object>>;

    TObjectArray() : m_store(Store::create()) {}

    /// The natural order of elements: null before everything else, otherwise the first
    /// element's IComparable::compareTo. Raises CCastError for an element that is not
    /// IComparable. The result is -1, 0 or 1.
    static int compareNatural(const IBase* a, const IBase* b)
    {
        if (!a)
            return b ? -1 : 0;
        if (!b)
            return 1;
        int order = castOrThrow<IComparable>(a)->compareTo(b);
        return (order > 0) - (order < 0);
    }

    /// The remaining elements of `elements`. Taken before the array changes, so a failing
    /// or lying enumeration leaves the array as it was, and an enumeration of the array
    /// itself sees it unchanged.
    static Elements collectEnum(Enum& elements)
    {
        Elements items;
        while (elements.hasMoreElements()) {
            if (static_cast<int64_t>(items.size()) >= kMaxCount)
                throw std::bad_alloc();
            P<Object> element;
            elements.nextElement(element);
            items.push_back(std::move(element));
        }
        return items;
    }

    /// A copy of other's elements (an IArray or IConstArray, const or not); `other` may be
    /// the array that receives them.
    template <class Array>
    static Elements collectArray(Array& other)
    {
        int count = other.getCount();
        if (count >= kMaxCount)
            throw std::bad_alloc();
        Elements items;
        items.reserve(count > 0 ? static_cast<size_t>(count) : 0);
        for (int i = 0; i < count; ++i)
            items.emplace_back(other.get(i));
        return items;
    }

    /// Inserts a copy of other's elements at `index` (-1: the end), which is checked first.
    template <class Array>
    void insertArray(int index, Array& other)
    {
        int at = checkedInsertIndex(index, "insert");
        Elements items = collectArray(other);
        insertItems(at, items);
    }

    /// Moves `items` into the storage at `at` (0..count).
    void insertItems(int at, Elements& items)
    {
        m_store->insertAll(at, items.data(), static_cast<int32_t>(items.size()));
    }

    /// The index of the first occurrence from `start` (not negative), -1 when absent.
    int find(int start, const IBase* element) const
    {
        for (int i = start; i < m_store->getCount(); ++i) {
            if ((*m_store)[i].get() == element)
                return i;
        }
        return -1;
    }

    /// `index` checked as an insertion index (0..count, -1 for the end) and resolved.
    int checkedInsertIndex(int index, const char* method) const
    {
        int count = m_store->getCount();
        if (index == -1)
            return count;
        checkIndex(index, count + 1, method, "index");
        return index;
    }

    /// Raises CInvalidArgError unless 0 <= index < limit.
    void checkIndex(int index, int limit, const char* method, const char* argument) const
    {
        if (index < 0 || index >= limit)
            throw CInvalidArgError(this, latin1Literal(method), latin1Literal(argument));
    }

    const P<Store>& getStore() const { return m_store; }

private:
    static constexpr int64_t kMaxCount = TSimpleArray<P<Object>>::kMaxCapacity;

    P<Store> m_store;
};

} // namespace tovu
