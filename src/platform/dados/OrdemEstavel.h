#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace dados {

// Sorts v as std::stable_sort does, for a v mostly in order already (a row inserted in the middle
// of a large store puts one late entry among many in order): the entries that keep the order stay
// where they are, the others are sorted apart and merged in after them. An entry taken apart comes
// after every kept one of its key, as in v, so the merge keeps the stable order.
template<typename T, typename Antes> void emOrdemEstavel(std::vector<T> &v, Antes antes)
{
    if (std::is_sorted(v.begin(), v.end(), antes))
        return;
    std::vector<T> fora;
    size_t mantidos = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        if (mantidos == 0 || !antes(v[i], v[mantidos - 1]))
            v[mantidos++] = v[i];
        else
            fora.push_back(v[i]);
    }
    std::stable_sort(fora.begin(), fora.end(), antes);
    std::copy(fora.begin(), fora.end(), v.begin() + static_cast<std::ptrdiff_t>(mantidos));
    std::inplace_merge(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(mantidos), v.end(), antes);
}

} // namespace dados
