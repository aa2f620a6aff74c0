// The "Hypertext options" dialog: a thin view over TDocumentOptions (uDocumentOptions.h) with the information,
// page settings and password tabs.
#pragma once

#include "writer/options/uDocumentOptions.h"

#include <QDialog>

#include <optional>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace writeroptions {

class TFopzHyp : public QDialog {
    Q_OBJECT
public:
    // `asPassword`: opened by "Password...", on the Password tab.
    TFopzHyp(TVekset &document, DocumentOptionsHost host, bool asPassword = false, QWidget *parent = nullptr);

    TDocumentOptions &Model() { return model_; }
    QTabWidget *Tabs() const { return tabs_; }
    void BOkClick();

private:
    void showModel(); // loads the model and shows it in the controls
    // The book's words among the fields: typed in the code page of the character set named.
    void watchKeptFields();
    // The code page of the character set the "Charset:" field names now; Windows-1252 for a name of none of ours.
    int namedCodePage() const;
    // A password row's caption as typed: the password the store keeps, or nothing after a refusal.
    std::optional<std::string> typedPassword(const QString &typed) const;
    void showPageLabels();
    void showBackground();
    void showPasswordTab();
    void fillPasswordLists();
    void fillPageList(); // the pages with their ticks, and the captions that name the selected password
    void copyTicks();

    TDocumentOptions model_;
    bool filling_ = false;
    QTabWidget *tabs_ = nullptr;
    QLineEdit *title_ = nullptr, *authors_ = nullptr, *company_ = nullptr, *copyright_ = nullptr, *prefix_ = nullptr,
              *charset_ = nullptr, *password_ = nullptr;
    QPlainTextEdit *info_ = nullptr;
    QComboBox *lang_ = nullptr;
    QCheckBox *readOnly_ = nullptr, *copy_ = nullptr, *print_ = nullptr, *toc_ = nullptr, *full_ = nullptr,
              *allScreen_ = nullptr, *image00_ = nullptr;
    QLabel *pageLabels_[4] = {}; // cover, contents, header, footer
    QLabel *pagesLabel_ = nullptr, *colourShape_ = nullptr, *colourShape2_ = nullptr, *picture_ = nullptr;
    QCheckBox *useImage_ = nullptr;
    QListWidget *passwords_ = nullptr, *pages_ = nullptr;
    QPushButton *applyAll_ = nullptr, *addPassword_ = nullptr;
};

} // namespace writeroptions
