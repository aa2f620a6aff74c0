#include "ShellIcons.h"

#include "Services.h"

#include <QAbstractFileIconProvider>
#include <QMimeDatabase>
#include <QMimeType>
#include <QString>
#include <map>
#include <vector>

namespace plat {

namespace {

struct IconTable : ServicePart {
    std::vector<QIcon> icons;
    std::map<QString, int> byMimeName;
    int lookups = 0;

    IconTable()
    {
        QAbstractFileIconProvider provider;
        QIcon file = provider.icon(QAbstractFileIconProvider::File);
        icons.push_back(file.isNull() ? QIcon::fromTheme(QStringLiteral("text-x-generic")) : file);
    }
};

IconTable &table() { return services().Part<IconTable>(); }

} // namespace

int SystemImageList::count() const { return static_cast<int>(table().icons.size()); }

QIcon SystemImageList::icon(int index) const
{
    const auto &icons = table().icons;
    if (index < 0 || index >= static_cast<int>(icons.size()))
        return icons.front();
    return icons[static_cast<std::size_t>(index)];
}

int systemIconIndex(const std::string &fileName)
{
    IconTable &t = table();
    ++t.lookups;
    QString name = QString::fromStdString(fileName);
    if (name.startsWith(QLatin1Char('.')))
        name.prepend(QStringLiteral("file"));
    static const QMimeDatabase db;
    const QMimeType type = db.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
    const QString key = type.name();
    auto it = t.byMimeName.find(key);
    if (it != t.byMimeName.end())
        return it->second;
    QIcon icon = QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
    if (icon.isNull())
        icon = t.icons.front();
    const int index = static_cast<int>(t.icons.size());
    t.icons.push_back(icon);
    t.byMimeName.emplace(key, index);
    return index;
}

int systemIconLookups() { return table().lookups; }

const SystemImageList &smallSystemImages()
{
    static const SystemImageList list(16);
    return list;
}

const SystemImageList &largeSystemImages()
{
    static const SystemImageList list(32);
    return list;
}

} // namespace plat
