/*
 * Converts property lists between bytes and QVariant trees and reads or writes them as files.
 * parse() sends binary input to BinaryReader, a bounded reader over the raw bytes. It sends XML
 * input first through xmlLooksSafe() and then to libplist, whose node tree toVariant() turns into
 * QVariants. Writing goes the other way: fromVariant() builds a libplist tree, xmlOf() turns it
 * into XML, and the write functions put that on disk through QSaveFile or through a temporary file
 * and rename. Both readers turn a date into a null QVariant.
 */
#include "platform/PropertyList.h"

#include "platform/Log.h"

#include <QDateTime>
#include <QFile>
#include <QSaveFile>
#include <plist/plist.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Recursively maps a libplist node to a QVariant. Strings, booleans, unsigned integers, reals,
// data, arrays and dicts each get their Qt type. A null node or any other node type, dates
// included, gives an invalid QVariant. Strings, data buffers, keys and the dict iterator are
// allocated by libplist and released here with free().
QVariant toVariant(plist_t node)
{
    if (!node)
        return {};
    switch (plist_get_node_type(node)) {
    case PLIST_STRING: {
        char *s = nullptr;
        plist_get_string_val(node, &s);
        QString out = QString::fromUtf8(s ? s : "");
        free(s);
        return out;
    }
    case PLIST_BOOLEAN: {
        uint8_t b = 0;
        plist_get_bool_val(node, &b);
        return bool(b);
    }
    case PLIST_UINT: {
        uint64_t v = 0;
        plist_get_uint_val(node, &v);
        return qlonglong(v);
    }
    case PLIST_REAL: {
        double d = 0;
        plist_get_real_val(node, &d);
        return d;
    }
    case PLIST_DATA: {
        char *d = nullptr;
        uint64_t len = 0;
        plist_get_data_val(node, &d, &len);
        QByteArray out(d, qsizetype(len));
        free(d);
        return out;
    }
    case PLIST_ARRAY: {
        QVariantList list;
        const uint32_t n = plist_array_get_size(node);
        for (uint32_t i = 0; i < n; ++i)
            list.append(toVariant(plist_array_get_item(node, i)));
        return list;
    }
    case PLIST_DICT: {
        QVariantMap map;
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        for (;;) {
            char *key = nullptr;
            plist_t val = nullptr;
            // The iterator yields a null key after the last entry, which ends the loop.
            plist_dict_next_item(node, it, &key, &val);
            if (!key)
                break;
            map.insert(QString::fromUtf8(key), toVariant(val));
            free(key);
        }
        free(it);
        return map;
    }
    default:
        return {};
    }
}

// Nesting deeper than this reads as unreadable (the files of this client
// nest two or three levels).
constexpr int kMaxDepth = 256;
// Values produced from one binary list, shared references counted each time
// they are used: bounds the work a list of a few bytes can ask for.
constexpr qint64 kMaxValues = 1000000;

// A NUL-free XML text whose <dict>/<array> elements nest at most kMaxDepth.
bool xmlLooksSafe(const QByteArray &data)
{
    if (data.contains('\0'))
        return false;
    // Depth counts only open dict and array elements; other tags are skipped. For
    // <plist><dict><array></array></dict></plist> it peaks at 2, and each closing tag subtracts
    // one.
    int depth = 0;
    const char *p = data.constData();
    const char *end = p + data.size();
    while ((p = static_cast<const char *>(memchr(p, '<', size_t(end - p)))) != nullptr) {
        ++p;
        const bool closing = p < end && *p == '/';
        const char *name = closing ? p + 1 : p;
        // The name must be followed by '>', '/' or whitespace, so <dictionary> or <arrayx> don't
        // count. The length test keeps name[n] inside the buffer.
        const auto isTag = [&](const char *tag, size_t n) {
            return size_t(end - name) > n && memcmp(name, tag, n) == 0
                   && (name[n] == '>' || name[n] == '/' || name[n] == ' ' || name[n] == '\t'
                       || name[n] == '\r' || name[n] == '\n');
        };
        if (!isTag("dict", 4) && !isTag("array", 5))
            continue;
        // A dict or array tag with no '>' after it is unterminated and rejects the text.
        const char *close = static_cast<const char *>(memchr(p, '>', size_t(end - p)));
        if (!close)
            return false;
        if (closing) {
            --depth;
        } else if (close[-1] != '/' && ++depth > kMaxDepth) {
            return false;
        }
        p = close + 1;
    }
    return true;
}

// Reads a binary property list ("bplist00") into QVariants, the same types
// the XML road gives. Anything out of bounds, a reference cycle, a string
// or key holding a NUL, a non-text key, too deep a nesting or too many
// values makes the whole list unreadable.
class BinaryReader
{
public:
    // Keeps a pointer into data without copying it, so the QByteArray must outlive the reader;
    // parse() builds and uses it in one expression.
    explicit BinaryReader(const QByteArray &data)
        : m_data(reinterpret_cast<const uchar *>(data.constData()))
        , m_size(quint64(data.size()))
    {
    }

