/*
 * Connects two designer forms to their models and runs them as dialogs. EditLocalSave and
 * EditCameraCycler each build a form, fill its model, show it, and store the model only when the
 * dialog was accepted. An event filter watches the focus: entering a checked box remembers its
 * text, and leaving it has the model accept or replace what was typed. The local save form reads
 * its boxes together after OK, while the cycler's lists write each choice into the model at once
 * and are rebuilt when a row is added or deleted.
 */
#include "camera/options/UploadDialogsView.h"
#include "ui_CameraCyclerView.h"
#include "ui_StillFrameOptionsView.h"

#include "camera/profiles/FormUtilsView.h"
#include "camera/profiles/ProfileText.h"
#include "platform/Win1252.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace cam {

namespace {

// OK accepts the dialog, Cancel rejects it.
void JoinOkCancel(QDialog *dialog, QPushButton *ok, QPushButton *cancel)
{
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
}

} // namespace

// Local save settings.

TStillFrameOptionsFrm::TStillFrameOptionsFrm(QWidget *parent) : QDialog(parent)
{
    // The ui object only holds pointers and goes when the constructor ends. The widgets belong to
    // the form, so the members copied from it stay valid.
    Ui::StillFrameOptionsFrm ui;
    ui.setupUi(this);
    txtGrabFileName = ui.txtGrabFileName;
    txtGrabFolder = ui.txtGrabFolder;
    btnBrowse = ui.btnBrowse;
    optIncrementMethod[0] = ui.optIncrementMethod0;
    optIncrementMethod[1] = ui.optIncrementMethod1;
    optIncrementMethod[2] = ui.optIncrementMethod2;
    txtIncrementIndex = ui.txtIncrementIndex;
    txtIncrementFileCount = ui.txtIncrementFileCount;
    txtIncrementIndex->Setup(TStillFrameOptions::IndexRange, 4);
    txtIncrementFileCount->Setup(TStillFrameOptions::CountRange, 4);
    ui.lblIncrementIndex->setBuddy(txtIncrementIndex->Edit);
    ui.lblIncrementFileCount->setBuddy(txtIncrementFileCount->Edit);
    btnOk = ui.btnOk;
    btnCancel = ui.btnCancel;
    JoinOkCancel(this, btnOk, btnCancel);

    // Names of this computer's folder and files: kept as the file system spells them.
    SetLocalNameBox(txtGrabFolder);
    SetLocalNameBox(txtGrabFileName);
    // Only the file name is checked on leaving; the folder box has no such filter and is read at
    // Browse or OK.
    txtGrabFileName->installEventFilter(this);
    connect(btnBrowse, &QPushButton::clicked, this, [this] {
        // Typed text is not in the model yet, and Browse opens at the model's folder, so the box
        // is copied over first.
        model_.Folder = LocalName(txtGrabFolder->text());
        if (model_.Browse())
            txtGrabFolder->setText(LocalNameText(model_.Folder));
    });
}

void TStillFrameOptionsFrm::ShowModel()
{
    txtGrabFolder->setText(LocalNameText(model_.Folder));
    txtGrabFileName->setText(LocalNameText(model_.FileName));
    // A method outside 0 to 2 matches no button here.
    for (int i = 0; i < 3; ++i)
        optIncrementMethod[i]->setChecked(model_.Method == i);
    txtIncrementIndex->SetPosition(model_.Index);
    txtIncrementFileCount->SetPosition(model_.Count);
}

void TStillFrameOptionsFrm::ReadBoxes()
{
    model_.Folder = LocalName(txtGrabFolder->text());
    model_.FileName = LocalName(txtGrabFileName->text());
    // With neither of the first two buttons checked the method is 2, even when no button is
    // checked at all.
    model_.Method = optIncrementMethod[0]->isChecked() ? 0 : optIncrementMethod[1]->isChecked() ? 1 : 2;
    model_.Index = txtIncrementIndex->Position();
    model_.Count = txtIncrementFileCount->Position();
}

void TStillFrameOptionsFrm::EditEntered(QWidget *edit)
{
    // Kept trimmed, as the text to compare with or return to when the box is left.
    if (edit == txtGrabFileName)
        model_.Remembered = Trimmed(LocalName(txtGrabFileName->text()));
}

