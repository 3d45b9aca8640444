// An ordered collection of objects that may be changed.
#pragma once

#include "framework/core/IBase.h"
#include "framework/core/IBucket.h"
#include "framework/core/IConstEnum.h"
#include "framework/core/IEnum.h"
#include "framework/core/P.h"

namespace tovu {

/// Indexes run from 0 to count - 1; an insertion index of -1 means the end. A bad index
/// raises CInvalidArgError and changes nothing.
class IArray : public virtual IBucket
{
public:
    /// Negative, zero or positive as `a` orders before, with or after `b`.
    using CompareFunction = int (*)(const IBase* a, const IBase* b, void* userData);

    using IBucket::addAll;
    using IBucket::removeAll;

    /// Appends other's elements in order.
    virtual void addAll(IArray& other) = 0;
    /// Inserts at `index`; the elements from `index` on move up.
    virtual void insert(int index, IBase* element) = 0;
    virtual void insert(int index, IEnum& elements) = 0;
    virtual void insert(int index, IArray& other) = 0;
    /// Inserts before the first occurrence of `before`, at the end when it is absent.
    virtual void insertBefore(const IBase* before, IBase* element) = 0;
    virtual void insertBefore(const IBase* before, IEnum& elements) = 0;
    virtual void insertBefore(const IBase* before, IArray& other) = 0;
    virtual void removeAt(int index) = 0;
    /// Removes the first occurrence of each of other's elements, taken from the last.
    virtual void removeAll(IArray& other) = 0;
    /// Moves the element's first occurrence to `index` (-1: the end), as move does, or
    /// inserts it there when it is absent.
    virtual void moveOrInsert(int index, IBase* element) = 0;
    /// Moves the element at `from` (0..count-1) to just before the element that is at `to`
    /// (0..count; count moves it to the end).
    virtual void move(int to, int from) = 0;
    /// The index of the first occurrence, -1 when absent.
    virtual int indexOf(const IBase* element) const = 0;
    /// The same from `start` (not negative); -1 when `start` is not below the count.
    virtual int indexOf(int start, const IBase* element) const = 0;
    /// New slots hold null; slots given up release their elements at once.
    virtual void setCount(int count) = 0;
    /// No reference is added.
    virtual IBase* get(int index) = 0;
    virtual const IBase* get(int index) const = 0;
    virtual void set(int index, IBase* element) = 0;
    /// A new enumeration from the last element backwards.
    virtual P<IEnum> getReverseEnum() = 0;
    virtual P<IConstEnum> getReverseConstEnum() const = 0;
    /// Heap sort (not stable) by `compare`, ascending.
    virtual void sort(CompareFunction compare, void* userData) = 0;
    /// Sorts by IComparable, nulls first when ascending and last when descending. An
    /// element that is not IComparable raises CCastError and leaves the order partly sorted.
    virtual void sort(bool ascending) = 0;
};

} // namespace tovu