    // Validates the 32-byte trailer at the end of the buffer, then reads the top object
    // recursively. The trailer gives the width of each offset-table entry and of each object
    // reference (each 1 to 8 bytes), the object count, the top object's index and where the offset
    // table starts.
    std::optional<QVariant> read()
    {
        if (m_size < 8 + 32 || memcmp(m_data, "bplist00", 8) != 0)
            return std::nullopt;
        const uchar *trailer = m_data + m_size - 32;
        m_offsetSize = trailer[6];
        m_refSize = trailer[7];
        m_count = be(trailer + 8, 8);
        const quint64 top = be(trailer + 16, 8);
        m_table = be(trailer + 24, 8);
        if (m_offsetSize < 1 || m_offsetSize > 8 || m_refSize < 1 || m_refSize > 8)
            return std::nullopt;
        // The offset table must start after the 8-byte header, end before the trailer and hold
        // m_count entries. With 100 bytes, a table at 60 and 2-byte offsets, (100 - 32 - 60) / 2 =
        // 4, so at most four objects fit. Dividing instead of multiplying keeps a huge count from
        // overflowing.
        if (m_count == 0 || m_count > m_size || top >= m_count || m_table < 8
            || m_table > m_size - 32 || m_count > (m_size - 32 - m_table) / m_offsetSize)
            return std::nullopt;
        // One flag per object marks the arrays and dicts being read on the current path; a
        // reference back to one of them is a cycle.
        m_visiting.assign(size_t(m_count), false);
        QVariant out;
        if (!object(top, 0, out))
            return std::nullopt;
        return out;
    }

private:
    // Big-endian unsigned read of n bytes, n at most 8; {0x01, 0x02} gives 258.
    quint64 be(const uchar *p, int n) const
    {
        quint64 v = 0;
        for (int i = 0; i < n; ++i)
            v = (v << 8) | p[i];
        return v;
    }

    // Bytes [at, at + n) lie before the offset table.
    bool has(quint64 at, quint64 n) const { return at <= m_table && n <= m_table - at; }

    // The count that follows a marker: its low nibble, or an integer object.
    bool length(quint64 &at, uchar info, quint64 &n) const
    {
        // A low nibble of 0xF means the count follows as an integer object: a marker 0x1k with 2^k
        // bytes. For 0x11 0x01 0x2C the count is 300, read from two bytes, and at moves past all
        // three bytes.
        if (info != 0xF) {
            n = info;
            return true;
        }
        if (!has(at, 1) || (m_data[at] & 0xF0) != 0x10)
            return false;
        const int bytes = 1 << (m_data[at] & 0x3);
        if (!has(at + 1, quint64(bytes)))
            return false;
        n = be(m_data + at + 1, bytes);
        at += 1 + quint64(bytes);
        return true;
    }

    // Reads one reference of m_refSize bytes at at. It must name an existing object, or the read
    // fails.
    bool ref(quint64 at, quint64 &index) const
    {
        if (!has(at, m_refSize))
            return false;
        index = be(m_data + at, m_refSize);
        return index < m_count;
    }

    // Dict keys must be string objects. Passing kMaxDepth as the depth leaves no room for a key
    // that nests anything, and a non-string result fails.
    bool text(quint64 index, QString &out)
    {
        QVariant v;
        if (!object(index, kMaxDepth, v) || v.typeId() != QMetaType::QString)
            return false;
        out = v.toString();
        return true;
    }

