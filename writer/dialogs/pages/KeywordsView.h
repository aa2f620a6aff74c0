// The keywords tool window (`TFKeywords`, "Keywords") over `TFKeywordsModel`: the page's keywords, the global
// list (captions editable to rename), the pages carrying the chosen keyword.
#pragma once

#include "writer/dialogs/pages/KeywordsModel.h"

#include <QListWidget>
#include <QWidget>

class QCheckBox;
class QMimeData;
class QToolButton;

// The global keyword list, whose items are dragged as the keywords they show.
class TKeywordList : public QListWidget {
public:
    using QListWidget::QListWidget;

protected:
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QList<QListWidgetItem *> &items) const override;
};

class TFKeywords : public QWidget {
    Q_OBJECT
public:
    explicit TFKeywords(TVekset *document, QWidget *parent = nullptr);

    TFKeywordsModel Model;
    // The editor shows a page chosen in the page list.
    std::function<void(ObjectId page)> ShowPage;

    QListWidget *KeyList, *VekListViewKW, *VekListViewPag;
    QToolButton *CancellaParolaChiave, *AddKeyGloToPage, *CancellaKeyGlob, *CercaKey, *NuovaParolaGlobale;
    QCheckBox *CBListaPag;

    void Reload(TVekoggetto *currentPageText);
    void SetPageText(TVekoggetto *text);
    // Shows the lists as the model holds them.
    void Refresh();
    // A drop on the page's keywords: the keyword dragged from the global list is added to the page. False for
    // data that carries no keyword of the list.
    bool DropKeywords(const QMimeData *data);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void globalSelected();
    void pageKeywordsSelected();
    void search();
    void newKeyword();
    TVekset *document_;
    bool filling_ = false;
};

// The window the main window keeps: made the first time, given the current page text and shown.
TFKeywords *ShowKeywordsWindow(TFKeywords *existing, TVekset *document, TVekoggetto *pageText, QWidget *parent);
