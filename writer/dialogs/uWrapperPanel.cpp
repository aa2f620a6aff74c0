/*
 * Builds the panel's widgets and carries data between them and the model. A click runs a lambda
 * that calls the model, the model changes the text through the Editor adapter, and the guarded
 * actions then read the file label, Save button and template list back from the model. SetKind and
 * SetCanIns write the model's state and the visibility of the controls in one go, so the two stay
 * in step. Stored text passes through LoadFromStream and SaveToStream as plain bytes. The Editor
 * has to exist before the model, which is given a raw pointer to it.
 */
#include "writer/dialogs/uWrapperPanel.h"

#include "platform/ByteStream.h"
#include "platform/Prompter.h"
#include "platform/Win1252.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTextCursor>
#include <QVBoxLayout>

#include <stdexcept>

// The text box as the model's editor: engine text in, engine text out, the caret where the box has it.
class TWrapperPanel::Editor : public wrapper::TWrapperEditor {
public:
    // The box is borrowed: it is a child widget of the panel, which deletes it.
    explicit Editor(QPlainTextEdit *box) : box_(box) {}
    void Clear() override
    {
        // The document emits nothing while it is emptied, so slots connected to it, such as the
        // one updating the Undo button, do not run from here.
        const QSignalBlocker quiet(box_->document());
        box_->clear();
    }
    // textCursor() returns a copy, but insertText edits the shared document, replacing a selection
    // if there is one, and the visible caret ends up behind the inserted text.
    void PasteText(const std::string &text) override { box_->textCursor().insertText(plat::toQString(text)); }
    bool InsertCode(const std::string &code) override
    {
        // The click that led here may have moved the focus to a button; taking it back lets the
        // user go on typing after the inserted code.
        box_->setFocus();
        box_->textCursor().insertText(plat::toQString(code));
        return true;
    }
    std::string Text() const override { return plat::fromQString(box_->toPlainText()); }
    void CaretToStart() override { box_->moveCursor(QTextCursor::Start); }
    // The flag belongs to the document. PasteText raises it just as typing does, so whoever fills
    // the box has to lower it again if the text is to count as unchanged.
    bool Modified() const override { return box_->document()->isModified(); }
    void SetModified(bool modified) override { box_->document()->setModified(modified); }

private:
    QPlainTextEdit *box_;
};

namespace {

// The parent owns the new button, so the returned pointer is only for keeping and connecting.
QPushButton *button(const char *caption, QWidget *parent, QLayout *layout)
{
    auto *b = new QPushButton(QString::fromLatin1(caption), parent);
    layout->addWidget(b);
    return b;
}

} // namespace