    // Reads object index into out. It fails on excess depth, on more than kMaxValues objects in
    // total (a shared object counts each time it is reached) or on a cycle. The index is below
    // m_count, as checked by read() or ref(), so its offset-table entry lies within the bounds
    // read() verified.
    bool object(quint64 index, int depth, QVariant &out)
    {
        if (depth > kMaxDepth || ++m_values > kMaxValues || m_visiting[size_t(index)])
            return false;
        quint64 at = be(m_data + m_table + index * m_offsetSize, m_offsetSize);
        // An object's offset must point past the header and before the offset table.
        if (at < 8 || !has(at, 1))
            return false;
        const uchar marker = m_data[at++];
        const uchar info = marker & 0xF;
        // The high nibble selects the type; the low nibble, info, carries a small size or count.
        switch (marker >> 4) {
        case 0x0:
            // Only 0x08 and 0x09 give false and true; any other marker in this group reads as
            // null.
            if (info == 0x8 || info == 0x9)
                out = info == 0x9;
            else
                out = QVariant();
            return true;
        case 0x1:
        case 0x8: { // integer, or a UID read as one
            // For an integer, info gives the byte count as a power of two: 0x12 means 4 bytes and
            // 0x14 means 16. A UID marker 0x8n holds n + 1 bytes.
            const quint64 bytes = (marker >> 4) == 0x1 ? (1ull << (info & 0x7)) : quint64(info) + 1;
            // Widths above 16 bytes are refused, so 0x15, which asks for 32, fails.
            if (bytes > 16 || !has(at, bytes))
                return false;
            // A 16-byte integer keeps its low 64 bits.
            out = qlonglong(be(m_data + at + (bytes > 8 ? bytes - 8 : 0), int(std::min<quint64>(bytes, 8))));
            return true;
        }
        case 0x2: {
            // Info 2 is a 4-byte float and info 3 an 8-byte double, both big-endian. The bits are
            // copied into the value rather than converted, and a float is widened to double.
            if (info == 2 && has(at, 4)) {
                const quint32 bits = quint32(be(m_data + at, 4));
                float f;
                memcpy(&f, &bits, 4);
                out = double(f);
                return true;
            }
            if (info == 3 && has(at, 8)) {
                const quint64 bits = be(m_data + at, 8);
                double d;
                memcpy(&d, &bits, 8);
                out = d;
                return true;
            }
            return false;
        }
        case 0x3: // a date: the XML road has no value for it either
            // The eight bytes must still lie in bounds even though the value is dropped.
            if (!has(at, 8))
                return false;
            out = QVariant();
            return true;
        // Raw data: the length is the low nibble or, for 0xF, an integer object after the marker;
        // the bytes are copied into the QByteArray.
        case 0x4: {
            quint64 n = 0;
            if (!length(at, info, n) || !has(at, n))
                return false;
            out = QByteArray(reinterpret_cast<const char *>(m_data + at), qsizetype(n));
            return true;
        }
        // One-byte text is read as Latin-1, and any zero byte in it fails the whole list.
        case 0x5: {
            quint64 n = 0;
            if (!length(at, info, n) || !has(at, n) || memchr(m_data + at, 0, size_t(n)))
                return false;
            out = QString::fromLatin1(reinterpret_cast<const char *>(m_data + at), qsizetype(n));
            return true;
        }
        // Big-endian UTF-16 units. n > m_table is checked first, so n * 2 can't overflow before
        // has() compares it; any zero unit fails the list.
        case 0x6: {
            quint64 n = 0;
            if (!length(at, info, n) || n > m_table || !has(at, n * 2))
                return false;
            QString s(qsizetype(n), Qt::Uninitialized);
            for (quint64 i = 0; i < n; ++i) {
                const char16_t unit = char16_t(be(m_data + at + 2 * i, 2));
                if (unit == 0)
                    return false;
                s[qsizetype(i)] = QChar(unit);
            }
            out = s;
            return true;
        }
        case 0xA: {
            quint64 n = 0;
            // A count above m_count is refused before n * m_refSize is computed, which also bounds
            // the reserve() below.
            if (!length(at, info, n) || n > m_count || !has(at, n * m_refSize))
                return false;
            // The flag stays set while the items are read, so an item that refers back to this
            // array fails. It is cleared on success, which lets the same array appear again
            // elsewhere, each time counted against kMaxValues.
            m_visiting[size_t(index)] = true;
            QVariantList list;
            list.reserve(qsizetype(n));
            for (quint64 i = 0; i < n; ++i) {
                quint64 item = 0;
                QVariant v;
                if (!ref(at + i * m_refSize, item) || !object(item, depth + 1, v))
                    return false;
                list.append(v);
            }
            m_visiting[size_t(index)] = false;
            out = list;
            return true;
        }
        case 0xD: {
            quint64 n = 0;
            // A dict stores n key references followed by n value references, and key i pairs with
            // reference n + i, so the block is 2 * n references long.
            if (!length(at, info, n) || n > m_count || !has(at, 2 * n * m_refSize))
                return false;
            m_visiting[size_t(index)] = true;
            QVariantMap map;
            for (quint64 i = 0; i < n; ++i) {
                quint64 key = 0, value = 0;
                QString name;
                QVariant v;
                if (!ref(at + i * m_refSize, key) || !ref(at + (n + i) * m_refSize, value)
                    || !text(key, name) || !object(value, depth + 1, v))
                    return false;
                // QVariantMap::insert replaces an existing entry, so a repeated key keeps its last
                // value.
                map.insert(name, v);
            }
            m_visiting[size_t(index)] = false;
            out = map;
            return true;
        }
        default:
            return false;
        }
    }

    const uchar *m_data;
    quint64 m_size;
    int m_offsetSize = 0;
    int m_refSize = 0;
    quint64 m_count = 0;
    quint64 m_table = 0;
    qint64 m_values = 0;
    std::vector<bool> m_visiting;
};

