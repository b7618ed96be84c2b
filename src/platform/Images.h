#pragma once
// Pictures shipped with the client, looked up by name (":/images/<name>.png").
// Each image remembers its name so that tests can tell which one is shown.
#include <QImage>
#include <QString>

class Images
{
public:
    // The named picture, or a null image when there is none.
    static QImage named(const QString &name);
    // The name a picture was loaded under (empty for other images).
    static QString nameOf(const QImage &image);
    // Decodes bytes (any format Qt reads); null when they are not a picture.
    static QImage fromData(const QByteArray &data);
};
