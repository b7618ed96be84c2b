/*
 * Implements the shared view helpers and the label, button, text field and image view controls on
 * Qt widgets, with frames given in points and rounded to whole pixels. The free helpers first
 * check for the control classes that keep their own colours, corners or borders and pass the value
 * to that control's setter. Any other widget gets a palette, a mask and dynamic properties
 * (backgroundColor, cornerRadius, tag) that the readers and Label use later. Labels keep their
 * colours in the palette, while buttons and image views paint everything from their own fields, so
 * those setters only store the value and call update().
 */
#include "platform/Controls.h"

#include "platform/Images.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <utility>

namespace ui {

QColor rgb(double r, double g, double b, double a)
{
    return QColor::fromRgbF(float(r), float(g), float(b), float(a));
}

QFont font(const QString &family, double size)
{
    QFont f(family);
    // Rounds to the nearest whole pixel and keeps at least 1, since a pixel size must be positive:
    // 12.5 gives 13, and 0.2 gives 1.
    f.setPixelSize(qMax(1, int(size + 0.5)));
    return f;
}

QFont systemFont(double size)
{
    QFont f;
    f.setPixelSize(qMax(1, int(size + 0.5)));
    return f;
}

QFont boldSystemFont(double size)
{
    QFont f = systemFont(size);
    f.setBold(true);
    return f;
}

void setFrame(QWidget *w, double x, double y, double width, double height)
{
    // Points are device-independent pixels; a hairline (0.5 points) still
    // takes one pixel instead of vanishing.
    auto len = [](double v) { return v > 0 ? qMax(1, qRound(v)) : 0; };
    // len turns any positive size into at least one pixel (0.3 rounds to 0 and then becomes 1),
    // and turns zero or negative sizes into 0.
    w->setGeometry(QRect(qRound(x), qRound(y), len(width), len(height)));
}

QRectF frame(const QWidget *w)
{
    return QRectF(w->geometry());
}

void setBackgroundColor(QWidget *w, const QColor &c)
{
    if (auto *l = qobject_cast<Label *>(w))
        return l->setBackgroundColor(c);
    if (auto *b = qobject_cast<Button *>(w))
        return b->setBackgroundColor(c);
    if (auto *s = qobject_cast<ScrollView *>(w))
        return s->setBackgroundColor(c);
    if (auto *i = qobject_cast<ImageView *>(w))
        return i->setBackgroundColor(c);
    // Other widgets fill from the palette's Window role only when the colour is not fully
    // transparent, so their parent shows through otherwise; the property lets backgroundColor()
    // read the colour back.
    w->setAttribute(Qt::WA_StyledBackground, true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, c);
    w->setPalette(pal);
    w->setAutoFillBackground(c.alpha() > 0);
    w->setProperty("backgroundColor", c);
}

QColor backgroundColor(const QWidget *w)
{
    if (auto *b = qobject_cast<const Button *>(w))
        return b->backgroundColor();
    const QVariant v = w->property("backgroundColor");
    // A widget whose colour was never set through the property reads as transparent.
    return v.isValid() ? v.value<QColor>() : QColor(Qt::transparent);
}

void setCornerRadius(QWidget *w, double radius)
{
    if (auto *b = qobject_cast<Button *>(w))
        return b->setCornerRadius(radius);
    if (auto *i = qobject_cast<ImageView *>(w))
        return i->setCornerRadius(radius);
    w->setProperty("cornerRadius", radius);
    if (radius <= 0) {
        w->clearMask();
        return;
    }
    // The mask is a polygon of the widget's current rect and does not follow later resizes; Label
    // re-applies it in resizeEvent from the stored property.
    QPainterPath path;
    path.addRoundedRect(QRectF(w->rect()), radius, radius);
    w->setMask(QRegion(path.toFillPolygon().toPolygon()));
}

void setBorder(QWidget *w, double width, const QColor &color)
{
    if (auto *b = qobject_cast<Button *>(w))
        return b->setBorder(width, color);
    if (auto *i = qobject_cast<ImageView *>(w))
        return i->setBorder(width, color);
    // Label paints this border itself, but the call goes on to record the width and colour as
    // properties as well.
    if (auto *l = qobject_cast<Label *>(w))
        l->setBorder(width, color);
    w->setProperty("borderWidth", width);
    w->setProperty("borderColor", color);
}

void setTag(QWidget *w, int tag)
{
    w->setProperty("tag", tag);
}

int tag(const QWidget *w)
{
    // An untagged widget reads as 0, so searching for 0 finds the first untagged view, root
    // included.
    return w->property("tag").toInt();
}

QWidget *viewWithTag(QWidget *root, int t)
{
    if (!root)
        return nullptr;
    if (tag(root) == t)
        return root;
    // The search covers descendants at any depth; with duplicate tags, the first one that
    // findChildren returns wins.
    const auto children = root->findChildren<QWidget *>();
    for (QWidget *c : children)
        if (tag(c) == t)
            return c;
    return nullptr;
}

void removeFromSuperview(QWidget *w)
{
    if (!w)
        return;
    // Hiding and unparenting take effect at once, so later child searches no longer find the
    // widget. deleteLater waits for the event loop, so a caller still running inside the widget
    // keeps a live object.
    w->hide();
    w->setParent(nullptr);
    w->deleteLater();
}

void removeAllSubviews(QWidget *w)
{
    // Direct children only: each child takes its own descendants with it when it is deleted.
    const auto kids = w->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *k : kids)
        removeFromSuperview(k);
}

} // namespace ui

