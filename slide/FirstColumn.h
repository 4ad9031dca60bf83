// FirstColumn: where a slid row changes from one kind of column to the next
// (interior, edge, no picture), found by halving, since a column's source
// position only grows with the column.
#pragma once

namespace orvane::detail {

// The first column in [0, count) for which `past` holds, `past` being false up
// to some column and true from there on, as it is for anything that grows with k.
template <typename Past>
int FirstColumn(int count, Past past) {
    int low = 0, high = count;
    while (low < high) {
        const int mid = low + (high - low) / 2;
        if (past(mid))
            high = mid;
        else
            low = mid + 1;
    }
    return low;
}

}  // namespace orvane::detail
