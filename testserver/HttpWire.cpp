/*
 * Provides small HTTP helpers for the test server: header lookup, urlencoded and multipart body
 * parsing, parameters within header values, cookie lookup, and the status line and headers of a
 * response. `parseMultipart` depends on `headerParam` for the boundary and the part's name and
 * filename, and on `headerValue` for each part's headers. Every response head declares its
 * Content-Length and closes the connection.
 */
#include "HttpWire.h"

namespace testserver::wire {

QByteArray headerValue(const HeaderList &headers, const QByteArray &name)
{
    for (const auto &h : headers) {
        // Matching ignores case and the first match wins. A missing header returns empty, which
        // looks the same as an empty value.
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return {};
}

QList<QPair<QString, QString>> parseUrlEncoded(const QByteArray &body)
{
    QList<QPair<QString, QString>> pairs;
    if (body.isEmpty())
        return pairs;
    // Empty items from "&&" are skipped, and an item without '=' becomes a key with an empty
    // value. For example, "a=1&&b" gives (a,"1") and (b,""). Only %XX sequences are decoded; '+'
    // stays '+'.
    for (const QByteArray &item : body.split('&')) {
        if (item.isEmpty())
            continue;
        const qsizetype eq = item.indexOf('=');
        const QByteArray key = eq < 0 ? item : item.left(eq);
        const QByteArray value = eq < 0 ? QByteArray() : item.mid(eq + 1);
        pairs.append({QString::fromUtf8(QByteArray::fromPercentEncoding(key)),
                      QString::fromUtf8(QByteArray::fromPercentEncoding(value))});
    }
    return pairs;
}

QByteArray headerParam(const QByteArray &value, const QByteArray &param)
{
    // Walk `token; a=b; c="d;e"` respecting quotes and backslash escapes.
    qsizetype i = 0;
    const qsizetype n = value.size();
    while (i < n) {
        // Skips separators and blanks before each name.
        while (i < n && (value[i] == ';' || value[i] == ' ' || value[i] == '\t'))
            ++i;
        const qsizetype nameStart = i;
        while (i < n && value[i] != '=' && value[i] != ';')
            ++i;
        const QByteArray name = value.mid(nameStart, i - nameStart).trimmed();
        QByteArray val;
        if (i < n && value[i] == '=') {
            ++i;
            if (i < n && value[i] == '"') {
                ++i;
                while (i < n && value[i] != '"') {
                    // A backslash takes the next byte literally, so an escaped quote does not end
                    // the value.
                    if (value[i] == '\\' && i + 1 < n)
                        ++i;
                    val.append(value[i]);
                    ++i;
                }
                ++i; // closing quote
                // Skips anything after the closing quote up to the next ';'.
                while (i < n && value[i] != ';')
                    ++i;
            } else {
                const qsizetype valStart = i;
                while (i < n && value[i] != ';')
                    ++i;
                val = value.mid(valStart, i - valStart).trimmed();
            }
        }
        // Returns the first parameter whose name matches, ignoring case. A leading token without
        // '=' is compared too, with an empty value.
        if (name.compare(param, Qt::CaseInsensitive) == 0)
            return val;
    }
    return {};
}

// `*ok` turns true only on reaching the final "--" delimiter. Any malformed structure returns the
// parts parsed so far, with ok still false.
QList<FilePart> parseMultipart(const QByteArray &contentType, const QByteArray &body, bool *ok)
{
    QList<FilePart> parts;
    *ok = false;
    const QByteArray boundary = headerParam(contentType, "boundary");
    if (boundary.isEmpty())
        return parts;
    const QByteArray delim = "--" + boundary;
    qsizetype pos = body.indexOf(delim);
    if (pos < 0)
        return parts;
    pos += delim.size();
    for (;;) {
        // After each delimiter, "--" means the body is finished and "\r\n" means another part
        // follows.
        if (body.mid(pos, 2) == "--") {
            *ok = true;
            return parts;
        }
        if (body.mid(pos, 2) != "\r\n")
            return parts;
        pos += 2;
        const qsizetype headEnd = body.indexOf("\r\n\r\n", pos);
        if (headEnd < 0)
            return parts;
        FilePart part;
        // Splits on '\n' and trims each line, so the '\r' goes too. Lines with no colon, or a
        // colon first, are skipped.
        for (const QByteArray &line : body.mid(pos, headEnd - pos).split('\n')) {
            const QByteArray l = line.trimmed();
            const qsizetype colon = l.indexOf(':');
            if (colon <= 0)
                continue;
            part.headers.append({l.left(colon).trimmed(), l.mid(colon + 1).trimmed()});
        }
        const QByteArray disposition = headerValue(part.headers, "Content-Disposition");
        part.name = headerParam(disposition, "name");
        part.fileName = headerParam(disposition, "filename");
        part.contentType = headerValue(part.headers, "Content-Type");
        const qsizetype dataStart = headEnd + 4;
        // Part data ends at the CRLF before the next delimiter, and that CRLF is not part of the
        // data.
        const qsizetype next = body.indexOf("\r\n" + delim, dataStart);
        if (next < 0)
            return parts;
        part.data = body.mid(dataStart, next - dataStart);
        parts.append(part);
        // Moves past "\r\n--boundary" to the bytes that decide between the end and another part.
        pos = next + 2 + delim.size();
    }
}

QByteArray cookieValue(const QByteArray &cookieHeader, const QByteArray &name)
{
    for (const QByteArray &item : cookieHeader.split(';')) {
        const QByteArray c = item.trimmed();
        const qsizetype eq = c.indexOf('=');
        // Names must match exactly, including case. The value is returned as written, quotes
        // included.
        if (eq > 0 && c.left(eq) == name)
            return c.mid(eq + 1);
    }
    return {};
}

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

QByteArray responseHead(int status, const QByteArray &contentType, qsizetype contentLength,
                        const HeaderList &extraHeaders)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    // Content-Type is left out when empty, but Content-Length is always written.
    if (!contentType.isEmpty())
        head += "Content-Type: " + contentType + "\r\n";
    head += "Content-Length: " + QByteArray::number(contentLength) + "\r\n";
    head += "Connection: close\r\n";
    for (const auto &h : extraHeaders)
        head += h.first + ": " + h.second + "\r\n";
    head += "\r\n";
    return head;
}

} // namespace testserver::wire
