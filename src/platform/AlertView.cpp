#include "platform/AlertView.h"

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
} // namespace

AlertView::AlertView(const QString &title, const QString &message, const QString &cancelButton,
                     const QStringList &otherButtons, Callback delegate)
    : ModalOverlay(shown(), title)
    , m_message(message)
    , m_delegate(std::move(delegate))
{
    if (!cancelButton.isEmpty())
        m_buttons << cancelButton;
    m_buttons << otherButtons;
}

AlertView::~AlertView() = default;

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
}

void AlertView::buttonTapped(int index)
{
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

QRect AlertView::boxRect() const
{
    QFont tf = font();
    tf.setPixelSize(17);
    tf.setBold(true);
    QFont mf = font();
    mf.setPixelSize(13);
    const int textW = kBoxWidth - 32;
    int h = 20;
    if (!m_title.isEmpty())
        h += QFontMetrics(tf).boundingRect(QRect(0, 0, textW, 1000), Qt::TextWordWrap, m_title).height() + 6;
    if (!m_message.isEmpty())
        h += QFontMetrics(mf).boundingRect(QRect(0, 0, textW, 1000), Qt::TextWordWrap, m_message).height() + 4;
    h += 16;
    const int rows = m_buttons.size() == 2 ? 1 : int(m_buttons.size());
    h += rows * kButtonHeight;
    return QRect((width() - kBoxWidth) / 2, (height() - h) / 2, kBoxWidth, h);
}

QRect AlertView::buttonRect(int index) const
{
    const QRect box = boxRect();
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
    QFont tf = font();
    tf.setPixelSize(17);
    tf.setBold(true);
    QFont mf = font();
    mf.setPixelSize(13);
    int y = box.top() + 20;
    const int textW = box.width() - 32;
    p.setPen(Qt::black);
    if (!m_title.isEmpty()) {
        p.setFont(tf);
        QRect r = QFontMetrics(tf).boundingRect(QRect(0, 0, textW, 1000), Qt::TextWordWrap, m_title);
        p.drawText(QRect(box.left() + 16, y, textW, r.height()), Qt::AlignHCenter | Qt::TextWordWrap, m_title);
        y += r.height() + 6;
    }
    if (!m_message.isEmpty()) {
        p.setFont(mf);
        QRect r = QFontMetrics(mf).boundingRect(QRect(0, 0, textW, 1000), Qt::TextWordWrap, m_message);
        p.drawText(QRect(box.left() + 16, y, textW, r.height()), Qt::AlignHCenter | Qt::TextWordWrap, m_message);
    }
    QFont bf = font();
    bf.setPixelSize(17);
    p.setFont(bf);
    for (int i = 0; i < m_buttons.size(); ++i) {
        const QRect r = buttonRect(i);
        p.setPen(QColor(200, 200, 200));
        p.drawLine(r.topLeft(), r.topRight());
        if (m_buttons.size() == 2 && i == 1)
            p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(QColor(0, 122, 255));
        QFont f = bf;
        f.setBold(i == 0 && m_buttons.size() > 1);
        p.setFont(f);
        p.drawText(r, Qt::AlignCenter, m_buttons[i]);
    }
}
