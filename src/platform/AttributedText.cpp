/*
 * Builds styled texts as a list of runs over one string, where each run either colours a range or
 * strikes it through, with ranges clipped to the text. A label shows the colour runs as HTML spans
 * in rich text and keeps the AttributedText itself in a property. Because the HTML carries no
 * strikes, a transparent child widget reads that property back and paints each strike line over
 * the label, following the label's size through an event filter. attributedText returns the stored
 * value only while the label still uses rich text.
 */
#include "platform/AttributedText.h"

#include "platform/Controls.h"

#include <QEvent>
#include <QPainter>
#include <QPointer>

namespace {

// The label property that holds the AttributedText for attributedText() and the overlay to read
// back.
const char *const kProperty = "attributedText";

// Draws the strike lines of the label's styled text over it.
class StrikeOverlay : public QWidget
{
public:
    // m_watched keeps the label's raw address so that events can still be matched after the
    // QPointer has become null.
    explicit StrikeOverlay(Label *label) : QWidget(label), m_label(label), m_watched(label)
    {
        // Mouse events pass through to the label underneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // setAttributedText finds an existing overlay by this name and reuses it.
        setObjectName(QStringLiteral("strikeOverlay"));
        label->installEventFilter(this);
        setGeometry(label->rect());
    }

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override
    {
        // Compared by address only: the label may be part-way through its
        // destruction when its last events arrive.
        if (obj == m_watched && ev->type() == QEvent::Resize && m_label)
            setGeometry(m_label->rect());
        // The event is never consumed, so the label still handles its own resizes.
        return false;
    }

    void paintEvent(QPaintEvent *) override
    {
        if (!m_label)
            return;
        // The lines are measured as if the whole text were one line, with its start set by the
        // label's alignment; e.g. a centred text 120 wide in an area 200 wide starts 40 from the
        // area's left edge.
        const AttributedText text = ui::attributedText(m_label);
        const QFontMetricsF fm(m_label->font());
        const QRectF area = m_label->contentsRect();
        const double full = fm.horizontalAdvance(text.text());
        double left = area.left();
        if (m_label->alignment() & Qt::AlignHCenter)
            left = area.left() + (area.width() - full) / 2;
        else if (m_label->alignment() & Qt::AlignRight)
            left = area.right() - full;
        // Every strike line runs at the vertical centre of the label's contents.
        const double y = area.center().y();
        QPainter p(this);
        for (const TextRun &run : text.runs()) {
            if (!run.strike)
                continue;
            // A run's line starts after the width of the text before it and is as long as the
            // run's own text.
            const double x0 = left + fm.horizontalAdvance(text.text().left(run.start));
            const double x1 = x0 + fm.horizontalAdvance(text.text().mid(run.start, run.length));
            // Without a line colour the label's text colour is used.
            QColor c = run.strikeColor.isValid() ? run.strikeColor : m_label->textColor();
            p.setPen(QPen(c, 1));
            p.drawLine(QPointF(x0, y), QPointF(x1, y));
        }
    }

private:
    QPointer<Label> m_label;
    const QObject *m_watched;
};

} // namespace

AttributedText &AttributedText::setColor(qsizetype start, qsizetype length, const QColor &color)
{
    // Both ends are clamped to the text; e.g. with a 5-character text, start 3 and length 10 give
    // a run of 2 from 3, and start -2 and length 3 give a run of 1 from 0. An empty result adds no
    // run.
    const qsizetype from = qBound<qsizetype>(0, start, m_text.size());
    const qsizetype to = qBound<qsizetype>(from, start + length, m_text.size());
    if (to > from)
        m_runs.append(TextRun{from, to - from, color, false, {}});
    return *this;
}

AttributedText &AttributedText::colorFirst(const QString &part, const QColor &color)
{
    // An empty part changes nothing.
    if (part.isEmpty())
        return *this;
    const qsizetype at = m_text.indexOf(part);
    if (at >= 0)
        setColor(at, part.size(), color);
    return *this;
}

AttributedText &AttributedText::strikeThrough(qsizetype start, qsizetype length, const QColor &lineColor)
{
    const qsizetype from = qBound<qsizetype>(0, start, m_text.size());
    const qsizetype to = qBound<qsizetype>(from, start + length, m_text.size());
    // A strike run carries no text colour, so colorAt passes over it.
    if (to > from)
        m_runs.append(TextRun{from, to - from, {}, true, lineColor});
    return *this;
}

QColor AttributedText::colorAt(qsizetype index) const
{
    // Stays invalid when no colour run covers the index; when several runs cover it, the last one
    // added applies.
    QColor c;
    for (const TextRun &r : m_runs) {
        if (!r.strike && index >= r.start && index < r.start + r.length)
            c = r.color; // later runs win
    }
    return c;
}

bool AttributedText::isStruckAt(qsizetype index) const
{
    // True as soon as any strike run covers the index.
    for (const TextRun &r : m_runs) {
        if (r.strike && index >= r.start && index < r.start + r.length)
            return true;
    }
    return false;
}

QString AttributedText::toHtml() const
{
    QString html;
    QColor current;
    bool open = false;
    // Walks the text one character at a time and opens a new span whenever the colour changes,
    // with the first character always deciding; e.g. "ab" with only "b" red gives a plain "a"
    // followed by a red span around "b".
    for (qsizetype i = 0; i < m_text.size(); ++i) {
        const QColor c = colorAt(i);
        if (i == 0 || c != current) {
            if (open)
                html += QStringLiteral("</span>");
            open = c.isValid();
            if (open)
                html += QStringLiteral("<span style=\"color:%1\">").arg(c.name(QColor::HexRgb));
            current = c;
        }
        const QChar ch = m_text.at(i);
        // A line break becomes <br/>, and every other character is HTML-escaped.
        if (ch == QLatin1Char('\n'))
            html += QStringLiteral("<br/>");
        else
            html += QString(ch).toHtmlEscaped();
    }
    if (open)
        html += QStringLiteral("</span>");
    // Spaces are part of the text (titles are indented with them): kept as
    // they are, not collapsed as HTML would; lines still wrap at them.
    return QStringLiteral("<span style=\"white-space:pre-wrap\">") + html + QStringLiteral("</span>");
}

namespace ui {

void setAttributedText(Label *label, const AttributedText &text)
{
    if (!label)
        return;
    // The value is stored before the text is set, so attributedText() and the overlay read this
    // same value back.
    label->setProperty(kProperty, QVariant::fromValue(text));
    label->setTextFormat(Qt::RichText);
    label->setText(text.toHtml());
    bool strikes = false;
    for (const TextRun &r : text.runs())
        strikes = strikes || r.strike;
    // Only the label's own direct children are searched, so overlays on nested labels are never
    // taken; an existing overlay is hidden when the new text has no strikes.
    auto *overlay = label->findChild<QWidget *>(QStringLiteral("strikeOverlay"), Qt::FindDirectChildrenOnly);
    if (strikes && !overlay)
        overlay = new StrikeOverlay(label);
    if (overlay) {
        overlay->setVisible(strikes);
        overlay->update();
    }
}

AttributedText attributedText(const Label *label)
{
    if (!label)
        return {};
    const QVariant v = label->property(kProperty);
    // If the label has since been switched away from rich text, its plain text is returned without
    // runs.
    if (v.canConvert<AttributedText>() && label->textFormat() == Qt::RichText)
        return v.value<AttributedText>();
    return AttributedText(label->text());
}

} // namespace ui
