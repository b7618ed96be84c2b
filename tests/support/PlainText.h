#pragma once
// Whether a label paints its text exactly as a plain-text label with the
// same font, colours, alignment and size does: markup in a server's or a
// member's text then shows as the characters it is made of, styles nothing
// and loads nothing.
#include <QImage>
#include <QLabel>

inline bool paintsLiterally(const QLabel &label)
{
    QLabel reference;
    reference.setTextFormat(Qt::PlainText);
    reference.setAttribute(Qt::WA_StyledBackground, label.testAttribute(Qt::WA_StyledBackground));
    reference.setFont(label.font());
    reference.setPalette(label.palette());
    reference.setAutoFillBackground(label.autoFillBackground());
    reference.setAlignment(label.alignment());
    reference.setWordWrap(label.wordWrap());
    reference.setMargin(label.margin());
    reference.setIndent(label.indent());
    reference.setContentsMargins(label.contentsMargins());
    reference.resize(label.size());
    reference.setText(label.text());
    return const_cast<QLabel &>(label).grab().toImage() == reference.grab().toImage();
}