TWrapperPanel::TWrapperPanel(QWidget *parent, std::string programFolder) : QFrame(parent)
{
    if (programFolder.empty())
        programFolder = QCoreApplication::applicationDirPath().toStdString();
    auto *layout = new QVBoxLayout(this);
    Label1 = new QLabel(this);
    Label1->setWordWrap(true);
    Label1->setTextFormat(Qt::PlainText); // the sentences name tags such as <A>
    layout->addWidget(Label1);

    PanelNormal2 = new QWidget(this);
    auto *templates = new QHBoxLayout(PanelNormal2);
    templates->setContentsMargins(0, 0, 0, 0);
    templates->addWidget(new QLabel(QStringLiteral("Choose a template:"), PanelNormal2));
    CBmodelli = new QComboBox(PanelNormal2);
    CBmodelli->setMinimumWidth(160);
    templates->addWidget(CBmodelli, 1);
    BLoad = button("&Load...", PanelNormal2, templates);
    BSaveAs = button("&Save...", PanelNormal2, templates);
    BSave = button("Save", PanelNormal2, templates);
    // Stays hidden until refreshFile finds that the model wants it shown.
    BSave->setVisible(false);
    layout->addWidget(PanelNormal2);

    PanelNormal1 = new QWidget(this);
    auto *refs = new QHBoxLayout(PanelNormal1);
    refs->setContentsMargins(0, 0, 0, 0);
    BImage = button("insert image ref...", PanelNormal1, refs);
    BImageGeneric = button("generic ref. only", PanelNormal1, refs);
    BLink = button("insert page or file ref...", PanelNormal1, refs);
    BLinkGeneric = button("generic ref. only", PanelNormal1, refs);
    BTextPage = button("insert text page...", PanelNormal1, refs);
    BMainObject = button("main object...", PanelNormal1, refs);
    BMainGeneric = button("insert", PanelNormal1, refs);
    LSize = new QLabel(QStringLiteral("Size (X,Y):"), PanelNormal1);
    refs->addWidget(LSize);
    BSizeX = button("X", PanelNormal1, refs);
    EditX = new QSpinBox(PanelNormal1);
    EditY = new QSpinBox(PanelNormal1);
    for (QSpinBox *edit : {EditX, EditY}) {
        edit->setRange(0, 99999);
        edit->setValue(70);
    }
    refs->addWidget(EditX);
    BSizeY = button("Y", PanelNormal1, refs);
    refs->addWidget(EditY);
    CBPercent = new QCheckBox(QStringLiteral("%"), PanelNormal1);
    refs->addWidget(CBPercent);
    refs->addStretch();
    layout->addWidget(PanelNormal1);

    PanelProt = new QWidget(this);
    auto *prot = new QHBoxLayout(PanelProt);
    prot->setContentsMargins(0, 0, 0, 0);
    BParameter = button("Insert parameter", PanelProt, prot);
    BFile = button("Insert file", PanelProt, prot);
    prot->addStretch();
    PanelProt->setVisible(false);
    layout->addWidget(PanelProt);

    EditHtml = new QPlainTextEdit(this);
    EditHtml->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    layout->addWidget(EditHtml, 1);

    auto *bottom = new QHBoxLayout;
    BCut = button("Cut", this, bottom);
    BCopy = button("Copy", this, bottom);
    BPaste = button("Paste", this, bottom);
    BUndo = button("Undo", this, bottom);
    for (QPushButton *b : {BCut, BCopy, BPaste, BUndo})
        b->setToolTip(b->text());
    Lfile = new QLabel(QStringLiteral("..."), this);
    bottom->addWidget(Lfile, 1);
    layout->addLayout(bottom);

    editor_ = std::make_unique<Editor>(EditHtml);
    model_ = std::make_unique<wrapper::TWrapperPanelModel>(std::move(programFolder), editor_.get());
    // The object, size and text-page controls start hidden until the host asks for them. The call
    // writes to model_, so it cannot move above the model's creation.
    SetCanIns(false, false, false);

    // activated fires for a choice by the user, not for setCurrentIndex. The refreshing_ test also
    // keeps a refill of the list from loading a template over the text.
    connect(CBmodelli, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        if (!refreshing_)
            guarded([&] { model_->ChooseTemplate(index); });
    });
    connect(BLoad, &QPushButton::clicked, this, [this] { guarded([&] { model_->Load(); }); });
    connect(BSaveAs, &QPushButton::clicked, this, [this] {
        guarded([&] {
            model_->SaveAs();
            refreshTemplates();
        });
    });
    connect(BSave, &QPushButton::clicked, this, [this] { guarded([&] { model_->Save(); }); });
    // Subtype and generic are captured by value, because the parameters of this helper are gone by
    // the time the button is clicked.
    const auto ref = [this](QPushButton *b, int subtype, bool generic) {
        connect(b, &QPushButton::clicked, this,
                [this, subtype, generic] { model_->InsertReference(subtype, generic); });
    };
    ref(BImage, wrapper::RefImage, false);
    ref(BImageGeneric, wrapper::RefImage, true);
    ref(BLink, wrapper::RefLink, false);
    ref(BLinkGeneric, wrapper::RefLink, true);
    ref(BTextPage, wrapper::RefTextPage, false);
    ref(BMainObject, wrapper::RefMainObject, false);
    ref(BMainGeneric, wrapper::RefMainObject, true);
    ref(BSizeX, wrapper::RefSizeX, true);
    ref(BSizeY, wrapper::RefSizeY, true);
    connect(BCut, &QPushButton::clicked, EditHtml, &QPlainTextEdit::cut);
    connect(BCopy, &QPushButton::clicked, EditHtml, &QPlainTextEdit::copy);
    connect(BPaste, &QPushButton::clicked, EditHtml, &QPlainTextEdit::paste);
    connect(BUndo, &QPushButton::clicked, EditHtml, &QPlainTextEdit::undo);
    // Undo asks the document instead of using the signal's argument, so one lambda serves both
    // signals and also the direct call below, which sets the first state before any signal has
    // come.
    const auto enableClipboard = [this] {
        const bool selection = EditHtml->textCursor().hasSelection();
        BCut->setEnabled(selection);
        BCopy->setEnabled(selection);
        BUndo->setEnabled(EditHtml->document()->isUndoAvailable());
    };
    connect(EditHtml, &QPlainTextEdit::selectionChanged, this, enableClipboard);
    connect(EditHtml->document(), &QTextDocument::undoAvailable, this, enableClipboard);
    enableClipboard();
}

