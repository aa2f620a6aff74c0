// The window-attributes panel that link and pop-up dialogs place on their tabs: it hosts the form
// TFdatiFinestra, borrows the form's content panel while it lives, and edits one window record and the window's
// name through TDatiFinModel (WindowAttributesModel.h).
#pragma once

#include "writer/dialogs/panels/WindowAttributesModel.h"

#include <QFrame>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <string>

class QCheckBox;
class QLineEdit;
class QSpinBox;

// The hosted form: the controls on its content panel PanelFin.
class TFdatiFinestra : public QWidget {
    Q_OBJECT
public:
    explicit TFdatiFinestra(QWidget *parent = nullptr);

    QWidget *PanelFin;
    QLineEdit *Enome;
    std::array<QCheckBox *, 3> PairChecks;              // CBlt, CBwh, CBxy
    std::array<std::array<QSpinBox *, 2>, 3> PairEdits; // Eleft/Etop, Ewidth/Eheight, Ex/Ey
    std::array<QCheckBox *, 8> FlagChecks;              // in the order of DatiFinFlags
};

class TDatiFinPanel : public QFrame {
    Q_OBJECT
public:
    explicit TDatiFinPanel(QWidget *parent = nullptr);
    // Gives PanelFin back to the form before the form goes.
    ~TDatiFinPanel() override;

    TDatiFinModel Model;
    TFdatiFinestra *Form() const { return form_.get(); }

    void SetDefaults();
    // Null: the defaults; a stream shorter than a record raises plat::StreamError and changes nothing.
    void LoadFromStream(plat::Stream *stream);
    std::int64_t SaveToStream(std::unique_ptr<plat::MemoryStream> &stream);
    void UpdateControls();

    // The window's name, kept in the code page CodePage answers (Windows-1252 until a dialog gives its book's).
    std::string Nome() const;
    void SetNome(const std::string &name);
    void SetCodePage(std::function<int()> codePage) { codePage_ = std::move(codePage); }

private:
    void readControls();
    void writeControls();

    std::unique_ptr<TFdatiFinestra> form_;
    QPointer<QWidget> previousParent_;
    std::function<int()> codePage_;
    std::string name_; // the name as stored, while the field shows it
};