// ---- Label

Label::Label(QWidget *parent)
    : QLabel(parent)
{
    setAttribute(Qt::WA_StyledBackground, true);
    // Texts come from the server and the member (nicknames, numbers, codes):
    // shown as they are, never read as markup that styles or loads files.
    setTextFormat(Qt::PlainText);
    // A label only shows its text: a press on it, styled (rich) text
    // included, goes on to the row, card or button under it. A label that
    // offers links or selection sets its own interaction flags.
    setTextInteractionFlags(Qt::NoTextInteraction);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setFont(ui::systemFont(17));
    restyle();
}

Label::Label(QWidget *parent, double x, double y, double w, double h, const QString &text)
    : Label(parent)
{
    ui::setFrame(this, x, y, w, h);
    setText(text);
    // The frame constructors show the widget, because a child added to a parent that is already
    // visible stays hidden until shown.
    show();
}

void Label::setTextColor(const QColor &c)
{
    m_textColor = c;
    restyle();
}

void Label::setBackgroundColor(const QColor &c)
{
    m_background = c;
    setProperty("backgroundColor", c);
    restyle();
}

void Label::setNumberOfLines(int n)
{
    // Only 1 keeps the text on a single line; every other value turns word wrap on.
    setWordWrap(n != 1);
}

void Label::setBorder(double width, const QColor &color)
{
    m_borderWidth = width;
    m_borderColor = color;
    update();
}

QString Label::shownText() const
{
    const QString full = text();
    if (wordWrap() || textFormat() != Qt::PlainText || full.contains(QLatin1Char('\n')))
        return full;
    // Example: a 120-pixel contents rect with margin 10 leaves 100; text 140 pixels wide comes
    // back cut to fit 100 and ended with "…".
    const int room = contentsRect().width() - 2 * margin();
    const QFontMetrics fm = fontMetrics();
    if (fm.horizontalAdvance(full) <= room)
        return full;
    return fm.elidedText(full, Qt::ElideRight, room);
}

