// The undo entries of a text box: a range of whole paragraphs kept as tagged text, and a deleted selection kept
// with the embedded objects it held. A box is reached as a QObject (the entries of the control registries) that
// is also a TVekboxModel.
#pragma once

#if !__has_include(<PmWriterSide.h>)
#error "a writer-only header: only the writer's libraries have cmake/writer-side/ on their include path"
#endif

#include "document/uVekundo.h"

#include <string>
#include <vector>

class TVekboxModel;
class TVekTableCells;
class TVektesto;

namespace plat {
class Stream;
}

// A range of whole paragraphs of a box as tagged text (the undo-snapshot mode), put back in place of the
// paragraphs that stand there when it is restored.
class TboBackup : public TVekbackup {
public:
    // Records the paragraphs of the box's selection (the caret's paragraph when nothing is selected).
    static TboBackup *Create(QObject *box, int stack, const std::string &caption);
    // A command that changed the number of paragraphs names the paragraphs that now stand where the saved ones
    // were.
    void SetRange(TUndoTextPos first, TUndoTextPos last);
    QObject *Restore() override;

    TUndoTextPos RestoreFirst, RestoreLast;

private:
    TboBackup(int stack, std::string caption);
};

// A selection about to be deleted: the embedded objects inside it (registry index, kind, snapshot, and a table's
// cell ids) and the text of its paragraphs.
class TcancelBackup : public TVekbackup {
public:
    static TcancelBackup *Create(QObject *box, int stack, const std::string &caption);
    QObject *Restore() override;

    std::vector<int> ObjectIndexes;

private:
    TcancelBackup(int stack, std::string caption);
};

// A box's page background, its colour and picture as the box's background record keeps them
// (TVekboxModel::SaveBackground), put back with the page's own fields when it is restored.
class TbgBackup : public TVekbackup {
public:
    static TbgBackup *Create(QObject *box, int stack, const std::string &caption);
    QObject *Restore() override;

private:
    TbgBackup(int stack, std::string caption);
};
// The page text whose record keeps a box's background: the working page the box shows, else its page's working
// copy; nil for a box on no page.
TVektesto *BackgroundPageText(const TVekboxModel &box);

// A table's cell ids as an undo entry keeps them, so that the entries recorded in its cells find the cells again
// after the table is made anew: the byte count (rows x columns x 4), then each cell's registry index, row by row
// (a cell without one is registered first).
void WriteCellIds(TVekTableCells &cells, plat::Stream &out);
// Gives each cell its index back, in its page's control registry too. Ids of another shape belong to another state
// of the table and are passed over, as are the ids of a table that was not made again (nil).
void ReadCellIds(TVekTableCells *cells, plat::Stream &in);
// Puts a box into its page's control registry at Index (undo finds it there again).
void PutInRegistry(TVekboxModel &box, int index);
