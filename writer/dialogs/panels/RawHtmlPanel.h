// The raw-HTML panel that property dialogs place on a tab: an editor for a piece of HTML with references to the
// main document's objects, a template bar, reference and size buttons, clipboard and undo. The logic is
// wrapper::TWrapperPanelModel (RawHtmlPanelModel.h); this is its view. The editor is a frame set in wrapper mode
// (plain text only) showing the one page of a private document, whose references resolve in the main document.
#pragma once

#include "writer/dialogs/panels/RawHtmlPanelModel.h"
#include "platform/RunModal.h"

#include <QFrame>
#include <QListWidget>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QSpinBox;
class QWidget;
class TVekframeSet;
class TVekoggetto;
class TVekset;

namespace plat {
class MemoryStream;
class Stream;
} // namespace plat

// The list that drops below a button of the prototype kind: a top-most pop-up of the entries, the first current.
// It reports once, when it closes: the accepted row, or nothing.
class TFloatListBox : public QListWidget {
    Q_OBJECT
public:
    TFloatListBox(std::vector<std::string> items, QWidget *button);
    ~TFloatListBox() override;
    const wrapper::TFloatListModel &Model() const { return model_; }
    std::function<void(std::optional<int> chosen)> OnClosed;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void handle(wrapper::TFloatListModel::Event event, int row = -1);

    wrapper::TFloatListModel model_;
    bool reported_ = false;
};

class TWrapperPanel : public QFrame {
    Q_OBJECT
public:
    // ProgramFolder: where "HtmlTemplates" lives; empty: the folder of the running program.
    explicit TWrapperPanel(QWidget *parent = nullptr, std::string programFolder = {});
    ~TWrapperPanel() override;

    wrapper::TWrapperPanelModel &Model() { return *model_; }

    void SetCaption(const std::string &caption);
    void SetKind(wrapper::TWrapperKind kind);
    void SetMask(const std::string &mask);
    void SetCanIns(bool object, bool size, bool text);
    int GetSizeX() const;
    int GetSizeY() const;
    void SetSizeX(int value);
    void SetSizeY(int value);
    bool IsPercent() const;
    void SetPercent(bool percent);
    // The main document: the private document's references resolve in it.
    void SetMainVekset(TVekset *document);
    TVekset *MainVekset() const;
    // What a host dialog gives the panel: the main document, and its answer to the reference buttons. Pick is the
    // host's own and is read when a button asks, so the host may fill it after making the panel.
    void JoinHost(TVekset *mainDocument, const wrapper::TReferencePick &pick);
    // The private document the editor shows.
    TVekset &PrivateDocument() { return *Vekset1; }

    // The host object's secondary stream: nil leaves the editor empty.
    void LoadFromStream(plat::Stream *stream);
    // 0 and Stream untouched while the text is unchanged; else Stream (made when nil) rewritten, and its size.
    std::int64_t SaveToStream(std::unique_ptr<plat::MemoryStream> &stream);

    // The editor's commands, as the buttons and menus run them.
    void CutClick();
    void CopyClick();
    void PasteClick();
    void UndoClick();
    void SelectAllClick();
    // "&Properties..." on a reference object of the editor.
    void ReferenceProperties(TVekoggetto &object);
    // Buttons and menu entries shown and enabled as the model says.
    void UpdateCommands();
    // The floating list of the prototype kind while it is open.
    TFloatListBox *FloatList() const { return floatList_.data(); }
    // How the choice list of a parameter or file reference runs (tests answer it).
    TRunModal RunModal;
    // A click on the information bar or on the reference bar (outside its buttons).
    std::function<void()> OnClick;

    // The controls, for the host and for tests.
    QLabel *Label1;
    QWidget *PanelNormal1, *PanelNormal2, *PanelProt;
    QComboBox *CBmodelli;
    QPushButton *BLoad, *BSaveAs, *BSave;
    QPushButton *BImage, *BImageGeneric, *BLink, *BLinkGeneric, *BTextPage, *BMainObject, *BMainGeneric;
    QLabel *LSize;
    QPushButton *BSizeX, *BSizeY;
    QSpinBox *EditX, *EditY;
    QCheckBox *CBPercent;
    QPushButton *BParameter, *BFile;
    QPushButton *BCut, *BCopy, *BPaste, *BUndo;
    QLabel *Lfile;
    TVekframeSet *EditHtml;
    // The editor's menu, and the menu of a reference object in it.
    QMenu *PopupEditor, *PopupReference;
    QMenu *InsertMenu;
    QAction *InsertSeparator;
    QAction *MImage, *MImageGeneric, *MLink, *MLinkGeneric, *MTextPage, *MSizeX, *MSizeY, *MMainObject, *MMainGeneric;
    QAction *MCut, *MCopy, *MPaste, *MLoad, *MSave, *MSelectAll, *MUndo;
    QAction *RProperties, *RCut, *RCopy;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class Editor;
    void buildMenus();
    void refreshTemplates();
    void refreshFile();
    void guarded(const std::function<void()> &action);
    void dropFloatList(QPushButton *button, bool files);
    // The reference control the reference menu was opened on.
    QObject *menuReference() const;

    std::unique_ptr<TVekset> Vekset1;
    std::unique_ptr<Editor> editor_;
    std::unique_ptr<wrapper::TWrapperPanelModel> model_;
    QPointer<TFloatListBox> floatList_;
    bool refreshing_ = false;
};
