// The "Program options" dialog: a thin view over TProgramOptions (uProgramOptions.h). Its controls show the
// model's state; OK copies them back and lets the model write.
#pragma once

#include "writer/options/uProgramOptions.h"

#include <QDialog>
#include <QListWidget>
#include <map>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidgetItem;
class QButtonGroup;
class QSpinBox;
class QTabWidget;
class QWidget;
class TOxSpellChecker;

namespace writeroptions {

// The program's speller seen through the dialog's needs.
class TOxProgramSpeller : public ProgramSpeller {
public:
    explicit TOxProgramSpeller(TOxSpellChecker &checker) : checker_(checker) {}
    std::vector<TSpellerLanguageEntry> Languages() override;
    bool IsOpen() override;
    int Language() override;
    bool Reopen(int lcid) override;
    TSpellOptions Options() override;
    void SetOptions(TSpellOptions options) override;
    bool ShowProgress() override;
    void SetShowProgress(bool on) override;

private:
    TOxSpellChecker &checker_;
};

// A list whose row captions are edited in place and that tells when one is.
// A list whose rows' captions are edited in place.
class TCaptionList : public QListWidget {
public:
    using QListWidget::QListWidget;
    bool editing() const { return state() == EditingState; }
};

class TFopzProg : public QDialog {
    Q_OBJECT
public:
    enum class Tab { Editor, Browser, Extensions };
    TFopzProg(ProgramOptionsHost host, Tab tab = Tab::Editor, QWidget *parent = nullptr);

    TProgramOptions &Model() { return model_; }
    QTabWidget *Tabs() const { return tabs_; }
    QListWidget *ListViewExt() const;
    // The two explanation lines above the extension list (a caller says why it opened the dialog there); an
    // empty line is hidden.
    void ExplainExtensions(const std::string &first, const std::string &second);
    QLabel *ExtensionsLabel1 = nullptr, *ExtensionsLabel2 = nullptr;
    // True while a row caption is being edited; the dialog may not close then.
    bool CaptionEdited();

    void BOkClick();
    // Cancel: refused while a caption is edited, like closing.
    void reject() override;
    void BaggiungiClick();
    void BcancExtClick();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void fillFromModel();
    void showExtDetails();
    void showBrowserDetails();

    TProgramOptions model_;
    bool filling_ = false;
    QTabWidget *tabs_ = nullptr;
    std::map<std::string, QCheckBox *> switches_;
    std::map<std::string, QSpinBox *> numbers_;
    QSpinBox *formLim_ = nullptr, *timeSave_ = nullptr;
    QCheckBox *promem_ = nullptr, *monitor_ = nullptr, *suppress_ = nullptr;
    QButtonGroup *cursors_ = nullptr, *comp_ = nullptr;
    TCaptionList *listExt_ = nullptr, *listBrowser_ = nullptr;
    QLineEdit *extPath_ = nullptr, *extDesc_ = nullptr, *browserPath_ = nullptr;
    QWidget *panelOrto_ = nullptr;
    QLabel *spellNotice_ = nullptr;
    QComboBox *lang_ = nullptr;
    std::map<std::string, QCheckBox *> orto_;
};

} // namespace writeroptions
