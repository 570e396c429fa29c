/*
 * Gathers one column's values, row by row, as sort keys and puts them in the order SQLite's ORDER
 * BY gives without a collation. add() copies each value into a Key; texts and blobs go into one
 * shared byte buffer and are found by offset and size. compare() ranks keys first by value class,
 * then by value or bytes. descendingOrder() and countAtOrAbove() both work through compare() over
 * every key added so far.
 */
#include "store/EngineOrder.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include <QString>

#include "platform/base/Error.h"

#include <sqlite3.h>

namespace tessavo::store {

namespace {

template <typename T>
int threeWay(T a, T b) {
    // Uses only operator<, so two values that are neither below nor above each other compare as 0.
    return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

void EngineOrderKeys::add(sqlite3_stmt* statement, int column) {
    Key key;
    // A null value, or any type not handled below, keeps the default key of rank None, which sorts
    // below every other.
    const int type = sqlite3_column_type(statement, column);
    if (type == SQLITE_INTEGER) {
        key.rank = Rank::Number;
        key.isInteger = true;
        key.integer = sqlite3_column_int64(statement, column);
    } else if (type == SQLITE_FLOAT) {
        key.rank = Rank::Number;
        key.real = sqlite3_column_double(statement, column);
    } else if (type == SQLITE_TEXT || type == SQLITE_BLOB) {
        key.rank = type == SQLITE_TEXT ? Rank::Text : Rank::Blob;
        // The pointer is taken before sqlite3_column_bytes(), so the size read next belongs to
        // that same text or blob form of the value.
        const void* bytes = type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_column_text(statement, column))
                                                : sqlite3_column_blob(statement, column);
        key.size = static_cast<std::uint32_t>(sqlite3_column_bytes(statement, column));
        // Keeps every offset plus size within 32 bits before anything is appended, so bytesAt and
        // size can never wrap.
        if (bytes_.size() + key.size > UINT32_MAX) throw Error(QStringLiteral("The sort keys are too large."));
        key.bytesAt = static_cast<std::uint32_t>(bytes_.size());
        // An empty text or blob appends nothing and compares by size alone, since memcmp then
        // reads zero bytes.
        if (key.size > 0) bytes_.append(static_cast<const char*>(bytes), key.size);
    }
    keys_.push_back(key);
}

int EngineOrderKeys::compare(const Key& a, const Key& b) const {
    // The enum's order None, Number, Text, Blob is the engine's order of value classes.
    if (a.rank != b.rank) return threeWay(a.rank, b.rank);
    switch (a.rank) {
        case Rank::None:
            return 0;
        case Rank::Number:
            // Two integers by their exact values; a real against any number as reals, as the engine does.
            if (a.isInteger && b.isInteger) return threeWay(a.integer, b.integer);
            // The integer 2 against the real 2.5 compares 2.0 with 2.5 and returns -1.
            return threeWay(a.isInteger ? static_cast<double>(a.integer) : a.real,
                            b.isInteger ? static_cast<double>(b.integer) : b.real);
        case Rank::Text:
        case Rank::Blob: {
            const int shared =
                std::memcmp(bytes_.data() + a.bytesAt, bytes_.data() + b.bytesAt, std::min(a.size, b.size));
            // "ab" against "abc" shares two equal bytes, so the shorter sorts first and this
            // returns -1.
            return shared != 0 ? shared : threeWay(a.size, b.size);
        }
    }
    return 0;
}

std::vector<std::uint32_t> EngineOrderKeys::descendingOrder() const {
    std::vector<std::uint32_t> positions(keys_.size());
    std::iota(positions.begin(), positions.end(), 0u);
    // A stable sort with "greater than" puts the highest key first and leaves equal keys in the
    // order add() took them.
    std::stable_sort(positions.begin(), positions.end(),
                     [this](std::uint32_t a, std::uint32_t b) { return compare(keys_[a], keys_[b]) > 0; });
    return positions;
}

std::size_t EngineOrderKeys::countAtOrAbove(std::int64_t value) const {
    Key probe;
    probe.rank = Rank::Number;
    probe.isInteger = true;
    probe.integer = value;
    return static_cast<std::size_t>(
        std::count_if(keys_.begin(), keys_.end(), [&](const Key& key) { return compare(key, probe) >= 0; }));
}

}  // namespace tessavo::store
