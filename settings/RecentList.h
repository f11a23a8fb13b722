#pragma once

#include <QList>

#include <algorithm>

// A most-recent-first list without repeats, cut to a length: what the program remembers of a
// user's searches and copies.
namespace RecentList {

// list with item put first (an equal item further down taken out), at most limit long.
template <typename T> QList<T> withFirst(QList<T> list, const T& item, int limit)
{
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
    list.prepend(item);
    if (list.size() > limit)
        list.resize(limit);
    return list;
}

} // namespace RecentList
