// The fuzz input read from its start as the targets need it: bytes, 32-bit numbers and texts with a length byte,
// zeros and empty texts once it is used up.
#pragma once

#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace fuzzing {

class Input {
public:
    Input(const std::uint8_t *data, std::size_t size) : data_(data), size_(size) {}
    bool more() const { return at_ < size_; }
    std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    int number()
    {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v = v << 8 | byte();
        return static_cast<int>(v);
    }
    QString text()
    {
        const std::size_t n = std::min<std::size_t>(byte(), size_ - at_);
        const QString s = QString::fromUtf8(reinterpret_cast<const char *>(data_ + at_), static_cast<qsizetype>(n));
        at_ += n;
        return s;
    }

private:
    const std::uint8_t *data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

} // namespace fuzzing
