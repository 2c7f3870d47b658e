#pragma once

// Tables keyed by outside input (a sender's SFI) are kept within a bound:
// before a new key goes in, the entry used least recently (the smallest
// `lastUse` of its value) goes out.
namespace BoundedTable {

template <typename Table>
void makeRoom(Table &table, int bound)
{
    if (table.isEmpty() || int(table.size()) < bound)
        return;
    auto oldest = table.begin();
    for (auto each = table.begin(); each != table.end(); ++each) {
        if (each->lastUse < oldest->lastUse)
            oldest = each;
    }
    table.erase(oldest);
}

} // namespace BoundedTable
