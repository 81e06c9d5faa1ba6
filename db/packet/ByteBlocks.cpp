/*
 * Appends runs into blocks of blockSize, opening a new block whenever the last one lacks room for
 * the whole run. Size and Capacity sum the used and the allocated bytes of every block.
 */
#include "db/packet/ByteBlocks.h"

#include <algorithm>
#include <cstring>

namespace db {

void ByteBlocks::Append(const std::byte* bytes, std::size_t size) {
    if (blocks_.empty() || blocks_.back().Capacity - blocks_.back().Size < size) {
        Block block;
        // A run longer than blockSize gets a block of exactly its own length, so a 100 KiB run
        // gets a 100 KiB block.
        block.Capacity = std::max(blockSize, size);
        block.Data = std::make_unique_for_overwrite<std::byte[]>(block.Capacity);
        blocks_.push_back(std::move(block));
    }
    Block& last = blocks_.back();
    // Skipped for an empty run, where bytes may be null.
    if (size != 0)
        std::memcpy(last.Data.get() + last.Size, bytes, size);
    last.Size += size;
}

std::size_t ByteBlocks::Size() const {
    std::size_t size = 0;
    for (const Block& block : blocks_)
        size += block.Size;
    return size;
}

std::size_t ByteBlocks::Capacity() const {
    std::size_t capacity = 0;
    for (const Block& block : blocks_)
        capacity += block.Capacity;
    return capacity;
}

} // namespace db
