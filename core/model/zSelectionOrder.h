// The order that a selection sort with exchanges leaves, found in O(n log n).
//
// The model's lists have always been ordered by a selection sort: for each position from the first,
// the best of the remaining items (the smallest key; of equal keys the first or the last found) is
// exchanged with the item at that position. Such a sort is not stable, and the order it leaves among
// equal keys depends on its exchanges. SelectionOrder gives exactly that order without comparing
// every pair: a tournament tree over the positions answers the best remaining item in O(log n), and
// each exchange updates two leaves.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace fw {

// The indexes 0 .. count-1 in the order a selection sort leaves them. less(a, b) tells whether the
// key of index a comes before the key of index b; lastOfEqual picks, of equal smallest keys, the one
// at the later position (a sort that takes an item when its key is "<=" the best so far), else the one
// at the earlier position ("<").
template <class Less>
std::vector<size_t> SelectionOrder(size_t count, Less less, bool lastOfEqual) {
    std::vector<size_t> at(count); // at[position] = the index of the item now there
    for (size_t i = 0; i < count; ++i)
        at[i] = i;
    if (count < 2) return at;
    size_t leaves = 1;
    while (leaves < count)
        leaves *= 2;
    constexpr size_t none = static_cast<size_t>(-1);
    // tree[node] = the best position of the node's range among those not yet placed, or none.
    std::vector<size_t> tree(2 * leaves, none);
    const auto better = [&](size_t p, size_t q) -> size_t {
        if (p == none) return q;
        if (q == none) return p;
        // p < q always: the left child's positions come first.
        if (less(at[q], at[p])) return q;
        if (less(at[p], at[q])) return p;
        return lastOfEqual ? q : p;
    };
    for (size_t i = 0; i < count; ++i)
        tree[leaves + i] = i;
    for (size_t node = leaves - 1; node >= 1; --node)
        tree[node] = better(tree[2 * node], tree[2 * node + 1]);
    const auto update = [&](size_t position, size_t value) {
        size_t node = leaves + position;
        tree[node] = value;
        for (node /= 2; node >= 1; node /= 2)
            tree[node] = better(tree[2 * node], tree[2 * node + 1]);
    };
    for (size_t i = 0; i + 1 < count; ++i) {
        const size_t best = tree[1];
        if (best != i) std::swap(at[i], at[best]);
        update(i, none);
        if (best != i) update(best, best);
    }
    return at;
}

} // namespace fw
