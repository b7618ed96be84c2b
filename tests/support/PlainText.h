#pragma once
// Whether a label paints its text exactly as a plain-text label with the
// same font, colours, alignment and size does: markup in a server's or a
// member's text then shows as the characters it is made of, styles nothing
// and loads nothing. With `shown`, the plain-text label shows that text
// (the part of the label's text that it shows).
#include <QImage>
#include <QLabel>
#include <optional>

inline bool paintsLiterally(const QLabel &label, const std::optional<QString> &shown = std::nullopt)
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
    reference.setText(shown.value_or(label.text()));
    return const_cast<QLabel &>(label).grab().toImage() == reference.grab().toImage();
}
