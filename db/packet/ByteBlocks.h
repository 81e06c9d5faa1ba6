// A growing byte store made of separate blocks, so that it never copies what it
// holds to grow (a single buffer would briefly need twice its size).
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace db {

class ByteBlocks {
public:
    struct Block {
        std::unique_ptr<std::byte[]> Data;
        std::size_t Size = 0;
        std::size_t Capacity = 0;
    };

    static constexpr std::size_t blockSize = 64 * 1024;

    // Appends `size` bytes; a run is never split between two blocks.
    void Append(const std::byte* bytes, std::size_t size);

    const std::vector<Block>& Blocks() const { return blocks_; }
    std::size_t Size() const;
    std::size_t Capacity() const;

private:
    std::vector<Block> blocks_;
};

} // namespace db
