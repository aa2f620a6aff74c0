// Qt's image reader bound (QImageReader::allocationLimit, in MB), which every picture the programs decode is held
// to, lowered for a test's scope and put back after it: a test of the bound then works on pictures of a few hundred
// kilobytes.
#pragma once

#include <QImageReader>

namespace testing_support {

class ImageReaderLimit {
public:
    explicit ImageReaderLimit(int megabytes) { QImageReader::setAllocationLimit(megabytes); }
    ~ImageReaderLimit() { QImageReader::setAllocationLimit(before_); }
    ImageReaderLimit(const ImageReaderLimit &) = delete;
    ImageReaderLimit &operator=(const ImageReaderLimit &) = delete;

private:
    int before_ = QImageReader::allocationLimit();
};

} // namespace testing_support