// Defined here because Editor is a complete type only in this file, which unique_ptr needs to
// delete it. The text box goes later, with the QWidget base, so it outlives both.
TWrapperPanel::~TWrapperPanel()
{
    model_.reset(); // the model reaches the editor until it goes
}

// Runs the action at once and shows a std::exception as a message instead of letting it leave the
// slot. The refresh follows in both cases, since a failed action may already have changed the
// model.
void TWrapperPanel::guarded(const std::function<void()> &action)
{
    try {
        action();
    } catch (const std::exception &error) {
        plat::prompter().message({"", error.what(), plat::MsgIcon::Error, plat::MsgButtons::Ok});
    }
    refreshFile();
    refreshTemplates();
}

void TWrapperPanel::refreshTemplates()
{
    refreshing_ = true;
    // Clearing and refilling would emit index changes. The current index is set last, as clear()
    // drops it; -1 leaves no entry chosen.
    const QSignalBlocker quiet(CBmodelli);
    CBmodelli->clear();
    for (const std::string &name : model_->Templates())
        CBmodelli->addItem(QString::fromStdString(name));
    CBmodelli->setCurrentIndex(model_->TemplateIndex());
    refreshing_ = false;
}

void TWrapperPanel::refreshFile()
{
    Lfile->setText(QString::fromStdString(model_->FileLabel()));
    BSave->setVisible(model_->SaveVisible());
}

void TWrapperPanel::SetCaption(const std::string &caption)
{
    model_->Caption = caption;
    Label1->setText(plat::toQString(caption));
}

void TWrapperPanel::SetKind(wrapper::TWrapperKind kind)
{
    // With an unchanged kind nothing is touched, so the visibilities set in the constructor have
    // to match the model's initial kind.
    if (kind == model_->Kind)
        return;
    model_->Kind = kind;
    const bool normal = kind == wrapper::TWrapperKind::wkNormal;
    PanelNormal1->setVisible(normal);
    PanelNormal2->setVisible(normal);
    PanelProt->setVisible(!normal);
}

void TWrapperPanel::SetMask(const std::string &mask)
{
    guarded([&] { model_->SetMask(mask); });
}

void TWrapperPanel::SetCanIns(bool object, bool size, bool text)
{
    model_->CanInsObj = object;
    model_->CanInsDim = size;
    model_->CanInsText = text;
    BMainObject->setVisible(object);
    BMainGeneric->setVisible(object);
    // The element type is spelled out because the list mixes labels, buttons, spin boxes and a
    // check box, from which no common type can be deduced.
    for (QWidget *w : std::initializer_list<QWidget *>{LSize, BSizeX, BSizeY, EditX, EditY, CBPercent})
        w->setVisible(size);
    BTextPage->setVisible(text);
}

int TWrapperPanel::GetSizeX() const
{
    return EditX->value();
}
int TWrapperPanel::GetSizeY() const
{
    return EditY->value();
}
// The spin box clamps to its range: 120000 becomes 99999 and -5 becomes 0.
void TWrapperPanel::SetSizeX(int value)
{
    EditX->setValue(value);
}
void TWrapperPanel::SetSizeY(int value)
{
    EditY->setValue(value);
}
bool TWrapperPanel::IsPercent() const
{
    return CBPercent->isChecked();
}
void TWrapperPanel::SetPercent(bool percent)
{
    CBPercent->setChecked(percent);
}

void TWrapperPanel::LoadFromStream(plat::Stream *stream)
{
    // Nil is handed on as nil, so the model can tell a missing stream from an empty one, which
    // arrives as an empty string.
    if (!stream) {
        model_->LoadFromStream(nullptr);
        return;
    }
    std::string bytes(static_cast<std::size_t>(stream->size()), '\0');
    // Reads from the start wherever the caller left the position. The resize then cuts the buffer
    // to the bytes really read, so a short read leaves no zero bytes at the end of the text.
    stream->setPosition(0);
    bytes.resize(stream->read(bytes.data(), bytes.size()));
    model_->LoadFromStream(&bytes);
}

std::int64_t TWrapperPanel::SaveToStream(std::unique_ptr<plat::MemoryStream> &stream)
{
    std::optional<std::string> bytes;
    if (model_->SaveToStream(bytes) == 0)
        return 0;
    if (!stream)
        stream = std::make_unique<plat::MemoryStream>();
    // Emptied before writing, since a shorter text would otherwise leave the tail of the former
    // one behind it.
    stream->clear();
    stream->write(bytes->data(), bytes->size());
    return stream->size();
}
