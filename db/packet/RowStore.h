// A client dataset's rows in memory: the packet it received, kept as it came.
#pragma once

#include "db/packet/DataPacket.h"

#include <cstdint>
#include <vector>

namespace db {

class RowStore {
public:
    explicit RowStore(DataPacket packet) : packet_(std::move(packet)) {}

    std::uint64_t RecordCount() const { return packet_.RowCount; }
    std::uint32_t Lcid() const { return packet_.Lcid; }
    const std::vector<ColumnDescription>& Columns() const { return packet_.Columns; }
    const ByteBlocks& Bytes() const { return packet_.Rows; }

private:
    DataPacket packet_;
};

} // namespace db
