#pragma once
// Styled label texts: one text with coloured ranges and struck-through
// ranges (the strike line may have a colour of its own). A label shows it
// as rich text with the strike lines drawn over it; tests read the runs
// back from the label.
#include <QColor>
#include <QList>
#include <QMetaType>
#include <QString>

class Label;

struct TextRun {
    qsizetype start = 0;
    qsizetype length = 0;
    QColor color;        // invalid: the label's text colour
    bool strike = false;
    QColor strikeColor;  // invalid: the run's colour
};

class AttributedText
{
public:
    AttributedText() = default;
    explicit AttributedText(const QString &text) : m_text(text) {}

    // Colours [start, start + length); ranges outside the text are clipped.
    AttributedText &setColor(qsizetype start, qsizetype length, const QColor &color);
    // Colours the first occurrence of `part`, when there is one.
    AttributedText &colorFirst(const QString &part, const QColor &color);
    AttributedText &strikeThrough(qsizetype start, qsizetype length, const QColor &lineColor);

    QString text() const { return m_text; }
    const QList<TextRun> &runs() const { return m_runs; }
    // The colour of the character at `index` (invalid: the label's own).
    QColor colorAt(qsizetype index) const;
    bool isStruckAt(qsizetype index) const;

    QString toHtml() const;

private:
    QString m_text;
    QList<TextRun> m_runs;
};
Q_DECLARE_METATYPE(AttributedText)

namespace ui {
// Shows the styled text on the label (replacing any text it had).
void setAttributedText(Label *label, const AttributedText &text);
// What the label shows as styled text; a plain text when none was set.
AttributedText attributedText(const Label *label);
} // namespace ui