// Builds a libplist node for v that the caller owns; arrays and dicts take ownership of the
// children appended to them. Every integer type is written as a plist uint through toLongLong()
// and a float as a real. A QStringList goes through toList(), and any type without a case, QString
// included, is written as the UTF-8 of toString().
plist_t fromVariant(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
        return plist_new_bool(v.toBool());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return plist_new_uint(uint64_t(v.toLongLong()));
    case QMetaType::Double:
    case QMetaType::Float:
        return plist_new_real(v.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        return plist_new_data(b.constData(), uint64_t(b.size()));
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        plist_t arr = plist_new_array();
        for (const QVariant &item : v.toList())
            plist_array_append_item(arr, fromVariant(item));
        return arr;
    }
    case QMetaType::QVariantMap: {
        plist_t dict = plist_new_dict();
        const QVariantMap m = v.toMap();
        for (auto it = m.begin(); it != m.end(); ++it)
            plist_dict_set_item(dict, it.key().toUtf8().constData(), fromVariant(it.value()));
        return dict;
    }
    default:
        return plist_new_string(v.toString().toUtf8().constData());
    }
}

} // namespace

std::optional<QVariant> PropertyList::parse(const QByteArray &data)
{
    // Empty input and anything over kMaxBytes are refused before either reader runs. Input
    // starting with "bplist" never reaches libplist, because BinaryReader also requires the "00"
    // version.
    if (data.isEmpty() || data.size() > kMaxBytes)
        return std::nullopt;
    // Binary lists are read here, with every offset, length, depth and count
    // checked; libplist aborts or overflows its stack on some hostile ones.
    if (data.startsWith("bplist"))
        return BinaryReader(data).read();
    // XML goes to libplist only once it is known to be free of NULs and no
    // deeper than its recursive parser can take.
    if (!xmlLooksSafe(data))
        return std::nullopt;
    plist_t root = nullptr;
    plist_from_xml(data.constData(), uint32_t(data.size()), &root);
    // libplist leaves root null when the XML doesn't parse.
    if (!root)
        return std::nullopt;
    QVariant out = toVariant(root);
    plist_free(root);
    return out;
}

// Reading one byte past kMaxBytes lets parse() see an oversized file as too big and refuse it,
// instead of parsing a truncated prefix. A parse failure and a list whose top is not a dict both
// log a warning; a file that won't open gives nothing without a warning.
std::optional<QVariantMap> PropertyList::readDictionary(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray data = f.read(kMaxBytes + 1);
    auto parsed = parse(data);
    if (!parsed || parsed->typeId() != QMetaType::QVariantMap) {
        qCWarning(lcPlatform) << "not a property-list dictionary:" << path;
        return std::nullopt;
    }
    return parsed->toMap();
}

namespace {
// Serialises a QVariant through a temporary libplist tree. Both the tree and the XML buffer that
// libplist allocates are freed before returning.
QByteArray xmlOf(const QVariant &value)
{
    plist_t root = fromVariant(value);
    char *xml = nullptr;
    uint32_t len = 0;
    plist_to_xml(root, &xml, &len);
    QByteArray out(xml, qsizetype(len));
    plist_to_xml_free(xml);
    plist_free(root);
    return out;
}
} // namespace

QByteArray PropertyList::toXml(const QVariantMap &dict)
{
    return xmlOf(dict);
}

// QSaveFile writes to a temporary file, and commit() replaces path with it. commit() also returns
// false if an earlier write failed, so the write's own result is not checked. The file is readable
// and writable by its owner only.
bool PropertyList::writeArray(const QString &path, const QVariantList &array)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    f.write(xmlOf(array));
    return f.commit();
}

bool PropertyList::writeDictionary(const QString &path, const QVariantMap &dict, Durability durability)
{
    // The temporary file sits next to the target as path + ".tmp", so the rename stays in one
    // directory. Truncate discards any leftover file of that name.
    if (durability == Durability::Fast) {
        // Temp file and rename: readers see the old or the new file whole.
        const QString tmp = path + QStringLiteral(".tmp");
        QFile f(tmp);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        const QByteArray xml = toXml(dict);
        // A short write counts as failure. Closing before the rename flushes Qt's buffer into the
        // file.
        const bool written = f.write(xml) == xml.size();
        f.close();
        // POSIX rename replaces path in one step. On any failure the temporary file is deleted and
        // path keeps its old contents.
        if (!written || ::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(path).constData()) != 0) {
            QFile::remove(tmp);
            return false;
        }
        return true;
    }
    // The durable path goes through QSaveFile, as writeArray does.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    f.write(toXml(dict));
    return f.commit();
}
