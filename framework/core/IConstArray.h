// An ordered collection of objects held as constant.
#pragma once

#include "framework/core/IBase.h"
#include "framework/core/IConstBucket.h"
#include "framework/core/IConstEnum.h"
#include "framework/core/P.h"

namespace tovu {

class IArray;

/// Indexes run from 0 to count - 1; an insertion index of -1 means the end. A bad index
/// raises CInvalidArgError and changes nothing.
class IConstArray : public virtual IConstBucket
{
public:
    /// Negative, zero or positive as `a` orders before, with or after `b`.
    using CompareFunction = int (*)(const IBase* a, const IBase* b, void* userData);

    /// Inserts at `index`; the elements from `index` on move up.
    virtual void insert(int index, const IBase* element) = 0;
    virtual void insert(int index, IConstEnum& elements) = 0;
    virtual void insert(int index, const IArray& other) = 0;
    virtual void insert(int index, const IConstArray& other) = 0;
    /// Inserts before the first occurrence of `before`, at the end when it is absent.
    virtual void insertBefore(const IBase* before, const IBase* element) = 0;
    virtual void insertBefore(const IBase* before, IConstEnum& elements) = 0;
    virtual void insertBefore(const IBase* before, const IArray& other) = 0;
    virtual void insertBefore(const IBase* before, const IConstArray& other) = 0;
    virtual void removeAt(int index) = 0;
    /// Moves the element's first occurrence to `index` (-1: the end), as move does, or
    /// inserts it there when it is absent.
    virtual void moveOrInsert(int index, const IBase* element) = 0;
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
    virtual const IBase* get(int index) const = 0;
    virtual void set(int index, const IBase* element) = 0;
    /// Heap sort (not stable) by `compare`, ascending.
    virtual void sort(CompareFunction compare, void* userData) = 0;
    /// Sorts by IComparable, nulls first when ascending and last when descending. An
    /// element that is not IComparable raises CCastError and leaves the order partly sorted.
    virtual void sort(bool ascending) = 0;
};

} // namespace tovu
