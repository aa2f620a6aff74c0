// The list of the files an HTML export produces for the current export folder and naming rule, with their sizes,
// as the export dialog shows it: a model without widgets (the dialog's view shows its rows and columns).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TVektoHtml;
class TVekset;

enum TOxListType { ltHtml, ltOneFile, ltManyFiles };

class TVekListHtmlToTx {
public:
    struct Row {
        std::string Caption;
        // "Size", "Type", "File", "Size", "File for frame", "Version".
        std::vector<std::string> SubItems;
        std::int32_t Data = -1;    // the object identifier; -1 for the style sheet
        std::string IconExtension; // the shell icon shown: that of a ".ini" or a ".txt" file
    };

    static const std::vector<std::string> &Columns();

    // The list's own sort keys, inside the class: the file views of the foundation sort by date where this list
    // sorts by version, under the same names.
    enum TFileSortType { fsName, fsSize, fsType, fsVersion };

    TFileSortType FileSortType = fsType;
    TVektoHtml *LinkedVektoHtml = nullptr;
    TOxListType ListType = ltHtml;
    bool RightMouseSelect = true;
    std::function<void()> OnReload;

    const std::vector<Row> &Rows() const { return rows_; }
    void FillList();
    void SetFileSortType(TFileSortType value);
    // Sorts by the clicked column (0 name, 1 size, 2 type, 6 version; others do nothing), leaving FileSortType.
    void ColumnClick(int column);
    // The object of the edited row takes the new caption as its name.
    void ItemEdited(std::size_t row, const std::string &caption);
    TVekset *LinkedDocument() const;
    // Forgets the converter (it is going away).
    void Notification(const TVektoHtml *removed);

private:
    void sort(TFileSortType kind);
    std::vector<Row> rows_;
};
