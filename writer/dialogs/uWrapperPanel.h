// The raw-HTML panel that property dialogs place on a tab: an editor for a piece of HTML with references to the
// main document's objects, a template bar, reference and size buttons, clipboard and undo. The logic is
// wrapper::TWrapperPanelModel (uWrapperPanelModel.h); this is its view.
#pragma once

#include "writer/dialogs/uWrapperPanelModel.h"

#include <QFrame>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QWidget;

namespace plat {
class MemoryStream;
class Stream;
} // namespace plat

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

    // The host object's secondary stream: nil leaves the editor empty.
    void LoadFromStream(plat::Stream *stream);
    // 0 and Stream untouched while the text is unchanged; else Stream (made when nil) rewritten, and its size.
    std::int64_t SaveToStream(std::unique_ptr<plat::MemoryStream> &stream);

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
    QPlainTextEdit *EditHtml;

private:
    class Editor;
    void refreshTemplates();
    void refreshFile();
    void guarded(const std::function<void()> &action);

    std::unique_ptr<Editor> editor_;
    std::unique_ptr<wrapper::TWrapperPanelModel> model_;
    bool refreshing_ = false;
};
