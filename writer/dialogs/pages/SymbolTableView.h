// The symbol table window (`TFInsSym`, "Insert symbol") over `TFInsSymModel`, and the entry the "Symbol" command
// runs.
#pragma once

#include "platform/RunModal.h"

#include "writer/dialogs/pages/SymbolTableModel.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;

class TFInsSym : public QDialog {
    Q_OBJECT
public:
    explicit TFInsSym(QWidget *parent = nullptr);

    TFInsSymModel Model;
    QTableWidget *Grid;
    QLabel *Magnifier;
    QPushButton *BOk, *BAnnulla;

    // Lays the table out in Model.FontName.
    void Fill();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// Shows the table in the font and gives the byte chosen; nothing after Cancel.
std::optional<unsigned char> RunSymbolDialog(QWidget *parent, const std::string &fontName,
                                             const TRunModal &runModal = {});
