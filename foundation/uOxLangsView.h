// The form localiser: one per form, it writes the program's English texts into the form and the named objects
// it holds. Each widget class offers the texts it has by the names the language files use: "caption", "hint",
// "text", "title", "filter" (texts), "items", "lines", "tabs" (lists) and "columns" (a collection whose items
// offer "Caption").
#pragma once

#include "foundation/uOxLangs.h"

#include <QObject>
#include <QPointer>

#include <string>
#include <vector>

class QWidget;

class TOxLanguager : public QObject {
    Q_OBJECT
public:
    // The form is the parent and the owner of everything the localiser touches.
    explicit TOxLanguager(QWidget *form);

    // Builds the property list when it has not been built, then writes every text the localisation text holds.
    // A property it does not mention keeps its value, trimmed of blanks at both ends.
    void SetLocalizationString(const std::string &text);
    // "component.property", both in lower case: the form first, then its named objects in creation order.
    std::vector<std::string> PropertiesList();
    void BuildPropertiesList();

    std::string ReadLocalized(const std::string &section, const std::string &ident, const std::string &def) const;

    struct Entry {
        QPointer<QObject> object;
        std::string component; // lower case
        std::string property;  // lower case
    };

private:
    QWidget *form_;
    std::vector<Entry> entries_;
    bool built_ = false;
    TLocalizationText text_;
};