void TStillFrameOptionsFrm::EditLeft(QWidget *edit)
{
    if (edit == txtGrabFileName)
        ShowLeave(txtGrabFileName, model_.LeaveFileName(LocalName(txtGrabFileName->text())));
}

bool TStillFrameOptionsFrm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtGrabFileName) {
        if (event->type() == QEvent::FocusIn)
            EditEntered(txtGrabFileName);
        else if (event->type() == QEvent::FocusOut)
            EditLeft(txtGrabFileName);
    }
    // The focus event goes on to the box itself; the filter only looks at it.
    return QDialog::eventFilter(watched, event);
}

bool EditLocalSave(TUserProfile &working, QWidget *parent, const std::function<int(TStillFrameOptionsFrm &)> &run)
{
    TStillFrameOptionsFrm dlg(parent);
    dlg.Model().Fill(working);
    dlg.ShowModel();
    // Anything but Accepted returns before the boxes are read, so Store never sees cancelled
    // input.
    if ((run ? run(dlg) : dlg.exec()) != QDialog::Accepted)
        return false;
    dlg.ReadBoxes();
    dlg.Model().Store(working);
    return true;
}

// Camera cycler.

TCameraCyclerFrm::TCameraCyclerFrm(QWidget *parent) : QDialog(parent)
{
    Ui::CameraCyclerFrm ui;
    ui.setupUi(this);
    btnAddTimer = ui.btnAddTimer;
    btnDeleteTimer = ui.btnDeleteTimer;
    ScrollBox = ui.ScrollBox;
    Panel = ui.Panel;
    txtCamCyclerInterval = ui.txtCamCyclerInterval;
    txtCamCyclerInterval->Setup(TCameraCycler::IntervalRange, 5);
    ui.lblInterval->setBuddy(txtCamCyclerInterval->Edit);
    btnOk = ui.btnOk;
    btnCancel = ui.btnCancel;
    JoinOkCancel(this, btnOk, btnCancel);

    txtCamCyclerInterval->Edit->installEventFilter(this);
    // A step of the arrows does not take the focus from the box, so it is committed here by the
    // same path as leaving it.
    txtCamCyclerInterval->OnStep = [this] { EditLeft(txtCamCyclerInterval->Edit); };
    connect(btnAddTimer, &QToolButton::clicked, this, [this] {
        model_.Add();
        ShowRows();
        // Add appends, so the new row is the last one. Before the form is shown no focus is set
        // here; showEvent picks the first row then.
        if (shown_ && !Cameras.empty())
            Cameras.back()->setFocus();
    });
    connect(btnDeleteTimer, &QToolButton::clicked, this, [this] {
        model_.Delete();
        // Runs whatever the answer to the question was. The focus then goes to the last row, which
        // makes it the current one through the event filter.
        ShowRows();
        if (!Cameras.empty())
            Cameras.back()->setFocus();
    });
}

