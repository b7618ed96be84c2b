/*
 * Looks up bundled pictures by name under ":/images/", trying ".png" and then ".jpg", and keeps
 * every result for the process, so each name hits the resources at most once. A found picture is
 * tagged with its name, which nameOf() reads back. fromData() decodes raw bytes, giving a null
 * image for empty or undecodable input.
 */
#include "platform/Images.h"

#include <QFile>
#include <QHash>

QImage Images::named(const QString &name)
{
    if (name.isEmpty())
        return {};
    static QHash<QString, QImage> cache;
    auto it = cache.constFind(name);
    if (it != cache.constEnd())
        return *it;
    QImage img;
    for (const char *ext : {".png", ".jpg"}) {
        const QString path = QStringLiteral(":/images/") + name + QLatin1String(ext);
        if (QFile::exists(path) && img.load(path))
            break;
    }
    if (!img.isNull())
        img.setText(QStringLiteral("name"), name);
    // A name with no picture is cached as a null image too, so later calls skip the lookup.
    cache.insert(name, img);
    return img;
}

QString Images::nameOf(const QImage &image)
{
    return image.text(QStringLiteral("name"));
}

QImage Images::fromData(const QByteArray &data)
{
    QImage img;
    if (data.isEmpty() || !img.loadFromData(data))
        return {};
    return img;
}
