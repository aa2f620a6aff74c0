// An output file that replaces its target only when it is complete: written beside the target under a temporary
// name and renamed over it on commit, removed when it is abandoned.
#pragma once

#include "ByteStream.h"

#include <memory>
#include <string>

namespace plat {

class ReplacingFile {
public:
    // Throws FileOpenError when the temporary file cannot be created beside `target`.
    explicit ReplacingFile(std::string target);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile &) = delete;
    ReplacingFile &operator=(const ReplacingFile &) = delete;

    Stream &stream() { return *stream_; }
    // Flushes and renames over the target; throws StreamError when that fails (the target is then unchanged).
    void commit();

private:
    std::string target_;
    std::string temp_;
    std::unique_ptr<FileStream> stream_;
    bool committed_ = false;
};

} // namespace plat
