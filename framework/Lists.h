// CList, CStringList: the framework's ordered list containers. Items are
// appended at the tail and walked from head to tail; the list owns them.
#pragma once

#include <list>
#include <utility>

#include "framework/Text.h"

template <typename T>
class CList {
public:
    using Items = std::list<T>;

    void AddTail(T item) { m_items.push_back(std::move(item)); }
    int GetCount() const { return static_cast<int>(m_items.size()); }
    bool IsEmpty() const { return m_items.empty(); }
    void RemoveAll() { m_items.clear(); }

    typename Items::iterator begin() { return m_items.begin(); }
    typename Items::iterator end() { return m_items.end(); }
    typename Items::const_iterator begin() const { return m_items.begin(); }
    typename Items::const_iterator end() const { return m_items.end(); }

private:
    Items m_items;
};

using CStringList = CList<CString>;
