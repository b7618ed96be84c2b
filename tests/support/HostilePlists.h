#pragma once
// Property lists that once brought the client down: binary lists with a NUL
// inside a string or key, nesting far deeper than any file of ours, and
// reference games. Built byte by byte, as a hostile file would be.
#include <QByteArray>
#include <QList>

namespace hostile {

// A binary list ("bplist00") of the given encoded objects; object `top` is
// the root. References are refSize bytes wide, offsets 4 bytes.
inline QByteArray binaryPlist(const QList<QByteArray> &objects, quint64 top = 0, int refSize = 1)
{
    QByteArray out("bplist00");
    QList<quint32> offsets;
    for (const QByteArray &o : objects) {
        offsets.append(quint32(out.size()));
        out += o;
    }
    const quint64 table = quint64(out.size());
    for (quint32 off : offsets) {
        for (int i = 3; i >= 0; --i)
            out += char((off >> (8 * i)) & 0xFF);
    }
    QByteArray trailer(32, '\0');
    trailer[6] = 4;
    trailer[7] = char(refSize);
    const quint64 fields[] = {quint64(objects.size()), top, table};
    for (int f = 0; f < 3; ++f) {
        for (int i = 0; i < 8; ++i)
            trailer[8 + 8 * f + i] = char((fields[f] >> (8 * (7 - i))) & 0xFF);
    }
    return out + trailer;
}

// An ASCII string object (shorter than 15 bytes).
inline QByteArray ascii(const QByteArray &s)
{
    return char(0x50 | s.size()) + s;
}

// {"<key>": "<value>"}, one-byte references.
inline QByteArray binaryDict(const QByteArray &key, const QByteArray &value)
{
    return binaryPlist({QByteArray("\xD1\x01\x02", 3), ascii(key), ascii(value)});
}

inline QByteArray binaryNulInString() { return binaryDict("sta", QByteArray("y\0s", 3)); }
inline QByteArray binaryNulInKey() { return binaryDict(QByteArray("s\0a", 3), "yes"); }

// `levels` arrays, each holding the next; four-byte references.
inline QByteArray deepBinary(int levels)
{
    QList<QByteArray> objects;
    for (int i = 0; i < levels; ++i) {
        QByteArray a("\xA1", 1);
        const quint32 next = quint32(i + 1);
        for (int b = 3; b >= 0; --b)
            a += char((next >> (8 * b)) & 0xFF);
        objects.append(a);
    }
    objects.append(QByteArray("\xA0", 1)); // the innermost, empty
    return binaryPlist(objects, 0, 4);
}

inline QByteArray deepXml(int levels)
{
    return "<?xml version=\"1.0\"?><plist version=\"1.0\">" + QByteArray("<array>").repeated(levels)
           + QByteArray("</array>").repeated(levels) + "</plist>";
}

} // namespace hostile
