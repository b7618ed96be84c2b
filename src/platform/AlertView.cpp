/*
 * Lays out, draws and routes taps for alert boxes. The constructor cuts title and message to a
 * screenful and lists the cancel button before the others; fieldTop, boxRect and buttonRect derive
 * every position from those texts, the optional text field and the button count, and both
 * paintEvent and placeField use them, so the field and the drawing stay aligned. All alerts share
 * one registry here, read by visibleAlerts, topAlert and dismissAll.
 */
#include "platform/AlertView.h"

#include "platform/Controls.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace {
ModalOverlay::Registry &shown()
{
    static ModalOverlay::Registry list;
    return list;
}
constexpr int kBoxWidth = 270;
constexpr int kButtonHeight = 44;
constexpr int kFieldHeight = 30;
// Space between the message and the text field.
constexpr int kFieldGap = 8;

QFont titleFont(const QWidget &w)
{
    QFont f = w.font();
    f.setPixelSize(17);
    f.setBold(true);
    return f;
}

QFont messageFont(const QWidget &w)
{
    QFont f = w.font();
    f.setPixelSize(13);
    return f;
}

// Server texts can be of any size: an alert shows at most a screenful of
// one, cut at a number of characters and of lines and marked with "…".
constexpr int kMaxMessageChars = 300;
constexpr int kMaxMessageLines = 12;
constexpr int kMaxTitleChars = 60;
constexpr int kMaxTitleLines = 2;

// Example with 12 lines allowed: the text is cut at the newline that would start a 13th line, and
// a 400-character text keeps 300 characters; the ellipsis is added only when something was
// removed.
QString screenful(const QString &text, int maxChars, int maxLines)
{
    QString out = text.left(maxChars);
    int lines = 1;
    for (qsizetype i = 0; i < out.size(); ++i) {
        if (out.at(i) == QLatin1Char('\n') && ++lines > maxLines) {
            out.truncate(i);
            break;
        }
    }
    // Never leave half of a surrogate pair at the cut.
    if (!out.isEmpty() && out.back().isHighSurrogate())
        out.chop(1);
    if (out.size() < text.size())
        out += QChar(0x2026);
    return out;
}

int textHeight(const QFont &f, const QString &text)
{
    // Heights are measured at 238, the box width less 16 on each side, the same width paintEvent
    // draws into.
    return QFontMetrics(f).boundingRect(QRect(0, 0, kBoxWidth - 32, 1000), Qt::TextWordWrap, text).height();
}
} // namespace

AlertView::AlertView(const QString &title, const QString &message, const QString &cancelButton,
                     const QStringList &otherButtons, Callback delegate)
    : ModalOverlay(shown(), screenful(title, kMaxTitleChars, kMaxTitleLines))
    , m_message(screenful(message, kMaxMessageChars, kMaxMessageLines))
    , m_delegate(std::move(delegate))
{
    // The cancel button, when given, takes index 0 and the others follow.
    if (!cancelButton.isEmpty())
        m_buttons << cancelButton;
    m_buttons << otherButtons;
}

AlertView::~AlertView() = default;

bool AlertView::hasTextInput() const
{
    return !m_field.isNull();
}

TextField *AlertView::textField() const
{
    return m_field;
}

void AlertView::setTextInput(bool on)
{
    // Asking for the state already in place does nothing, so a second field is never made.
    if (on == hasTextInput())
        return;
    if (on) {
        m_field = new TextField(this);
        m_field->setBorderStyle(TextField::Border::RoundedRect);
        m_field->setBackgroundColor(Qt::white);
        m_field->setObjectName(QStringLiteral("alertTextField"));
        placeField();
    } else {
        // Deleting the field nulls the QPointer, which is what hasTextInput reads.
        delete m_field;
    }
    update();
}

AlertView *AlertView::show(const QString &title, const QString &message, const QString &cancelButton,
                           const QStringList &otherButtons, Callback delegate, int tag)
{
    auto *a = new AlertView(title, message, cancelButton, otherButtons, std::move(delegate));
    a->setTag(tag);
    a->present();
    return a;
}

void AlertView::present()
{
    presentOver(nullptr, QStringLiteral("alert: ") + m_title + QStringLiteral(" / ") + m_message
                             + QStringLiteral(" / ") + m_buttons.join(QLatin1Char('|')));
    // An alert that asks for text opens ready for typing, as the phone's
    // raises its keyboard on the field.
    if (m_field)
        m_field->setFocus(Qt::OtherFocusReason);
}