void Label::paintEvent(QPaintEvent *e)
{
    const QString shown = shownText();
    if (shown == text()) {
        QLabel::paintEvent(e);
    } else {
        // The plain text as QLabel draws it, with the end that does not fit
        // replaced by "…" instead of cut off at the edge.
        QPainter p(this);
        drawFrame(&p);
        p.setPen(palette().color(foregroundRole()));
        p.drawText(contentsRect().adjusted(margin(), margin(), -margin(), -margin()), int(alignment()), shown);
    }
    if (m_borderWidth <= 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(m_borderColor, m_borderWidth));
    p.setBrush(Qt::NoBrush);
    // The pen is centred on the path, so an inset of half the width keeps the stroke inside the
    // label. The radius shrinks by the same half, but never below 0, so the stroke follows the
    // rounded mask.
    const double half = m_borderWidth / 2;
    const double radius = qMax(0.0, property("cornerRadius").toDouble() - half);
    p.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), radius, radius);
}

void Label::resizeEvent(QResizeEvent *e)
{
    QLabel::resizeEvent(e);
    const double radius = property("cornerRadius").toDouble();
    if (radius > 0)
        ui::setCornerRadius(this, radius);
}

void Label::restyle()
{
    // Palettes, not style sheets: a style sheet per label makes every screen
    // slow to build and paint.
    // A screen often sets the colour the label already has: leave the palette
    // alone then (setting it re-polishes the label and its children).
    QPalette pal = palette();
    const bool fill = m_background.alpha() > 0;
    // Skips only when both roles were set on this label's palette and already hold these colours,
    // so a colour that is merely inherited still gets set once.
    if (pal.isBrushSet(QPalette::Active, QPalette::WindowText) && pal.isBrushSet(QPalette::Active, QPalette::Window)
        && pal.color(QPalette::WindowText) == m_textColor && pal.color(QPalette::Window) == m_background
        && autoFillBackground() == fill)
        return;
    pal.setColor(QPalette::WindowText, m_textColor);
    pal.setColor(QPalette::Window, m_background);
    setPalette(pal);
    setAutoFillBackground(fill);
}

// ---- Button

Button::Button(QWidget *parent)
    : QAbstractButton(parent)
{
    setFont(ui::systemFont(15));
    setCursor(Qt::PointingHandCursor);
}

Button::Button(QWidget *parent, double x, double y, double w, double h, const QString &title)
    : Button(parent)
{
    ui::setFrame(this, x, y, w, h);
    setText(title);
    show();
}

QString Button::imageName() const
{
    return Images::nameOf(m_image);
}

void Button::addAction(std::function<void()> action)
{
    // Each call adds one more connection, so every click runs all the actions in the order they
    // were added; an empty function is skipped.
    connect(this, &QAbstractButton::clicked, this, [action] {
        if (action)
            action();
    });
}

void Button::tap()
{
    if (isEnabled())
        click();
}

void Button::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), m_radius, m_radius);
    if (m_radius > 0)
        p.setClipPath(clip);
    // Layers are drawn as fill, stretched background picture, centred image, title, then border;
    // each layer is skipped when it is empty.
    if (m_background.alpha() > 0)
        p.fillRect(rect(), m_background);
    if (!m_backgroundImage.isNull())
        p.drawImage(rect(), m_backgroundImage);
    if (!m_image.isNull()) {
        // Like a button's image: centred, shrunk to fit when larger.
        QSizeF sz = m_image.size();
        // Example: a 64×32 image on a 40×40 button scales to 40×20 and sits at y 10.
        if (sz.width() > width() || sz.height() > height())
            sz.scale(size(), Qt::KeepAspectRatio);
        const QRectF r(QPointF((width() - sz.width()) / 2, (height() - sz.height()) / 2), sz);
        p.drawImage(r, m_image);
    }
    if (!text().isEmpty()) {
        QColor c = m_titleColor;
        if (isDown())
            c.setAlphaF(c.alphaF() * 0.5f);
        // Disabled overrides the pressed fade with a fixed grey.
        if (!isEnabled())
            c = QColor(150, 150, 150);
        p.setPen(c);
        p.setFont(font());
        p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
    }
    if (m_borderWidth > 0) {
        // Clipping is turned off so the rounded clip does not shave the outer half of the stroke.
        p.setClipping(false);
        p.setPen(QPen(m_borderColor, m_borderWidth));
        p.setBrush(Qt::NoBrush);
        const double h = m_borderWidth / 2;
        p.drawRoundedRect(QRectF(rect()).adjusted(h, h, -h, -h), m_radius, m_radius);
    }
}

