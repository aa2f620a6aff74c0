// The shell's system image lists: one icon per file type, looked up by the type's name (no file is created),
// each type's icon kept once at a stable index. Index 0 is the generic document icon.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <string>

namespace plat {

class SystemImageList {
public:
    explicit SystemImageList(int iconSize) : size_(iconSize) {}
    int iconSize() const { return size_; }
    int count() const;
    QIcon icon(int index) const;
    QPixmap pixmap(int index) const { return icon(index).pixmap(size_, size_); }

private:
    int size_;
};

// The index of the icon of the file type that `fileName` (a name, or an extension with its dot) belongs to.
int systemIconIndex(const std::string &fileName);
// How many type look-ups the shell answered so far (callers cache; tests check they do).
int systemIconLookups();

const SystemImageList &smallSystemImages(); // 16 pixels
const SystemImageList &largeSystemImages(); // 32 pixels

} // namespace plat
