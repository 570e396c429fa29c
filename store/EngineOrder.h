#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct sqlite3_stmt;

namespace tessavo::store {

// The values of one column, row after row, put in order as the engine orders them in ORDER BY
// without a collation: no value first, then numbers by their value, then texts and then blobs,
// each by their bytes.
class EngineOrderKeys {
public:
    // Takes the value of `column` in the statement's current row as the next row's key.
    void add(sqlite3_stmt* statement, int column);

    // The rows' positions (0 for the first added) in the order of ORDER BY ... DESC over their
    // keys: highest first, equal keys in the order they were added, as the engine's own sort
    // leaves rows it read in that order.
    std::vector<std::uint32_t> descendingOrder() const;
    // How many keys rank at or above the integer `value`: in descendingOrder() they come first.
    std::size_t countAtOrAbove(std::int64_t value) const;

private:
    enum class Rank : std::uint8_t { None, Number, Text, Blob };
    struct Key {
        Rank rank = Rank::None;
        bool isInteger = false;
        std::int64_t integer = 0;
        double real = 0;
        std::uint32_t bytesAt = 0;  // a text's or a blob's bytes in bytes_
        std::uint32_t size = 0;
    };

    int compare(const Key& a, const Key& b) const;

    std::vector<Key> keys_;
    std::string bytes_;  // the texts and blobs of all keys, back to back
};

}  // namespace tessavo::store