void AlertView::buttonTapped(int index)
{
    // The delegate is moved into a local before the call, so it lives through it even if it
    // replaces or destroys this alert.
    auto delegate = std::move(m_delegate);
    if (delegate)
        delegate(*this, index);
}

void AlertView::dismissWithClickedButtonIndex(int, bool)
{
    closeSilently();
}

QList<AlertView *> AlertView::visibleAlerts()
{
    return visibleAs<AlertView>(shown());
}

AlertView *AlertView::topAlert()
{
    return topAs<AlertView>(shown());
}

void AlertView::dismissAll()
{
    dismissAllIn(shown());
}

int AlertView::fieldTop() const
{
    // Example: a title 20 high and a message 32 high give 20 + 26 + 36 + 8 = 90 below the box top.
    int y = 20;
    if (!m_title.isEmpty())
        y += textHeight(titleFont(*this), m_title) + 6;
    if (!m_message.isEmpty())
        y += textHeight(messageFont(*this), m_message) + 4;
    return y + kFieldGap;
}

QRect AlertView::boxRect() const
{
    // Title and message, then (in the input style) the field, then the
    // buttons: two side by side, otherwise one per row.
    int h = fieldTop() - kFieldGap;
    if (m_field)
        h += kFieldGap + kFieldHeight;
    // A 16 gap separates the text or field from the buttons.
    h += 16;
    // Two buttons share one row; any other count takes one row each, so three buttons add 132 and
    // two add 44.
    const int rows = m_buttons.size() == 2 ? 1 : int(m_buttons.size());
    h += rows * kButtonHeight;
    // The box is centred in the overlay; with the 90 of text above, two buttons and no field, h =
    // 82 + 16 + 44 = 142.
    return QRect((width() - kBoxWidth) / 2, (height() - h) / 2, kBoxWidth, h);
}

void AlertView::placeField()
{
    if (!m_field)
        return;
    const QRect box = boxRect();
    m_field->setGeometry(box.left() + 16, box.top() + fieldTop(), box.width() - 32, kFieldHeight);
}

void AlertView::resizeEvent(QResizeEvent *e)
{
    ModalOverlay::resizeEvent(e);
    // The field is a child widget, so it is moved by hand whenever the overlay resizes and the box
    // recentres.
    placeField();
}

QRect AlertView::buttonRect(int index) const
{
    const QRect box = boxRect();
    // Two buttons split the bottom row at half width (135 each); otherwise the rows stack up from
    // the box bottom in index order.
    if (m_buttons.size() == 2) {
        const int w = box.width() / 2;
        return QRect(box.left() + index * w, box.bottom() - kButtonHeight + 1, w, kButtonHeight);
    }
    const int top = box.bottom() + 1 - int(m_buttons.size()) * kButtonHeight;
    return QRect(box.left(), top + index * kButtonHeight, box.width(), kButtonHeight);
}

void AlertView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), QColor(0, 0, 0, 100));
    const QRect box = boxRect();
    QPainterPath path;
    path.addRoundedRect(QRectF(box), 12, 12);
    p.fillPath(path, QColor(248, 248, 248));
    const QFont tf = titleFont(*this);
    const QFont mf = messageFont(*this);
    int y = box.top() + 20;
    const int textW = box.width() - 32;
    p.setPen(Qt::black);
    if (!m_title.isEmpty()) {
        p.setFont(tf);
        const int h = textHeight(tf, m_title);
        p.drawText(QRect(box.left() + 16, y, textW, h), Qt::AlignHCenter | Qt::TextWordWrap, m_title);
        y += h + 6;
    }
    if (!m_message.isEmpty()) {
        p.setFont(mf);
        const int h = textHeight(mf, m_message);
        p.drawText(QRect(box.left() + 16, y, textW, h), Qt::AlignHCenter | Qt::TextWordWrap, m_message);
    }
    QFont bf = font();
    bf.setPixelSize(17);
    p.setFont(bf);
    for (int i = 0; i < m_buttons.size(); ++i) {
        const QRect r = buttonRect(i);
        p.setPen(QColor(200, 200, 200));
        p.drawLine(r.topLeft(), r.topRight());
        // A vertical line between the two side-by-side buttons.
        if (m_buttons.size() == 2 && i == 1)
            p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(QColor(0, 122, 255));
        QFont f = bf;
        // Index 0, the cancel button when one was given, is bold only when there is more than one
        // button.
        f.setBold(i == 0 && m_buttons.size() > 1);
        p.setFont(f);
        p.drawText(r, Qt::AlignCenter, m_buttons[i]);
    }
}
