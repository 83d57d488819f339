// A few records looked for in a pass over a long list of records: one bit
// test tells most records of the list apart before the few are searched.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

template <typename Record>
class record_set {
public:
    record_set() = default;
    explicit record_set(std::vector<const Record*> records) : records_(std::move(records))
    {
        std::sort(records_.begin(), records_.end(), std::less<const Record*>());
        records_.erase(std::unique(records_.begin(), records_.end()), records_.end());
        for (const Record* record : records_)
            bits_ |= bit(record);
    }

    bool empty() const { return records_.empty(); }
    bool contains(const Record* record) const
    {
        return (bits_ & bit(record)) != 0
               && std::binary_search(records_.begin(), records_.end(), record,
                                     std::less<const Record*>());
    }

private:
    // Records lie at least 16 bytes apart.
    static std::uint64_t bit(const Record* record)
    {
        return std::uint64_t(1) << ((reinterpret_cast<std::uintptr_t>(record) >> 4) & 63);
    }

    std::vector<const Record*> records_;
    std::uint64_t bits_ = 0;
};
