/*
 * Fills three pop-up menus with registry plug-ins and runs the chosen one through the picture
 * editing dialog. Each menu item carries a tag, which the handlers turn back into a path and
 * arguments through the list stored when the menus were loaded, so items and lists must be renewed
 * together. Text and object plug-ins share one route that describes the current text box, while
 * image plug-ins work on the current or popped-up picture. The window is marked not ready while
 * the dialog is open.
 */
#include "writer/app/PluginMenus.h"

#include "document/uVekogge.h"
#include "edit/uVekTextEdit.h"
#include "foundation/FontStyles.h"
#include "frames/uVekCornice.h"
#include "objects/uMyyImage.h"
#include "platform/CommandMenus.h"
#include "platform/Prompter.h"
#include "platform/Win1252.h"
#include "textbox/uVekTextAttributes.h"
#include "textbox/uVekboxView.h"
#include "writer/app/EditingCommands.h"
#include "writer/dialogs/pictures/PictureDialogs.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include <exception>

using namespace writerapp;

TPluginMenus::TPluginMenus(TDocumentWindow &window, TWindowFrame &frame, TWindowParts &parts)
    : QObject(&frame.Widget()), window_(window)
{
    QToolBar *bar = parts.Editing().ToolbarImage;
    // Each button opens its menu of plug-ins, by a click as by its command.
    auto makeMenu = [&](QMenu *&menu, QAction *&button, const char *menuName, const char *id, const char *hint) {
        // The menu and button parameters are references to the members, so these assignments are
        // what LoadPluginMenus relies on afterwards.
        menu = new QMenu(&frame.Widget());
        menu->setObjectName(menuName);
        button = frame.CommandMenus().Action(id);
        button->setToolTip(hint);
        button->setMenu(menu);
        // The tool button exists only if the action sits on this bar; otherwise tool is null and
        // ShowPluginMenu does nothing.
        auto *tool = qobject_cast<QToolButton *>(bar->widgetForAction(button));
        if (tool)
            tool->setPopupMode(QToolButton::InstantPopup);
        frame.CommandMenus().Handle(id, PM_CALLS(ShowPluginMenu, tool));
    };
    makeMenu(PopupMenuPluginT, BPluginText, "PopupMenuPluginT", "toolbar-image.text-plug-ins", "Text effects");
    makeMenu(PopupMenuPluginI, BPluginImg, "PopupMenuPluginI", "toolbar-image.image-plug-ins", "Image effects");
    makeMenu(PopupMenuPluginO, BPluginObj, "PopupMenuPluginO", "toolbar-image.object-plug-ins", "Object generators");
    // This must follow the three makeMenu calls, because loading uses every menu and button
    // pointer.
    LoadPluginMenus();
}

void TPluginMenus::ShowPluginMenu(QToolButton *tool)
{
    if (tool)
        tool->showMenu();
}

void TPluginMenus::LoadPluginMenus()
{
    struct Menu {
        TPluginKind kind;
        QMenu *menu;
        QAction *button;
        std::vector<std::string> *list;
        void (TPluginMenus::*handler)(QAction *);
    };
    const Menu menus[] = {
        {TPluginKind::Text, PopupMenuPluginT, BPluginText, &TextPlugins, &TPluginMenus::RunTextPlugin},
        {TPluginKind::Image, PopupMenuPluginI, BPluginImg, &ImagePlugins, &TPluginMenus::RunImagePlugin},
        {TPluginKind::Object, PopupMenuPluginO, BPluginObj, &ObjectPlugins, &TPluginMenus::RunObjectPlugin},
    };
    for (const Menu &m : menus) {
        // Clearing first keeps a second load from listing the plug-ins twice.
        m.menu->clear();
        const std::vector<TPlugin> plugins = LoadPlugins(m.kind);
        *m.list = PluginList(plugins);
        // With no plug-ins of its kind the button is hidden, so it never opens an empty menu.
        m.button->setVisible(!plugins.empty());
        for (std::size_t tag = 0; tag < plugins.size(); ++tag) {
            QAction *item = m.menu->addAction(plat::toQString(plugins[tag].name));
            item->setData(static_cast<int>(tag));
            // The handler is copied into the lambda because the menus array, and m with it, is
            // gone by the time an item is triggered.
            connect(item, &QAction::triggered, this, [this, item, handler = m.handler] { (this->*handler)(item); });
        }
    }
}

