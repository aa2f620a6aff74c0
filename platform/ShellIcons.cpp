/*
 * Turns file names into indices of a table of icons that lives in the services in force.
 * systemIconIndex finds the MIME type from the name, takes the theme's icon or draws one, and
 * appends it under the type's key. The image lists hold only a pixel size and read that same
 * table, so an index fits both sizes but belongs to the services it was asked under.
 */
#include "ShellIcons.h"

#include "Services.h"

#include <QAbstractFileIconProvider>
#include <QGuiApplication>
#include <QImage>
#include <QMimeDatabase>
#include <QMimeType>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <map>
#include <vector>

namespace plat {

namespace {

// A page with a folded corner, a band in a colour of the type and the type's letters: the icon of a type the icon
// theme does not know, or of every type where no theme is installed (the offscreen platform has none), so the
// kinds still look apart.
QIcon drawnTypeIcon(const QString &label, const QString &typeName)
{
    // A QPixmap needs the GUI application; without one the result is a null icon, which
    // systemIconIndex replaces with entry 0.
    if (!qGuiApp)
        return {};
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath page;
    page.moveTo(6, 2);
    page.lineTo(20, 2);
    page.lineTo(27, 9);
    page.lineTo(27, 30);
    page.lineTo(6, 30);
    page.closeSubpath();
    p.setPen(QPen(QColor(90, 90, 90), 1.2));
    p.setBrush(Qt::white);
    p.drawPath(page);
    p.drawLine(QPointF(20, 2), QPointF(20, 9));
    p.drawLine(QPointF(20, 9), QPointF(27, 9));
    if (!label.isEmpty()) {
        // The hue, 0 to 359, comes from the type's key, so one type keeps its colour whichever
        // file name led to it.
        const QColor band = QColor::fromHsv(static_cast<int>(qHash(typeName) % 360), 150, 200);
        p.fillRect(QRectF(3, 16, 26, 11), band);
        QFont font = p.font();
        font.setPixelSize(9);
        font.setBold(true);
        p.setFont(font);
        p.setPen(Qt::white);
        // At most four letters fit the band: "markdown" shows as "MARK".
        p.drawText(QRectF(3, 16, 26, 11), Qt::AlignCenter, label.left(4).toUpper());
    }
    p.end();
    return QIcon(QPixmap::fromImage(image));
}

struct IconTable : Service {
    std::vector<QIcon> icons;
    std::map<QString, int> byMimeName;
    int lookups = 0;

    IconTable()
    {
        QAbstractFileIconProvider provider;
        QIcon file = provider.icon(QAbstractFileIconProvider::File);
        if (file.isNull())
            file = QIcon::fromTheme(QStringLiteral("text-x-generic"));
        // Entry 0 is filled here, so front() is valid wherever the table is used.
        icons.push_back(file.isNull() ? drawnTypeIcon({}, {}) : file);
    }
};

IconTable &table()
{
    return services().Get<IconTable>();
}

} // namespace

int SystemImageList::count() const
{
    return static_cast<int>(table().icons.size());
}

QIcon SystemImageList::icon(int index) const
{
    const auto &icons = table().icons;
    // An index outside the table gives the generic icon.
    if (index < 0 || index >= static_cast<int>(icons.size()))
        return icons.front();
    return icons[static_cast<std::size_t>(index)];
}

int systemIconIndex(const std::string &fileName)
{
    IconTable &t = table();
    ++t.lookups;
    QString name = QString::fromStdString(fileName);
    // A bare extension becomes an ordinary name: ".txt" is looked up as "file.txt".
    if (name.startsWith(QLatin1Char('.')))
        name.prepend(QStringLiteral("file"));
    static const QMimeDatabase db;
    // MatchExtension goes by the name alone, so the file need not exist.
    const QMimeType type = db.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
    // Types the MIME database does not know are told apart by their extension.
    const QString key =
        type.isDefault() ? QStringLiteral("ext:") + name.section(QLatin1Char('.'), -1).toLower() : type.name();
    auto it = t.byMimeName.find(key);
    if (it != t.byMimeName.end())
        return it->second;
    // The type's own icon is tried first, then that of its broader family.
    QIcon icon = QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
    if (icon.isNull()) {
        const QString extension = name.section(QLatin1Char('.'), -1);
        // The preferred suffix gives a known type the same letters whichever of its extensions was
        // asked for first.
        const QString suffix = type.isDefault() ? extension : type.preferredSuffix();
        icon = drawnTypeIcon(suffix.isEmpty() ? extension : suffix, key);
    }
    if (icon.isNull())
        icon = t.icons.front();
    // Icons are only appended, so an index handed out stays valid; the first type looked up gets
    // 1.
    const int index = static_cast<int>(t.icons.size());
    t.icons.push_back(icon);
    t.byMimeName.emplace(key, index);
    return index;
}

int systemIconLookups()
{
    return table().lookups;
}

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