// ---- TextField

TextField::TextField(QWidget *parent)
    : QLineEdit(parent)
{
    setFont(ui::systemFont(17));
    setAttribute(Qt::WA_InputMethodEnabled, true);
    restyle();
    connect(this, &QLineEdit::returnPressed, this, [this] {
        if (m_shouldReturn)
            m_shouldReturn(this);
    });
}

TextField::TextField(QWidget *parent, double x, double y, double w, double h)
    : TextField(parent)
{
    ui::setFrame(this, x, y, w, h);
    show();
}

void TextField::setSecureTextEntry(bool secure)
{
    setEchoMode(secure ? QLineEdit::Password : QLineEdit::Normal);
}

void TextField::setBorderStyle(Border b)
{
    m_border = b;
    restyle();
}

void TextField::setKeyboardType(Keyboard k)
{
    switch (k) {
    case Keyboard::NumberPad:
        setInputMethodHints(Qt::ImhDigitsOnly);
        break;
    case Keyboard::AsciiCapable:
        setInputMethodHints(Qt::ImhPreferLatin | Qt::ImhNoPredictiveText);
        break;
    default:
        setInputMethodHints(Qt::ImhNone);
    }
}

void TextField::setBackgroundColor(const QColor &c)
{
    m_background = c;
    restyle();
}

void TextField::resignFirstResponder()
{
    clearFocus();
}

void TextField::typeText(const QString &text)
{
    setFocus();
    setText(text);
    // setText does not emit textEdited, which Qt keeps for user edits, so it is emitted here to
    // reach the handlers that typing would reach.
    emit textEdited(text);
}

void TextField::restyle()
{
    setFrame(m_border == Border::RoundedRect);
    QPalette pal = palette();
    // The base colour is the background when it is visible, white for a rounded field without one,
    // and transparent otherwise.
    pal.setColor(QPalette::Base, m_background.alpha() > 0 || m_border == Border::RoundedRect
                                     ? (m_background.alpha() > 0 ? m_background : QColor(Qt::white))
                                     : QColor(Qt::transparent));
    setPalette(pal);
}

// ---- ImageView

ImageView::ImageView(QWidget *parent)
    : QWidget(parent)
{
}

ImageView::ImageView(QWidget *parent, double x, double y, double w, double h, const QImage &image)
    : ImageView(parent)
{
    ui::setFrame(this, x, y, w, h);
    m_image = image;
    show();
}

void ImageView::setImage(const QImage &image)
{
    m_image = image;
    update();
}

QString ImageView::imageName() const
{
    return Images::nameOf(m_image);
}

void ImageView::tap()
{
    if (m_interaction && m_onTap)
        m_onTap();
}

void ImageView::mouseReleaseEvent(QMouseEvent *e)
{
    // A release counts as a tap only inside the view, so dragging out before letting go cancels
    // it. Any other release goes to QWidget, which leaves it unaccepted for the parent.
    if (m_interaction && rect().contains(e->position().toPoint())) {
        tap();
        e->accept();
        return;
    }
    QWidget::mouseReleaseEvent(e);
}

void ImageView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_radius > 0) {
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), m_radius, m_radius);
        p.setClipPath(clip);
    }
    if (m_background.alpha() > 0)
        p.fillRect(rect(), m_background);
    if (!m_image.isNull())
        p.drawImage(rect(), m_image); // scale to fill, as the platform's default
    if (m_borderWidth > 0) {
        p.setClipping(false);
        p.setPen(QPen(m_borderColor, m_borderWidth));
        const double h = m_borderWidth / 2;
        p.drawRoundedRect(QRectF(rect()).adjusted(h, h, -h, -h), m_radius, m_radius);
    }
}