void TPluginMenus::run(const TEditPictureRequest &request)
{
    // The earlier state is restored on return and on an exception alike, so a window that was not
    // ready before does not become ready here.
    const bool ready = window_.Ready();
    window_.SetReady(false);
    try {
        OpenDialog<EditPictureDialog>(window_.Dialogs(), request);
    } catch (...) {
        window_.SetReady(ready);
        throw;
    }
    window_.SetReady(ready);
}

// Shared route of text and object plug-ins; they differ when there is no usable text, where a text
// plug-in asks for a selection and an object plug-in gets the sample caption.
void TPluginMenus::runWithText(QAction *item, bool object)
{
    if (window_.HelpMode() || !item)
        return;
    const std::vector<std::string> &list = object ? ObjectPlugins : TextPlugins;
    const auto tag = static_cast<std::size_t>(item->data().toInt());
    // Both the path and the arguments must exist: with two plug-ins the list holds four strings,
    // so tag 1 reads places 2 and 3 and tag 2 is refused.
    if (2 * tag + 1 >= list.size())
        return;
    TInsiemeCornici *host = window_.EditorHost();
    auto *box = host ? qobject_cast<TVekbox *>(host->CurrentControl()) : nullptr;
    TPluginText text;
    if (box) {
        TVekTextEditor attributes(box->Model());
        try {
            text.caption = attributes.GetSelText();
        } catch (const std::exception &) {
            // A text plug-in takes an unreadable selection as none; an object plug-in stops.
            if (object)
                return;
            text.caption.clear();
        }
        // These attributes are read even when the caption is empty, so an object plug-in's sample
        // text still carries the font and colours at the caret.
        text.fontName = attributes.GetFontName();
        text.size = attributes.GetSize();
        text.color = static_cast<std::uint32_t>(attributes.GetColor());
        text.background = static_cast<std::uint32_t>(box->Model().BackColor);
        const TFontStyles style = attributes.GetStyle();
        text.bold = style.has(fsBold);
        text.italic = style.has(fsItalic);
    }
    if (text.caption.empty()) {
        if (!object) {
            plat::prompter().message({"", SelectTextBlockText, plat::MsgIcon::Information, plat::MsgButtons::Ok});
            return;
        }
        text.caption = ObjectPluginSample;
    }
    // The first value is the dialog's plug-in mode: 2 for text, 3 for objects, and 1 in
    // RunImagePlugin.
    run({object ? 3 : 2, list[2 * tag], TextPluginArguments(list[2 * tag + 1], text)});
    // The focus goes back only if the same box is still current after the dialog; box is compared
    // here, not dereferenced.
    if (host && box && host->CurrentControl() == box)
        host->FocusCurrentBox();
}

void TPluginMenus::RunTextPlugin(QAction *item)
{
    runWithText(item, false);
}

void TPluginMenus::RunObjectPlugin(QAction *item)
{
    runWithText(item, true);
}

void TPluginMenus::RunImagePlugin(QAction *item)
{
    if (window_.HelpMode() || !item)
        return;
    const auto tag = static_cast<std::size_t>(item->data().toInt());
    if (2 * tag + 1 >= ImagePlugins.size())
        return;
    TInsiemeCornici *host = window_.EditorHost();
    // A current control decides alone: a zone stands for its image, and a control that is neither
    // zone nor image ends the command. PopupPicture counts only when nothing is current.
    QObject *control = host ? host->CurrentControl() : nullptr;
    TMyyImage *picture = nullptr;
    if (control) {
        if (auto *zone = qobject_cast<TMyyZona *>(control))
            picture = zone->Image();
        else
            picture = qobject_cast<TMyyImage *>(control);
        if (!picture)
            return;
    } else {
        // The QPointer reads as null once the picture is destroyed, and the check below then stops
        // the command.
        picture = qobject_cast<TMyyImage *>(PopupPicture.data());
    }
    if (!picture || !picture->Obj())
        return;
    TVekoggetto *object = picture->Obj();
    // An image plug-in gets just its own arguments, without the /I words; the picture travels as
    // the object and its image object.
    run({1, ImagePlugins[2 * tag], SplitPluginPars(ImagePlugins[2 * tag + 1]), object, object->ImageObject()});
    if (host && host->CurrentControl())
        host->FocusCurrentBox();
}