// Deletes all the lists and makes new ones, so that names, row numbers and captured indexes agree
// with the model again. It must not be called from a signal of one of these lists, as that would
// destroy the sender.
void TCameraCyclerFrm::ShowRows()
{
    for (QComboBox *box : Cameras)
        delete box;
    for (QComboBox *box : Servers)
        delete box;
    Cameras.clear();
    Servers.clear();
    // The cast is unchecked: the form's Panel must have a vertical box layout.
    auto *rows = static_cast<QVBoxLayout *>(Panel->layout());
    for (std::size_t i = 0; i < model_.Rows.size(); ++i) {
        const int n = static_cast<int>(i);
        auto *camera = new QComboBox;
        auto *server = new QComboBox;
        camera->setObjectName(QString("cbCamera%1").arg(n));
        server->setObjectName(QString("cbServer%1").arg(n));
        for (const std::string &name : model_.DeviceNames)
            camera->addItem(LocalNameText(name));
        for (const std::string &name : model_.ServerNames)
            server->addItem(QText(name));
        // The first item added to an empty list selects itself, so the model's index is set after
        // filling; -1 leaves the list with nothing chosen. The signals are connected further down,
        // so showing the model does not mark it as modified.
        camera->setCurrentIndex(model_.Rows[i].Camera);
        server->setCurrentIndex(model_.Rows[i].Server);
        // The event filter reads this number back to learn which row got the focus.
        SetTag(camera, n);
        SetTag(server, n);
        auto *row = new QHBoxLayout;
        row->addWidget(camera, 1);
        row->addWidget(server, 1);
        // The lists were made without a parent, and inserting their layout gives them to Panel.
        // Going in at n puts the new rows ahead of the emptied old ones and of whatever else the
        // layout holds.
        rows->insertLayout(n, row);
        for (QComboBox *box : {camera, server})
            box->installEventFilter(this);
        // The captured row number stays right because adding or deleting a row rebuilds all of
        // them.
        connect(camera, &QComboBox::currentIndexChanged, this, [this, n](int i) { model_.SelectCamera(n, i); });
        connect(server, &QComboBox::currentIndexChanged, this, [this, n](int i) { model_.SelectServer(n, i); });
        Cameras.push_back(camera);
        Servers.push_back(server);
    }
    // Empty row layouts left by deleted lists go too, so the rows stay together.
    for (int i = rows->count() - 1; i >= 0; --i)
        if (auto *l = rows->itemAt(i)->layout(); l && l->count() == 0)
            delete rows->takeAt(i);
    txtCamCyclerInterval->SetPosition(model_.Interval);
    // Scrolls to the end, where an added row stands.
    ScrollBox->verticalScrollBar()->setValue(ScrollBox->verticalScrollBar()->maximum());
    UpdateDelete();
}

// Has to follow each change of the current row: ShowRows calls it after a rebuild, the event
// filter after a move of the focus.
void TCameraCyclerFrm::UpdateDelete()
{
    btnDeleteTimer->setEnabled(model_.DeleteEnabled());
}

void TCameraCyclerFrm::EditEntered(QWidget *edit)
{
    if (edit == txtCamCyclerInterval->Edit)
        model_.Remembered = Trimmed(EngineText(txtCamCyclerInterval->Edit->text()));
}

void TCameraCyclerFrm::EditLeft(QWidget *edit)
{
    if (edit == txtCamCyclerInterval->Edit)
        ShowLeave(txtCamCyclerInterval->Edit, model_.LeaveInterval(EngineText(txtCamCyclerInterval->Edit->text())));
}

bool TCameraCyclerFrm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtCamCyclerInterval->Edit) {
        if (event->type() == QEvent::FocusIn)
            EditEntered(txtCamCyclerInterval->Edit);
        else if (event->type() == QEvent::FocusOut)
            EditLeft(txtCamCyclerInterval->Edit);
    } else if (event->type() == QEvent::FocusIn && qobject_cast<QComboBox *>(watched)) {
        // The row stays current when its list loses the focus, so the delete button still knows
        // which one is meant.
        model_.Enter(Tag(watched));
        UpdateDelete();
    }
    return QDialog::eventFilter(watched, event);
}

void TCameraCyclerFrm::showEvent(QShowEvent *event)
{
    shown_ = true;
    // Loading left the last row current; the focus given here makes it the first one when the
    // focus event arrives.
    if (!Cameras.empty())
        Cameras.front()->setFocus();
    QDialog::showEvent(event);
}

bool EditCameraCycler(TUserProfile &working, const std::vector<std::string> &devices, int defaultCamera,
                      const std::vector<std::string> &servers, int defaultServer, QWidget *parent,
                      const std::function<int(TCameraCyclerFrm &)> &run)
{
    TCameraCyclerFrm dlg(parent);
    TCameraCycler &m = dlg.Model();
    // The names and defaults must be set before Fill, which looks up each camera and server in
    // them. Filled first, every row would end up at -1.
    m.DeviceNames = devices;
    m.DefaultCamera = defaultCamera;
    m.ServerNames = servers;
    m.DefaultServer = defaultServer;
    m.Fill(working);
    dlg.ShowRows();
    if ((run ? run(dlg) : dlg.exec()) != QDialog::Accepted)
        return false;
    // No boxes are read here, since the lists and the interval box have already written to the
    // model. OK without a change returns false, the same as Cancel.
    return m.Store(working);
}

} // namespace cam
